#include "NuThreadProcess.h"

#include "common/LogWriter.h"

namespace gopherbash {

NuThreadProcess::NuThreadProcess() { WriteLogLine(L"NuThreadProcess::NuThreadProcess() 构造"); }

NuThreadProcess::~NuThreadProcess() {
    Stop();
    WriteLogLine(L"NuThreadProcess::~NuThreadProcess() 析构");
}

void NuThreadProcess::Start() {
    if (thread_.joinable()) {
        return;
    }
    {
        std::lock_guard<std::mutex> guard(lock_);
        stop_ = false;
    }
    running_ = true;
    thread_ = std::thread(&NuThreadProcess::ThreadWorkProc, this);
}

void NuThreadProcess::Stop() {
    if (!thread_.joinable()) {
        return;
    }
    {
        std::lock_guard<std::mutex> guard(lock_);
        stop_ = true;
    }
    signalled_.notify_all();
    thread_.join();
}

void NuThreadProcess::Wake() {
    {
        std::lock_guard<std::mutex> guard(lock_);
        wake_ = true;
    }
    signalled_.notify_all();
}

void NuThreadProcess::ThreadWorkProc() {
    WriteLogLine(L"NuThreadProcess::ThreadWorkProc Enter");
    std::unique_lock<std::mutex> guard(lock_);
    for (;;) {
        // Every post wakes the thread, so an idle worker waits without a time-out.
        signalled_.wait(guard, [this] { return stop_ || wake_; });
        if (stop_) {
            break;
        }
        wake_ = false;
        guard.unlock();
        Process();
        guard.lock();
    }
    guard.unlock();
    WriteLogLine(L"NuThreadProcess::ThreadWorkProc Leave");
    running_ = false;
}

}  // namespace gopherbash
