#pragma once
// The cross-process side of a named mutex: two flock()ed files in the per-user runtime folder.
// Every process that has the mutex open holds a shared lock on its presence file (so a newcomer
// can tell whether it already exists); the owning process holds an exclusive lock on its owner file.

#include <memory>
#include <string>

namespace platform {

class NamedMutexLock {
public:
    // Null when the runtime folder or the files cannot be used, or when `mustExist` is set and no
    // process has the mutex open. *existed: another process already had it open.
    static std::unique_ptr<NamedMutexLock> Open(const std::wstring& name, bool mustExist, bool* existed);
    ~NamedMutexLock();
    NamedMutexLock(const NamedMutexLock&) = delete;
    NamedMutexLock& operator=(const NamedMutexLock&) = delete;

    // Takes the owner lock without blocking; false while another process owns the mutex.
    bool TryLock();
    void Unlock();

private:
    NamedMutexLock(int presenceFd, int ownerFd) : m_presenceFd(presenceFd), m_ownerFd(ownerFd) {}

    int m_presenceFd;
    int m_ownerFd;
};

}  // namespace platform
