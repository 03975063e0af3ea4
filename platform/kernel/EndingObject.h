#pragma once
// A thread or a process as a kernel object: signalled once it has ended, with its exit code.

#include <mutex>

#include "platform/KernelObject.h"
#include "platform/Win32Kernel.h"

namespace platform {

class EndingObject : public KernelObject {
public:
    bool TryAcquire(DWORD, bool* abandoned) override {
        *abandoned = false;
        return m_ended;
    }

    // Under the kernel lock.
    DWORD ExitCode() const { return m_ended ? m_exitCode : STILL_ACTIVE; }
    bool Ended() const { return m_ended; }

protected:
    // Under the kernel lock.
    void End(DWORD exitCode) {
        m_exitCode = exitCode;
        m_ended = true;
        WakeWaiters();
    }

private:
    bool m_ended = false;
    DWORD m_exitCode = 0;
};

// GetExitCodeThread and GetExitCodeProcess, for a handle of type T.
template <typename T>
BOOL ReadExitCode(HANDLE handle, LPDWORD exitCode) {
    auto object = LookupHandleAs<T>(handle);
    if (!object) return FALSE;
    if (exitCode == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard<std::mutex> guard(KernelLock());
    *exitCode = object->ExitCode();
    return TRUE;
}

}  // namespace platform
