#pragma once
// The installer's program-wide values, shared by its pages and its extraction thread. The UI
// thread changes the folder and the flag only before the thread starts.

#include <cstdint>
#include <string>

#include "install/payload/MemoryFile.h"
#include "platform/Win32Memory.h"

struct InstallState {
    std::string ownFile;         // the installer's own file, which carries the payload
    std::wstring installFolder;  // the product goes into its "Virlo_Entertainment"
    int desktopShortcut = 1;
    MemoryFile archive;
    HGLOBAL archiveBlock = nullptr;  // the block `archive` lies in, kept until the installer ends
    int32_t companyId = 0;
};

InstallState& Installer();

// The product folder below an install folder, with a trailing '/': "<folder>/Virlo_Entertainment/".
std::string ProductFolderOf(const std::wstring& installFolder);
std::string ProductFolder();

// The user's data folder, where a Windows installer would offer "Program Files".
std::wstring DefaultInstallFolder();
