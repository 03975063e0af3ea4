/*
 * Encodes interleaved 16-bit PCM to AAC-LC through FFmpeg and wraps each result as an FLV audio
 * tag body. init() opens the encoder, allocates one frame and one packet that all later calls
 * reuse, and builds the sequence header; it must succeed before encode() is used. Each encode()
 * call converts one block to planar floats, sends it and collects at most one packet.
 */
#include "VAudioEncoder.h"

#include <array>

namespace {

constexpr uint8_t kAacObjectTypeLowComplexity = 2;

// The sampling frequency index of the AudioSpecificConfig; -1 for a rate it has no index for.
int frequencyIndex(int sampleRate) {
    static constexpr std::array<int, 13> kRates = {96000, 88200, 64000, 48000, 44100, 32000, 24000,
                                                   22050, 16000, 12000, 11025, 8000,  7350};
    for (size_t i = 0; i < kRates.size(); ++i) {
        if (kRates[i] == sampleRate) return int(i);
    }
    return -1;
}

// Object type, rate index and channel configuration: the two bytes a plain AAC-LC stream is
// announced with (12 10 for 44.1 kHz stereo).
MString audioSpecificConfig(int rateIndex, int channels) {
    // For 48 kHz mono, index 3: 0x1000 | 0x180 | 0x08 = 0x1188, so the bytes are 11 88.
    uint16_t bits = uint16_t(kAacObjectTypeLowComplexity << 11 | rateIndex << 7 | channels << 3);
    const char bytes[2] = {char(bits >> 8), char(bits & 0xFF)};
    return MString(bytes, 2);
}

}  // namespace

VAudioEncoder_AAC::~VAudioEncoder_AAC() { fini(); }

bool VAudioEncoder_AAC::init(int sampleRate, int channels, int bitRate) {
    int rateIndex = frequencyIndex(sampleRate);
    if (channels < 1 || channels > 6 || rateIndex < 0) return false;
    m_sampleRate = sampleRate;
    m_channels = channels;
    const AVCodec* codec = avcodec_find_encoder_by_name("aac");
    m_context = codec ? avcodec_alloc_context3(codec) : nullptr;
    if (!m_context) return false;
    m_context->sample_rate = sampleRate;
    m_context->sample_fmt = AV_SAMPLE_FMT_FLTP;
    m_context->bit_rate = bitRate;
    m_context->profile = FF_PROFILE_AAC_LOW;
    m_context->time_base = AVRational{1, sampleRate};
    av_channel_layout_default(&m_context->ch_layout, channels);
    // The frame and inputBytes() are sized by kSamplesPerChannel, so an encoder that wants another
    // frame size is refused.
    if (avcodec_open2(m_context, codec, nullptr) < 0 || m_context->frame_size != kSamplesPerChannel) return false;
    m_frame = allocAudioFrame(AV_SAMPLE_FMT_FLTP, m_context->ch_layout.u.mask, sampleRate, kSamplesPerChannel);
    m_packet = av_packet_alloc();
    if (!m_frame || !m_packet) return false;
    m_sequenceHeader = MString(std::string("\xAF\x00", 2) + audioSpecificConfig(rateIndex, channels).bytes());
    return true;
}

void VAudioEncoder_AAC::fini() {
    // FFmpeg's free functions accept null and null the pointer, so this may run again or after an
    // init() that failed halfway; encode() then returns false.
    avcodec_free_context(&m_context);
    av_frame_free(&m_frame);
    av_packet_free(&m_packet);
}

int VAudioEncoder_AAC::frameDuration() const {
    return m_sampleRate > 0 ? inputBytes() * 1000 / (m_sampleRate * 2 * 2) : 0;
}

void VAudioEncoder_AAC::fillFrame(const MString& input) {
    const auto* samples = reinterpret_cast<const uint8_t*>(input.data());
    for (int i = 0; i < kSamplesPerChannel; ++i) {
        for (int c = 0; c < m_channels; ++c) {
            const uint8_t* at = samples + (size_t(i) * size_t(m_channels) + size_t(c)) * 2;
            // Low byte first: 00 80 gives -32768, which becomes -1.0. The samples go from
            // interleaved to one plane per channel.
            int16_t value = int16_t(uint16_t(at[0]) | uint16_t(at[1]) << 8);
            reinterpret_cast<float*>(m_frame->data[c])[i] = float(value) / 32768.0f;
        }
    }
}

bool VAudioEncoder_AAC::encode(const MString& input, MString* output) {
    // fillFrame() reads exactly inputBytes() without checking. The encoder may still hold a
    // reference to the last frame's buffers, so they are made writable before being overwritten.
    if (!m_context || int(input.length()) != inputBytes() || av_frame_make_writable(m_frame) < 0) return false;
    fillFrame(input);
    // Counted in samples per channel, matching the time base of 1/sampleRate: 0, 1024, 2048.
    m_frame->pts = m_nextPts;
    m_nextPts += kSamplesPerChannel;
    if (avcodec_send_frame(m_context, m_frame) < 0) return false;
    std::string body("\xAF\x01", 2);
    // The encoder holds its first frames back; it then gives one frame out for each taken in.
    int result = avcodec_receive_packet(m_context, m_packet);
    if (result == 0) {
        body.append(reinterpret_cast<const char*>(m_packet->data), size_t(m_packet->size));
        av_packet_unref(m_packet);
    } else if (result != AVERROR(EAGAIN)) {
        return false;
    }
    *output = MString(output->bytes() + body);
    return true;
}
