/*
 * Turns packet takes into a running time: taken() sets or nudges one offset, and heardAt()
 * subtracts it from a wall clock held at the end of the sound the device has left.
 */
#include "VAudioClock.h"

#include <algorithm>

namespace {

int64_t microsecondsOf(VAudioClock::Time time) {
    return std::chrono::duration_cast<std::chrono::microseconds>(time.time_since_epoch()).count();
}

}  // namespace

void VAudioClock::setDevice(int32_t latencyMs, int32_t bufferMs) {
    m_latencyMs = latencyMs;
    m_playsOn = std::chrono::milliseconds(latencyMs + bufferMs);
}

void VAudioClock::taken(int32_t pts, Time now) {
    // With 40 ms of latency, a packet of 1000 ms puts the time heard at 960 ms now.
    int64_t offset = microsecondsOf(now) - (int64_t(pts) - m_latencyMs) * 1000;
    // Without a device that plays on there is nothing to smooth: the clock is the packet's time.
    if (!m_started || m_playsOn.count() == 0 || offset - m_offset > kGapMicroseconds) {
        m_offset = offset;
    } else {
        // Read while the old offset and take time still stand: the cap below needs the time
        // already reported.
        int64_t before = heardAt(now);
        m_offset = offset < m_offset ? offset : m_offset + (offset - m_offset) / kFollowShare;
        m_offset = std::min(m_offset, microsecondsOf(now) - before);  // never back
    }
    m_started = true;
    m_lastTake = now;
}

int64_t VAudioClock::heardAt(Time now) const {
    return microsecondsOf(std::min(now, m_lastTake + m_playsOn)) - m_offset;
}

int32_t VAudioClock::at(Time now) const { return m_started ? int32_t(heardAt(now) / 1000) : 0; }

bool VAudioClock::standsStill(Time now) const { return !m_started || now >= m_lastTake + m_playsOn; }

void VAudioClock::reset() { *this = VAudioClock(); }
