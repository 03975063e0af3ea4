#pragma once
// The shell's folder browser (target platform_shell_gtk). With the GTK layer running it is a GTK
// folder chooser, modal to the owner's window and run on the GUI thread while the caller waits;
// cancelling gives null. Headless it asks the chooser set with SetFolderChooser (tests answer
// through it), and without one it gives null as a cancel would. Flags, the root and the callback
// are not used.

#include <functional>
#include <string>

#include "platform/Win32Com.h"
#include "platform/Win32WindowTypes.h"

// An id list here is the folder's path, allocated with CoTaskMemAlloc.
typedef struct _ITEMIDLIST ITEMIDLIST;
typedef ITEMIDLIST* LPITEMIDLIST;
typedef const ITEMIDLIST* LPCITEMIDLIST;
typedef LPITEMIDLIST PIDLIST_ABSOLUTE;
typedef LPCITEMIDLIST PCIDLIST_ABSOLUTE;

typedef int(CALLBACK* BFFCALLBACK)(HWND hwnd, UINT message, LPARAM lParam, LPARAM data);

typedef struct _browseinfoW {
    HWND hwndOwner;
    PCIDLIST_ABSOLUTE pidlRoot;
    LPWSTR pszDisplayName;  // MAX_PATH characters: receives the chosen folder's name
    LPCWSTR lpszTitle;
    UINT ulFlags;
    BFFCALLBACK lpfn;
    LPARAM lParam;
    int iImage;
} BROWSEINFOW, *LPBROWSEINFOW;

// Free the result with CoTaskMemFree.
PIDLIST_ABSOLUTE SHBrowseForFolderW(LPBROWSEINFOW info);
// The folder's path, up to MAX_PATH characters with the terminating zero; FALSE when longer.
BOOL SHGetPathFromIDListW(PCIDLIST_ABSOLUTE list, LPWSTR path);

namespace platform::shell {

// Answers the folder browser in place of the user: true with the chosen folder, false to cancel.
// An empty function removes it.
using FolderChooser = std::function<bool(HWND owner, const std::wstring& title, std::wstring* folder)>;
void SetFolderChooser(FolderChooser chooser);

}  // namespace platform::shell
