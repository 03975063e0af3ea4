#pragma once

#include "MString.h"
#include "VMediaHelpers.h"

// Turns fixed-size blocks of interleaved 16-bit PCM into FLV audio tag bodies.
class VAudioEncoderAbstract {
public:
    virtual ~VAudioEncoderAbstract() = default;
    virtual bool init(int sampleRate, int channels, int bitRate) = 0;
    virtual void fini() = 0;
    // `input` must be inputBytes() long; appends one tag body (possibly the prefix alone).
    virtual bool encode(const MString& input, MString* output) = 0;
    virtual int inputBytes() const = 0;
    virtual int frameDuration() const = 0;
};

// AAC-LC with FFmpeg's own encoder, raw frames (no ADTS).
class VAudioEncoder_AAC : public VAudioEncoderAbstract {
public:
    static constexpr int kSamplesPerChannel = 1024;

    ~VAudioEncoder_AAC() override;
    bool init(int sampleRate, int channels, int bitRate) override;
    void fini() override;
    bool encode(const MString& input, MString* output) override;
    int inputBytes() const override { return kSamplesPerChannel * m_channels * 2; }
    int frameDuration() const override;
    // 0xAF 0x00 and the AudioSpecificConfig.
    const MString& sequenceHeader() const { return m_sequenceHeader; }

private:
    void fillFrame(const MString& input);

    int m_sampleRate = 0;
    int m_channels = 0;
    AVCodecContext* m_context = nullptr;
    AVFrame* m_frame = nullptr;
    AVPacket* m_packet = nullptr;
    int64_t m_nextPts = 0;
    MString m_sequenceHeader;
};
