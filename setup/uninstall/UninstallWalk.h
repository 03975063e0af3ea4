#pragma once
// Removing the installed product: the walk over the product folder (counting, then deleting),
// and the links and the uninstall entry the installer made.

#include <functional>
#include <string>

// "Virlo_Entertainment", exactly: the uninstaller deletes only below a folder of that name.
bool IsProductFolder(const std::string& folder);

struct WalkCounters {
    int counted = 0;
    float deleted = 0;  // every file the deleting walk came to, removed or not (the bar's count)
    int removed = 0;    // files and sub-folders that are really gone
};

// Walks `folder` (no trailing separator): descends only into entries whose attributes are exactly
// those of a plain folder, so a link to a folder stays untouched and a link to a file is removed
// itself; a path that does not fit 260 characters is skipped. Counting counts the files;
// deleting deletes them, each counting as deleted, and calls `progress` with deleted ÷ counted.
void WalkFolder(const std::string& folder, bool counting, WalkCounters* counters,
                const std::function<void(float percent)>& progress);

// The product folder the uninstall entry names (the folder of its "UninstallString", separators
// as "/", no trailing one); empty when there is no entry.
std::string UninstallEntryFolder();

// Whether two folder paths name the same folder once links and "." or ".." are resolved.
bool SameFolder(const std::string& a, const std::string& b);

// Deletes the three links, the Programs sub-folder and the uninstall entry; what is missing is
// skipped. True when any of them was there and is gone.
bool RemoveShortcutsAndEntry();

// Deletes what the product's web pages kept in the user's folders (links inside are removed, never
// followed). True when anything was removed.
bool RemoveWebStorage();
