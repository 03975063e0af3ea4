/*
 * Runs a worker's body on a thread of its own and lets other threads stop, wake and await it. One
 * mutex and condition variable serve both sides: the worker waits there for a stop or a wake-up,
 * its owner for the end of the body. stop() only asks; the join is left to joinFinished(), which
 * start(), waitForExit() and the destructor share.
 */
#include "VThread.h"

#include "VLog.h"

#include <chrono>
#include <system_error>

VThread::VThread() = default;

VThread::~VThread() {
    // Owners stop and wait before deleting; this only reaps the finished thread.
    joinFinished();
}

bool VThread::start() {
    // Assigning to a std::thread that is still joinable would terminate the process, so the
    // previous one is reaped first.
    joinFinished();
    std::lock_guard<std::mutex> guard(m_stateMutex);
    m_running.store(true);
    try {
        m_thread = std::thread(&VThread::entry, this);
    } catch (const std::system_error&) {
        // Without this reset, waitForExit() would wait forever for a body that never ran.
        m_running.store(false);
        m_stateChanged.notify_all();
        return false;
    }
    return true;
}

void VThread::entry() {
    try {
        run();
    } catch (const std::exception& error) {  // a worker's failure must not end the process
        VLOG_ERROR("VThread::entry", "worker ended by an exception: %s", error.what());
    }
    std::lock_guard<std::mutex> guard(m_stateMutex);
    m_running.store(false);
    m_stateChanged.notify_all();
}

void VThread::stop() {
    {
        std::lock_guard<std::mutex> guard(m_stateMutex);
        m_stop.store(true);
        m_stateChanged.notify_all();
    }
    // Called with the mutex released, so an override may take locks of its own or call wake().
    interruptWork();
}

bool VThread::waitForExit() {
    {
        std::unique_lock<std::mutex> guard(m_stateMutex);
        m_stateChanged.wait(guard, [this] { return !m_running.load(); });
    }
    joinFinished();
    return true;
}

// Moving the handle out under the lock lets only one of several callers join it. Called from the
// worker's own body this would never return, since m_running stays true until the body ends.
void VThread::joinFinished() {
    std::thread finished;
    {
        std::unique_lock<std::mutex> guard(m_stateMutex);
        m_stateChanged.wait(guard, [this] { return !m_running.load(); });
        finished = std::move(m_thread);
    }
    if (finished.joinable()) finished.join();
}

bool VThread::waitForStop(int ms) {
    std::unique_lock<std::mutex> guard(m_stateMutex);
    return m_stateChanged.wait_for(guard, std::chrono::milliseconds(ms), [this] { return m_stop.load(); });
}

void VThread::wake() {
    std::lock_guard<std::mutex> guard(m_stateMutex);
    ++m_wakeups;
    m_stateChanged.notify_all();
}

uint64_t VThread::wakeCount() {
    std::lock_guard<std::mutex> guard(m_stateMutex);
    return m_wakeups;
}

bool VThread::waitForWake(uint64_t seen, int ms) {
    std::unique_lock<std::mutex> guard(m_stateMutex);
    // Tests for a difference, so several wake-ups end one wait: with `seen` 5 and the count at 7
    // it returns at once.
    m_stateChanged.wait_for(guard, std::chrono::milliseconds(ms), [&] { return m_stop.load() || m_wakeups != seen; });
    return m_stop.load();
}

bool VThread::waitForWake(uint64_t seen) {
    std::unique_lock<std::mutex> guard(m_stateMutex);
    m_stateChanged.wait(guard, [&] { return m_stop.load() || m_wakeups != seen; });
    return m_stop.load();
}

void VThread::setErrorCallback(VThreadErrorCallback callback, void* userData) {
    // Stored before the callback, as reportError() loads them the other way round: whoever sees
    // the new callback also sees its data.
    m_userData.store(userData);
    m_errorCallback.store(callback);
}

void VThread::reportError(const MString& message) {
    if (VThreadErrorCallback callback = m_errorCallback.load()) callback(message, m_userData.load());
}

int VThread::run() { return 0; }

void VThread::interruptWork() {}
