#pragma once
// A scratch user for one test: HOME, the XDG folders and the runtime folder point into a folder
// of its own, so links, key files and mutexes never meet another test's or the person's.

#include <filesystem>

#include "TempFolder.h"

class SetupHome {
public:
    SetupHome();
    const std::filesystem::path& Root() const { return m_folder.Path(); }
    std::filesystem::path Desktop() const { return Root() / "home/Desktop"; }
    std::filesystem::path Programs() const { return Root() / "data/applications"; }
    std::filesystem::path Data() const { return Root() / "data"; }
    // The uninstall entry's key file.
    std::filesystem::path EntryValues() const;

private:
    TempFolder m_folder;
};
