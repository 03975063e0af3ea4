#pragma once
// XDG folders behind the shell folders and the registry, read from the environment each time so
// that a program (or test) with another HOME gets its own.

#include <string>

namespace platform::shell {

std::string HomeFolder();
std::string ConfigFolder();   // $XDG_CONFIG_HOME or ~/.config
std::string DataFolder();     // $XDG_DATA_HOME or ~/.local/share
std::string CacheFolder();    // $XDG_CACHE_HOME or ~/.cache
std::string DesktopFolder();  // XDG_DESKTOP_DIR of user-dirs.dirs or ~/Desktop
// The ".desktop" file that stands for a ".lnk" path; other paths unchanged, both resolved.
std::string LinkFile(const std::wstring& path);
// The folder of a CSIDL value, made first when `create`; false for an unknown value.
bool SpecialFolder(int csidl, bool create, std::string* out);

}  // namespace platform::shell
