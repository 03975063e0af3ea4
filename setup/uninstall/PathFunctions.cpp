/*
 * Cuts and joins wide path text at its separators, and asks the system for the module, current and
 * temporary folders. Folder results keep their last separator, so a name can be appended directly,
 * as MakeAbsolutePath and GetFreeFileName do. Relative names are taken from the module folder, not
 * from the current directory.
 */
#include "uninstall/PathFunctions.h"

#include <cwctype>

#include "common/Utilities.h"
#include "platform/Win32File.h"
#include "platform/Win32Kernel.h"

namespace {

constexpr int kFirstFreeNumber = 2;
constexpr int kLastFreeNumber = 9999;

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

size_t LastSeparator(const std::wstring& path) { return path.find_last_of(L"\\/"); }

std::wstring WithSeparator(std::wstring folder) {
    // Empty stays empty, so a failed query does not turn into the root folder.
    if (!folder.empty() && !IsSeparator(folder.back())) folder += L'\\';
    return folder;
}

}  // namespace

std::wstring GetModuleFolder() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return GetFolderPart(path);
}

std::wstring GetCurrentFolder() {
    wchar_t folder[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, folder);
    return WithSeparator(folder);
}

std::wstring GetTempFolder() {
    wchar_t folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    return WithSeparator(folder);
}

bool FolderExists(const std::wstring& path) {
    if (path.empty()) return false;
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

int CreateParentFolders(const std::wstring& path, LPSECURITY_ATTRIBUTES attributes) {
    if (path.empty()) return 0;
    // Text beyond MAX_PATH characters is cut off, and folders named there are not created.
    std::wstring text = path.substr(0, MAX_PATH);
    for (wchar_t& c : text) {
        if (c == L'\\') c = L'/';
    }
    // Starting at 1 passes over a leading slash, which would give an empty name. "/a/b/c.txt"
    // creates "/a", then "/a/b"; the part after the last slash is left to the caller. Results are
    // ignored because an existing folder also fails, so the final 1 does not prove that the
    // folders exist.
    for (size_t slash = text.find(L'/', 1); slash != std::wstring::npos; slash = text.find(L'/', slash + 1)) {
        CreateDirectoryW(text.substr(0, slash).c_str(), attributes);
    }
    return 1;
}

std::wstring GetPathRoot(const std::wstring& path) {
    std::wstring text = path;
    for (wchar_t& c : text) {
        if (c == L'\\') c = L'/';
    }
    const size_t slash = text.find(L'/');
    // "/a/b" gives "/", and text without a separator comes back whole.
    return slash == std::wstring::npos ? text : text.substr(0, slash + 1);
}

std::wstring GetFolderPart(const std::wstring& path) {
    const size_t separator = LastSeparator(path);
    return separator == std::wstring::npos ? path : path.substr(0, separator + 1);
}

std::wstring GetFileNamePart(const std::wstring& path) {
    const size_t separator = LastSeparator(path);
    return separator == std::wstring::npos ? path : path.substr(separator + 1);
}

std::wstring GetNameWithoutExtension(const std::wstring& path) {
    const std::wstring name = GetFileNamePart(path);
    // Without a dot rfind gives npos and the whole name stays; "a.tar.gz" loses only ".gz".
    return name.substr(0, name.rfind(L'.'));
}

std::wstring GetExtension(const std::wstring& path) {
    const size_t dot = path.rfind(L'.');
    return dot == std::wstring::npos ? std::wstring() : path.substr(dot + 1);
}

std::wstring MakeAbsolutePath(const std::wstring& path) {
    if (!path.empty() && IsSeparator(path[0])) return GetPathRoot(GetModuleFolder()) + path;
    // A drive letter with a colon counts as absolute and is returned unchanged.
    if (path.size() >= 2 && iswalpha(path[0]) && path[1] == L':') return path;
    return GetModuleFolder() + path;
}

std::wstring GetFreeFileName(const std::wstring& folder, const std::wstring& fileName) {
    const std::wstring base = FolderExists(folder) ? folder : GetModuleFolder();
    // Joined without a separator, so the folder must bring its own: "/tmp/" and "a.txt" try
    // "/tmp/a2.txt", then "/tmp/a3.txt".
    const std::wstring stem = base + GetNameWithoutExtension(fileName);
    const std::wstring extension = GetExtension(fileName);
    for (int n = kFirstFreeNumber; n <= kLastFreeNumber; ++n) {
        std::wstring candidate = stem + std::to_wstring(n);
        // The dot goes in only with an extension: "log" becomes "log2", not "log2.".
        if (!extension.empty()) candidate += L"." + extension;
        if (!FileExists(candidate.c_str())) return candidate;
    }
    return L"";
}

std::wstring GetFreeTempFileName(const std::wstring& fileName) { return GetFreeFileName(GetTempFolder(), fileName); }
