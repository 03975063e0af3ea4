#pragma once
// What one update run fetches: the listed files whose local copy differs from the list.

#include <cstdint>
#include <string>
#include <vector>

#include "update/UpdateList.h"

struct UpdateEntry {
    std::string path;
    std::string name;
    std::string crc32;
    std::string url;
    int64_t length = 0;
};

// The files of `list`, in list order, whose local file (path + name below the current folder)
// has a CRC-32 text other than the listed one; a missing or unreadable file counts as "00000000".
std::vector<UpdateEntry> ChangedEntries(const std::string& base, const UpdateList& list);

uint64_t TotalLength(const std::vector<UpdateEntry>& entries);

// done x 100 / total in whole percent; 100 when there is nothing to fetch.
int OverallPercent(uint64_t done, uint64_t total);
