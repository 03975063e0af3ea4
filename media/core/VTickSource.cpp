/*
 * Reads time through a table of functions and converts it to nanoseconds for the elapsed timers.
 * The constructor settles once whether the counter is used, and read() and toNanoseconds() both
 * follow that choice, so ticks must be converted by the source that gave them.
 */
#include "VTickSource.h"

#include <cstdio>
#include <ctime>

namespace {

bool monotonicFrequency(int64_t* countsPerSecond) {
    *countsPerSecond = 1'000'000'000;
    return true;
}

bool monotonicCounter(int64_t* counts) {
    timespec now{};
    if (clock_gettime(CLOCK_MONOTONIC, &now) != 0) return false;
    *counts = int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
    return true;
}

uint64_t monotonicMs() {
    int64_t counts = 0;
    monotonicCounter(&counts);
    return uint64_t(counts / 1'000'000);
}

uint32_t monotonicMs32() { return uint32_t(monotonicMs()); }

}  // namespace

VTickSource::VTickSource(const Api& api) : m_api(api) {
    int64_t frequency = 0;
    // A missing, failing or non-positive frequency leaves 0, which selects the millisecond counts
    // everywhere else.
    if (m_api.queryFrequency && m_api.queryFrequency(&frequency) && frequency > 0) m_frequency = frequency;
}

VTickSource& VTickSource::process() {
    static VTickSource source(Api{monotonicFrequency, monotonicCounter, monotonicMs, monotonicMs32});
    return source;
}

int64_t VTickSource::read() {
    if (m_frequency != 0) {
        int64_t counts = 0;
        if (!m_api.queryCounter(&counts)) {
            std::printf("QueryPerformanceCounter failed, although QueryPerformanceFrequency succeeded.\n");
            return 0;
        }
        return counts;
    }
    if (m_api.tickCount64) return int64_t(m_api.tickCount64());
    // Locked before the count is read: two threads storing their counts out of order would look
    // like a wrap.
    std::lock_guard<std::mutex> guard(m_wrapMutex);
    uint32_t count = m_api.tickCount32();
    // A smaller count than the last means a wrap: after 4294967290, a 5 gives 4294967296 + 5 =
    // 4294967301. This needs a read at least once per wrap, about 49.7 days.
    if (count < m_lastCount32) ++m_wraps;
    m_lastCount32 = count;
    return int64_t((uint64_t(m_wraps) << 32) + count);
}

int64_t VTickSource::toNanoseconds(int64_t ticks) {
    // 128-bit product: a 64-bit one overflows after seconds with a nanosecond counter.
    if (m_frequency != 0) return int64_t(__int128(ticks) * 1'000'000'000 / m_frequency);
    return ticks * 1'000'000;
}

void VElapsedTimer::start() { m_start = VTickSource::process().read(); }

int64_t VElapsedTimer::elapsedMs() const {
    VTickSource& source = VTickSource::process();
    return source.toNanoseconds(source.read() - m_start) / 1'000'000;
}

int64_t VElapsedTimer::restart() {
    VTickSource& source = VTickSource::process();
    // One reading ends the old interval and starts the next, so no time is lost between them.
    int64_t now = source.read();
    int64_t elapsed = source.toNanoseconds(now - m_start) / 1'000'000;
    m_start = now;
    return elapsed;
}
