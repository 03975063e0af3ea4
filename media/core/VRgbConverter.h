#pragma once

#include <memory>
#include <vector>

#include "VFrameRequest.h"
#include "VImage.h"
#include "VMediaHelpers.h"

// Turns decoded pictures into RGB24 images of the same size or, when the owner asks for a size,
// into BGRA images of that size. The scalers are kept while the pictures keep their size and
// format and the size asked for stays.
class VRgbConverter {
public:
    // The largest side of a size the owner asks for: its display's, not the stream's.
    static constexpr int kMaxAskedSide = 8192;
    // Colours only: swscale's unscaled path, which ignores the filter.
    static constexpr int kScaleFilter = SWS_BICUBIC;
    // Bicubic for brightness, bilinear for the half-size colour planes: within a level or two per
    // channel of cairo's best filter, at about what bilinear costs.
    static constexpr int kResizeFilter = SWS_BICUBLIN;

    // True when a scaler can be had for pictures of this size (one that fits) and format.
    static bool supports(int width, int height, AVPixelFormat format);
    // The size asked for, read at each picture; none by default.
    void setRequest(std::shared_ptr<const VFrameRequest> request) { m_request = std::move(request); }
    // A new image of its own for the picture; null when the picture is beyond VPictureBound or
    // no scaler can be had for it.
    std::unique_ptr<VImage> convert(const AVFrame& picture);

private:
    // swscale's vector code converts whole groups of this many pixels a row: a row of any other
    // width would be written past its end, and for some widths its last pixels left out.
    static constexpr int kPixelGroup = 16;

    static SwsContext* scalerFor(SwsContext* previous, const AVFrame& picture, const VImage& image);
    const AVFrame* resized(const AVFrame& picture, int width, int height);
    bool scaleInto(const AVFrame& picture, VImage& image);

    SwsContextGuard m_scaler;   // colours only, same size in and out
    SwsContextGuard m_resizer;  // to the size asked for, in the planes as decoded
    AVFrameGuard m_resized;
    std::shared_ptr<const VFrameRequest> m_request;
    std::vector<uint8_t> m_paddedRows;                                      // for widths that are not whole groups
    std::shared_ptr<VPixelPool> m_pixels = std::make_shared<VPixelPool>();  // this player's images' pixels
};
