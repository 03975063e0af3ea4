/*
 * Finds the archive appended to a program file by working backwards from the file's end, and
 * copies it into memory. ReadPayload reads the trailer for the archive's length, derives the start
 * from it and looks for a ZIP signature there before it allocates or copies. Its outputs are set
 * only after every check and read has succeeded. WebNeedXmlText separately turns the company id
 * into the text of a small XML file.
 */
#include "install/payload/Payload.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

constexpr uint32_t kTrailerSize = 8;
constexpr uint32_t kSmallestArchive = 22;  // an empty archive: its end record alone

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};

// Least significant byte first: 2C 01 00 00 gives 300. Each byte is widened before its shift,
// since a top byte of 0x80 or more shifted by 24 would overflow a signed int.
uint32_t LittleEndian32(const unsigned char* bytes) {
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

// A short read counts as a failure, so callers never work on a partly filled buffer.
bool ReadAt(FILE* file, off_t position, void* bytes, size_t count) {
    return fseeko(file, position, SEEK_SET) == 0 && std::fread(bytes, 1, count, file) == count;
}

// A local entry, or the end record of an archive without entries.
bool StartsArchive(const unsigned char* bytes) {
    return std::memcmp(bytes, "PK\x03\x04", 4) == 0 || std::memcmp(bytes, "PK\x05\x06", 4) == 0;
}

}  // namespace

bool ReadPayload(const std::string& path, MemoryFile* archive, int32_t* companyId, HGLOBAL* kept) {
    std::unique_ptr<FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file || fseeko(file.get(), 0, SEEK_END) != 0) return false;
    const off_t size = ftello(file.get());
    unsigned char trailer[kTrailerSize];
    if (size <= off_t(kTrailerSize) || !ReadAt(file.get(), size - kTrailerSize, trailer, kTrailerSize)) return false;
    const uint32_t length = LittleEndian32(trailer);
    // Compared as off_t, so the subtraction stays signed; it cannot go below zero because the size
    // was checked above.
    if (length < kSmallestArchive || off_t(length) > size - off_t(kTrailerSize)) return false;
    // In a file of 1000 bytes with a length of 300, the trailer starts at 992 and the archive at
    // 692.
    const off_t start = size - kTrailerSize - length;
    unsigned char signature[4];
    if (!ReadAt(file.get(), start, signature, sizeof signature) || !StartsArchive(signature)) return false;

    // Allocated only now, so a length that does not fit the file never decides the size of a
    // block.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, length);
    auto* base = static_cast<unsigned char*>(GlobalLock(block));
    if (!base || !ReadAt(file.get(), start, base, length)) {
        GlobalFree(block);
        return false;
    }
    // The block stays locked from here on, because the archive reads through this pointer.
    archive->base = base;
    archive->size = length;
    archive->position = 0;
    *companyId = static_cast<int32_t>(LittleEndian32(trailer + 4));
    if (kept) *kept = block;
    return true;
}

// The id is written in decimal, with a minus sign when negative, so it needs no XML escaping.
std::string WebNeedXmlText(int32_t companyId) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\r\n"
           "<config>\r\n"
           "\t<CompanyID data = \"" +
           std::to_string(companyId) +
           "\" />\r\n"
           "</config>";
}
