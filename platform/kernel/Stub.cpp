// Temporary bodies so that other code links while the layer is written.
#include <cstdlib>
#include <unistd.h>

#include "platform/Win32.h"

// Gives the platform layer's functions placeholder bodies, most of which do no work and return a
// fixed result. Many return the failure value that their callers already test for, so control goes
// down the error path. A few do real work: the thread and process ids, Sleep, ExitProcess,
// LocalFree, closesocket and the interlocked operations. A program may hold just one definition of
// each of these functions, so a body here has to go when a file such as Sync.cpp or Time.cpp that
// defines the same name is linked in.
DWORD GetLastError() { return 0; }
void SetLastError(DWORD) {}
BOOL CloseHandle(HANDLE) { return FALSE; }
// Returns at once without blocking. WAIT_FAILED keeps the caller from taking the object as
// signalled.
DWORD WaitForSingleObject(HANDLE, DWORD) { return WAIT_FAILED; }
DWORD WaitForMultipleObjects(DWORD, const HANDLE*, BOOL, DWORD) { return WAIT_FAILED; }
// Event and mutex creation report failure with null, unlike CreateFileW below, which uses
// INVALID_HANDLE_VALUE.
HANDLE CreateEventW(LPSECURITY_ATTRIBUTES, BOOL, BOOL, LPCWSTR) { return nullptr; }
HANDLE CreateEventA(LPSECURITY_ATTRIBUTES, BOOL, BOOL, LPCSTR) { return nullptr; }
BOOL SetEvent(HANDLE) { return FALSE; }
BOOL ResetEvent(HANDLE) { return FALSE; }
HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES, BOOL, LPCWSTR) { return nullptr; }
HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES, BOOL, LPCSTR) { return nullptr; }
HANDLE OpenMutexW(DWORD, BOOL, LPCWSTR) { return nullptr; }
BOOL ReleaseMutex(HANDLE) { return FALSE; }
void InitializeCriticalSection(LPCRITICAL_SECTION) {}
// TRUE lets callers that check the result go on, though the section's memory is not written.
BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION, DWORD) { return TRUE; }
void EnterCriticalSection(LPCRITICAL_SECTION) {}
// TRUE reads as entered, but nothing is locked and no exclusion follows from it. CreateThread and
// _beginthreadex here start no thread.
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION) { return TRUE; }
void LeaveCriticalSection(LPCRITICAL_SECTION) {}
void DeleteCriticalSection(LPCRITICAL_SECTION) {}
HANDLE CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE, LPVOID, DWORD, LPDWORD) { return nullptr; }
uintptr_t _beginthreadex(void*, unsigned, unsigned (*)(void*), void*, unsigned, unsigned*) { return 0; }
// The failure value is all bits set, because 0 is a valid answer: a thread that was not suspended.
DWORD ResumeThread(HANDLE) { return (DWORD)-1; }
BOOL GetExitCodeThread(HANDLE, LPDWORD) { return FALSE; }
// A real id, different for each running thread. On Linux the main thread's id equals the process
// id.
DWORD GetCurrentThreadId() { return (DWORD)gettid(); }
DWORD GetCurrentProcessId() { return (DWORD)getpid(); }
void Sleep(DWORD ms) { usleep(ms * 1000u); }
BOOL SwitchToThread() { return TRUE; }
// The tick count stands still, so the time elapsed between two readings is 0.
DWORD GetTickCount() { return 0; }
ULONGLONG GetTickCount64() { return 0; }
// FALSE comes with the output left unwritten, so the caller must test the result before reading
// it.
BOOL QueryPerformanceCounter(LARGE_INTEGER*) { return FALSE; }
BOOL QueryPerformanceFrequency(LARGE_INTEGER*) { return FALSE; }
// The clock functions have no result to test, and the caller's structure keeps whatever it held.
void GetLocalTime(LPSYSTEMTIME) {}
void GetSystemTime(LPSYSTEMTIME) {}
void GetSystemTimeAsFileTime(LPFILETIME) {}
// A length of 0 means failure, and the buffer is not touched.
DWORD GetModuleFileNameW(HMODULE, LPWSTR, DWORD) { return 0; }
DWORD GetModuleFileNameA(HMODULE, LPSTR, DWORD) { return 0; }
HMODULE GetModuleHandleW(LPCWSTR) { return nullptr; }
// Ends the process at once: atexit handlers and static destructors don't run and stdio buffers
// aren't flushed. A waiting parent sees the low 8 bits of the code, so 256 reads as 0.
void ExitProcess(UINT code) { _exit((int)code); }
// Increment and decrement return the new value, so a count that drops from 1 to 0 returns 0.
LONG InterlockedIncrement(LONG volatile* v) { return __atomic_add_fetch(v, 1, __ATOMIC_SEQ_CST); }
LONG InterlockedDecrement(LONG volatile* v) { return __atomic_sub_fetch(v, 1, __ATOMIC_SEQ_CST); }
LONG InterlockedExchange(LONG volatile* t, LONG v) { return __atomic_exchange_n(t, v, __ATOMIC_SEQ_CST); }
// Returns the value from before the addition, unlike the increment above: adding 3 to 5 stores 8
// and returns 5.
LONG InterlockedExchangeAdd(LONG volatile* t, LONG v) { return __atomic_fetch_add(t, v, __ATOMIC_SEQ_CST); }
// On a mismatch the builtin writes the value it found into c; on a match c already equals it. So c
// is the old value either way: with 5 stored, e = 9 and c = 5 store 9 and return 5, while 7 stored
// stays and returns 7.
LONG InterlockedCompareExchange(LONG volatile* t, LONG e, LONG c) { __atomic_compare_exchange_n(t, &c, e, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST); return c; }
namespace platform {
HMODULE ModuleOfAddress(const void*) { return nullptr; }
// The hook is dropped, so it is never called at exit.
void AddExitHook(void (*)()) {}
void Initialise(int, char**) {}
// Hands the argument back without adding quotes.
std::wstring QuoteArgument(const std::wstring& a) { return a; }
std::wstring BuildCommandLine(const std::vector<std::wstring>&) { return {}; }
std::vector<std::wstring> SplitCommandLine(const std::wstring&) { return {}; }
std::wstring ToWide(std::string_view) { return {}; }
std::string ToUtf8(std::wstring_view) { return {}; }
std::u16string ToUtf16(std::wstring_view) { return {}; }
// Any errno comes out as 0, which reads as no error.
int WsaErrorFromErrno(int) { return 0; }
SOCKET OpenSocket(int, int, int) { return INVALID_SOCKET; }
// The view is copied into a string that owns its characters, so the result outlives the argument.
// Separators are left as they are.
std::string SlashPath(std::string_view p) { return std::string(p); }
std::string ResolvePath(std::string_view p) { return std::string(p); }
std::string ResolvePath(std::wstring_view) { return {}; }
std::wstring PathFolder(std::wstring_view) { return {}; }
std::wstring PathFileName(std::wstring_view) { return {}; }
// A negative descriptor is the failure form of open, while OpenStream reports failure with null as
// fopen does.
int OpenFile(std::string_view, int, int) { return -1; }
FILE* OpenStream(std::string_view, const char*) { return nullptr; }
std::string RuntimeFolder() { return {}; }
}  // namespace platform
// The static array starts zeroed and lives as long as the program, so callers get a valid empty
// string. They share one element, with no room to write text.
LPWSTR GetCommandLineW() { static wchar_t empty[1]; return empty; }
LPWSTR* CommandLineToArgvW(LPCWSTR, int*) { return nullptr; }
// The memory must come from malloc or its kin. Null is accepted, as free ignores it, and a null
// result means success.
HLOCAL LocalFree(HLOCAL m) { free(m); return nullptr; }
BOOL CreateProcessW(LPCWSTR, LPWSTR, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES, BOOL, DWORD, LPVOID, LPCWSTR,
                    LPSTARTUPINFOW, LPPROCESS_INFORMATION) { return FALSE; }
BOOL GetExitCodeProcess(HANDLE, LPDWORD) { return FALSE; }
BOOL TerminateProcess(HANDLE, UINT) { return FALSE; }
// The formatters with a size write an empty string and report 0 characters. The test on n keeps a
// buffer of size 0 untouched.
int _vsnwprintf(wchar_t* b, size_t n, const wchar_t*, va_list) { if (n) b[0] = 0; return 0; }
int _snwprintf(wchar_t* b, size_t n, const wchar_t*, ...) { if (n) b[0] = 0; return 0; }
int _vsnprintf(char* b, size_t n, const char*, va_list) { if (n) b[0] = 0; return 0; }
int _snprintf(char* b, size_t n, const char*, ...) { if (n) b[0] = 0; return 0; }
int _vscwprintf(const wchar_t*, va_list) { return 0; }
int _vscprintf(const char*, va_list) { return 0; }
int vswprintf_s(wchar_t* b, size_t n, const wchar_t*, va_list) { if (n) b[0] = 0; return 0; }
int swprintf_s(wchar_t* b, size_t n, const wchar_t*, ...) { if (n) b[0] = 0; return 0; }
int _vsnwprintf_s(wchar_t* b, size_t n, size_t, const wchar_t*, va_list) { if (n) b[0] = 0; return 0; }
int _snwprintf_s(wchar_t* b, size_t n, size_t, const wchar_t*, ...) { if (n) b[0] = 0; return 0; }
int vsprintf_s(char* b, size_t n, const char*, va_list) { if (n) b[0] = 0; return 0; }
int sprintf_s(char* b, size_t n, const char*, ...) { if (n) b[0] = 0; return 0; }
int _snprintf_s(char* b, size_t n, size_t, const char*, ...) { if (n) b[0] = 0; return 0; }
// There is no size to test here, so b must have room for at least the terminator.
int wvsprintfW(LPWSTR b, LPCWSTR, va_list) { b[0] = 0; return 0; }
int wsprintfW(LPWSTR b, LPCWSTR, ...) { b[0] = 0; return 0; }
int wvsprintfA(LPSTR b, LPCSTR, va_list) { b[0] = 0; return 0; }
int wsprintfA(LPSTR b, LPCSTR, ...) { b[0] = 0; return 0; }
std::wstring VFormatW(const wchar_t*, va_list) { return {}; }
std::wstring FormatW(const wchar_t*, ...) { return {}; }
std::string VFormatA(const char*, va_list) { return {}; }
std::string FormatA(const char*, ...) { return {}; }
// For both conversions 0 means failure, so a caller asking for the needed size gets no size to
// allocate.
int MultiByteToWideChar(UINT, DWORD, LPCSTR, int, LPWSTR, int) { return 0; }
int WideCharToMultiByte(UINT, DWORD, LPCWSTR, int, LPSTR, int, LPCSTR, LPBOOL) { return 0; }
int WSAStartup(WORD, LPWSADATA) { return 0; }
int WSACleanup() { return 0; }
int WSAGetLastError() { return 0; }
void WSASetLastError(int) {}
// Really closes the descriptor, so it isn't leaked even though the other socket calls here do
// nothing.
int closesocket(SOCKET s) { return close(s); }
int ioctlsocket(SOCKET, long, u_long*) { return SOCKET_ERROR; }
int getsockopt(SOCKET, int, int, char*, int*) { return SOCKET_ERROR; }
// Failure is INVALID_HANDLE_VALUE and not null, so a test for null would miss it.
HANDLE CreateFileW(LPCWSTR, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD, HANDLE) { return INVALID_HANDLE_VALUE; }
BOOL ReadFile(HANDLE, LPVOID, DWORD, LPDWORD, LPVOID) { return FALSE; }
BOOL WriteFile(HANDLE, LPCVOID, DWORD, LPDWORD, LPVOID) { return FALSE; }
DWORD SetFilePointer(HANDLE, LONG, PLONG, DWORD) { return INVALID_SET_FILE_POINTER; }
DWORD GetFileSize(HANDLE, LPDWORD) { return INVALID_FILE_SIZE; }
BOOL FlushFileBuffers(HANDLE) { return FALSE; }
// A search fails at its first step, so a loop that checks this handle never asks for a next file.
HANDLE FindFirstFileW(LPCWSTR, LPWIN32_FIND_DATAW) { return INVALID_HANDLE_VALUE; }
BOOL FindNextFileW(HANDLE, LPWIN32_FIND_DATAW) { return FALSE; }
HANDLE FindFirstFileA(LPCSTR, LPWIN32_FIND_DATAA) { return INVALID_HANDLE_VALUE; }
BOOL FindNextFileA(HANDLE, LPWIN32_FIND_DATAA) { return FALSE; }
BOOL FindClose(HANDLE) { return FALSE; }
// INVALID_FILE_ATTRIBUTES is the failure value, which callers commonly take as a path that doesn't
// exist.
DWORD GetFileAttributesW(LPCWSTR) { return INVALID_FILE_ATTRIBUTES; }
DWORD GetFileAttributesA(LPCSTR) { return INVALID_FILE_ATTRIBUTES; }
BOOL CreateDirectoryW(LPCWSTR, LPSECURITY_ATTRIBUTES) { return FALSE; }
BOOL CreateDirectoryA(LPCSTR, LPSECURITY_ATTRIBUTES) { return FALSE; }
BOOL RemoveDirectoryW(LPCWSTR) { return FALSE; }
BOOL RemoveDirectoryA(LPCSTR) { return FALSE; }
BOOL DeleteFileW(LPCWSTR) { return FALSE; }
BOOL DeleteFileA(LPCSTR) { return FALSE; }
BOOL CopyFileW(LPCWSTR, LPCWSTR, BOOL) { return FALSE; }
BOOL CopyFileA(LPCSTR, LPCSTR, BOOL) { return FALSE; }
BOOL MoveFileW(LPCWSTR, LPCWSTR) { return FALSE; }
BOOL MoveFileA(LPCSTR, LPCSTR) { return FALSE; }
BOOL PathFileExistsW(LPCWSTR) { return FALSE; }
BOOL PathFileExistsA(LPCSTR) { return FALSE; }
DWORD GetTempPathW(DWORD, LPWSTR) { return 0; }
DWORD GetTempPathA(DWORD, LPSTR) { return 0; }
DWORD GetCurrentDirectoryW(DWORD, LPWSTR) { return 0; }
DWORD GetCurrentDirectoryA(DWORD, LPSTR) { return 0; }
BOOL SetCurrentDirectoryW(LPCWSTR) { return FALSE; }
FILE* _wfopen(const wchar_t*, const wchar_t*) { return nullptr; }
// The stream is set to null before the nonzero error is returned, so a caller that tests either
// one sees the failure. The pointer f itself must not be null.
int _wfopen_s(FILE** f, const wchar_t*, const wchar_t*) { *f = nullptr; return 2; }
int fopen_s(FILE** f, const char*, const char*) { *f = nullptr; return 2; }
// 0 means equal, so any two strings match in the four comparisons.
int _stricmp(const char*, const char*) { return 0; }
int _strnicmp(const char*, const char*, size_t) { return 0; }
int _wcsicmp(const wchar_t*, const wchar_t*) { return 0; }
int _wcsnicmp(const wchar_t*, const wchar_t*, size_t) { return 0; }
int _wtoi(const wchar_t*) { return 0; }
long _wtol(const wchar_t*) { return 0; }
int64_t _wtoi64(const wchar_t*) { return 0; }
int64_t _atoi64(const char*) { return 0; }
// The copy and append bodies return 0 and leave dest holding what it held before.
int wcscpy_s(wchar_t*, size_t, const wchar_t*) { return 0; }
int wcsncpy_s(wchar_t*, size_t, const wchar_t*, size_t) { return 0; }
int wcscat_s(wchar_t*, size_t, const wchar_t*) { return 0; }
int strcpy_s(char*, size_t, const char*) { return 0; }
int strncpy_s(char*, size_t, const char*, size_t) { return 0; }
int strcat_s(char*, size_t, const char*) { return 0; }
