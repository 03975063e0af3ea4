#pragma once

#include <mutex>

// The lock every media class uses for its queues and clocks. Recursive, like the critical
// sections the library was designed around.
class VLock {
public:
    void lock() { m_mutex.lock(); }
    void unlock() { m_mutex.unlock(); }

private:
    std::recursive_mutex m_mutex;
};

// Holds a VLock for one scope.
class VLocker {
public:
    explicit VLocker(VLock& lock) : m_lock(lock) { m_lock.lock(); }
    ~VLocker() { m_lock.unlock(); }
    VLocker(const VLocker&) = delete;
    VLocker& operator=(const VLocker&) = delete;

private:
    VLock& m_lock;
};
