/*
 * Judges a typed install path by the file system under it. AcceptsInstallFolder checks the text,
 * climbs to a folder that exists, and passes it to the probe, by default ProbeFolder, whose facts
 * decide.
 */
#include "install/FolderRule.h"

#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>

#include <fstream>
#include <set>

#include "platform/Win32Text.h"

namespace {

// Network and optical file systems (statfs f_type).
const std::set<unsigned long> kRefusedTypes = {
    0x6969,      // nfs
    0xFF534D42,  // cifs
    0xFE534D42,  // smb2
    0x517B,      // smb
    0x01021997,  // 9p
    0x5346414F,  // afs
    0x00C36400,  // ceph
    0x73757245,  // coda
    0x564C,      // ncp
    0x9660,      // iso9660
    0x15013346,  // udf
};

bool IsFolder(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// The device's own flag, or its disk's for a partition.
bool DeviceRemovable(dev_t device) {
    const std::string base = "/sys/dev/block/" + std::to_string(major(device)) + ":" + std::to_string(minor(device));
    // For partition 8:1 the first path has no flag file, and ".." leads from the partition's sysfs
    // folder to its disk's. Where neither can be read, as for a file system without a block
    // device, the answer is not removable.
    for (const char* at : {"/removable", "/../removable"}) {
        std::ifstream flag(base + at);
        char value = 0;
        if (flag >> value) return value == '1';
    }
    return false;
}

}  // namespace

bool ProbeFolder(const std::string& folder, FolderFacts* facts) {
    struct statfs system {};
    struct stat status {};
    if (statfs(folder.c_str(), &system) != 0 || stat(folder.c_str(), &status) != 0) return false;
    facts->fileSystemType = static_cast<unsigned long>(system.f_type);
    facts->removable = DeviceRemovable(status.st_dev);
    return true;
}

bool AcceptsInstallFolder(const std::wstring& text, const FolderProbe& probe) {
    std::string folder = platform::ToUtf8(text);
    if (folder.empty() || folder[0] != '/' || (folder.size() > 1 && folder[1] == '/')) return false;
    // With only /opt present, "/opt/game/new" becomes "/opt/game", then "/opt". The leading slash
    // checked above means a slash is found each time, and "/" ends the loop.
    while (folder.size() > 1 && !IsFolder(folder)) {
        const size_t slash = folder.find_last_of('/');
        folder = slash == 0 ? "/" : folder.substr(0, slash);
    }
    FolderFacts facts;
    return probe(folder, &facts) && !facts.removable && !kRefusedTypes.count(facts.fileSystemType);
}
