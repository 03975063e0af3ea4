#pragma once
// The layer's own object model behind HANDLE (not for product code). Every kernel object -- event,
// mutex, thread, process, file, find search, and later the message queue -- is a KernelObject in
// one handle table. All waitable state is guarded by one process-wide kernel lock, so a wait on
// several objects sees them consistently and takes them at once.

#include <memory>
#include <mutex>
#include <vector>

#include "platform/Win32Types.h"

namespace platform {

// Process-wide lock guarding the state of every kernel object and their waiter lists.
std::mutex& KernelLock();

// Something blocked until one of a set of objects changes; Wake runs under the kernel lock.
class Waiter {
public:
    virtual ~Waiter() = default;
    virtual void Wake() = 0;
};

class KernelObject {
public:
    KernelObject() = default;
    KernelObject(const KernelObject&) = delete;
    KernelObject& operator=(const KernelObject&) = delete;
    virtual ~KernelObject() = default;

    // Under the kernel lock. Takes the object for `threadId` when it is signalled (an auto-reset
    // event resets, a mutex gains its owner) and returns true; *abandoned tells a mutex whose last
    // owner ended without releasing it. Objects that cannot be waited on return false.
    virtual bool TryAcquire(DWORD threadId, bool* abandoned) = 0;
    // Under the kernel lock: gives back what TryAcquire took (a wait-all that could not take all).
    virtual void UndoAcquire(DWORD /*threadId*/, bool /*abandoned*/) {}
    // True while the object can change without announcing it (a mutex held by another process):
    // waiters then look again every millisecond.
    virtual bool NeedsPolling() const { return false; }

    void AddWaiter(Waiter* waiter);
    void RemoveWaiter(Waiter* waiter);

protected:
    // Under the kernel lock: the object may have become signalled.
    void WakeWaiters();

private:
    std::vector<Waiter*> m_waiters;
};

using ObjectPtr = std::shared_ptr<KernelObject>;

void SetInvalidHandleError();

// The handle table. Handles are never 0 or INVALID_HANDLE_VALUE and are not reused soon.
HANDLE AddHandle(ObjectPtr object);
ObjectPtr LookupHandle(HANDLE handle);
// The object when the handle names one of type T; otherwise null with ERROR_INVALID_HANDLE.
template <typename T>
std::shared_ptr<T> LookupHandleAs(HANDLE handle) {
    auto object = std::dynamic_pointer_cast<T>(LookupHandle(handle));
    if (!object) SetInvalidHandleError();
    return object;
}
// Removes the handle; the object lives on while other handles or users hold it.
bool RemoveHandle(HANDLE handle);

// The wait engine: WAIT_OBJECT_0 + i, WAIT_ABANDONED_0 + i, WAIT_TIMEOUT. Lowest index wins.
DWORD WaitForObjects(const std::vector<ObjectPtr>& objects, bool waitAll, DWORD milliseconds);

// The calling thread's id, as GetCurrentThreadId.
DWORD CurrentThreadId();

// Maps errno to the nearest Win32 error code.
DWORD Win32ErrorFromErrno(int error);

}  // namespace platform
