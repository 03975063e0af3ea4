#pragma once
// A thread or a process as a kernel object: signalled once it has ended, with its exit code.

#include <mutex>

#include "platform/KernelObject.h"
#include "platform/Win32Kernel.h"

namespace platform {

class EndingObject : public KernelObject {
public:
    bool TryAcquire(DWORD, bool* abandoned) override
    {
        *abandoned = false;
        return ended_;
    }

    // Under the kernel lock.
    DWORD ExitCode() const { return ended_ ? exitCode_ : STILL_ACTIVE; }
    bool Ended() const { return ended_; }

protected:
    // Under the kernel lock.
    void End(DWORD exitCode)
    {
        exitCode_ = exitCode;
        ended_ = true;
        WakeWaiters();
    }

private:
    bool ended_ = false;
    DWORD exitCode_ = 0;
};

// GetExitCodeThread and GetExitCodeProcess, for a handle of type T.
template <typename T>
BOOL ReadExitCode(HANDLE handle, LPDWORD exitCode)
{
    auto object = LookupHandleAs<T>(handle);
    if (!object)
        return FALSE;
    if (exitCode == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard<std::mutex> guard(KernelLock());
    *exitCode = object->ExitCode();
    return TRUE;
}

}  // namespace platform
