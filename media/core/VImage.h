#pragma once

#include <cstdint>
#include <vector>

#include "VPixelPool.h"

using VPixels = std::vector<uint8_t, VPixelAllocator<uint8_t>>;

// One frame: red, green, blue per pixel (RGB24), or with `bgra` blue, green, red, 255; rows top to
// bottom with no padding.
struct VImage {
    int32_t width = 0;
    int32_t height = 0;
    int32_t size = 0;   // bytes of data: width * height * 3, or * 4 with bgra
    VPixels data;       // uninitialised when resized: fill all of it
    bool bgra = false;  // converted for an owner that asked for its display's size
    int32_t pts = 0;    // presentation time in the stream's time base, for whoever measures pacing

    // No picture but a report on the played stream: it cannot be shown, or it has sound alone.
    enum class Report { None, Refused, SoundOnly };
    Report report = Report::None;
};

// Takes ownership of the image.
using VFrameCallback = void (*)(VImage* image, void* userData);
