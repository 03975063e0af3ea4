/*
 * Removes files, links, the registry entry and web storage for the deletion thread, keeping no
 * state between calls. The folder is walked twice with the same WalkCounters, counting first and
 * deleting second, so progress has a total to go by. UninstallEntryFolder with SameFolder tells
 * whether the registered installation is the one being removed, and has to be asked before
 * RemoveShortcutsAndEntry deletes that entry. Missing items are no error; they just do not count
 * as removed.
 */
#include "uninstall/UninstallWalk.h"

#include <algorithm>
#include <filesystem>

#include "common/WebStorage.h"
#include "platform/Win32File.h"
#include "platform/Win32Shell.h"
#include "platform/Win32Text.h"
#include "shared/ProductNames.h"

namespace {

using namespace setup;

constexpr size_t kPathLimit = MAX_PATH;  // terminator included

std::string SpecialFolder(int csidl) {
    char folder[MAX_PATH] = {};
    // FALSE asks not to create a missing folder; a failure gives "", which callers skip.
    return SHGetSpecialFolderPathA(nullptr, folder, csidl, FALSE) ? folder : "";
}

}  // namespace

bool IsProductFolder(const std::string& folder) {
    const size_t separator = folder.find_last_of("\\/");
    // The whole last part must match. A bare name without a separator is refused, and so is a path
    // ending in one, since nothing follows it.
    return separator != std::string::npos && folder.substr(separator + 1) == kProductFolderName;
}

void WalkFolder(const std::string& folder, bool counting, WalkCounters* counters,
                const std::function<void(float percent)>& progress) {
    const std::string pattern = folder + "/*.*";
    // The terminator takes one place, so 259 characters still fit and 260 do not.
    if (pattern.size() >= kPathLimit) return;
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA(pattern.c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        const std::string name = found.cFileName;
        const std::string path = folder + "/" + name;
        // In a do-while, continue goes to the condition, so the next entry is still fetched.
        if (path.size() >= kPathLimit) continue;
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
            if (counting) {
                ++counters->counted;
            } else {
                if (DeleteFileA(path.c_str())) ++counters->removed;
                // Rises even when the deletion failed, so the bar still reaches its end. Being a
                // float it divides without truncation: 3 of 4 files gives 75.
                counters->deleted += 1;
                // A total of 0, as when files appear after the count, reports 100 instead of
                // dividing by zero.
                progress(counters->counted > 0 ? counters->deleted / counters->counted * 100 : 100);
            }
        } else if (found.dwFileAttributes == FILE_ATTRIBUTE_DIRECTORY && name != "." && name != "..") {
            WalkFolder(path, counting, counters, progress);
            // Succeeds only on an empty folder, so it follows the descent; a folder with skipped
            // or undeletable entries stays.
            if (RemoveDirectoryA(path.c_str())) ++counters->removed;
        }
    } while (FindNextFileA(find, &found));
    FindClose(find);
}

std::string UninstallEntryFolder() {
    HKEY entry = nullptr;
    const std::string key = std::string(kUninstallKey) + "\\" + kUninstallEntry;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_QUERY_VALUE, &entry) != ERROR_SUCCESS) return "";
    std::wstring text(MAX_PATH, L'\0');
    // The size is in bytes, not characters. A value too long for the buffer makes the query fail
    // and reads as no entry.
    DWORD size = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    const LONG result =
        RegQueryValueExW(entry, L"UninstallString", nullptr, nullptr, reinterpret_cast<LPBYTE>(text.data()), &size);
    RegCloseKey(entry);
    if (result != ERROR_SUCCESS) return "";
    // c_str() ends the text at the first null, dropping the unused rest of the buffer.
    std::string program = platform::ToUtf8(text.c_str());
    std::replace(program.begin(), program.end(), '\\', '/');
    const size_t separator = program.find_last_of('/');
    if (separator == std::string::npos) return "";
    // "C:/a//un.exe" leaves "C:/a/" here, and the loop below trims it to "C:/a".
    std::string folder = program.substr(0, separator);
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

bool SameFolder(const std::string& a, const std::string& b) {
    if (a.empty() || b.empty()) return false;
    std::error_code error;
    // The error_code form does not throw; a path that cannot be examined counts as different.
    const bool same = std::filesystem::equivalent(a, b, error);
    return !error && same;
}

bool RemoveShortcutsAndEntry() {
    bool removed = false;
    const std::string desktop = SpecialFolder(CSIDL_DESKTOP);
    if (!desktop.empty()) removed |= platform::shell::DeleteLink(desktop + "/" + kProductLinkName);
    const std::string programs = SpecialFolder(CSIDL_PROGRAMS);
    if (!programs.empty()) {
        const std::string folder = programs + "/" + kProductFolderName + "/";
        removed |= platform::shell::DeleteLink(folder + kProductLinkName);
        removed |= platform::shell::DeleteLink(folder + kUninstallLinkName);
        // Comes after both links, because a sub-folder that still holds something is kept.
        removed |= RemoveDirectoryA(folder.c_str()) != FALSE;
    }
    HKEY uninstall = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kUninstallKey, 0, KEY_SET_VALUE, &uninstall) == ERROR_SUCCESS) {
        removed |= RegDeleteKeyA(uninstall, kUninstallEntry) == ERROR_SUCCESS;
        RegCloseKey(uninstall);
    }
    return removed;
}

bool RemoveWebStorage() {
    bool removed = false;
    // A root that does not exist removes nothing and does not stop the others.
    for (const std::string& root : ProductWebStorageRoots()) {
        std::error_code error;
        removed |= std::filesystem::remove_all(root, error) > 0;
    }
    return removed;
}
