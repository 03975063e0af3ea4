#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "VLock.h"

// Keeps a few freed pixel buffers of the size last asked for. Playing a stream makes and frees
// one large image per frame, often freed on another thread, and the allocator may hand it back
// to the kernel, so that the next frame's pixels land on fresh pages; a kept buffer's pages stay
// mapped. Buffers of another size are never kept: asking for a new size lets go of the old ones.
class VPixelPool {
public:
    static constexpr size_t kMaxKept = 8;

    VPixelPool();
    ~VPixelPool();
    VPixelPool(const VPixelPool&) = delete;
    VPixelPool& operator=(const VPixelPool&) = delete;

    // A buffer of exactly this many bytes, its contents unspecified.
    uint8_t* take(size_t bytes);
    // Hands back a buffer of this many bytes from take() or from operator new; any thread may.
    void give(uint8_t* buffer, size_t bytes) noexcept;
    size_t keptBuffers();

private:
    static void release(const std::vector<uint8_t*>& buffers) noexcept;

    VLock m_lock;  // guards the size and the kept buffers
    size_t m_bytes = 0;
    std::vector<uint8_t*> m_kept;
};

// Image pixels, left uninitialised when sized: whoever sizes an image writes every byte, and
// zeroing first would only touch each page an extra time. With a pool, storage comes from it
// and goes back to it, and the pool lives as long as any image that holds it; without one,
// it is plain operator new and delete.
template <class T>
class VPixelAllocator {
public:
    using value_type = T;
    using propagate_on_container_move_assignment = std::true_type;
    using propagate_on_container_swap = std::true_type;

    VPixelAllocator() = default;
    explicit VPixelAllocator(std::shared_ptr<VPixelPool> pool) noexcept : m_pool(std::move(pool)) {}
    template <class U>
    VPixelAllocator(const VPixelAllocator<U>& other) noexcept : m_pool(other.pool()) {}

    T* allocate(size_t count) {
        size_t bytes = count * sizeof(T);
        return static_cast<T*>(m_pool ? static_cast<void*>(m_pool->take(bytes)) : ::operator new(bytes));
    }
    void deallocate(T* items, size_t count) noexcept {
        if (m_pool)
            m_pool->give(reinterpret_cast<uint8_t*>(items), count * sizeof(T));
        else
            ::operator delete(items);
    }

    template <class U>
    void construct(U* item) noexcept {
        ::new (static_cast<void*>(item)) U;
    }
    template <class U, class... Args>
    void construct(U* item, Args&&... args) {
        ::new (static_cast<void*>(item)) U(std::forward<Args>(args)...);
    }

    const std::shared_ptr<VPixelPool>& pool() const { return m_pool; }
    friend bool operator==(const VPixelAllocator& a, const VPixelAllocator& b) { return a.m_pool == b.m_pool; }

private:
    std::shared_ptr<VPixelPool> m_pool;
};
