#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

class MString;

// Called by a worker with a text when its work fails.
using VThreadErrorCallback = void (*)(const MString& message, void* userData);

// Base of every media worker. A worker is stopped one way: stop(), waitForExit(), delete.
class VThread {
public:
    VThread();
    virtual ~VThread();
    VThread(const VThread&) = delete;
    VThread& operator=(const VThread&) = delete;

    // Starts the thread; false when it could not be created. The object counts as running
    // from here on, so a stop right after start still waits for the body.
    bool start();
    void stop();
    // Blocks until the body has returned; true at once for a thread never started.
    bool waitForExit();
    bool isRunning() const { return m_running.load(); }
    bool isStopRequested() const { return m_stop.load(); }
    void setErrorCallback(VThreadErrorCallback callback, void* userData);

    // Waits up to ms milliseconds or until stop() is called; true when a stop was requested.
    bool waitForStop(int ms);

    // Tells the thread that something it may be waiting for has changed.
    void wake();
    // Counts wake() calls: read it before looking at the condition, then wait with it, and no
    // wake-up in between is lost.
    uint64_t wakeCount();
    // Waits up to ms milliseconds, until stop() or until wake() has been called since `seen`;
    // true when a stop was requested.
    bool waitForWake(uint64_t seen, int ms);
    // The same without a time limit, for a thread whose every reason to go on comes with a wake().
    bool waitForWake(uint64_t seen);

protected:
    virtual int run();
    // Called by stop() once the flag is set: a worker blocked in a call that cannot see the
    // flag (a socket read) makes that call return here.
    virtual void interruptWork();
    // Lets a finished worker be started again.
    void clearStop() { m_stop.store(false); }
    void reportError(const MString& message);

private:
    void entry();
    void joinFinished();

    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_running{false};
    std::atomic<VThreadErrorCallback> m_errorCallback{nullptr};
    std::atomic<void*> m_userData{nullptr};

    std::mutex m_stateMutex;  // guards the wake-ups below and m_thread
    std::condition_variable m_stateChanged;
    uint64_t m_wakeups = 0;
    std::thread m_thread;
};
