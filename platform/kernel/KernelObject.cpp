// The handle table, the wait engine and the per-thread last error.
#include "platform/KernelObject.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <unordered_map>

#include "platform/Win32Kernel.h"

namespace platform {

namespace {

// Each thread has its own value, so a failure on one thread cannot overwrite another's. Successful
// waits and closes leave the old value in place.
thread_local DWORD t_lastError = 0;

// `lock` guards both the map and the counter. It is separate from KernelLock, under which waits
// acquire objects.
struct HandleTable {
    std::mutex lock;
    std::unordered_map<uintptr_t, ObjectPtr> objects;
    // Starts above zero so that a handle is not null, then moves in steps of 4: 0x100, 0x104 and
    // so on. Closing a handle does not give its value back for reuse.
    uintptr_t next = 0x100;
};

HandleTable& Table() {
    static HandleTable* table = new HandleTable;  // outlives every static destructor
    return *table;
}

// A thread blocked in WaitForObjects.
class ConditionWaiter final : public Waiter {
public:
    // Only the thread that owns this waiter sleeps on the condition, so waking one is enough.
    void Wake() override { condition.notify_one(); }
    std::condition_variable condition;
};

// Takes the lowest signalled object (wait-any) or all of them (wait-all); WAIT_TIMEOUT if not now.
DWORD TryTake(const std::vector<ObjectPtr>& objects, bool waitAll, DWORD threadId) {
    if (!waitAll) {
        // Stops at the first success, so no more than one object changes state. An abandoned
        // object at index 2 gives WAIT_ABANDONED_0 + 2.
        for (size_t i = 0; i < objects.size(); ++i) {
            bool abandoned = false;
            if (objects[i]->TryAcquire(threadId, &abandoned))
                return static_cast<DWORD>((abandoned ? WAIT_ABANDONED_0 : WAIT_OBJECT_0) + i);
        }
        return WAIT_TIMEOUT;
    }
    std::vector<bool> abandonedFlags(objects.size(), false);
    for (size_t i = 0; i < objects.size(); ++i) {
        bool abandoned = false;
        // All or nothing: when one object is not available, those already taken are given back in
        // reverse order, each with the abandoned flag it reported. The caller holds KernelLock
        // throughout, so other waiters do not see the half-taken state.
        if (!objects[i]->TryAcquire(threadId, &abandoned)) {
            while (i-- > 0) objects[i]->UndoAcquire(threadId, abandonedFlags[i]);
            return WAIT_TIMEOUT;
        }
        abandonedFlags[i] = abandoned;
    }
    // One abandoned object marks the whole wait, and the lowest index is reported: if 1 and 2 were
    // abandoned, the result is WAIT_ABANDONED_0 + 1.
    auto first = std::find(abandonedFlags.begin(), abandonedFlags.end(), true);
    if (first != abandonedFlags.end()) return static_cast<DWORD>(WAIT_ABANDONED_0 + (first - abandonedFlags.begin()));
    return WAIT_OBJECT_0;
}

}  // namespace

// Never freed, like the handle table, so a thread still waiting during exit does not meet a
// destroyed mutex.
std::mutex& KernelLock() {
    static std::mutex* lock = new std::mutex;
    return *lock;
}

void KernelObject::AddWaiter(Waiter* waiter) { m_waiters.push_back(waiter); }

// Removes a single entry, because a wait-any may list an object twice and then registers its
// waiter twice.
void KernelObject::RemoveWaiter(Waiter* waiter) {
    auto it = std::find(m_waiters.begin(), m_waiters.end(), waiter);
    if (it != m_waiters.end()) m_waiters.erase(it);
}

// Wakes all waiters; each tries again in WaitForObjects, and those that get nothing sleep on.
// WaitForObjects edits the list under KernelLock, so callers must hold that lock.
void KernelObject::WakeWaiters() {
    for (Waiter* waiter : m_waiters) waiter->Wake();
}

void SetInvalidHandleError() { t_lastError = ERROR_INVALID_HANDLE; }

HANDLE AddHandle(ObjectPtr object) {
    HandleTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    uintptr_t value = table.next;
    table.next += 4;
    table.objects.emplace(value, std::move(object));
    return reinterpret_cast<HANDLE>(value);
}

// The pointer is copied under the lock, so RemoveHandle cannot erase the entry in between. An
// unknown handle gives null and leaves the last error to the caller.
ObjectPtr LookupHandle(HANDLE handle) {
    HandleTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    auto it = table.objects.find(reinterpret_cast<uintptr_t>(handle));
    return it == table.objects.end() ? nullptr : it->second;
}

bool RemoveHandle(HANDLE handle) {
    ObjectPtr removed;  // released outside the table lock: a destructor may close descriptors
    HandleTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    auto it = table.objects.find(reinterpret_cast<uintptr_t>(handle));
    if (it == table.objects.end()) return false;
    removed = std::move(it->second);
    table.objects.erase(it);
    return true;
}

DWORD WaitForObjects(const std::vector<ObjectPtr>& objects, bool waitAll, DWORD milliseconds) {
    using Clock = std::chrono::steady_clock;
    const DWORD threadId = CurrentThreadId();
    const bool forever = milliseconds == INFINITE;
    // INFINITE is not added to the clock; the deadline is not used in that case.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(forever ? 0 : milliseconds);

    std::unique_lock<std::mutex> lock(KernelLock());
    // The first try needs no waiter, and with a zero timeout it is the whole wait.
    DWORD result = TryTake(objects, waitAll, threadId);
    if (result != WAIT_TIMEOUT || milliseconds == 0) return result;

    ConditionWaiter waiter;
    // The lock is held from the failed try until the condition wait releases it, so a wake sent
    // under that lock cannot slip in between and be lost.
    for (const ObjectPtr& object : objects) object->AddWaiter(&waiter);
    for (;;) {
        bool polling =
            std::any_of(objects.begin(), objects.end(), [](const ObjectPtr& o) { return o->NeedsPolling(); });
        Clock::time_point until = forever ? Clock::time_point::max() : deadline;
        // An object that needs polling cuts each sleep to 1 ms, so its state is checked again
        // without a Wake.
        if (polling) until = std::min(until, Clock::now() + std::chrono::milliseconds(1));
        if (until == Clock::time_point::max())
            waiter.condition.wait(lock);
        else
            waiter.condition.wait_until(lock, until);
        // Tried before the deadline is checked, so an object that becomes available at the last
        // moment still counts. A spurious wake just goes round again.
        result = TryTake(objects, waitAll, threadId);
        if (result != WAIT_TIMEOUT || (!forever && Clock::now() >= deadline)) break;
    }
    // The waiter lives on this stack frame, so it must leave the lists before the lock is
    // released.
    for (const ObjectPtr& object : objects) object->RemoveWaiter(&waiter);
    return result;
}

DWORD CurrentThreadId() {
    // Cached, so each thread makes the system call once.
    thread_local DWORD id = static_cast<DWORD>(gettid());
    return id;
}

// Several errno values share one code, so the mapping cannot be reversed. Unlisted values become
// ERROR_INVALID_PARAMETER, and the last error is not set here.
DWORD Win32ErrorFromErrno(int error) {
    switch (error) {
    case 0: return ERROR_SUCCESS;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS: return ERROR_ACCESS_DENIED;
    case EEXIST: return ERROR_ALREADY_EXISTS;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case ENOSPC: return ERROR_DISK_FULL;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case EBUSY:
    case ETXTBSY: return ERROR_BUSY;
    case EBADF: return ERROR_INVALID_HANDLE;
    case ENOEXEC: return ERROR_BAD_EXE_FORMAT;
    case EPIPE: return ERROR_BROKEN_PIPE;
    case ETIMEDOUT: return ERROR_TIMEOUT;
    case ENOSYS:
    case ENOTSUP: return ERROR_NOT_SUPPORTED;
    default: return ERROR_INVALID_PARAMETER;
    }
}

}  // namespace platform

DWORD GetLastError() { return platform::t_lastError; }

void SetLastError(DWORD code) { platform::t_lastError = code; }

BOOL CloseHandle(HANDLE handle) {
    if (!platform::RemoveHandle(handle)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
    return WaitForMultipleObjects(1, &handle, FALSE, milliseconds);
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds) {
    if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || handles == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    std::vector<platform::ObjectPtr> objects;
    objects.reserve(count);
    // All handles are resolved before the wait starts, so a bad one fails the call with nothing
    // acquired.
    for (DWORD i = 0; i < count; ++i) {
        platform::ObjectPtr object = platform::LookupHandle(handles[i]);
        if (!object) {
            SetLastError(ERROR_INVALID_HANDLE);
            return WAIT_FAILED;
        }
        // Windows refuses the same object twice in a wait-all; here it could never be satisfied.
        if (waitAll && std::find(objects.begin(), objects.end(), object) != objects.end()) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return WAIT_FAILED;
        }
        objects.push_back(std::move(object));
    }
    return platform::WaitForObjects(objects, waitAll != FALSE, milliseconds);
}
