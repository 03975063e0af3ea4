#pragma once

#include <cstddef>
#include <cstdint>

// The software playback volume: a process-wide factor applied to every played sample.
void setPlaybackVolume(double factor);
// The stored factor clamped to 0.0..1.0; 1.0 until the first setPlaybackVolume.
double playbackVolume();
// Scales the signed 16-bit little-endian samples in place, `passes` times: each pass
// multiplies, truncates toward zero and clamps to the sample range.
void applyVolume(uint8_t* bytes, size_t length, int passes, double factor);
