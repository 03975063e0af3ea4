#pragma once
// The command line and child processes. On Linux a process has no single command line: it is
// rebuilt from argv with Windows quoting, except that a child started by CreateProcessW sees the
// exact line its parent passed.

#include <string>
#include <vector>

#include "platform/Win32Types.h"

LPWSTR GetCommandLineW();
// Splits as Windows does: the program name up to the first blank (quotes group, no escapes), then
// arguments where 2n backslashes + quote give n backslashes and a quote toggle, 2n+1 backslashes +
// quote give n backslashes and a literal quote, and "" inside quotes gives a literal quote.
// The array is one block: free it with LocalFree. Null with ERROR_INVALID_PARAMETER for a null count.
LPWSTR* CommandLineToArgvW(LPCWSTR commandLine, int* argc);
HLOCAL LocalFree(HLOCAL memory);

#define STARTF_USESHOWWINDOW 0x00000001u
// hStdInput, hStdOutput and hStdError (files or pipe ends; null keeps the parent's) become the
// child's standard handles.
#define STARTF_USESTDHANDLES 0x00000100u
// The child leads a process group of its own.
#define CREATE_NEW_PROCESS_GROUP 0x00000200u
#define CREATE_NO_WINDOW 0x08000000u
#define CREATE_NEW_CONSOLE 0x00000010u
#define DETACHED_PROCESS 0x00000008u
#define CREATE_UNICODE_ENVIRONMENT 0x00000400u

typedef struct _STARTUPINFOW {
    DWORD cb;
    LPWSTR lpReserved;
    LPWSTR lpDesktop;
    LPWSTR lpTitle;
    DWORD dwX;
    DWORD dwY;
    DWORD dwXSize;
    DWORD dwYSize;
    DWORD dwXCountChars;
    DWORD dwYCountChars;
    DWORD dwFillAttribute;
    DWORD dwFlags;
    WORD wShowWindow;
    WORD cbReserved2;
    LPBYTE lpReserved2;
    HANDLE hStdInput;
    HANDLE hStdOutput;
    HANDLE hStdError;
} STARTUPINFOW, *LPSTARTUPINFOW;

typedef struct _PROCESS_INFORMATION {
    HANDLE hProcess;
    HANDLE hThread;
    DWORD dwProcessId;
    DWORD dwThreadId;
} PROCESS_INFORMATION, *LPPROCESS_INFORMATION;

// posix_spawn of the program (applicationName, or else the first token of the command line looked
// up beside the own program, in the current folder, then on PATH, ".exe" names as they are), with
// argv split from the command line the Windows way; the child's GetCommandLineW returns the exact
// line. The child gets only standard input, output and error; environment and security arguments
// beyond null are not supported. hProcess (and hThread) are signalled when the child ends.
// CREATE_NEW_PROCESS_GROUP and STARTF_USESTDHANDLES are honoured; other flags are not used.
BOOL CreateProcessW(LPCWSTR applicationName, LPWSTR commandLine, LPSECURITY_ATTRIBUTES processAttributes,
                    LPSECURITY_ATTRIBUTES threadAttributes, BOOL inheritHandles, DWORD creationFlags,
                    LPVOID environment, LPCWSTR currentDirectory, LPSTARTUPINFOW startupInfo,
                    LPPROCESS_INFORMATION processInformation);
BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode);
// Any process of the user by id (the access rights are not checked here; the system's are). The
// handle is signalled when the process ends and TerminateProcess kills it; a pid reused after
// the process ended is never touched.
#define PROCESS_TERMINATE 0x0001u
#define SYNCHRONIZE 0x00100000u
#define PROCESS_QUERY_INFORMATION 0x0400u
#define PROCESS_ALL_ACCESS 0x001FFFFFu
HANDLE OpenProcess(DWORD access, BOOL inheritHandle, DWORD processId);
BOOL TerminateProcess(HANDLE process, UINT exitCode);

namespace platform {
// Optional: programs may call this first thing in main(). The layer otherwise initialises itself
// from the process's own arguments before main runs.
void Initialise(int argc, char** argv);

// Windows quoting: the inverse of CommandLineToArgvW for arguments after the program name.
std::wstring QuoteArgument(const std::wstring& argument);
// The program name and the quoted arguments joined by single blanks.
std::wstring BuildCommandLine(const std::vector<std::wstring>& argv);
// CommandLineToArgvW as a vector.
std::vector<std::wstring> SplitCommandLine(const std::wstring& commandLine);
}  // namespace platform
