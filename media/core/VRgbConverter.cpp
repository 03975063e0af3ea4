#include "VRgbConverter.h"

#include <cstring>

#include "VLog.h"

bool VRgbConverter::fits(int width, int height) {
    return width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide;
}

// Same size in and out: swscale then only converts the colours, with its fast unscaled path.
// A format swscale does not know (none yet, for one) is refused here: swscale would abort.
SwsContext* VRgbConverter::scalerFor(SwsContext* previous, int width, int height, AVPixelFormat format) {
    if (format < 0 || format >= AV_PIX_FMT_NB || sws_isSupportedInput(format) <= 0) {
        sws_freeContext(previous);
        return nullptr;
    }
    return sws_getCachedContext(previous, width, height, format, width, height, AV_PIX_FMT_RGB24, SWS_BICUBIC, nullptr,
                                nullptr, nullptr);
}

bool VRgbConverter::supports(int width, int height, AVPixelFormat format) {
    SwsContextGuard scaler(scalerFor(nullptr, width, height, format));
    return scaler != nullptr;
}

std::unique_ptr<VImage> VRgbConverter::convert(const AVFrame& picture) {
    int width = picture.width;
    int height = picture.height;
    if (!fits(width, height)) return nullptr;
    m_scaler.reset(scalerFor(m_scaler.release(), width, height, AVPixelFormat(picture.format)));
    if (!m_scaler) {
        VLOG_ERROR("VRgbConverter::convert", "sws_getCachedContext failed");
        return nullptr;
    }
    auto image = std::make_unique<VImage>();
    image->width = width;
    image->height = height;
    image->size = width * height * 3;
    image->data = VPixels(size_t(image->size), VPixelAllocator<uint8_t>(m_pixels));
    if (!scaleInto(picture, *image)) {
        VLOG_ERROR("VRgbConverter::convert", "sws_scale failed");
        return nullptr;
    }
    return image;
}

// Rows of whole groups are converted in place; others go through rows padded to whole groups.
// Either way every byte of the image is written, or false is returned.
bool VRgbConverter::scaleInto(const AVFrame& picture, VImage& image) {
    int rowBytes = image.width * 3;
    bool wholeGroups = image.width % kPixelGroup == 0;
    int stride = wholeGroups ? rowBytes : (image.width + kPixelGroup - 1) / kPixelGroup * kPixelGroup * 3;
    if (!wholeGroups) m_paddedRows.resize(size_t(stride) * size_t(image.height));
    uint8_t* planes[4] = {wholeGroups ? image.data.data() : m_paddedRows.data(), nullptr, nullptr, nullptr};
    int strides[4] = {stride, 0, 0, 0};
    if (sws_scale(m_scaler.get(), picture.data, picture.linesize, 0, image.height, planes, strides) != image.height)
        return false;
    if (wholeGroups) return true;
    for (int row = 0; row < image.height; ++row)
        std::memcpy(image.data.data() + size_t(row) * size_t(rowBytes), planes[0] + size_t(row) * size_t(stride),
                    size_t(rowBytes));
    return true;
}
