#pragma once

#include <memory>

#include "VAVPacket.h"
#include "VMediaHelpers.h"

// RGB24 pictures in, H.264 access units (Annex-B) out, one for one with no delay.
class VH264Encoder {
public:
    VH264Encoder();
    ~VH264Encoder();
    VH264Encoder(const VH264Encoder&) = delete;
    VH264Encoder& operator=(const VH264Encoder&) = delete;

    // 0 on success, -1 on failure; what was made stays for fini().
    int init(int width, int height, int frameRate, int bitRate, int gop, int qMin, int qMax);
    // A video packet for the picture (RGB24 of the init size), or null.
    std::unique_ptr<VAVPacket> encode(const AVFrame* rgb24);
    void fini();

    // The opened codec context, for whoever checks the settings.
    const AVCodecContext* context() const { return m_context; }

private:
    AVCodecContext* m_context = nullptr;
    const AVCodec* m_codec = nullptr;
    AVFrame* m_yuv = nullptr;
    SwsContext* m_scaler = nullptr;
    int64_t m_nextPts = 0;
};
