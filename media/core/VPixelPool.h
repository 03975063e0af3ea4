#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

#include "VLock.h"

// Keeps a few freed pixel buffers of the size last asked for. Playing a stream makes and frees
// one large image per frame, and the allocator hands each freed one back to the kernel, so every
// frame's pixels would land on fresh pages; taking a kept buffer instead reuses pages already
// mapped. Buffers of another size are never kept: asking for a new size lets go of the old ones.
class VPixelPool {
public:
    static constexpr size_t kMaxKept = 8;

    // The pool behind every image's pixels.
    static VPixelPool& shared();

    VPixelPool();
    ~VPixelPool();
    VPixelPool(const VPixelPool&) = delete;
    VPixelPool& operator=(const VPixelPool&) = delete;

    // A buffer of exactly this many bytes, its contents unspecified.
    uint8_t* take(size_t bytes);
    // Hands back a buffer that take() gave for this many bytes.
    void give(uint8_t* buffer, size_t bytes) noexcept;
    size_t keptBuffers();

private:
    static void release(const std::vector<uint8_t*>& buffers) noexcept;

    VLock m_lock;  // guards the size and the kept buffers
    size_t m_bytes = 0;
    std::vector<uint8_t*> m_kept;
};

// Image pixels come from the shared pool and go back to it, and are left uninitialised when an
// image is sized: whoever sizes one writes every byte, and zeroing first would only touch each
// page an extra time.
template <class T>
struct VPixelAllocator {
    using value_type = T;

    VPixelAllocator() = default;
    template <class U>
    VPixelAllocator(const VPixelAllocator<U>&) noexcept
    {
    }

    T* allocate(size_t count) { return reinterpret_cast<T*>(VPixelPool::shared().take(count * sizeof(T))); }
    void deallocate(T* items, size_t count) noexcept
    {
        VPixelPool::shared().give(reinterpret_cast<uint8_t*>(items), count * sizeof(T));
    }

    template <class U>
    void construct(U* item) noexcept
    {
        ::new (static_cast<void*>(item)) U;
    }
    template <class U, class... Args>
    void construct(U* item, Args&&... args)
    {
        ::new (static_cast<void*>(item)) U(std::forward<Args>(args)...);
    }

    friend bool operator==(const VPixelAllocator&, const VPixelAllocator&) { return true; }
};
