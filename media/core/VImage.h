#pragma once

#include <cstdint>
#include <vector>

#include "VPixelPool.h"

using VPixels = std::vector<uint8_t, VPixelAllocator<uint8_t>>;

// One RGB24 frame: red, green, blue per pixel, rows top to bottom with no padding.
struct VImage {
    int32_t width = 0;
    int32_t height = 0;
    int32_t size = 0;  // bytes of data: width * height * 3
    VPixels data;      // uninitialised when resized: fill all of it
    int32_t pts = 0;   // presentation time in the stream's time base, for whoever measures pacing
};

// Takes ownership of the image.
using VFrameCallback = void (*)(VImage* image, void* userData);
