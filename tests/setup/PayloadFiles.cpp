/*
 * Builds archives and installer files in memory for the tests, and reads trees back as bytes and
 * modes for comparison. Archives go through a scratch file, because ZipWriter writes to a path;
 * that folder lasts only for the call. Failures while building throw, whereas the reading helpers
 * report a missing file as empty.
 */
#include "PayloadFiles.h"

#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "TempFolder.h"
#include "install/package/InstallerPackage.h"
#include "install/package/ZipWriter.h"

std::string ArchiveOf(const std::vector<CraftedEntry>& entries) {
    TempFolder scratch;
    const std::string path = scratch.Narrow() + "crafted.zip";
    ZipWriter zip;
    if (!zip.Open(path)) throw std::runtime_error("cannot open the crafted archive");
    for (const CraftedEntry& entry : entries) {
        // AddFolder takes the name without its slash, so "Bin/" is passed as "Bin". An entry name
        // must not be empty.
        const bool added = entry.name.back() == '/' ? zip.AddFolder(entry.name.substr(0, entry.name.size() - 1))
                                                    : zip.Add(entry.name, entry.bytes, entry.mode, entry.level);
        if (!added) throw std::runtime_error("cannot add " + entry.name);
    }
    if (!zip.Close()) throw std::runtime_error("cannot close the crafted archive");
    return ReadBytes(path);
}

std::string InstallerOf(const std::string& archive, int32_t companyId) {
    // The literal is split after \x7f because E is a hex digit and would otherwise be read as part
    // of the escape.
    return std::string(
               "\x7f"
               "ELF stand-in program\n") +
           archive + InstallerTrailer(static_cast<uint32_t>(archive.size()), companyId);
}

std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::filesystem::path& path, const std::string& bytes, mode_t mode) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    chmod(path.c_str(), mode);
}

mode_t ModeOf(const std::filesystem::path& path) {
    struct stat info {};
    // lstat describes a link itself, not its target. The zeroed struct makes a missing path read
    // as mode 0.
    lstat(path.c_str(), &info);
    return info.st_mode & 07777;
}

std::map<std::string, TreeFile> TreeOf(const std::filesystem::path& folder) {
    std::map<std::string, TreeFile> tree;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.is_symlink() || !entry.is_regular_file()) continue;
        tree[entry.path().lexically_relative(folder).generic_string()] = {ReadBytes(entry.path()),
                                                                          ModeOf(entry.path())};
    }
    return tree;
}
