/*
 * Keeps returned pixel buffers for reuse, all of one size: the size last asked for. take() hands
 * out a kept buffer or allocates one, and give() keeps it or frees it.
 */
#include "VPixelPool.h"

VPixelPool::VPixelPool() {
    m_kept.reserve(kMaxKept);  // give() then never allocates
}

VPixelPool::~VPixelPool() { release(m_kept); }

uint8_t* VPixelPool::take(size_t bytes) {
    std::vector<uint8_t*> stale;
    {
        VLocker guard(m_lock);
        if (bytes != m_bytes) {
            stale.swap(m_kept);
            // The swap left a vector without capacity; reserving again keeps push_back() in the
            // noexcept give() from allocating.
            m_kept.reserve(kMaxKept);
            m_bytes = bytes;
        } else if (!m_kept.empty()) {
            uint8_t* buffer = m_kept.back();
            m_kept.pop_back();
            return buffer;
        }
    }
    // Freed after the lock is let go, so other threads don't wait for it.
    release(stale);
    return static_cast<uint8_t*>(::operator new(bytes));
}

void VPixelPool::give(uint8_t* buffer, size_t bytes) noexcept {
    {
        VLocker guard(m_lock);
        if (bytes == m_bytes && m_kept.size() < kMaxKept) {
            m_kept.push_back(buffer);
            return;
        }
    }
    ::operator delete(buffer);
}

size_t VPixelPool::keptBuffers() {
    VLocker guard(m_lock);
    return m_kept.size();
}

void VPixelPool::release(const std::vector<uint8_t*>& buffers) noexcept {
    for (uint8_t* buffer : buffers) ::operator delete(buffer);
}
