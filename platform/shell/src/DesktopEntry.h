#pragma once
// Freedesktop .desktop files for shell links: the target and arguments in Exec (quoted by the
// desktop-entry rules), the working folder in Path.

#include <string>
#include <vector>

namespace platform::shell {

struct DesktopEntry {
    std::string name;
    std::string target;  // native path
    std::vector<std::string> arguments;
    std::string folder;
    std::string comment;
    std::string icon;
};

bool WriteDesktopEntry(const std::string& file, const DesktopEntry& entry);
bool ReadDesktopEntry(const std::string& file, DesktopEntry* entry);

}  // namespace platform::shell
