#pragma once
// What the installer makes and the uninstaller removes: the product folder's name, the links and
// the uninstall entry.

namespace setup {

inline constexpr const char* kProductFolderName = "Virlo_Entertainment";
inline constexpr const char* kProductLinkName = "澜果视频秀.lnk";
inline constexpr const char* kUninstallLinkName = "卸载澜果.lnk";
// The system's list of installed programs, and the product's entry in it.
inline constexpr const char* kUninstallKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
inline constexpr const char* kUninstallEntry = "澜果娱乐平台";

}  // namespace setup
