/*
 * Implements Windows mutexes on two levels: an owner thread and recursion count inside the
 * process, and a file lock between processes for named ones. A name registry gives all users of a
 * name in this process one object. Acquiring records the mutex in a list of the current thread;
 * full release removes it, and whatever is left when the thread ends is abandoned, which the next
 * owner is told once. Ownership changes happen under the kernel lock, name lookups under the
 * registry's own lock.
 */
#include "MutexObject.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/Win32Kernel.h"
#include "platform/Win32Text.h"

namespace platform {
namespace {

// The mutexes the current thread owns, so that they are abandoned when it ends, however it ends.
struct OwnedMutexes {
    std::vector<std::weak_ptr<MutexObject>> mutexes;
    // The destructor body runs before the vector is destroyed, so the list can still be read here.
    ~OwnedMutexes() { AbandonOwnedMutexes(); }
};

thread_local OwnedMutexes t_owned;

// Also drops entries whose mutex no longer exists. It edits the calling thread's list, so it has
// to run on the thread that owned the mutex.
void ForgetOwned(MutexObject* mutex) {
    auto& list = t_owned.mutexes;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [mutex](const std::weak_ptr<MutexObject>& w) {
                                  auto locked = w.lock();
                                  return !locked || locked.get() == mutex;
                              }),
               list.end());
}

// Named mutexes of this process: a second CreateMutexW of a name gives the same object.
struct NameRegistry {
    std::mutex lock;
    // Weak references let a mutex die with its last user; an expired entry reads as null and is
    // replaced at the next creation or opening.
    std::map<std::wstring, std::weak_ptr<MutexObject>> byName;
};

NameRegistry& Registry() {
    static NameRegistry* registry = new NameRegistry;
    return *registry;
}

}  // namespace

MutexObject::~MutexObject() = default;

bool MutexObject::TryAcquire(DWORD threadId, bool* abandoned) {
    *abandoned = false;
    if (m_ownerThread == threadId) {
        ++m_recursion;
        return true;
    }
    // The owner thread is checked first because the file lock cannot tell threads apart: all of
    // them use the same descriptor, on which a second lock would succeed.
    if (m_ownerThread != 0 || (m_named && !m_named->TryLock())) return false;
    m_ownerThread = threadId;
    m_recursion = 1;
    *abandoned = m_abandoned;
    // The flag is handed to this one acquirer and cleared, so later owners see a normal mutex.
    m_abandoned = false;
    t_owned.mutexes.push_back(weak_from_this());
    return true;
}

void MutexObject::UndoAcquire(DWORD, bool abandoned) {
    // Undoing a nested acquire only takes the count back, say from 2 to 1. Undoing the first one
    // frees the mutex and restores the flag TryAcquire cleared, so the next owner still learns of
    // the abandonment.
    if (--m_recursion > 0) return;
    BecomeFree();
    m_abandoned = abandoned;
}

bool MutexObject::Release(DWORD threadId) {
    if (m_ownerThread != threadId || m_recursion == 0) return false;
    if (--m_recursion == 0) {
        BecomeFree();
        // Waiters are woken only after the file lock is dropped, so that they can take it.
        WakeWaiters();
    }
    return true;
}

void MutexObject::Abandon() {
    BecomeFree();
    m_abandoned = true;
    WakeWaiters();
}

void MutexObject::BecomeFree() {
    m_ownerThread = 0;
    m_recursion = 0;
    if (m_named) m_named->Unlock();
    ForgetOwned(this);
}

void AbandonOwnedMutexes() {
    std::lock_guard<std::mutex> guard(KernelLock());
    const DWORD self = CurrentThreadId();
    std::vector<std::weak_ptr<MutexObject>> owned;
    // Abandon reaches ForgetOwned, which erases from t_owned.mutexes. Looping over a swapped-out
    // list keeps the iterators valid.
    owned.swap(t_owned.mutexes);
    for (auto& weak : owned) {
        auto mutex = weak.lock();
        if (mutex && mutex->OwnedBy(self)) mutex->Abandon();
    }
}

}  // namespace platform

HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES, BOOL initialOwner, LPCWSTR name) {
    using namespace platform;
    std::shared_ptr<MutexObject> mutex;
    bool existed = false;
    if (name == nullptr || *name == 0) {
        mutex = std::make_shared<MutexObject>(nullptr);
    } else {
        NameRegistry& registry = Registry();
        // Held from lookup to insertion, so two threads cannot both create the name. Two objects
        // would have separate descriptors, and their file locks would shut each other out.
        std::lock_guard<std::mutex> guard(registry.lock);
        mutex = registry.byName[name].lock();
        existed = mutex != nullptr;
        if (!mutex) {
            // Here `existed` comes from other processes; the registry has already answered for
            // this one.
            auto named = NamedMutexLock::Open(name, false, &existed);
            if (!named) {
                SetLastError(ERROR_ACCESS_DENIED);
                return nullptr;
            }
            mutex = std::make_shared<MutexObject>(std::move(named));
            registry.byName[name] = mutex;
        }
    }
    // As on Windows, the initial ownership is asked for only by the creator of the mutex.
    if (initialOwner && !existed) {
        std::lock_guard<std::mutex> guard(KernelLock());
        bool abandoned = false;
        mutex->TryAcquire(CurrentThreadId(), &abandoned);
    }
    HANDLE handle = AddHandle(mutex);
    SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return handle;
}

HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES attributes, BOOL initialOwner, LPCSTR name) {
    if (name == nullptr) return CreateMutexW(attributes, initialOwner, nullptr);
    std::wstring wide = platform::ToWide(name);
    return CreateMutexW(attributes, initialOwner, wide.c_str());
}

HANDLE OpenMutexW(DWORD, BOOL, LPCWSTR name) {
    using namespace platform;
    if (name == nullptr || *name == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    NameRegistry& registry = Registry();
    std::lock_guard<std::mutex> guard(registry.lock);
    std::shared_ptr<MutexObject> mutex = registry.byName[name].lock();
    if (!mutex) {
        bool existed = false;
        // The name is unknown in this process, so it can be opened only if another process holds
        // it; otherwise no object is made.
        auto named = NamedMutexLock::Open(name, true, &existed);
        if (!named) {
            SetLastError(ERROR_FILE_NOT_FOUND);
            return nullptr;
        }
        mutex = std::make_shared<MutexObject>(std::move(named));
        registry.byName[name] = mutex;
    }
    SetLastError(ERROR_SUCCESS);
    return AddHandle(mutex);
}

BOOL ReleaseMutex(HANDLE handle) {
    auto mutex = platform::LookupHandleAs<platform::MutexObject>(handle);
    if (!mutex) return FALSE;
    std::lock_guard<std::mutex> guard(platform::KernelLock());
    // Fails both when another thread owns the mutex and when it is free.
    if (!mutex->Release(platform::CurrentThreadId())) {
        SetLastError(ERROR_NOT_OWNER);
        return FALSE;
    }
    return TRUE;
}
