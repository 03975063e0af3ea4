/*
 * Opens a camera, or a generated picture, through FFmpeg's device inputs and turns what it
 * delivers into RGB24 pictures of one fixed size. setDevice only records the name; init then opens
 * the input, the decoder, the scaler and the output picture, in that order. readFrame passes one
 * packet at a time through decoder and scaler into the single picture m_rgb, which the class keeps
 * until fini, also run by the destructor, frees it.
 */
#include "VCameraCapture.h"

#include <dlfcn.h>

#include <cstring>
#include <mutex>

extern "C" {
#include <libavdevice/version_major.h>
#include <libavutil/macros.h>
}

#include "VDeviceLists.h"
#include "VLog.h"
#include "common/LogWriter.h"

namespace {

constexpr const char* kStandInPrefix = "lavfi:";

// The device inputs' library and the sixty-odd libraries it draws in are only needed to publish:
// loaded on the first camera, they stay out of a player's start. It stays loaded for the process,
// as FFmpeg keeps the inputs it registers.
void registerDeviceInputs() {
    // A load that fails returns normally, which call_once counts as done, so it is not tried again
    // in this process.
    static std::once_flag once;
    std::call_once(once, [] {
        // The major version comes from the headers compiled against, so the library loaded has the
        // matching interface.
        const char* name = "libavdevice.so." AV_STRINGIFY(LIBAVDEVICE_VERSION_MAJOR);
        void* library = dlopen(name, RTLD_NOW | RTLD_LOCAL);
        auto registerAll = library ? reinterpret_cast<void (*)()>(dlsym(library, "avdevice_register_all")) : nullptr;
        if (!registerAll) {
            VLOG_ERROR("VCameraCapture::VCameraCapture", "can not load %s: %s", name, dlerror());
            return;
        }
        registerAll();
    });
}

}  // namespace

VCameraCapture::VCameraCapture() { registerDeviceInputs(); }

VCameraCapture::~VCameraCapture() { fini(); }

void VCameraCapture::setDevice(const char* cameraName) {
    // Looking one byte past the limit is enough to tell a name that is too long from one that just
    // fits, without walking to its end.
    size_t length = cameraName ? strnlen(cameraName, kNameLimit + 1) : 0;
    m_nameTooLong = length > kNameLimit;
    m_name = m_nameTooLong ? MString() : MString(cameraName, length);
}

// The camera list's name leads to its device node; the generated picture names its graph.
bool VCameraCapture::openInput() {
    const char* inputName = "v4l2";
    std::string url;
    // rfind from position 0 tests for the prefix alone: "lavfi:testsrc" gives the url "testsrc".
    if (m_name.bytes().rfind(kStandInPrefix, 0) == 0) {
        inputName = "lavfi";
        url = m_name.bytes().substr(std::strlen(kStandInPrefix));
    } else {
        for (const VCameraInfo& camera : BuildCameraList()) {
            // The first camera of that name wins; with no match the url stays empty and the open
            // below is refused.
            if (camera.name == m_name && url.empty()) url = camera.devicePath.bytes();
        }
    }
    const AVInputFormat* input = av_find_input_format(inputName);
    if (!input) {
        VLOG_ERROR("VCameraCapture::init", "VCameraCapturePrivate av_find_input_format %s error", inputName);
        return false;
    }
    if (m_nameTooLong || url.empty() || avformat_open_input(&m_format, url.c_str(), input, nullptr) < 0) {
        VLOG_ERROR("VCameraCapture::init", "VCameraCapturePrivate avformat_open_input error");
        return false;
    }
    return true;
}

// On failure, whatever was already opened stays in the members for fini to release. Run fini
// before another init, since avformat_open_input allocates a context only when m_format is null.
bool VCameraCapture::init() {
    if (!openInput()) return false;
    if (avformat_find_stream_info(m_format, nullptr) < 0) {
        VLOG_ERROR("VCameraCapture::init", "VCameraCapturePrivate avformat_find_stream_info error");
        return false;
    }
    av_dump_format(m_format, 0, m_format->url, 0);
    m_videoStream = findStreamIndex(AVMEDIA_TYPE_VIDEO, m_format);
    if (m_videoStream < 0) {
        VLOG_ERROR("VCameraCapture::init", "VCameraCapturePrivate findStreamIndex AVMEDIA_TYPE_VIDEO error");
        return false;
    }
    m_decoder = openStreamDecoder(m_format->streams[m_videoStream]);
    if (!m_decoder) {
        VLOG_ERROR("VCameraCapture::init", "VCameraCapturePrivate codecOpen error");
        return false;
    }
    WriteLogLine(L"AVCodecContext width:%d height:%d", m_decoder->width, m_decoder->height);
    m_scaler = sws_getCachedContext(nullptr, m_decoder->width, m_decoder->height, m_decoder->pix_fmt, kWidth, kHeight,
                                    AV_PIX_FMT_RGB24, SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (!m_scaler) {
        VLOG_ERROR("VCameraCapture::init", "VCameraCapturePrivate sws_getCachedContext failed");
        return false;
    }
    m_rgb = allocPicture(AV_PIX_FMT_RGB24, kWidth, kHeight);
    if (!m_rgb) {
        VLOG_ERROR("VCameraCapture::init", "VCameraCapturePrivate alloc_picture error");
        return false;
    }
    // Zero bytes are black in RGB24, and readFrame returns this picture until a first one has been
    // scaled into it.
    for (int plane = 0; plane < AV_NUM_DATA_POINTERS && m_rgb->buf[plane]; ++plane)
        std::memset(m_rgb->buf[plane]->data, 0, m_rgb->buf[plane]->size);
    VLOG_TRACE("VCameraCapture::init", "VCameraCapturePrivate init success");
    return true;
}

// A failed read, a packet of another stream or a decoder with no picture ready yields the previous
// picture again. The result points to m_rgb itself, so the next call may overwrite it and fini
// ends its life.
const AVFrame* VCameraCapture::readFrame() {
    AVPacketGuard packet(av_packet_alloc());
    if (!m_format || !packet || av_read_frame(m_format, packet.get()) < 0 || packet->stream_index != m_videoStream)
        return m_rgb;
    AVFrameGuard frame(av_frame_alloc());
    if (!frame || avcodec_send_packet(m_decoder, packet.get()) < 0) return m_rgb;
    // The camera's size may change under us; the scaler follows it.
    if (avcodec_receive_frame(m_decoder, frame.get()) == 0) {
        // The same context comes back while size and format hold; otherwise the old one is freed
        // and replaced. On null the last picture stands, and the next decoded frame tries afresh.
        m_scaler = sws_getCachedContext(m_scaler, frame->width, frame->height, AVPixelFormat(frame->format), kWidth,
                                        kHeight, AV_PIX_FMT_RGB24, SWS_BICUBIC, nullptr, nullptr, nullptr);
        if (m_scaler) sws_scale(m_scaler, frame->data, frame->linesize, 0, frame->height, m_rgb->data, m_rgb->linesize);
    }
    return m_rgb;
}

void VCameraCapture::fini() {
    // Noted before the calls below set these pointers to null, so that a repeated fini logs
    // nothing.
    bool wasOpen = m_format || m_decoder;
    avcodec_free_context(&m_decoder);
    avformat_close_input(&m_format);
    av_frame_free(&m_rgb);
    sws_freeContext(m_scaler);
    // sws_freeContext gets the pointer by value, unlike the three calls before it, so it is
    // cleared here to keep a second fini from freeing it again.
    m_scaler = nullptr;
    m_videoStream = -1;
    if (wasOpen) VLOG_TRACE("VCameraCapture::fini", "VCameraCapturePrivate fini success");
}
