#include "CommandProcessor.h"

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Win32Path.h"
#include "platform/Win32Shell.h"

namespace platform::shell {

namespace {

// The quoted path of `/c del /q "<path>"`, or empty when the text is anything else. Wildcards
// would make del delete more than one file, so they are refused too.
std::wstring quotedDeletion(const std::wstring& parameters) {
    const std::wstring head = L"/c del /q \"";
    if (parameters.size() <= head.size() + 1 || wcsncasecmp(parameters.c_str(), head.c_str(), head.size()) != 0 ||
        parameters.back() != L'"') {
        return {};
    }
    std::wstring path = parameters.substr(head.size(), parameters.size() - head.size() - 1);
    for (wchar_t c : path) {
        if (c == L'"' || c == L'*' || c == L'?' || c < 0x20) return {};
    }
    return path;
}

}  // namespace

bool IsCommandProcessor(const std::wstring& file) { return wcscasecmp(PathFileName(file).c_str(), L"cmd.exe") == 0; }

ULONG_PTR RunCommandProcessor(const std::wstring& parameters, const std::string& folder) {
    std::wstring quoted = quotedDeletion(parameters);
    if (quoted.empty()) return SE_ERR_NOASSOC;
    std::string path = ResolvePath(std::wstring_view(quoted));
    if (!folder.empty() && path[0] != '/') path = folder + "/" + path;
    struct stat st;
    // del removes files, never folders.
    if (lstat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode) || unlink(path.c_str()) != 0) return SE_ERR_FNF;
    return 42;
}

}  // namespace platform::shell
