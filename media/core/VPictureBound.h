#pragma once

#include <cstdint>

// The one bound on the pictures of a played stream, wherever their size is first known: the size
// the stream declares, the decoder's pictures, the conversion for the owner. The room shows a
// stream some hundreds of pixels a side, and a decoded picture costs 1.5 bytes a pixel in every
// frame the decoder and the pacing queue hold: a picture of more pixels than a full-HD one as
// H.264 codes it (1920 x 1088) is not played, whatever its shape, so that a publisher cannot make
// every viewer hold gigabytes.
struct VPictureBound {
    static constexpr int64_t kMaxPixels = 1920 * 1088;

    static bool fits(int width, int height) { return width > 0 && height > 0 && int64_t(width) * height <= kMaxPixels; }
};
