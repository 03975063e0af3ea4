/*
 * Runs a derived class's Process on one thread of its own, asleep on a condition variable between
 * wakes. Wake and Stop set their flags under m_lock and then notify; the loop tests both under the
 * same lock, so a request made while Process runs unlocked is found on the next pass.
 */
#include "NuThreadProcess.h"

#include "common/LogWriter.h"

namespace gopherbash {

NuThreadProcess::NuThreadProcess() { WriteLogLine(L"NuThreadProcess::NuThreadProcess() 构造"); }

NuThreadProcess::~NuThreadProcess() {
    Stop();
    WriteLogLine(L"NuThreadProcess::~NuThreadProcess() 析构");
}

void NuThreadProcess::Start() {
    if (m_thread.joinable()) {
        return;
    }
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_stop = false;
    }
    m_running = true;
    m_thread = std::thread(&NuThreadProcess::ThreadWorkProc, this);
}

void NuThreadProcess::Stop() {
    if (!m_thread.joinable()) {
        return;
    }
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_stop = true;
    }
    m_signalled.notify_all();
    m_thread.join();
}

void NuThreadProcess::Wake() {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_wake = true;
    }
    m_signalled.notify_all();
}

void NuThreadProcess::ThreadWorkProc() {
    WriteLogLine(L"NuThreadProcess::ThreadWorkProc Enter");
    std::unique_lock<std::mutex> guard(m_lock);
    for (;;) {
        // Every post wakes the thread, so an idle worker waits without a time-out.
        m_signalled.wait(guard, [this] { return m_stop || m_wake; });
        if (m_stop) {
            break;
        }
        // Cleared before Process runs, so a Wake during it brings one more pass; three wakes
        // during it still bring only one.
        m_wake = false;
        guard.unlock();
        Process();
        guard.lock();
    }
    guard.unlock();
    WriteLogLine(L"NuThreadProcess::ThreadWorkProc Leave");
    m_running = false;
}

}  // namespace gopherbash
