#pragma once
// A mutex: owned by one thread at a time, recursively; abandoned when its owner ends without
// releasing it. A named one also excludes other processes through its NamedMutexLock.

#include <memory>

#include "NamedMutexLock.h"
#include "platform/KernelObject.h"

namespace platform {

class MutexObject final : public KernelObject, public std::enable_shared_from_this<MutexObject> {
public:
    explicit MutexObject(std::unique_ptr<NamedMutexLock> named) : m_named(std::move(named)) {}
    ~MutexObject() override;

    bool TryAcquire(DWORD threadId, bool* abandoned) override;
    void UndoAcquire(DWORD threadId, bool abandoned) override;
    bool NeedsPolling() const override { return m_named && m_ownerThread == 0; }

    // Under the kernel lock. False when `threadId` does not own the mutex.
    bool Release(DWORD threadId);
    bool OwnedBy(DWORD threadId) const { return m_ownerThread == threadId; }
    // Under the kernel lock, by the owning thread as it ends.
    void Abandon();

private:
    void BecomeFree();

    std::unique_ptr<NamedMutexLock> m_named;
    DWORD m_ownerThread = 0;
    unsigned m_recursion = 0;
    bool m_abandoned = false;
};

// Abandons every mutex the calling thread still owns (done as a thread ends).
void AbandonOwnedMutexes();

}  // namespace platform
