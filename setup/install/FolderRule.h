#pragma once
// Which typed folder the installer accepts: an absolute path whose nearest existing folder lies
// on a local file system, not on a network, optical or removable one (a Windows installer accepts
// only fixed drives).

#include <functional>
#include <string>

struct FolderFacts {
    unsigned long fileSystemType = 0;  // statfs f_type
    bool removable = false;            // the block device under it is removable
};

// Facts of an existing folder; false when they cannot be had.
using FolderProbe = std::function<bool(const std::string& folder, FolderFacts* facts)>;

// The facts of the running system: statfs, and the device's "removable" flag in sysfs.
bool ProbeFolder(const std::string& folder, FolderFacts* facts);

// True for text beginning with exactly one "/" whose nearest existing folder the probe finds on a
// local, fixed file system.
bool AcceptsInstallFolder(const std::wstring& text, const FolderProbe& probe = ProbeFolder);
