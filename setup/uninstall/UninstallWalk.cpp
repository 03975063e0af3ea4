#include "uninstall/UninstallWalk.h"

#include <filesystem>

#include "common/WebStorage.h"
#include "platform/Win32File.h"
#include "platform/Win32Shell.h"
#include "shared/ProductNames.h"

namespace {

using namespace setup;

constexpr size_t kPathLimit = MAX_PATH;  // terminator included

std::string SpecialFolder(int csidl) {
    char folder[MAX_PATH] = {};
    return SHGetSpecialFolderPathA(nullptr, folder, csidl, FALSE) ? folder : "";
}

}  // namespace

bool IsProductFolder(const std::string& folder) {
    const size_t separator = folder.find_last_of("\\/");
    return separator != std::string::npos && folder.substr(separator + 1) == kProductFolderName;
}

void WalkFolder(const std::string& folder, bool counting, WalkCounters* counters,
                const std::function<void(float percent)>& progress) {
    const std::string pattern = folder + "/*.*";
    if (pattern.size() >= kPathLimit) return;
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA(pattern.c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        const std::string name = found.cFileName;
        const std::string path = folder + "/" + name;
        if (path.size() >= kPathLimit) continue;
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
            if (counting) {
                ++counters->counted;
            } else {
                DeleteFileA(path.c_str());
                counters->deleted += 1;
                progress(counters->counted > 0 ? counters->deleted / counters->counted * 100 : 100);
            }
        } else if (found.dwFileAttributes == FILE_ATTRIBUTE_DIRECTORY && name != "." && name != "..") {
            WalkFolder(path, counting, counters, progress);
            RemoveDirectoryA(path.c_str());
        }
    } while (FindNextFileA(find, &found));
    FindClose(find);
}

void RemoveShortcutsAndEntry() {
    const std::string desktop = SpecialFolder(CSIDL_DESKTOP);
    if (!desktop.empty()) platform::shell::DeleteLink(desktop + "/" + kProductLinkName);
    const std::string programs = SpecialFolder(CSIDL_PROGRAMS);
    if (!programs.empty()) {
        const std::string folder = programs + "/" + kProductFolderName + "/";
        platform::shell::DeleteLink(folder + kProductLinkName);
        platform::shell::DeleteLink(folder + kUninstallLinkName);
        RemoveDirectoryA(folder.c_str());
    }
    HKEY uninstall = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kUninstallKey, 0, KEY_SET_VALUE, &uninstall) == ERROR_SUCCESS) {
        RegDeleteKeyA(uninstall, kUninstallEntry);
        RegCloseKey(uninstall);
    }
}

void RemoveWebStorage() {
    for (const std::string& root : ProductWebStorageRoots()) {
        std::error_code error;
        std::filesystem::remove_all(root, error);
    }
}
