#pragma once
// Crafted installer payloads and the trees they leave, for the installer's tests.

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

struct CraftedEntry {
    std::string name;  // ending in "/" for a folder entry
    std::string bytes;
    mode_t mode = 0644;
    int level = 6;  // 0 stores the bytes as they are
};

// A ZIP archive of the entries, in order.
std::string ArchiveOf(const std::vector<CraftedEntry>& entries);
// An installer file: a stand-in program, the archive, and the trailer.
std::string InstallerOf(const std::string& archive, int32_t companyId);

std::string ReadBytes(const std::filesystem::path& path);
void WriteBytes(const std::filesystem::path& path, const std::string& bytes, mode_t mode = 0644);
mode_t ModeOf(const std::filesystem::path& path);

struct TreeFile {
    std::string bytes;
    mode_t mode;
    bool operator==(const TreeFile&) const = default;
};
// Every regular file below `folder` by its "/" name relative to it; links are not followed.
std::map<std::string, TreeFile> TreeOf(const std::filesystem::path& folder);
