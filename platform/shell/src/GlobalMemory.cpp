// Global memory blocks, each owned by one registry keyed by its handle.

#include <map>
#include <memory>
#include <mutex>
#include <new>

#include "platform/Win32Kernel.h"
#include "platform/Win32Memory.h"

namespace {

struct Block {
    std::unique_ptr<unsigned char[]> bytes;
    SIZE_T size = 0;
    int locks = 0;
};

struct Blocks {
    std::mutex lock;
    std::map<HGLOBAL, Block> byHandle;
};

Blocks& blocks() {
    static Blocks all;
    return all;
}

// Callers hold the registry's lock.
Block* find(Blocks& all, HGLOBAL handle) {
    auto it = all.byHandle.find(handle);
    if (it == all.byHandle.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return &it->second;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, SIZE_T size) {
    Block block;
    // One byte at least, so that every block has an address of its own.
    size_t allocated = size ? size : 1;
    block.bytes.reset(flags & GMEM_ZEROINIT ? new (std::nothrow) unsigned char[allocated]()
                                            : new (std::nothrow) unsigned char[allocated]);
    if (!block.bytes) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    block.size = size;
    Blocks& all = blocks();
    std::lock_guard<std::mutex> guard(all.lock);
    // A fixed block is its own handle; a movable one gets a handle that is not an address of its bytes.
    HGLOBAL handle =
        flags & GMEM_MOVEABLE ? static_cast<HGLOBAL>(new (std::nothrow) char) : static_cast<HGLOBAL>(block.bytes.get());
    if (!handle) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    all.byHandle.emplace(handle, std::move(block));
    return handle;
}

LPVOID GlobalLock(HGLOBAL handle) {
    Blocks& all = blocks();
    std::lock_guard<std::mutex> guard(all.lock);
    Block* b = find(all, handle);
    if (!b) return nullptr;
    ++b->locks;
    return b->bytes.get();
}

BOOL GlobalUnlock(HGLOBAL handle) {
    Blocks& all = blocks();
    std::lock_guard<std::mutex> guard(all.lock);
    Block* b = find(all, handle);
    if (!b) return FALSE;
    if (b->locks > 0) --b->locks;
    SetLastError(NO_ERROR);
    return b->locks > 0;
}

HGLOBAL GlobalFree(HGLOBAL handle) {
    Blocks& all = blocks();
    std::lock_guard<std::mutex> guard(all.lock);
    auto it = all.byHandle.find(handle);
    if (it == all.byHandle.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return handle;
    }
    bool movable = handle != static_cast<HGLOBAL>(it->second.bytes.get());
    all.byHandle.erase(it);
    if (movable) delete static_cast<char*>(handle);
    return nullptr;
}

SIZE_T GlobalSize(HGLOBAL handle) {
    Blocks& all = blocks();
    std::lock_guard<std::mutex> guard(all.lock);
    Block* b = find(all, handle);
    return b ? b->size : 0;
}
