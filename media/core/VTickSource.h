#pragma once

#include <cstdint>
#include <mutex>

// The tick counter behind VElapsedTimer: a high-resolution counter when the system has one,
// else a 64-bit millisecond count, else the 32-bit millisecond count widened by counting its
// wraps. Tick units are counter counts with a frequency, milliseconds without.
class VTickSource {
public:
    struct Api {
        bool (*queryFrequency)(int64_t* countsPerSecond);  // null: no high-resolution counter
        bool (*queryCounter)(int64_t* counts);
        uint64_t (*tickCount64)();  // null: only the 32-bit count exists
        uint32_t (*tickCount32)();
    };

    explicit VTickSource(const Api& api);

    int64_t read();
    int64_t toNanoseconds(int64_t ticks);

    // The process-wide source on the system's monotonic clock.
    static VTickSource& process();

private:
    const Api m_api;
    int64_t m_frequency = 0;  // fixed at construction, so reads need no lock
    std::mutex m_wrapMutex;   // guards the two wrap fields
    uint32_t m_lastCount32 = 0;
    uint32_t m_wraps = 0;
};

// Milliseconds since start() on the process tick source.
class VElapsedTimer {
public:
    void start();
    int64_t elapsedMs() const;
    int64_t restart();

private:
    int64_t m_start = 0;
};
