#pragma once

#include <atomic>
#include <chrono>

namespace kqpeer {

// A one-shot stop signal that poll() can wait on next to a socket, so every blocking step of the
// peer's threads can be interrupted by the owner.
class Signal {
public:
    Signal();
    ~Signal();
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    void Fire();
    bool Fired() const { return m_fired.load(); }
    int Fd() const { return m_fd; }
    // Sleeps for the duration; false when the signal fired first.
    bool SleepFor(std::chrono::milliseconds duration) const;

private:
    int m_fd;
    std::atomic<bool> m_fired{false};
};

}  // namespace kqpeer
