#include "VRgbConverter.h"

#include <cstring>

#include "VLog.h"
#include "VPictureBound.h"

namespace {

bool knownFormat(AVPixelFormat format) {
    return format >= 0 && format < AV_PIX_FMT_NB && sws_isSupportedInput(format) > 0;
}

}  // namespace

// Same size in and out: swscale then only converts the colours, with its fast unscaled path.
// A format swscale does not know (none yet, for one) is refused here: swscale would abort.
SwsContext* VRgbConverter::scalerFor(SwsContext* previous, const AVFrame& picture, const VImage& image) {
    const AVPixelFormat format = AVPixelFormat(picture.format);
    if (!knownFormat(format)) {
        sws_freeContext(previous);
        return nullptr;
    }
    return sws_getCachedContext(previous, picture.width, picture.height, format, image.width, image.height,
                                image.bgra ? AV_PIX_FMT_BGRA : AV_PIX_FMT_RGB24, kScaleFilter, nullptr, nullptr,
                                nullptr);
}

// The picture at the size asked for, still as planes: scaling a quarter of the samples for each
// colour plane and converting the colours afterwards at the smaller size costs about half of
// swscale's scaling straight to packed pixels, and looks the same.
const AVFrame* VRgbConverter::resized(const AVFrame& picture, int width, int height) {
    const AVPixelFormat format = AVPixelFormat(picture.format);
    if (!knownFormat(format)) return nullptr;
    m_resizer.reset(sws_getCachedContext(m_resizer.release(), picture.width, picture.height, format, width, height,
                                         AV_PIX_FMT_YUV420P, kResizeFilter, nullptr, nullptr, nullptr));
    if (!m_resized || m_resized->width != width || m_resized->height != height)
        m_resized.reset(allocPicture(AV_PIX_FMT_YUV420P, width, height));
    if (!m_resizer || !m_resized) return nullptr;
    if (sws_scale(m_resizer.get(), picture.data, picture.linesize, 0, picture.height, m_resized->data,
                  m_resized->linesize) != height)
        return nullptr;
    return m_resized.get();
}

bool VRgbConverter::supports(int width, int height, AVPixelFormat format) {
    if (!knownFormat(format)) return false;
    SwsContextGuard scaler(sws_getContext(width, height, format, width, height, AV_PIX_FMT_RGB24, kScaleFilter, nullptr,
                                          nullptr, nullptr));
    return scaler != nullptr;
}

std::unique_ptr<VImage> VRgbConverter::convert(const AVFrame& picture) {
    if (!VPictureBound::fits(picture.width, picture.height)) return nullptr;
    auto image = std::make_unique<VImage>();
    image->width = picture.width;
    image->height = picture.height;
    // The owner's display size, in the layout its display keeps pictures in.
    image->bgra = m_request && m_request->get(kMaxAskedSide, &image->width, &image->height);
    const AVFrame* source = &picture;
    if (image->width != picture.width || image->height != picture.height) {
        source = resized(picture, image->width, image->height);
        if (!source) {
            VLOG_ERROR("VRgbConverter::convert", "resizing to %dx%d failed", image->width, image->height);
            return nullptr;
        }
    }
    m_scaler.reset(scalerFor(m_scaler.release(), *source, *image));
    if (!m_scaler) {
        VLOG_ERROR("VRgbConverter::convert", "sws_getCachedContext failed");
        return nullptr;
    }
    image->size = image->width * image->height * (image->bgra ? 4 : 3);
    image->data = VPixels(size_t(image->size), VPixelAllocator<uint8_t>(m_pixels));
    if (!scaleInto(*source, *image)) {
        VLOG_ERROR("VRgbConverter::convert", "sws_scale failed");
        return nullptr;
    }
    return image;
}

// Rows of whole groups are converted in place; others go through rows padded to whole groups.
// Either way every byte of the image is written, or false is returned.
bool VRgbConverter::scaleInto(const AVFrame& picture, VImage& image) {
    const int pixelBytes = image.bgra ? 4 : 3;
    const int rowBytes = image.width * pixelBytes;
    const bool wholeGroups = image.width % kPixelGroup == 0;
    const int stride =
        wholeGroups ? rowBytes : (image.width + kPixelGroup - 1) / kPixelGroup * kPixelGroup * pixelBytes;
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
