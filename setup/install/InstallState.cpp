/*
 * Holds the single InstallState and derives the product folder from it. ProductFolder reads the
 * install folder anew at each call, so a folder changed on a page takes effect at once.
 */
#include "install/InstallState.h"

#include "platform/Win32Shell.h"
#include "platform/Win32Text.h"
#include "shared/ProductNames.h"

InstallState& Installer() {
    static InstallState state;
    return state;
}

std::string ProductFolderOf(const std::wstring& installFolder) {
    std::string folder = platform::ToUtf8(installFolder);
    // "C:\Apps\" becomes "C:/Apps", then "C:/Apps/Virlo_Entertainment/"; an empty folder gives
    // "/Virlo_Entertainment/".
    for (char& c : folder) {
        if (c == '\\') c = '/';
    }
    while (!folder.empty() && folder.back() == '/') folder.pop_back();
    return folder + "/" + setup::kProductFolderName + "/";
}

std::string ProductFolder() { return ProductFolderOf(Installer().installFolder); }

std::wstring DefaultInstallFolder() {
    wchar_t folder[MAX_PATH] = {};
    return SHGetSpecialFolderPathW(nullptr, folder, CSIDL_LOCAL_APPDATA, TRUE) ? folder : L"";
}
