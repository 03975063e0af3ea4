#pragma once

#include <cstdint>
#include <memory>

#include "VSizeRefusal.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

// Guards that release an FFmpeg object when a set-up sequence leaves early.
struct VFormatInputCloser {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
struct VCodecContextFreer {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct VPacketFreer {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct VFrameFreer {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct VSwsFreer {
    void operator()(SwsContext* context) const { sws_freeContext(context); }
};
struct VSwrFreer {
    void operator()(SwrContext* context) const {
        swr_close(context);
        swr_free(&context);
    }
};
using AVFormatInputGuard = std::unique_ptr<AVFormatContext, VFormatInputCloser>;
using AVCodecGuard = std::unique_ptr<AVCodecContext, VCodecContextFreer>;
using AVPacketGuard = std::unique_ptr<AVPacket, VPacketFreer>;
using AVFrameGuard = std::unique_ptr<AVFrame, VFrameFreer>;
using SwsContextGuard = std::unique_ptr<SwsContext, VSwsFreer>;
using SwrContextGuard = std::unique_ptr<SwrContext, VSwrFreer>;

// A frame with its buffers (32-byte aligned), or null.
AVFrame* allocPicture(AVPixelFormat format, int width, int height);
// A frame of the given layout; with samples > 0 also its buffers. Null (after a line on
// standard error) when either allocation fails.
AVFrame* allocAudioFrame(AVSampleFormat format, uint64_t channelLayout, int sampleRate, int samples);
// Index of the first stream of the type, or -1.
int findStreamIndex(AVMediaType type, const AVFormatContext* context);
// Finds and opens the decoder for the context's codec id; null when none or the open fails.
const AVCodec* openDecoder(AVCodecContext* context);
// A decoder context opened on the stream's parameters, or null. With `refusal` it is held to
// VPictureBound from the first packet on: it makes no picture beyond it, as shown or as allocated
// (the coded size, of which cropping may show a small part), and notes in `refusal`, which must
// outlive it, the allocated size it refused first.
AVCodecContext* openStreamDecoder(const AVStream* stream, VSizeRefusal* refusal = nullptr);
// FFmpeg's text for an error code.
const char* ffErrorText(int code, char* buffer, size_t size);
