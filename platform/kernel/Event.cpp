// Auto- and manual-reset events.
#include "platform/KernelObject.h"
#include "platform/Win32Kernel.h"

namespace platform {
namespace {

class EventObject final : public KernelObject {
public:
    EventObject(bool manualReset, bool signalled) : m_manualReset(manualReset), m_signalled(signalled) {}

    bool TryAcquire(DWORD, bool* abandoned) override {
        *abandoned = false;
        if (!m_signalled) return false;
        if (!m_manualReset) m_signalled = false;  // an auto-reset event releases exactly one wait
        return true;
    }

    // Gives back the signal that TryAcquire took from an auto-reset event; a manual-reset event
    // did not lose it there.
    void UndoAcquire(DWORD, bool) override { m_signalled = true; }

    // Signals do not add up: two calls with no wait between them release one wait of an auto-reset
    // event. The flag is set before the waiters are woken, so that they find it.
    void Set() {
        m_signalled = true;
        WakeWaiters();
    }

    void Reset() { m_signalled = false; }

private:
    const bool m_manualReset;
    bool m_signalled;
};

}  // namespace
}  // namespace platform

// The name is not used, so each call makes a separate event and has no existing one to report
// through the last error.
HANDLE CreateEventW(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCWSTR) {
    SetLastError(ERROR_SUCCESS);
    return platform::AddHandle(std::make_shared<platform::EventObject>(manualReset != FALSE, initialState != FALSE));
}

HANDLE CreateEventA(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset, BOOL initialState, LPCSTR) {
    return CreateEventW(attributes, manualReset, initialState, nullptr);
}

BOOL SetEvent(HANDLE event) {
    auto object = platform::LookupHandleAs<platform::EventObject>(event);
    if (!object) return FALSE;
    std::lock_guard<std::mutex> guard(platform::KernelLock());
    object->Set();
    return TRUE;
}

BOOL ResetEvent(HANDLE event) {
    auto object = platform::LookupHandleAs<platform::EventObject>(event);
    if (!object) return FALSE;
    std::lock_guard<std::mutex> guard(platform::KernelLock());
    object->Reset();
    return TRUE;
}
