// ShellExecute: addresses to the desktop's browser, links and programs spawned directly.

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cwctype>
#include <string>

#include "CommandProcessor.h"
#include "DesktopEntry.h"
#include "ShellFolders.h"
#include "platform/Win32Kernel.h"
#include "platform/Win32Path.h"
#include "platform/Win32Shell.h"
#include "platform/Win32Text.h"

namespace {

// Decides what a file text names and starts it, with the exported calls as thin wrappers around
// execute. That function tests in a fixed order: a scheme, the command processor, a link, then a
// plain executable. Links, addresses and executables end in spawn, which is where processes are
// created. Results travel back as one number, in which a value above 32 means success; the
// wrappers cast it to HINSTANCE, and ShellExecuteExW also turns failures into the last error.
HINSTANCE code(ULONG_PTR value) { return reinterpret_cast<HINSTANCE>(value); }

bool startsWithNoCase(const std::wstring& text, const wchar_t* prefix) {
    size_t n = wcslen(prefix);
    return text.size() >= n && wcsncasecmp(text.c_str(), prefix, n) == 0;
}

bool hasScheme(const std::wstring& file) {
    size_t colon = file.find(L':');
    if (colon == std::wstring::npos || colon < 2) return false;  // "C:" style drive letters are not schemes
    for (size_t i = 0; i < colon; ++i) {
        if (!iswalnum(file[i]) && file[i] != L'+' && file[i] != L'-' && file[i] != L'.') return false;
    }
    return true;
}

// Starts `commandLine` in `folder` (`program` empty: its first token, looked up); the process handle kept in *process
// when asked for.
ULONG_PTR spawn(const std::wstring& program, std::wstring commandLine, const std::string& folder, HANDLE* process) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    std::wstring wideFolder = platform::ToWide(folder);
    // CreateProcessW wants a writable command line, hence the by-value parameter. An empty folder
    // goes in as null, which starts the child in the caller's current directory.
    if (!CreateProcessW(program.empty() ? nullptr : program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0,
                        nullptr, folder.empty() ? nullptr : wideFolder.c_str(), &startup, &info)) {
        return GetLastError() == ERROR_ACCESS_DENIED ? SE_ERR_ACCESSDENIED : SE_ERR_FNF;
    }
    CloseHandle(info.hThread);
    // Closing a handle does not end the process. When the caller asked for the handle it becomes
    // the owner and must close it.
    if (process) {
        *process = info.hProcess;
    } else {
        CloseHandle(info.hProcess);
    }
    // Any number above 32 would do: ShellExecuteExW treats 32 and below as failure.
    return 42;
}

ULONG_PTR openAddress(const std::wstring& address, HANDLE* process) {
    // Only web addresses: anything else (file:, javascript:, custom schemes) is not ours to open.
    if (!startsWithNoCase(address, L"http://") && !startsWithNoCase(address, L"https://")) return SE_ERR_NOASSOC;
    // Control characters are refused before the address reaches a command line; a blank (0x20)
    // passes, as BuildCommandLine keeps the address one argument.
    for (wchar_t c : address) {
        if (c < 0x20 || c == 0x7F) return SE_ERR_NOASSOC;
    }
    std::wstring line = platform::BuildCommandLine({L"xdg-open", address});
    return spawn({}, line, {}, process);  // found on PATH
}

// The program's path in quotes, as the shell puts it at the head of the command line.
std::wstring quotedProgram(const std::wstring& path) {
    // Quotes are added even when the path has no blank. A path that itself holds a quote needs
    // real escaping, since the inner quote would otherwise end the quoted part early.
    return path.find(L'"') == std::wstring::npos ? L"\"" + path + L"\"" : platform::QuoteArgument(path);
}

ULONG_PTR openLink(const std::string& file, HANDLE* process) {
    platform::shell::DesktopEntry entry;
    if (!platform::shell::ReadDesktopEntry(file, &entry)) return SE_ERR_FNF;
    std::wstring program = platform::ToWide(entry.target);
    std::wstring line = quotedProgram(program);
    // The entry holds its arguments already split, so each is quoted again: "a b" and "c" must
    // reach the program as two arguments, not three.
    for (const std::string& a : entry.arguments) line += L" " + platform::QuoteArgument(platform::ToWide(a));
    return spawn(program, line, entry.folder, process);
}

// The regular-file test matters because folders usually carry the execute bit too. stat follows
// symbolic links, so a link to an executable counts.
bool isProgram(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

ULONG_PTR execute(LPCWSTR verb, LPCWSTR fileText, LPCWSTR parameters, LPCWSTR directory, HANDLE* process) {
    // Cleared before any return, so failures and the command processor branch, which yields no
    // handle, leave the caller with null.
    if (process) *process = nullptr;
    if (!fileText || !*fileText) return SE_ERR_FNF;
    // A null or empty verb means "open"; another one, such as "print", is refused.
    if (verb && *verb && wcscasecmp(verb, L"open") != 0) return SE_ERR_NOASSOC;
    std::wstring file = fileText;
    if (hasScheme(file)) return openAddress(file, process);
    std::string folder = directory && *directory ? platform::ResolvePath(std::wstring_view(directory)) : std::string();
    if (platform::shell::IsCommandProcessor(file)) {
        return platform::shell::RunCommandProcessor(parameters ? parameters : L"", folder);
    }
    std::string path = platform::ResolvePath(std::wstring_view(file));
    // Applies only if the resolved path is still relative: "tool" with folder "/opt/x" becomes
    // "/opt/x/tool".
    if (!folder.empty() && !path.empty() && path[0] != '/') path = folder + "/" + path;
    // LinkFile changes only names ending in ".lnk", so a differing result is the sign of a link:
    // "/d/a.lnk" comes back as "/d/a.desktop".
    std::string link = platform::shell::LinkFile(platform::ToWide(path));
    if (link != path) return openLink(link, process);
    if (!isProgram(path)) return SE_ERR_FNF;
    // The program sees exactly its quoted path, a blank and the parameters as given.
    std::wstring line = quotedProgram(platform::ToWide(path));
    if (parameters && *parameters) line += L" " + std::wstring(parameters);
    return spawn(platform::ToWide(path), line, folder, process);
}

std::wstring wide(LPCSTR text) { return text ? platform::ToWide(text) : std::wstring(); }

}  // namespace

HINSTANCE ShellExecuteW(HWND, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory, int) {
    return code(execute(verb, file, parameters, directory, nullptr));
}

// The converted strings live in locals until the wide call returns. Null arguments are passed on
// as null, not as empty strings.
HINSTANCE ShellExecuteA(HWND hwnd, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory, int show) {
    std::wstring v = wide(verb), f = wide(file), p = wide(parameters), d = wide(directory);
    return ShellExecuteW(hwnd, verb ? v.c_str() : nullptr, file ? f.c_str() : nullptr, parameters ? p.c_str() : nullptr,
                         directory ? d.c_str() : nullptr, show);
}

BOOL ShellExecuteExW(LPSHELLEXECUTEINFOW info) {
    if (!info) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    HANDLE process = nullptr;
    ULONG_PTR result = execute(info->lpVerb, info->lpFile, info->lpParameters, info->lpDirectory,
                               info->fMask & SEE_MASK_NOCLOSEPROCESS ? &process : nullptr);
    info->hInstApp = code(result);
    info->hProcess = process;
    if (result <= 32) {
        // SE_ERR_FNF (2) and SE_ERR_ACCESSDENIED (5) equal the matching Win32 error codes and can
        // be passed through; SE_ERR_NOASSOC (31) does not, so it is translated.
        SetLastError(result == SE_ERR_NOASSOC ? ERROR_NO_ASSOCIATION : static_cast<DWORD>(result));
        return FALSE;
    }
    return TRUE;
}
