/*
 * Feeds bytes from memory or from a file to zlib's CRC-32 with a running sum, so the cuts between
 * pieces do not affect the result. The file variant measures the length first and gives a CRC only
 * when exactly that many bytes were read.
 */
#include "update/Crc32.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "platform/Win32File.h"

uint32_t Crc32(const void* bytes, size_t length) {
    uLong crc = crc32(0L, Z_NULL, 0);
    const auto* at = static_cast<const Bytef*>(bytes);
    // zlib takes at most 4 GiB - 1 per call.
    while (length > 0) {
        // Pieces of at most 1 GiB fit uInt; 2.5 GiB takes three calls.
        const uInt piece = static_cast<uInt>(std::min<size_t>(length, 1u << 30));
        crc = crc32(crc, at, piece);
        at += piece;
        length -= piece;
    }
    return static_cast<uint32_t>(crc);
}

int FileCrc32(const std::string& path, uint64_t* size, uint32_t* crc) {
    FILE* opened = nullptr;
    if (fopen_s(&opened, path.c_str(), "rb") != 0 || !opened) return 0;
    // Closes the file on every return below.
    std::unique_ptr<FILE, int (*)(FILE*)> file(opened, std::fclose);
    if (std::fseek(file.get(), 0, SEEK_END) != 0) return 0;
    const long length = std::ftell(file.get());
    if (length < 0 || std::fseek(file.get(), 0, SEEK_SET) != 0) return 0;
    *size = static_cast<uint64_t>(length);
    // Read in pieces: the result is the CRC of the whole file without holding all of it.
    uLong sum = crc32(0L, Z_NULL, 0);
    uint64_t read = 0;
    unsigned char buffer[65536];
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0;) {
        sum = crc32(sum, buffer, static_cast<uInt>(got));
        read += got;
    }
    // fread gives 0 at the end and on an error alike; the length comparison also catches a file
    // that changed size meanwhile.
    if (std::ferror(file.get()) || read != *size) return 0;
    *crc = static_cast<uint32_t>(sum);
    return 1;
}

std::string Crc32Text(uint32_t crc) {
    // Eight digits and the terminator: 0x1A2B becomes "00001A2B".
    char text[9];
    std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(crc));
    return text;
}
