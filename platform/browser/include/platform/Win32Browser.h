#pragma once
// The browser host: a child window class whose rectangle a WebKitWebView covers. GTK only (the
// view is a real widget in the top-level window's widget layer); use on the GUI thread after
// StartGtk.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Win32WindowTypes.h"

namespace platform::browser {

constexpr const wchar_t* kBrowserClass = L"KQWebBrowserHost";

// Registers kBrowserClass once. False without GTK.
bool RegisterBrowserClass();

// Where the hosts of this process keep what a browser keeps between runs: website data (local
// storage, cookies and the like) below `dataFolder`, the disk cache below `cacheFolder`, both
// folders of the user alone (0700) holding files of the user alone (0600). Call before the first
// host is made; without it the hosts keep nothing on disk.
void SetStorageFolders(const std::string& dataFolder, const std::string& cacheFolder);

enum class LoadState { Started, Committed, Finished, Failed };

struct BrowserEvents {
    // A link or script asked for a new window: its address, and whether a link click asked
    // (false for a script's window.open). The view itself stays as it is. Without a handler the
    // page opens in a plain top-level window of its own, as a browser control does by default.
    std::function<void(const std::wstring& address, bool linkClick)> newWindow;
    std::function<void(LoadState state, const std::wstring& address)> load;
};
void SetBrowserEvents(HWND host, BrowserEvents events);

// From now on the host's pages are neither read from nor written to any cache (an ephemeral
// website data manager). Choose it before the first navigation: it starts a fresh view. False for
// an unknown host window.
bool SetNoCache(HWND host);

using Headers = std::vector<std::pair<std::wstring, std::wstring>>;
// Loads the address with extra request headers. False for an unknown host window.
bool Navigate(HWND host, const std::wstring& address, const Headers& headers = {});
// POSTs the form fields "a=1&b=2" (already URL-encoded) to the address by loading a page whose
// form submits itself.
bool PostForm(HWND host, const std::wstring& address, const std::string& fields);
// The address shown now.
std::wstring CurrentAddress(HWND host);

}  // namespace platform::browser
