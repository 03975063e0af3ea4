#pragma once

#include <memory>
#include <vector>

#include "VImage.h"
#include "VMediaHelpers.h"

// Turns decoded pictures into RGB24 images of the same size. The scaler is kept while the
// pictures keep their size and format.
class VRgbConverter {
public:
    static constexpr int kMaxPictureSide = 8192;

    // True for a picture size this converter takes.
    static bool fits(int width, int height);
    // True when a scaler can be had for pictures of this size (one that fits) and format.
    static bool supports(int width, int height, AVPixelFormat format);
    // A new image of its own for the picture; null when the picture's size is out of range or
    // no scaler can be had for it.
    std::unique_ptr<VImage> convert(const AVFrame& picture);

private:
    // swscale's vector code converts whole groups of this many pixels a row: a row of any other
    // width would be written past its end, and for some widths its last pixels left out.
    static constexpr int kPixelGroup = 16;

    static SwsContext* scalerFor(SwsContext* previous, int width, int height, AVPixelFormat format);
    bool scaleInto(const AVFrame& picture, VImage& image);

    SwsContextGuard m_scaler;
    std::vector<uint8_t> m_paddedRows;                                      // for widths that are not whole groups
    std::shared_ptr<VPixelPool> m_pixels = std::make_shared<VPixelPool>();  // this player's images' pixels
};
