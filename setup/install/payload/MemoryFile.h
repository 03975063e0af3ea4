#pragma once
// The installer's archive in memory, opened by minizip through file functions that read from it
// in place of a file: the archive is never written to disk as a whole.

#include <minizip/ioapi.h>

#include <cstdint>

struct MemoryFile {
    unsigned char* base = nullptr;
    uint32_t size = 0;
    uint32_t position = 0;
};

// The stream is the MemoryFile passed as the "file name" (the mode is ignored).
voidpf ZCALLBACK MemOpen(voidpf opaque, const char* name, int mode);
// Null stream or a position at or past the end: 0. Otherwise at most the bytes left.
uLong ZCALLBACK MemRead(voidpf opaque, voidpf stream, void* buffer, uLong count);
uLong ZCALLBACK MemWrite(voidpf opaque, voidpf stream, const void* buffer, uLong count);
// The position, or -1 for a null stream or a position past the end.
long ZCALLBACK MemTell(voidpf opaque, voidpf stream);
// SEEK_SET up to the size; SEEK_CUR by 0 or to below the size (the end itself is refused);
// SEEK_END only by 0. 0 when moved, -1 when refused; an unknown origin gives 0 and stays put.
long ZCALLBACK MemSeek(voidpf opaque, voidpf stream, uLong offset, int origin);
int ZCALLBACK MemClose(voidpf opaque, voidpf stream);
int ZCALLBACK MemError(voidpf opaque, voidpf stream);

void FillMemoryFileFunctions(zlib_filefunc_def* functions);
