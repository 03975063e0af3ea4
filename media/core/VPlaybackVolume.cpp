/*
 * Keeps the volume factor in one atomic, so threads can set and read it without a lock; scaling
 * uses only the factor its caller passes.
 */
#include "VPlaybackVolume.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {
std::atomic<double> g_volumeFactor{1.0};
}

void setPlaybackVolume(double factor) { g_volumeFactor.store(factor); }

double playbackVolume() {
    double factor = g_volumeFactor.load();
    // NaN would pass through std::clamp unchanged, so it becomes silence here.
    if (std::isnan(factor)) return 0.0;
    return std::clamp(factor, 0.0, 1.0);
}

void applyVolume(uint8_t* bytes, size_t length, int passes, double factor) {
    if (factor == 1.0)  // full volume, the usual case: every pass would give each sample back as it is
        return;
    // An odd last byte stays untouched.
    for (size_t at = 0; at + 1 < length; at += 2) {
        double value = int16_t(uint16_t(bytes[at] | (bytes[at + 1] << 8)));
        // With factor 0.5 and two passes, -7 becomes -3, then -1.
        for (int pass = 0; pass < passes; ++pass) value = std::clamp(std::trunc(value * factor), -32768.0, 32767.0);
        uint16_t sample = uint16_t(int16_t(value));
        bytes[at] = uint8_t(sample & 0xFF);
        bytes[at + 1] = uint8_t(sample >> 8);
    }
}
