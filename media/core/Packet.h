#pragma once

#include <cstdint>

#include "MString.h"
#include "VMediaHelpers.h"

// Decoded media on its way from the player to the pacing thread (video) or the audio queue.
struct Packet {
    AVFrameGuard picture;   // video: the decoded picture, turned into RGB24 only when it is released
    MString data;           // audio: interleaved signed 16-bit little-endian samples
    int32_t duration = 0;   // video: in the stream's time base
    int32_t pts = 0;        // presentation time, stream time base (ms for RTMP)
    bool keyFrame = false;  // video: a picture that starts a group, never dropped for lateness
};
