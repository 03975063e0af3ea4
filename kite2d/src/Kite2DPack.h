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
    // Reads one entry by its NameKey; false when missing, damaged, larger than the bound of an
    // entry or past what is left of the pack's bound. A refused entry is logged with the pack's and
    // its own name the first time and refused from then on without being read again.
    bool Read(const std::string& key, std::vector<unsigned char>& out);
    std::vector<std::string> Keys() const;
    // True when some entry is damaged or the entries together declare more than the pack may
    // give: some of its pictures will be missing.
    bool Damaged() const { return m_damaged; }

    // The cost of a pack is what it inflates, and the room waits for its pictures before its
    // window opens, so both an entry and a whole pack are bounded near what ships. An entry may
    // inflate to 256 KiB: twice the largest picture shipped (116 KB). All entries of one pack
    // together may inflate to 4 MiB: five times the largest pack shipped (Motoring.pk, 837 KB).
    // Each entry is counted once, at its first read. A larger entry is refused by what it
    // declares, before any of it is inflated; so is an entry beyond what is left of the pack's.
    static constexpr unsigned long kMaxEntryBytes = 256u << 10;
    static constexpr uint64_t kMaxPackBytes = 4u << 20;
    // Longer entry names are damaged entries and left out of the index.
    static constexpr unsigned long kMaxNameBytes = 1023;

private:
    struct Entry {
        unz_file_pos pos;
        unsigned long size;
        uint64_t packedSize;
        unsigned long method;
        std::string name;              // as the pack spells it, for the log
        const char* damage = nullptr;  // why it is refused unread, found when the pack opens
        bool counted = false;          // its size is counted against the pack's bound
        bool refused = false;
    };
    Kite2DPack() = default;
    // Null when the entry's sizes and local header are sound; else why it is damaged. Reads the
    // local header only.
    const char* CheckEntry(const Entry& entry);
    // Null when read whole; else why the entry is refused.
    const char* ReadEntry(Entry& entry, std::vector<unsigned char>& out);

    unzFile m_zip = nullptr;
    std::string m_path;
    uint64_t m_fileBytes = 0;
    uint64_t m_counted = 0;  // bytes of the entries read so far
    bool m_damaged = false;
    std::map<std::string, Entry> m_index;
};

}  // namespace kite2d
