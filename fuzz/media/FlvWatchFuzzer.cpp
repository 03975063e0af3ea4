// A played stream's bytes through the watch for the picture sizes its video declares (sequence
// headers, parameter sets in frames, picture headers), and the decoder configuration record reader
// beneath it. The first byte picks the pieces the stream arrives in: the watch must come to the
// same answer whatever the pieces. The same bytes, read as a record, must give a size the watch
// agrees with when a sequence header carries them. And what the watch lets through is handed to
// FFmpeg as the player hands it: its look at the streams must find no picture beyond the bound,
// and no decoder of the streams it found may set up or allocate one, whatever comes after the
// look.
#include "VAvcRecord.h"
#include "VFlvSizeWatch.h"
#include "VPictureBound.h"
#include "VSizeRefusal.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/log.h>
}

namespace {

void check(bool holds) {
    if (!holds) std::abort();
}

// Feeds the stream in pieces of 0 to 63 bytes, each size following from the one before; the bytes
// of the pieces it let through, which the demuxer would have.
size_t feedInPieces(VFlvSizeWatch& watch, const uint8_t* stream, size_t length, size_t piece) {
    size_t passed = 0;
    for (size_t at = 0; at < length;) {
        const size_t count = length - at < piece ? length - at : piece;
        const bool fed = watch.feed(stream + at, count);
        // Once refused, a stream stays refused.
        check(fed == !watch.refused());
        at += count;
        if (fed) passed = at;
        piece = (piece * 5 + 3) % 64;
    }
    return passed;
}

// A size is given with the refusal for it alone, and then it is beyond the bound.
void checkRefusal(const VFlvSizeWatch& watch) {
    if (!watch.refused()) return;
    const int width = watch.declaredWidth(), height = watch.declaredHeight();
    const bool tooLarge = watch.refusal().reason == VSizeRefusal::Reason::PictureTooLarge;
    check(tooLarge ? width > 0 && height > 0 && !VPictureBound::fits(width, height) : width == 0 && height == 0);
}

struct Memory {
    const uint8_t* data;
    size_t size;
    size_t at;
};

int readMemory(void* opaque, uint8_t* buffer, int size) {
    auto* memory = static_cast<Memory*>(opaque);
    if (memory->at == memory->size) return AVERROR_EOF;
    const size_t count = memory->size - memory->at < size_t(size) ? memory->size - memory->at : size_t(size);
    std::memcpy(buffer, memory->data + memory->at, count);
    memory->at += count;
    return int(count);
}

bool beyondBound(int width, int height) { return int64_t(width) * height > VPictureBound::kMaxPixels; }

// Where a decoder allocates a picture: its size there, the coded one (of which the cropping may
// show a small part), must fit.
int checkedBuffer(AVCodecContext* context, AVFrame* frame, int flags) {
    check(!beyondBound(frame->width, frame->height));
    return avcodec_default_get_buffer2(context, frame, flags);
}

// Where a decoder sets up for pictures of a new size: the larger of the shown and the coded size,
// which it goes on to allocate, must fit.
AVPixelFormat checkedFormat(AVCodecContext* context, const AVPixelFormat* formats) {
    const int width = std::max(context->width, context->coded_width);
    const int height = std::max(context->height, context->coded_height);
    check(!beyondBound(width, height));
    return avcodec_default_get_format(context, formats);
}

// Whether a size may be the one the stream's metadata states, which the demuxer gives a stream
// that no decoder has yet seen pictures of: it sets nothing up (the decoders are checked apart).
bool statedInMetadata(const AVFormatContext* input, int width, int height) {
    const AVDictionaryEntry* stated[] = {av_dict_get(input->metadata, "width", nullptr, 0),
                                         av_dict_get(input->metadata, "height", nullptr, 0)};
    const int sides[] = {width, height};
    for (int i = 0; i < 2; ++i) {
        if (stated[i] && std::to_string(sides[i]) == stated[i]->value) return true;
    }
    return false;
}

// Every video packet, the look's own first, through a decoder of its stream, as the player's
// decoder has them, but without the player's own bound on it: what the look decoded of them, and
// what its decoders would have had after, is set up here again and checked.
void decodeVideo(AVFormatContext* input) {
    std::vector<AVCodecContext*> decoders(input->nb_streams, nullptr);
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        const AVCodecParameters* parameters = input->streams[i]->codecpar;
        const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
        if (parameters->codec_type != AVMEDIA_TYPE_VIDEO || !codec) continue;
        AVCodecContext* decoder = avcodec_alloc_context3(codec);
        decoder->thread_count = 1;
        decoder->get_buffer2 = checkedBuffer;
        decoder->get_format = checkedFormat;
        if (avcodec_parameters_to_context(decoder, parameters) < 0 || avcodec_open2(decoder, codec, nullptr) < 0) {
            avcodec_free_context(&decoder);
            continue;
        }
        decoders[i] = decoder;
    }
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    while (av_read_frame(input, packet) >= 0) {
        AVCodecContext* decoder =
            size_t(packet->stream_index) < decoders.size() ? decoders[packet->stream_index] : nullptr;
        if (decoder && avcodec_send_packet(decoder, packet) >= 0) {
            while (avcodec_receive_frame(decoder, frame) >= 0) av_frame_unref(frame);
        }
        av_packet_unref(packet);
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    for (AVCodecContext*& decoder : decoders) avcodec_free_context(&decoder);
}

// FFmpeg's look at the streams, set up as the player sets it up, over the bytes the watch let
// through: no video stream it found has pictures beyond the bound.
void checkProbe(const uint8_t* stream, size_t length) {
    constexpr int kBufferBytes = 32 * 1024;
    Memory memory{stream, length, 0};
    auto* buffer = static_cast<uint8_t*>(av_malloc(kBufferBytes));
    AVIOContext* io = avio_alloc_context(buffer, kBufferBytes, 0, &memory, readMemory, nullptr, nullptr);
    AVFormatContext* input = avformat_alloc_context();
    input->pb = io;
    input->max_analyze_duration = 3'000'000;
    input->probesize = 5'000'000;
    input->fps_probe_size = 0;
    if (avformat_open_input(&input, "", av_find_input_format("flv"), nullptr) >= 0) {
        if (avformat_find_stream_info(input, nullptr) >= 0) {
            for (unsigned i = 0; i < input->nb_streams; ++i) {
                const AVCodecParameters* parameters = input->streams[i]->codecpar;
                if (parameters->codec_type != AVMEDIA_TYPE_VIDEO) continue;
                check(!beyondBound(parameters->width, parameters->height) ||
                      statedInMetadata(input, parameters->width, parameters->height));
            }
            decodeVideo(input);
        }
        avformat_close_input(&input);
    }
    av_freep(&io->buffer);
    avio_context_free(&io);
}

// An FLV stream of one AVC sequence header whose record is `record`.
std::vector<uint8_t> sequenceHeaderStream(const uint8_t* record, size_t size) {
    const size_t body = 5 + size;
    std::vector<uint8_t> stream = {'F', 'L', 'V', 1, 1, 0, 0, 0, 9, 0, 0, 0, 0};  // header, empty trailer
    stream.insert(stream.end(), {9, uint8_t(body >> 16), uint8_t(body >> 8), uint8_t(body), 0, 0, 0, 0, 0, 0, 0});
    stream.insert(stream.end(), {0x17, 0, 0, 0, 0});  // key frame, AVC, sequence header
    stream.insert(stream.end(), record, record + size);
    const size_t tag = 11 + body;
    stream.insert(stream.end(), {uint8_t(tag >> 24), uint8_t(tag >> 16), uint8_t(tag >> 8), uint8_t(tag)});
    return stream;
}

void checkRecord(const uint8_t* record, size_t size) {
    int width = 0, height = 0;
    const bool read = VAvcRecord::pictureSize(record, size, &width, &height);
    check(!read || (width > 0 && height > 0));
    const std::vector<uint8_t> stream = sequenceHeaderStream(record, size);
    VFlvSizeWatch watch;
    watch.feed(stream.data(), stream.size());
    const bool refused = size >= VFlvSizeWatch::kMaxSequenceHeader || !read || !VPictureBound::fits(width, height);
    check(watch.refused() == refused);
    if (refused && read && size < VFlvSizeWatch::kMaxSequenceHeader) {
        check(watch.declaredWidth() == width && watch.declaredHeight() == height);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    av_log_set_level(AV_LOG_QUIET);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t* stream = data + 1;
    const size_t length = size - 1;

    VFlvSizeWatch whole;
    check(whole.feed(stream, length) == !whole.refused());
    checkRefusal(whole);

    VFlvSizeWatch pieces;
    const size_t passed = feedInPieces(pieces, stream, length, data[0] % 64);
    check(pieces.refused() == whole.refused() && pieces.refusal().reason == whole.refusal().reason &&
          pieces.declaredWidth() == whole.declaredWidth() && pieces.declaredHeight() == whole.declaredHeight());

    checkRecord(stream, length);
    checkProbe(stream, passed);
    return 0;
}
