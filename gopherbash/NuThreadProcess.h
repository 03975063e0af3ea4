#pragma once
// The plug-in's worker thread: sleeps until woken, then runs the derived class's Process, until
// stopped. Stop joins the thread, so nothing of the derived class runs once it returned.

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace gopherbash {

class NuThreadProcess {
public:
    NuThreadProcess();
    virtual ~NuThreadProcess();
    NuThreadProcess(const NuThreadProcess&) = delete;
    NuThreadProcess& operator=(const NuThreadProcess&) = delete;

    // Starts the thread unless it runs.
    void Start();
    // Ends and joins the thread; a Process under way finishes first. Never from Process itself.
    void Stop();
    // Any thread: Process runs once more after this (wakes coalesce).
    void Wake();
    bool IsRunning() const { return m_running; }

protected:
    // A derived class must call Stop() in its own destructor, before its part is gone.
    virtual void Process() = 0;

private:
    void ThreadWorkProc();

    std::atomic<bool> m_running{false};
    std::mutex m_lock;
    std::condition_variable m_signalled;
    bool m_wake = false;  // the wake event, auto-reset; guarded by m_lock
    bool m_stop = false;  // the stop event; guarded by m_lock
    std::thread m_thread;
};

}  // namespace gopherbash
