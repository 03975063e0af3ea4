/*
 * Runs a thread that takes one audio packet per packet span and drops it, trying the device again
 * between packets. It ends when stop() sets the flag or when the device opens.
 */
#include "VSilentOutput.h"

#include "VAudioControlThread.h"
#include "common/GrowingPause.h"

VSilentOutput::VSilentOutput(VAudioControlThread* queue, std::function<bool()> tryDevice)
    : m_queue(queue), m_tryDevice(std::move(tryDevice)) {}

VSilentOutput::~VSilentOutput() { stop(); }

void VSilentOutput::start(int bufferFrames, int sampleRate) {
    // Widened to 64 bits before multiplying: 1024 frames at 48000 Hz give 21,333,333 ns. The rate
    // must not be zero.
    const auto span = std::chrono::nanoseconds(int64_t(bufferFrames) * 1'000'000'000 / sampleRate);
    m_thread = std::thread([this, span] { run(span); });
}

void VSilentOutput::stop() {
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_stopped = true;
    }
    m_wake.notify_all();
    // A thread that ended by itself, once the device opened, is still joinable and is reaped here
    // too.
    if (m_thread.joinable()) m_thread.join();
}

bool VSilentOutput::waitUntil(std::chrono::steady_clock::time_point due) {
    std::unique_lock<std::mutex> guard(m_mutex);
    return !m_wake.wait_until(guard, due, [this] { return m_stopped; });
}

void VSilentOutput::run(std::chrono::nanoseconds packetSpan) {
    using Clock = std::chrono::steady_clock;
    int failures = 1;
    Clock::time_point due = Clock::now();
    Clock::time_point retryAt = due + GrowingPause(failures, kFirstRetry, kLongestRetry);
    for (;;) {
        // Counted from the last due time, not from now, so small delays do not add up.
        due += packetSpan;
        if (!waitUntil(due)) return;
        m_queue->takeAudioPacket();
        const Clock::time_point now = Clock::now();
        // A device does not play back what it missed while it stalled; neither does this.
        if (now - due > 10 * packetSpan) due = now;
        if (now >= retryAt) {
            if (m_tryDevice()) return;
            // The pause counts from before the attempt, so a slow attempt uses up part of it.
            retryAt = now + GrowingPause(++failures, kFirstRetry, kLongestRetry);
        }
    }
}
