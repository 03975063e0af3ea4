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
    bool IsRunning() const { return running_; }

protected:
    // A derived class must call Stop() in its own destructor, before its part is gone.
    virtual void Process() = 0;

private:
    void ThreadWorkProc();

    std::atomic<bool> running_{false};
    std::mutex lock_;
    std::condition_variable signalled_;
    bool wake_ = false;  // the wake event, auto-reset; guarded by lock_
    bool stop_ = false;  // the stop event; guarded by lock_
    std::thread thread_;
};

}  // namespace gopherbash
