#include "KQHallWebPage.h"

#include "HallConfigFiles.h"
#include "HallPanelHost.h"
#include "HallPopUp.h"

#include "platform/Win32Browser.h"

HWND CreateHallBrowser(HWND parent, const RECT& rect, const std::wstring& address, HallPanelHost& host,
                       bool keepOffDisk) {
    const HWND browser =
        ::CreateWindowExW(0, platform::browser::kBrowserClass, L"", WS_CHILD | WS_VISIBLE, rect.left, rect.top,
                          rect.right - rect.left, rect.bottom - rect.top, parent,
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(kBrowserHostId)), nullptr, nullptr);
    if (browser == nullptr) {
        return nullptr;
    }
    platform::browser::BrowserEvents events;
    // Every request is cancelled; a link's address alone is handed to the user's browser.
    events.newWindow = [&host](const std::wstring& target, bool linkClick) {
        if (linkClick) {
            host.OpenPage(target);
        }
    };
    if (keepOffDisk) {
        platform::browser::SetNoCache(browser);
    }
    platform::browser::SetBrowserEvents(browser, std::move(events));
    platform::browser::Navigate(browser, address);
    return browser;
}

// ---- child pages ----

KQHallWebPage::KQHallWebPage(HallGlobalState& state, HallPanelHost& host, int address, COLORREF colour)
    : m_state(state), m_host(host), m_address(address), m_colour(colour) {
    platform::browser::RegisterBrowserClass();
}

LRESULT KQHallWebPage::OnInitDialog(UINT, WPARAM, LPARAM, BOOL&) {
    m_skin.SetBkColor(m_colour);
    m_skin.SubclassWindow(m_hWnd);
    RECT client{};
    GetClientRect(&client);
    m_browser = CreateHallBrowser(m_hWnd, client, WideWebAddress(m_state, m_address), m_host);
    if (m_browser != nullptr) {
        ::MoveWindow(m_browser, 1, 0, client.right, client.bottom, TRUE);
    }
    m_initialised = 1;
    return 1;
}

LRESULT KQHallWebPage::OnClose(UINT, WPARAM, LPARAM, BOOL&) {
    DestroyWindow();
    return 0;
}

LRESULT KQHallWebPage::OnSize(UINT, WPARAM type, LPARAM lParam, BOOL& handled) {
    handled = FALSE;  // the skin sizes its back buffer too
    if (m_initialised && type != SIZE_MINIMIZED && m_browser != nullptr) {
        ::MoveWindow(m_browser, 1, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
    }
    return 0;
}

// ---- the modal page window ----

KQHallSignIn::KQHallSignIn(HallPanelHost& host) : m_host(host) { platform::browser::RegisterBrowserClass(); }

void KQHallSignIn::SetPage(int width, int height, const std::wstring& address, const std::wstring& title) {
    m_width = width;
    m_height = height;
    m_address = address;
    m_title = title;
}

LRESULT KQHallSignIn::OnInitDialog(UINT, WPARAM, LPARAM, BOOL&) {
    RECT window{};
    GetWindowRect(&window);
    PlaceAsPopUp(m_hWnd, window.right - window.left, window.bottom - window.top);
    SetWindowText(m_title.c_str());
    RECT client{};
    GetClientRect(&client);
    // The notice page's address carries the password digest.
    m_browser = CreateHallBrowser(m_hWnd, client, m_address, m_host, true);
    POINT origin{0, 0};
    ClientToScreen(&origin);
    // Inside the work area, as every pop-up of the hall: moved up and left from its centred place, a
    // low hall would put its bottom under a taskbar.
    const RECT place = KeepInWorkArea(
        RECT{origin.x - 160, origin.y - 200, origin.x - 160 + m_width, origin.y - 200 + m_height + 10}, m_hWnd);
    MoveWindow(place.left, place.top, m_width, m_height + 10, TRUE);
    if (m_browser != nullptr) {
        ::MoveWindow(m_browser, 0, 0, m_width, m_height, TRUE);
    }
    m_host.RegisterBossKeyWindow(m_hWnd);
    return 1;
}

LRESULT KQHallSignIn::OnClose(UINT, WPARAM, LPARAM, BOOL&) {
    m_host.UnregisterBossKeyWindow(m_hWnd);
    EndDialog(1);
    return 0;
}

// Escape closes the page as its close button does: without a window manager's frame it is the
// only way out.
LRESULT KQHallSignIn::OnCommand(UINT, WPARAM wParam, LPARAM, BOOL& handled) {
    if (LOWORD(wParam) == IDCANCEL) {
        return OnClose(WM_CLOSE, 0, 0, handled);
    }
    handled = FALSE;
    return 0;
}
