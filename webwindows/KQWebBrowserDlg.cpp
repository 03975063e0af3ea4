/*
 * Sets the window up while WM_INITDIALOG is handled: size and position first, then the skin, the
 * close button, the browser host and the page load. The order counts, because the client rectangle
 * is measured after the resize and the button is given the skin's memory DC. WM_CLOSE, WM_DESTROY
 * and the close button's command each call ExitProcess, so no clean-up follows them.
 */
#include "KQWebBrowserDlg.h"

#include <mutex>

#include "WebAddress.h"
#include "platform/Win32Browser.h"
#include "platform/Win32Kernel.h"

namespace {

constexpr const wchar_t* kFormContentType = L"application/x-www-form-urlencoded";

// A popup with a thin border and no controls, 316 x 183 dialog units of "MS Shell Dlg" 8.
const DialogTemplate kWebDialog{nullptr, WS_POPUP | WS_BORDER | DS_SETFONT, 0, 0, 0, 474, 297, L"MS Shell Dlg", -11,
                                {}};

}  // namespace

void RegisterWebDialogTemplate() {
    static std::once_flag once;
    // Each constructor calls this, so the flag keeps a second dialog from registering the template
    // again.
    std::call_once(once, [] { platform::controls::RegisterDialogTemplate(KQWebBrowserDlg::IDD, &kWebDialog); });
}

// `look` is kept by reference and must outlive the dialog, while the page request is moved in and
// owned. The template is registered here so that it exists before Create asks for it.
KQWebBrowserDlg::KQWebBrowserDlg(const WebWindowLook& look, WebPageRequest page)
    : m_look(look), m_page(std::move(page)) {
    RegisterWebDialogTemplate();
    platform::browser::RegisterBrowserClass();
}

LRESULT KQWebBrowserDlg::OnInitDialog(UINT, WPARAM, LPARAM, BOOL&) {
    SetWindowText(m_look.caption);
    SetWindowPos(nullptr, 0, 0, m_look.width, m_look.height, SWP_NOMOVE | SWP_NOZORDER);
    CentreOnWorkArea();

    m_skin.SetBkColor(m_look.background);
    m_skin.SetCaptionHeight(kCaptionHeight);
    m_skin.SetTitleImageFile(m_look.titleImage);
    m_skin.SubclassWindow(m_hWnd);

    RECT client{};
    GetClientRect(&client);
    CreateCloseButton(client);

    const RECT rect = HostRect(client);
    m_host = CreateWindowExW(0, platform::browser::kBrowserClass, nullptr, WS_CHILD | WS_VISIBLE, rect.left, rect.top,
                             rect.right - rect.left, rect.bottom - rect.top, m_hWnd,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(kHostId)), nullptr, nullptr);
    // Without a host the dialog still opens, with its skin and close button but no page.
    if (m_host) {
        Load();
        ::MoveWindow(m_host, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);
    }
    return TRUE;
}

void KQWebBrowserDlg::CentreOnWorkArea() {
    RECT window{};
    GetWindowRect(&window);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& work = monitor.rcWork;
    // Half of the space left over goes on each side: a 500 x 658 window in a 1920 x 1040 work area
    // at 0,0 lands at 710,191.
    SetWindowPos(nullptr, work.left + (work.right - work.left - (window.right - window.left)) / 2,
                 work.top + (work.bottom - work.top - (window.bottom - window.top)) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER);
}

void KQWebBrowserDlg::CreateCloseButton(const RECT& client) {
    m_close.Create(m_hWnd, 0, kCloseId);
    m_close.SetImageFiles(m_look.closeNormal, m_look.closeHover, m_look.closePressed, m_look.closeNormal);
    m_close.SetButtonType(KQSkinButton::kPush);
    m_close.SetParentBackground(1, m_skin.GetMemDC());
    m_close.SetCursor(IDC_HAND);
    m_close.MoveWindow(client.right - m_look.closeFromRight, client.top + m_look.closeTop, m_look.closeWidth,
                       m_look.closeHeight);
}

// The host starts one pixel in and overhangs the client area by one pixel at the right and bottom:
// a 500 x 658 client gives left 1, top 40, right 501, bottom 659.
RECT KQWebBrowserDlg::HostRect(const RECT& client) const {
    return RECT{client.left + 1, client.top + kCaptionHeight, client.left + 1 + (client.right - client.left),
                client.top + kCaptionHeight + (client.bottom - client.top) - (kCaptionHeight - 1)};
}

// Only http(s) pages are loaded: the address comes from a server or a configuration file. No page
// is read from or written to the cache.
void KQWebBrowserDlg::Load() {
    // A refused or empty address, such as a failed exchange returns, leaves the host without a
    // page.
    if (!IsWebAddress(m_page.address)) return;
    platform::browser::SetNoCache(m_host);
    if (m_page.post) {
        platform::browser::PostForm(m_host, m_page.address, m_page.form);
    } else {
        platform::browser::Navigate(m_host, m_page.address, {{L"Content-Type", kFormContentType}});
    }
}

LRESULT KQWebBrowserDlg::OnEnd(UINT, WPARAM, LPARAM, BOOL&) { ExitProcess(0); }

LRESULT KQWebBrowserDlg::OnCommand(UINT, WPARAM wParam, LPARAM, BOOL& handled) {
    // Other commands are marked unhandled and go on to default processing.
    if (LOWORD(wParam) == kCloseId) ExitProcess(0);
    handled = FALSE;
    return 0;
}
