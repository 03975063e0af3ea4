#pragma once
// Removing the installed product: the walk over the product folder (counting, then deleting),
// and the links and the uninstall entry the installer made.

#include <functional>
#include <string>

// "Virlo_Entertainment", exactly: the uninstaller deletes only below a folder of that name.
bool IsProductFolder(const std::string& folder);

struct WalkCounters {
    int counted = 0;
    float deleted = 0;
};

// Walks `folder` (no trailing separator): descends only into entries whose attributes are exactly
// those of a plain folder, so a link to a folder stays untouched and a link to a file is removed
// itself; a path that does not fit 260 characters is skipped. Counting counts the files;
// deleting deletes them, each counting as deleted, and calls `progress` with deleted ÷ counted.
void WalkFolder(const std::string& folder, bool counting, WalkCounters* counters,
                const std::function<void(float percent)>& progress);

// Deletes the three links, the Programs sub-folder and the uninstall entry; what is missing is skipped.
void RemoveShortcutsAndEntry();

// Deletes what the product's web pages kept in the user's folders (links inside are removed, never
// followed).
void RemoveWebStorage();
