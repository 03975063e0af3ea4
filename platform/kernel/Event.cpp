// Auto- and manual-reset events.
#include "platform/KernelObject.h"
#include "platform/Win32Kernel.h"

namespace platform {
namespace {

class EventObject final : public KernelObject {
public:
    EventObject(bool manualReset, bool signalled) : manualReset_(manualReset), signalled_(signalled) {}

    bool TryAcquire(DWORD, bool* abandoned) override
    {
        *abandoned = false;
        if (!signalled_)
            return false;
        if (!manualReset_)
            signalled_ = false;  // an auto-reset event releases exactly one wait
        return true;
    }

    void UndoAcquire(DWORD, bool) override { signalled_ = true; }

    void Set()
    {
        signalled_ = true;
        WakeWaiters();
    }

    void Reset() { signalled_ = false; }

private:
    const bool manualReset_;
    bool signalled_;
};

}  // namespace
}  // namespace platform

HANDLE CreateEventW(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCWSTR)
{
    SetLastError(ERROR_SUCCESS);
    return platform::AddHandle(std::make_shared<platform::EventObject>(manualReset != FALSE, initialState != FALSE));
}

HANDLE CreateEventA(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset, BOOL initialState, LPCSTR)
{
    return CreateEventW(attributes, manualReset, initialState, nullptr);
}

BOOL SetEvent(HANDLE event)
{
    auto object = platform::LookupHandleAs<platform::EventObject>(event);
    if (!object)
        return FALSE;
    std::lock_guard<std::mutex> guard(platform::KernelLock());
    object->Set();
    return TRUE;
}

BOOL ResetEvent(HANDLE event)
{
    auto object = platform::LookupHandleAs<platform::EventObject>(event);
    if (!object)
        return FALSE;
    std::lock_guard<std::mutex> guard(platform::KernelLock());
    object->Reset();
    return TRUE;
}
