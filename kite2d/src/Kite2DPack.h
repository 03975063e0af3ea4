// One opened ".pk" resource pack: a ZIP file whose entries are looked up by name ignoring case.
#pragma once

#include <minizip/unzip.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kite2d {

class Kite2DPack {
public:
    ~Kite2DPack();
    // Opens the ZIP and indexes its entries; nullptr when it is not a readable ZIP.
    static Kite2DPack* Open(const std::string& path);
    bool Contains(const std::string& key) const { return m_index.count(key) != 0; }
    // Reads one entry by its NameKey; false when missing, damaged or larger than the limit. A
    // damaged entry is logged with the pack's and its own name the first time and refused from
    // then on without being read again.
    bool Read(const std::string& key, std::vector<unsigned char>& out);
    std::vector<std::string> Keys() const;

    // What an entry may inflate to: far above any picture the programs ship (the largest holds
    // 116 KB), and low enough that a pack of entries at the bound still opens its window at once.
    // A larger entry is refused by what it declares, before any of it is inflated.
    static constexpr unsigned long kMaxEntryBytes = 4u << 20;
    // Longer entry names are damaged entries and left out of the index.
    static constexpr unsigned long kMaxNameBytes = 1023;

private:
    struct Entry {
        unz_file_pos pos;
        unsigned long size;
        uint64_t packedSize;
        unsigned long method;
        std::string name;  // as the pack spells it, for the log
        bool refused = false;
    };
    Kite2DPack() = default;
    // Null when read whole; else why the entry is damaged.
    const char* ReadEntry(Entry& entry, std::vector<unsigned char>& out);

    unzFile m_zip = nullptr;
    std::string m_path;
    uint64_t m_fileBytes = 0;
    std::map<std::string, Entry> m_index;
};

}  // namespace kite2d
