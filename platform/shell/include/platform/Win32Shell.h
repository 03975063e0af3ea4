#pragma once
// Shell stand-ins: opening addresses and programs, the process snapshot, shell folders as XDG
// folders, shell links as freedesktop .desktop files, a small registry kept in key files under the
// user's config folder, and the machine's identity. Runs without a display. The folder browser is
// in Win32ShellDialogs.h (target platform_shell_gtk).

#include <string>

#include "platform/Win32Com.h"
#include "platform/Win32Process.h"
#include "platform/Win32Types.h"

// ShellExecute: "http://" and "https://" addresses go to the desktop's browser (xdg-open); any
// other scheme is refused. A shell link (".lnk", kept as ".desktop") starts its target. A program
// file is spawned directly with the parameters appended to its quoted path, so it receives
// exactly that command line. The verb may be null, "open" or "Open".
// "cmd.exe" is never started: `/c del /q "<path>"` (a program deleting its own file) deletes that
// one file directly; any other command is refused with SE_ERR_NOASSOC.
#define SE_ERR_FNF 2
#define SE_ERR_ACCESSDENIED 5
#define SE_ERR_NOASSOC 31
#define SEE_MASK_NOCLOSEPROCESS 0x00000040u
#define SEE_MASK_FLAG_NO_UI 0x00000400u
#define ERROR_NO_ASSOCIATION 1155

typedef struct _SHELLEXECUTEINFOW {
    DWORD cbSize;
    ULONG fMask;
    HWND hwnd;
    LPCWSTR lpVerb;
    LPCWSTR lpFile;
    LPCWSTR lpParameters;
    LPCWSTR lpDirectory;
    int nShow;
    HINSTANCE hInstApp;
    void* lpIDList;
    LPCWSTR lpClass;
    void* hkeyClass;
    DWORD dwHotKey;
    HANDLE hIcon;
    HANDLE hProcess;
} SHELLEXECUTEINFOW, *LPSHELLEXECUTEINFOW;

HINSTANCE ShellExecuteW(HWND hwnd, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory, int show);
HINSTANCE ShellExecuteA(HWND hwnd, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory, int show);
// hProcess is set with SEE_MASK_NOCLOSEPROCESS when a process was started (for an address, the
// xdg-open process).
BOOL ShellExecuteExW(LPSHELLEXECUTEINFOW info);

// The process snapshot, from /proc: szExeFile is the file name of /proc/<pid>/exe (whole, not
// cut at 15 characters). As on Windows, the first entry is the idle process (id 0).
#define TH32CS_SNAPPROCESS 0x00000002u
typedef struct tagPROCESSENTRY32W {
    DWORD dwSize;
    DWORD cntUsage;
    DWORD th32ProcessID;
    ULONG_PTR th32DefaultHeapID;
    DWORD th32ModuleID;
    DWORD cntThreads;
    DWORD th32ParentProcessID;
    LONG pcPriClassBase;
    DWORD dwFlags;
    WCHAR szExeFile[MAX_PATH];
} PROCESSENTRY32W, *LPPROCESSENTRY32W;
HANDLE CreateToolhelp32Snapshot(DWORD flags, DWORD processId);
BOOL Process32FirstW(HANDLE snapshot, LPPROCESSENTRY32W entry);
BOOL Process32NextW(HANDLE snapshot, LPPROCESSENTRY32W entry);

// Shell folders: the desktop is the XDG desktop folder, the Programs menu the user's
// applications folder ($XDG_DATA_HOME/applications), application data $XDG_CONFIG_HOME, the
// browser's cache $XDG_CACHE_HOME.
#define CSIDL_DESKTOP 0x0000
#define CSIDL_PROGRAMS 0x0002
#define CSIDL_APPDATA 0x001a
#define CSIDL_LOCAL_APPDATA 0x001c
#define CSIDL_INTERNET_CACHE 0x0020
BOOL SHGetSpecialFolderPathW(HWND hwnd, LPWSTR path, int csidl, BOOL create);
BOOL SHGetSpecialFolderPathA(HWND hwnd, LPSTR path, int csidl, BOOL create);

// Change notices: the desktops watch their folders themselves, so there is nobody to tell.
#define SHCNE_DELETE 0x00000004L
#define SHCNF_PATHA 0x0001
#define SHCNF_PATHW 0x0005
void SHChangeNotify(LONG eventId, UINT flags, LPCVOID item1, LPCVOID item2);

// Shell links through COM (see Win32Com.h).
// A link saved as "name.lnk" is written as "name.desktop" beside it (the file desktops read);
// loading a ".lnk" name reads that file. Delete it with platform::shell::DeleteLink.
struct IPersistFile : IUnknown {
    virtual HRESULT Save(LPCWSTR path, BOOL remember) = 0;
    virtual HRESULT Load(LPCWSTR path, DWORD mode) = 0;

protected:
    ~IPersistFile() = default;
};

struct IShellLinkW : IUnknown {
    virtual HRESULT SetPath(LPCWSTR path) = 0;
    virtual HRESULT GetPath(LPWSTR path, int count, void* findData, DWORD flags) = 0;
    virtual HRESULT SetArguments(LPCWSTR arguments) = 0;
    virtual HRESULT GetArguments(LPWSTR arguments, int count) = 0;
    virtual HRESULT SetWorkingDirectory(LPCWSTR folder) = 0;
    virtual HRESULT GetWorkingDirectory(LPWSTR folder, int count) = 0;
    virtual HRESULT SetDescription(LPCWSTR description) = 0;
    virtual HRESULT SetIconLocation(LPCWSTR path, int index) = 0;

protected:
    ~IShellLinkW() = default;
};

extern const CLSID CLSID_ShellLink;
extern const IID IID_IShellLinkW;
extern const IID IID_IPersistFile;
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** out);

// The registry, only as far as the uninstall entry needs it: each key is a folder under
// $XDG_CONFIG_HOME/kq-registry/<root>/, its text values in a key file "values" inside it.
struct HKEY__;
typedef HKEY__* HKEY;
typedef HKEY* PHKEY;
#define HKEY_CURRENT_USER ((HKEY)(ULONG_PTR)0x80000001u)
#define HKEY_LOCAL_MACHINE ((HKEY)(ULONG_PTR)0x80000002u)
#define KEY_QUERY_VALUE 0x0001
#define KEY_SET_VALUE 0x0002
#define KEY_READ 0x20019
#define KEY_WRITE 0x20006
#define KEY_ALL_ACCESS 0xF003F
#define REG_SZ 1
#define ERROR_MORE_DATA 234
typedef DWORD REGSAM;
LONG RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD options, REGSAM access, PHKEY result);
LONG RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, REGSAM access, PHKEY result);
LONG RegCreateKeyW(HKEY key, LPCWSTR subKey, PHKEY result);
LONG RegCreateKeyA(HKEY key, LPCSTR subKey, PHKEY result);
// Only REG_SZ: the data is text (wide for W, UTF-8 for A); the size counts its terminating zero.
LONG RegSetValueExW(HKEY key, LPCWSTR name, DWORD reserved, DWORD type, const BYTE* data, DWORD size);
LONG RegSetValueExA(HKEY key, LPCSTR name, DWORD reserved, DWORD type, const BYTE* data, DWORD size);
LONG RegQueryValueExW(HKEY key, LPCWSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD size);
// Fails with ERROR_ACCESS_DENIED while the key has sub-keys, as on Windows. Parent key folders left
// empty are removed with it, up to the registry folder itself.
LONG RegDeleteKeyW(HKEY key, LPCWSTR subKey);
LONG RegDeleteKeyA(HKEY key, LPCSTR subKey);
LONG RegCloseKey(HKEY key);

namespace platform::shell {

// Deletes the link saved under a ".lnk" name (its ".desktop" file), where a program would call
// DeleteFile on the ".lnk" name. False for other names or when there is no such link.
bool DeleteLink(const std::wstring& path);
bool DeleteLink(const std::string& path);  // UTF-8, as the programs' narrow paths are

// The machine's identity as the hardware UUID text "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX"
// (upper case), from /etc/machine-id; empty when none can be read.
std::wstring MachineUuid();
// The hardware address of the first network adapter that has one (loopback and all-zero
// addresses skipped). False when there is none.
bool FirstAdapterMac(BYTE address[6]);

}  // namespace platform::shell
