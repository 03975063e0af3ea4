#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class VAudioControlThread;

// Stands in for the sound device while none opens: takes the queued audio at the pace a device
// would play it, so the audio clock, and the pictures paced by it, move with the stream's own
// times. Now and then, at a growing pause, it asks for the device again, and ends once it opens.
class VSilentOutput {
public:
    static constexpr std::chrono::milliseconds kFirstRetry{1000};
    static constexpr std::chrono::milliseconds kLongestRetry{30000};

    // `tryDevice` runs on the stand-in's thread; true when the device took over.
    VSilentOutput(VAudioControlThread* queue, std::function<bool()> tryDevice);
    ~VSilentOutput();
    VSilentOutput(const VSilentOutput&) = delete;
    VSilentOutput& operator=(const VSilentOutput&) = delete;

    // Takes one packet every `bufferFrames` samples at `sampleRate`.
    void start(int bufferFrames, int sampleRate);
    // Ends the thread and waits for it; any number of times, from any thread but its own.
    void stop();

private:
    void run(std::chrono::nanoseconds packetSpan);
    bool waitUntil(std::chrono::steady_clock::time_point due);  // false once stopped

    VAudioControlThread* const m_queue;
    const std::function<bool()> m_tryDevice;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopped = false;  // under m_mutex
    std::thread m_thread;
};
