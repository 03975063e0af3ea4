#pragma once
// Packs whose entries inflate to far more than they take: runs of zero bytes as deflate stores
// them, written with the unpacked size and check sum a test chooses.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct DeflatedEntry {
    std::string name;
    std::vector<unsigned char> deflated;
    uint64_t declaredSize;  // the true size unless the test changes it
    uint32_t crc;           // the true check sum unless the test changes it
};

// An entry of `size` zero bytes.
DeflatedEntry DeflatedZeros(const std::string& name, uint64_t size);

// A ZIP pack: the plain entries deflated as they are given, then the deflated ones stored as they
// are.
bool WriteDeflatedPack(const std::string& path,
                       const std::vector<std::pair<std::string, std::vector<unsigned char>>>& plain,
                       const std::vector<DeflatedEntry>& deflated);

// The names of a pack's entries, in their order; empty when it is no readable ZIP.
std::vector<std::string> PackEntryNames(const std::string& path);
