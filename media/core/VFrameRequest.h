#pragma once

#include <atomic>
#include <cstdint>

// The frame size the owner of a playback asks for. Set from any thread at any time (the owner's
// display is laid out on its window thread) and read by the converter at each picture.
class VFrameRequest {
public:
    // 0 x 0 asks for nothing: pictures keep their own size.
    void set(int width, int height) {
        m_packed.store(uint64_t(uint32_t(width)) << 32 | uint32_t(height), std::memory_order_relaxed);
    }
    // False when nothing is asked for; a side out of range counts as nothing.
    bool get(int maxSide, int* width, int* height) const {
        const uint64_t packed = m_packed.load(std::memory_order_relaxed);
        const int w = int(uint32_t(packed >> 32)), h = int(uint32_t(packed));
        if (w <= 0 || h <= 0 || w > maxSide || h > maxSide) return false;
        *width = w;
        *height = h;
        return true;
    }

private:
    std::atomic<uint64_t> m_packed{0};  // both sides in one word, so a reader never sees half a change
};
