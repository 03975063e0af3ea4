#pragma once

#include <cstdint>
#include <memory>

#include "MString.h"
#include "VImage.h"

// Decoded media on its way from the player to the pacing thread (video) or the audio queue.
struct Packet {
    std::unique_ptr<VImage> image;  // video: the picture
    MString data;                   // audio: interleaved signed 16-bit little-endian samples
    int32_t duration = 0;           // video: in the stream's time base
    int32_t pts = 0;                // presentation time, stream time base (ms for RTMP)
};
