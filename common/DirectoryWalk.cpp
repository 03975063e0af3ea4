/*
 * Walks a folder tree and reports it through a callback: first a folder's files, then each
 * subfolder in full, then the folder itself with a null name. Each folder is therefore searched
 * twice. A callback that returns 0 ends the whole walk, because each level passes the 0 upward,
 * and so does a folder that cannot be searched. WalkDirectory drops that result and returns 0 only
 * for a null folder.
 */
#include "common/Utilities.h"

#include "platform/Win32.h"

#include <cwchar>

namespace {

// Longer folder texts are not walked: a link that leads back up would otherwise never end.
constexpr size_t kMaxDirectoryUnits = 4096;

bool IsDotEntry(const wchar_t* name) { return std::wcscmp(name, L".") == 0 || std::wcscmp(name, L"..") == 0; }

bool IsDirectory(const WIN32_FIND_DATAW& entry) { return (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }

// Runs `visit` on every entry of `directory` but "." and ".."; stops at the first false.
// Returns false when the folder cannot be searched or `visit` stopped the search.
template <typename Visit>
bool ForEachEntry(const std::wstring& directory, Visit visit) {
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileW((directory + L"*.*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) {
        return false;
    }
    bool through = true;
    do {
        if (!IsDotEntry(entry.cFileName) && !visit(entry)) {
            through = false;
            break;
        }
    } while (FindNextFileW(search, &entry));
    FindClose(search);
    return through;
}

}  // namespace

int WalkDirectoryRecursive(const wchar_t* folder, const wchar_t* relative, WalkCallback callback, int user) {
    if (folder == nullptr) {
        return 0;
    }
    std::wstring directory = folder;
    if (!directory.empty() && directory.back() != L'\\' && directory.back() != L'/') {
        directory += L'/';
    }
    directory += relative != nullptr ? relative : L"";
    if (directory.size() > kMaxDirectoryUnits) {
        return 0;
    }

    const bool filesThrough = ForEachEntry(directory, [&](const WIN32_FIND_DATAW& entry) {
        // Subfolders count as passed here and wait for the second search; without a callback the
        // files pass too.
        return IsDirectory(entry) || callback == nullptr || callback(directory.c_str(), entry.cFileName, user) != 0;
    });
    if (!filesThrough) {
        return 0;
    }
    const std::wstring prefix = relative != nullptr ? relative : L"";
    const bool foldersThrough = ForEachEntry(directory, [&](const WIN32_FIND_DATAW& entry) {
        if (!IsDirectory(entry)) {
            return true;
        }
        // The path grows from the starting folder, so each level joins it to the same unchanged
        // folder.
        const std::wstring child = prefix + entry.cFileName + L"/";
        return WalkDirectoryRecursive(folder, child.c_str(), callback, user) != 0;
    });
    if (!foldersThrough) {
        return 0;
    }
    if (callback != nullptr && callback(directory.c_str(), nullptr, user) == 0) {
        return 0;
    }
    return 1;
}

int WalkDirectory(const wchar_t* folder, WalkCallback callback, int user) {
    if (folder == nullptr) {
        return 0;
    }
    WalkDirectoryRecursive(folder, L"", callback, user);
    return 1;
}
