#include "KQHallWebPage.h"

#include "HallConfigFiles.h"
#include "HallPanelHost.h"
#include "HallPopUp.h"

#include "platform/Win32Browser.h"

HWND CreateHallBrowser(HWND parent, const RECT& rect, const std::wstring& address, HallPanelHost& host,
                       bool keepOffDisk) {
    const HWND browser = ::CreateWindowExW(0, platform::browser::kBrowserClass, L"", WS_CHILD | WS_VISIBLE, rect.left,
                                           rect.top, rect.right - rect.left, rect.bottom - rect.top, parent,
                                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(kBrowserHostId)), nullptr,
                                           nullptr);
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
    : state_(state), host_(host), address_(address), colour_(colour) {
    platform::browser::RegisterBrowserClass();
}

LRESULT KQHallWebPage::OnInitDialog(UINT, WPARAM, LPARAM, BOOL&) {
    skin_.SetBkColor(colour_);
    skin_.SubclassWindow(m_hWnd);
    RECT client{};
    GetClientRect(&client);
    browser_ = CreateHallBrowser(m_hWnd, client, WideWebAddress(state_, address_), host_);
    if (browser_ != nullptr) {
        ::MoveWindow(browser_, 1, 0, client.right, client.bottom, TRUE);
    }
    initialised_ = 1;
    return 1;
}

LRESULT KQHallWebPage::OnClose(UINT, WPARAM, LPARAM, BOOL&) {
    DestroyWindow();
    return 0;
}

LRESULT KQHallWebPage::OnSize(UINT, WPARAM type, LPARAM lParam, BOOL& handled) {
    handled = FALSE;  // the skin sizes its back buffer too
    if (initialised_ && type != SIZE_MINIMIZED && browser_ != nullptr) {
        ::MoveWindow(browser_, 1, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
    }
    return 0;
}

// ---- the modal page window ----

KQHallSignIn::KQHallSignIn(HallPanelHost& host) : host_(host) { platform::browser::RegisterBrowserClass(); }

void KQHallSignIn::SetPage(int width, int height, const std::wstring& address, const std::wstring& title) {
    width_ = width;
    height_ = height;
    address_ = address;
    title_ = title;
}

LRESULT KQHallSignIn::OnInitDialog(UINT, WPARAM, LPARAM, BOOL&) {
    RECT window{};
    GetWindowRect(&window);
    PlaceAsPopUp(m_hWnd, window.right - window.left, window.bottom - window.top);
    SetWindowText(title_.c_str());
    RECT client{};
    GetClientRect(&client);
    // The notice page's address carries the password digest.
    browser_ = CreateHallBrowser(m_hWnd, client, address_, host_, true);
    POINT origin{0, 0};
    ClientToScreen(&origin);
    MoveWindow(origin.x - 160, origin.y - 200, width_, height_ + 10, TRUE);
    if (browser_ != nullptr) {
        ::MoveWindow(browser_, 0, 0, width_, height_, TRUE);
    }
    host_.RegisterBossKeyWindow(m_hWnd);
    return 1;
}

LRESULT KQHallSignIn::OnClose(UINT, WPARAM, LPARAM, BOOL&) {
    host_.UnregisterBossKeyWindow(m_hWnd);
    EndDialog(1);
    return 0;
}
