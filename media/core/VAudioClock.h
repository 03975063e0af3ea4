#pragma once

#include <chrono>
#include <cstdint>

// The presentation time of what the listener hears, between the moments the sound device takes
// packets. A device asks for sound in bursts (two or three buffers at once, then nothing for a
// while), so the time of the packet just taken jumps ahead and stands still by turns; what is
// heard moves with the wall clock. The clock keeps the offset between the wall clock and the
// time heard: each packet taken is heard once what the device holds before it has played, and
// the packet taken last in a burst, with the device full, tells that best, so the earliest
// offset counts at once and a later one only a little at a time, unless it is later by more than
// a burst could make it (a gap in the stream's times). The clock never goes back but at such a
// gap. With no packet taken for longer than the device's own sound lasts, it stands still, as the
// sound does.
class VAudioClock {
public:
    using Time = std::chrono::steady_clock::time_point;

    // What the device holds between taking a packet and playing it, and the length of a packet:
    // with no packet taken, the device plays on for both.
    void setDevice(int32_t latencyMs, int32_t bufferMs);
    int32_t latencyMs() const { return m_latencyMs; }
    // Whether a packet has been taken since the last reset.
    bool started() const { return m_started; }
    // A packet of that time was taken at `now`.
    void taken(int32_t pts, Time now);
    // Forgets the packets taken, not the device: the next one sets the clock as the first did.
    void restart() { m_started = false; }
    // The time heard at `now`; 0 before the first packet.
    int32_t at(Time now) const;
    // True when no packet has come for longer than the device's sound lasts: the clock moves again
    // only with the next packet taken.
    bool standsStill(Time now) const;
    // Back to no packet taken and no device.
    void reset();

private:
    // An offset later by more than this is a gap in the stream, not a burst.
    static constexpr int64_t kGapMicroseconds = 100'000;
    // A later offset moves the clock by this share of the difference.
    static constexpr int kFollowShare = 8;

    int64_t heardAt(Time now) const;  // microseconds

    int32_t m_latencyMs = 0;
    std::chrono::milliseconds m_playsOn{0};
    bool m_started = false;
    int64_t m_offset = 0;  // wall clock less the time heard, microseconds
    Time m_lastTake{};
};
