// The browser host, for the handler fuzz target: without a display no page can be shown, so no
// host class is registered and every page stays empty, as the headless hall's pages do.
#include "platform/Win32Browser.h"

namespace platform::browser {

bool RegisterBrowserClass() { return false; }
void SetBrowserEvents(HWND, BrowserEvents) {}
bool SetNoCache(HWND) { return false; }
bool Navigate(HWND, const std::wstring&, const Headers&) { return false; }

}  // namespace platform::browser
