/*
 * Picks the listed files whose local checksum differs, pairs each with its download URL, and
 * supplies the byte sum and percentage for progress.
 */
#include "update/UpdatePlan.h"

#include "update/Crc32.h"

std::vector<UpdateEntry> ChangedEntries(const std::string& base, const UpdateList& list) {
    std::vector<UpdateEntry> changed;
    for (const ListedFile& file : list.files) {
        uint64_t size = 0;
        uint32_t crc = 0;
        // A failed read compares as zero, so the file is fetched unless its listed CRC is zero
        // too.
        if (!FileCrc32(file.path + file.name, &size, &crc)) crc = 0;
        // Compared as text, exactly: a list written in lower case fetches its files every time.
        if (Crc32Text(crc) == file.crc32) continue;
        changed.push_back(UpdateEntry{file.path, file.name, file.crc32, ListedFileUrl(base, list, file), file.length});
    }
    return changed;
}

uint64_t TotalLength(const std::vector<UpdateEntry>& entries) {
    uint64_t total = 0;
    for (const UpdateEntry& entry : entries) total += static_cast<uint64_t>(entry.length);
    return total;
}

// Multiplying first keeps the fraction: 50 of 200 gives 25, not 0.
int OverallPercent(uint64_t done, uint64_t total) { return total == 0 ? 100 : static_cast<int>(done * 100 / total); }
