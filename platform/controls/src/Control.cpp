/*
 * Gives the control window procedures their shared services: clipboard text, notifications to the
 * parent, font handling, background brushes and off-screen painting. Clipboard calls run on the
 * window backend's thread first and fall back on a string guarded by a mutex. A painting control
 * builds a BufferedPaint and draws into its memory DC; the pixels reach the window when that
 * object is destroyed.
 */
#include "Control.h"

#include <algorithm>
#include <mutex>

#include "platform/Win32WindowBackend.h"

namespace platform::controls {

namespace {
std::mutex g_clipboardMutex;
std::wstring g_clipboard;
}  // namespace

// The display's clipboard when there is one (on its own thread), else the process's own.
void SetClipboardText(const std::wstring& text) {
    bool shared = false;
    if (window::WindowBackend* backend = window::GetWindowBackend()) {
        // The lambda writes to a local by reference and the result is read straight after, so
        // CallOnThread has to finish the call before it returns.
        window::CallOnThread(backend->threadId(), [&] { shared = backend->setClipboardText(text); });
    }
    if (shared) return;
    std::lock_guard<std::mutex> lock(g_clipboardMutex);
    g_clipboard = text;
}

std::wstring ClipboardText() {
    std::wstring text;
    bool shared = false;
    if (window::WindowBackend* backend = window::GetWindowBackend()) {
        window::CallOnThread(backend->threadId(), [&] { shared = backend->clipboardText(&text); });
    }
    if (shared) return text;
    std::lock_guard<std::mutex> lock(g_clipboardMutex);
    return g_clipboard;
}

void Notify(HWND control, WORD code) {
    HWND parent = GetParent(control);
    if (!parent) return;
    // The parent has handled the message when this returns. Code 0x0300 from control 5 travels as
    // wParam 0x03000005.
    SendMessageW(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), code), reinterpret_cast<LPARAM>(control));
}

RECT WorkAreaAt(POINT point) {
    MONITORINFO info{sizeof(MONITORINFO), {}, {}, 0};
    GetMonitorInfoW(MonitorFromPoint(point, MONITOR_DEFAULTTONEAREST), &info);
    return info.rcWork;
}

bool IsButtonPress(UINT message) {
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK: return true;
    default: return false;
    }
}

// Stores the handle without taking ownership, so the font must outlive its use by the control.
bool HandleFont(HWND control, HFONT* font, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (msg == WM_SETFONT) {
        *font = reinterpret_cast<HFONT>(wParam);
        if (LOWORD(lParam)) InvalidateRect(control, nullptr, TRUE);
        return true;
    }
    if (msg == WM_GETFONT) {
        *result = reinterpret_cast<LRESULT>(*font);
        return true;
    }
    return false;
}

HFONT FontOf(HFONT font) { return font ? font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }

int FontHeight(HFONT font) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, FontOf(font));
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    // A font must be selected out before its DC is deleted.
    SelectObject(dc, old);
    DeleteDC(dc);
    return tm.tmHeight;
}

HBRUSH ParentBrush(HWND control, UINT message, HDC dc, int fallbackColour) {
    HWND parent = GetParent(control);
    LRESULT answer =
        parent ? SendMessageW(parent, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control)) : 0;
    return answer ? reinterpret_cast<HBRUSH>(answer) : GetSysColorBrush(fallbackColour);
}

BufferedPaint::BufferedPaint(HWND hwnd) : m_hwnd(hwnd), m_window(BeginPaint(hwnd, &m_paint)) {
    GetClientRect(hwnd, &m_client);
    m_memory = CreateCompatibleDC(m_window);
    // An empty client area still gets a 1 by 1 bitmap.
    m_bitmap = CreateCompatibleBitmap(m_window, std::max<LONG>(1, m_client.right), std::max<LONG>(1, m_client.bottom));
    m_previous = SelectObject(m_memory, m_bitmap);
}

BufferedPaint::~BufferedPaint() {
    // The copy comes first, while the bitmap is still selected and the window DC is still valid;
    // EndPaint releases that DC.
    BitBlt(m_window, 0, 0, m_client.right, m_client.bottom, m_memory, 0, 0, SRCCOPY);
    SelectObject(m_memory, m_previous);
    DeleteObject(m_bitmap);
    DeleteDC(m_memory);
    EndPaint(m_hwnd, &m_paint);
}

}  // namespace platform::controls
