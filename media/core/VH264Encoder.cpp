/*
 * Turns RGB24 pictures into H.264 packets: encode() converts each picture into one reused YUV
 * 4:2:0 frame, sends that to the codec and asks for the packet straight away. init() has to
 * succeed first, as it makes the codec context, the scaler and the frame that encode() works with.
 * When it fails part way, what it made stays in the members until fini(), which the destructor
 * runs too.
 */
#include "VH264Encoder.h"

#include <cstring>

extern "C" {
#include <libavutil/opt.h>
}

#include "VAVQueue.h"
#include "VLog.h"

VH264Encoder::VH264Encoder() = default;

VH264Encoder::~VH264Encoder() { fini(); }

int VH264Encoder::init(int width, int height, int frameRate, int bitRate, int gop, int qMin, int qMax) {
    m_codec = avcodec_find_encoder(AV_CODEC_ID_H264);
    if (!m_codec) {
        VLOG_ERROR("VH264Encoder::init", "VH264Encoder avcodec_find_encoder failed");
        return -1;
    }
    VLOG_TRACE("VH264Encoder::init", "avcodec address %p", static_cast<const void*>(m_codec));
    m_context = avcodec_alloc_context3(m_codec);
    if (!m_context) {
        VLOG_ERROR("VH264Encoder::init", "VH264Encoder avcodec_alloc_context3 failed");
        return -1;
    }
    m_context->bit_rate = bitRate;
    m_context->width = width;
    m_context->height = height;
    // One tick is one frame, which is why encode() can stamp pictures with a plain count.
    m_context->time_base = AVRational{1, frameRate};
    m_context->framerate = AVRational{frameRate, 1};
    m_context->gop_size = gop;
    // B-frames would be held back for later pictures; without them and with "zerolatency" below, a
    // packet can be had right after its picture is sent.
    m_context->max_b_frames = 0;
    m_context->thread_count = 1;
    m_context->pix_fmt = AV_PIX_FMT_YUV420P;
    m_context->qmin = qMin;
    m_context->qmax = qMax;
    m_context->rc_max_rate = 10000;
    m_context->rc_min_rate = 10000;
    av_opt_set(m_context->priv_data, "tune", "zerolatency", 0);
    av_opt_set(m_context->priv_data, "profile", "main", 0);
    av_opt_set(m_context->priv_data, "level", "2.1", 0);
    av_opt_set(m_context->priv_data, "preset", "veryfast", 0);
    if (avcodec_open2(m_context, m_codec, nullptr) < 0) {
        VLOG_ERROR("VH264Encoder::init", "VH264Encoder avcodec_open2 failed");
        return -1;
    }
    // Both sizes are the same, so the scaler only changes the pixel format.
    m_scaler = sws_getCachedContext(nullptr, width, height, AV_PIX_FMT_RGB24, width, height, AV_PIX_FMT_YUV420P,
                                    SWS_POINT, nullptr, nullptr, nullptr);
    if (!m_scaler) {
        VLOG_ERROR("VH264Encoder::init", "VH264Encoder sws_getCachedContext failed");
        return -1;
    }
    m_yuv = allocPicture(AV_PIX_FMT_YUV420P, width, height);
    if (!m_yuv) {
        VLOG_ERROR("VH264Encoder::init", "VH264Encoder alloc_picture failed.");
        return -1;
    }
    // Whole milliseconds per frame, rounded down: 30 frames a second give 33. frameRate must not
    // be 0.
    VAVQueue::instance()->setVideoStep(1000 / frameRate);
    VLOG_TRACE("VH264Encoder::init", "VH264Encoder init success");
    return 0;
}

std::unique_ptr<VAVPacket> VH264Encoder::encode(const AVFrame* rgb24) {
    // The codec may still hold a reference to the last picture's buffer; making the frame writable
    // gives it a buffer of its own before the scaler overwrites it.
    if (!m_context || !m_yuv || !m_scaler || av_frame_make_writable(m_yuv) < 0) return nullptr;
    sws_scale(m_scaler, rgb24->data, rgb24->linesize, 0, m_context->height, m_yuv->data, m_yuv->linesize);
    // A plain frame count: the packets are stamped by the publish queue, not by these.
    m_yuv->pts = m_nextPts++;
    AVPacketGuard packet(av_packet_alloc());
    if (!packet || avcodec_send_frame(m_context, m_yuv) < 0 || avcodec_receive_packet(m_context, packet.get()) < 0)
        return nullptr;
    static const uint8_t kStartCode[4] = {0, 0, 0, 1};
    // Only a packet that opens with the four-byte start code and has something behind it is passed
    // on.
    if (packet->size <= 4 || std::memcmp(packet->data, kStartCode, 4) != 0) return nullptr;
    return std::make_unique<VAVPacket>(VAVPacket::Video, MString(packet->data, size_t(packet->size)));
}

void VH264Encoder::fini() {
    // Nothing to free, so a second call, such as the destructor's after an explicit one, logs
    // nothing.
    if (!m_context && !m_scaler && !m_yuv) return;
    avcodec_free_context(&m_context);
    sws_freeContext(m_scaler);
    // sws_freeContext() leaves the pointer as it was, unlike the two FFmpeg calls around it, which
    // null theirs.
    m_scaler = nullptr;
    av_frame_free(&m_yuv);
    VLOG_TRACE("VH264Encoder::fini", "VH264Encoder fini success");
}
