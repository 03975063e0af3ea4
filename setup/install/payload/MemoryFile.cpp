/*
 * Lets minizip work on a block of memory as if it were a file. FillMemoryFileFunctions hands over
 * the callbacks, and MemOpen passes the MemoryFile given as the name on as the stream for the
 * others. They share its position, so one MemoryFile serves one reader at a time.
 */
#include "install/payload/MemoryFile.h"

#include <algorithm>
#include <cstring>

namespace {

// The bytes left from the position, 0 at or past the end.
uLong Available(const MemoryFile& file) { return file.position < file.size ? file.size - file.position : 0; }

}  // namespace

// Leaves the position where it was; the archive code seeks before it reads.
voidpf ZCALLBACK MemOpen(voidpf, const char* name, int) { return const_cast<char*>(name); }

uLong ZCALLBACK MemRead(voidpf, voidpf stream, void* buffer, uLong count) {
    auto* file = static_cast<MemoryFile*>(stream);
    if (!file) return 0;
    const uLong copied = std::min(count, Available(*file));
    if (copied == 0) return 0;
    std::memcpy(buffer, file->base + file->position, copied);
    file->position += static_cast<uint32_t>(copied);
    return copied;
}

// Overwrites bytes in place and does not grow the block: with 10 bytes left, a write of 16 stores
// 10 and returns 10.
uLong ZCALLBACK MemWrite(voidpf, voidpf stream, const void* buffer, uLong count) {
    auto* file = static_cast<MemoryFile*>(stream);
    if (!file) return 0;
    const uLong copied = std::min(count, Available(*file));
    if (copied == 0) return 0;
    std::memcpy(file->base + file->position, buffer, copied);
    file->position += static_cast<uint32_t>(copied);
    return copied;
}

long ZCALLBACK MemTell(voidpf, voidpf stream) {
    const auto* file = static_cast<const MemoryFile*>(stream);
    if (!file || file->position > file->size) return -1;
    return static_cast<long>(file->position);
}

long ZCALLBACK MemSeek(voidpf, voidpf stream, uLong offset, int origin) {
    auto* file = static_cast<MemoryFile*>(stream);
    if (!file) return -1;
    switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET:
        if (offset > file->size) return -1;
        file->position = static_cast<uint32_t>(offset);
        return 0;
    case ZLIB_FILEFUNC_SEEK_CUR: {
        // A move back arrives as a wrapped unsigned offset; the sum wraps back with it.
        const uLong target = file->position + offset;
        // With size 100 and position 90, a move by 9 reaches 99, and one by 10 is refused. Moving
        // back 30 gives 60; moving back past the start wraps to a huge target, which is refused
        // too.
        if (offset != 0 && target >= file->size) return -1;
        file->position = static_cast<uint32_t>(target);
        return 0;
    }
    case ZLIB_FILEFUNC_SEEK_END:
        // Seeking to the end and then asking MemTell is how minizip learns the archive's size.
        if (offset != 0) return -1;
        file->position = file->size;
        return 0;
    default: return 0;
    }
}

// The block is not freed here; it stays with its owner.
int ZCALLBACK MemClose(voidpf, voidpf) { return 0; }

// Reports no error: failures show only as short counts or -1.
int ZCALLBACK MemError(voidpf, voidpf) { return 0; }

void FillMemoryFileFunctions(zlib_filefunc_def* functions) {
    functions->zopen_file = MemOpen;
    functions->zread_file = MemRead;
    functions->zwrite_file = MemWrite;
    functions->ztell_file = MemTell;
    functions->zseek_file = MemSeek;
    functions->zclose_file = MemClose;
    functions->zerror_file = MemError;
    // No callback uses the opaque pointer, as all state travels in the stream.
    functions->opaque = nullptr;
}
