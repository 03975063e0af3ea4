#pragma once
// The updater's change test: the standard CRC-32 (zlib's) of a file, as "%08X" text.

#include <cstddef>
#include <cstdint>
#include <string>

uint32_t Crc32(const void* bytes, size_t length);

// 1 when the whole file was read (size and CRC set); 0 when it cannot be opened (outputs
// untouched) or is read short (the size set, the CRC left as it was). '\' and '/' alike.
int FileCrc32(const std::string& path, uint64_t* size, uint32_t* crc);

// Eight upper-case hexadecimal digits.
std::string Crc32Text(uint32_t crc);
