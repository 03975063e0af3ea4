#include "VMediaHelpers.h"

#include <cstdio>

#include "VPictureBound.h"

AVFrame* allocPicture(AVPixelFormat format, int width, int height) {
    AVFrame* frame = av_frame_alloc();
    if (!frame) return nullptr;
    frame->format = format;
    frame->width = width;
    frame->height = height;
    if (av_frame_get_buffer(frame, 32) < 0) av_frame_free(&frame);
    return frame;
}

AVFrame* allocAudioFrame(AVSampleFormat format, uint64_t channelLayout, int sampleRate, int samples) {
    AVFrame* frame = av_frame_alloc();
    if (!frame) {
        std::fprintf(stderr, "Error allocating an audio frame\n");
        return nullptr;
    }
    frame->format = format;
    frame->sample_rate = sampleRate;
    frame->nb_samples = samples;
    if (av_channel_layout_from_mask(&frame->ch_layout, channelLayout) < 0) {
        std::fprintf(stderr, "Error allocating an audio frame\n");
        av_frame_free(&frame);
        return nullptr;
    }
    if (samples > 0 && av_frame_get_buffer(frame, 0) < 0) {
        std::fprintf(stderr, "Error allocating an audio buffer\n");
        av_frame_free(&frame);
    }
    return frame;
}

int findStreamIndex(AVMediaType type, const AVFormatContext* context) {
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        if (context->streams[i]->codecpar->codec_type == type) return int(i);
    }
    return -1;
}

const AVCodec* openDecoder(AVCodecContext* context) {
    const AVCodec* codec = avcodec_find_decoder(context->codec_id);
    if (!codec || avcodec_open2(context, codec, nullptr) < 0) return nullptr;
    return codec;
}

namespace {

// The decoder checks its max_pixels against the size it shows; the picture it allocates is its
// width x height here, the coded size, which a stream may crop to a small part of.
int boundedBuffer(AVCodecContext* context, AVFrame* frame, int flags) {
    const VSizeRefusal refusal = VSizeRefusal::forSize(true, frame->width, frame->height);
    if (context->codec_type != AVMEDIA_TYPE_VIDEO || !refusal)
        return avcodec_default_get_buffer2(context, frame, flags);
    auto* noted = static_cast<VSizeRefusal*>(context->opaque);
    if (!*noted) *noted = refusal;
    return AVERROR(ERANGE);
}

}  // namespace

AVCodecContext* openStreamDecoder(const AVStream* stream, VSizeRefusal* refusal) {
    AVCodecGuard context(avcodec_alloc_context3(nullptr));
    if (!context || avcodec_parameters_to_context(context.get(), stream->codecpar) < 0) return nullptr;
    context->pkt_timebase = stream->time_base;
    // Frame threads would hold each picture back by a frame per thread, and cost more in all
    // than one thread does for the picture sizes played here.
    context->thread_count = 1;
    if (refusal) {
        context->max_pixels = VPictureBound::kMaxPixels;
        context->opaque = refusal;
        context->get_buffer2 = boundedBuffer;
        // Only the one decoding thread calls it; FFmpeg would warn of frame threads otherwise.
        context->thread_type = FF_THREAD_SLICE;
    }
    if (!openDecoder(context.get())) return nullptr;
    return context.release();
}

const char* ffErrorText(int code, char* buffer, size_t size) {
    av_strerror(code, buffer, size);
    return buffer;
}
