/*
 * Copies a byte range into a global memory block and wraps it in a COM stream.
 */
#include "MemoryStream.h"

#include <cstring>

namespace skin {

IStream* StreamOverCopy(const void* bytes, size_t length) {
    if (!bytes || length == 0) return nullptr;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, length);
    if (!block) return nullptr;
    void* target = GlobalLock(block);
    if (!target) {
        GlobalFree(block);
        return nullptr;
    }
    std::memcpy(target, bytes, length);
    GlobalUnlock(block);
    IStream* stream = nullptr;
    // TRUE hands the block to the stream; only when wrapping fails must it be freed here.
    if (FAILED(CreateStreamOnHGlobal(block, TRUE, &stream)) || !stream) {
        GlobalFree(block);
        return nullptr;
    }
    return stream;
}

}  // namespace skin
