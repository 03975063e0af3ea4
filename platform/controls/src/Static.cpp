// STATIC: text aligned by its style; with SS_NOTIFY, clicks reach the parent as STN_CLICKED.

#include "Control.h"

namespace platform::controls {

// Draws a text label and, with SS_NOTIFY, reports clicks through Notify. The text and style are
// not cached: each paint and mouse message reads what it needs from the window, so a changed style
// counts from the next message on.
class Static {
public:
    explicit Static(HWND hwnd) : m_hwnd(hwnd) {}

    bool handle(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
        if (HandleFont(m_hwnd, &m_font, msg, wParam, lParam, result)) return true;
        switch (msg) {
        case WM_PAINT: paint(); return true;
        case WM_ERASEBKGND: *result = 1; return true;
        // Only marks the window for repainting; returning false leaves the message unhandled here,
        // and the later paint fetches the text with GetWindowTextW.
        case WM_SETTEXT: InvalidateRect(m_hwnd, nullptr, TRUE); return false;
        // Without SS_NOTIFY the label is transparent to the mouse, so the hit test goes on to the
        // window beneath.
        case WM_NCHITTEST: *result = notifies() ? HTCLIENT : HTTRANSPARENT; return true;
        case WM_LBUTTONDOWN:
            if (notifies()) Notify(m_hwnd, STN_CLICKED);
            return true;
        case WM_LBUTTONDBLCLK:
            if (notifies()) Notify(m_hwnd, STN_DBLCLK);
            return true;
        default: return false;
        }
    }

private:
    bool notifies() const { return GetWindowLongW(m_hwnd, GWL_STYLE) & SS_NOTIFY; }

    void paint() {
        BufferedPaint p(m_hwnd);
        HDC dc = p.dc();
        RECT r = p.client();
        // Set before ParentBrush receives the DC, so that a text colour chosen during that call is
        // not overwritten.
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        FillRect(dc, &r, ParentBrush(m_hwnd, WM_CTLCOLORSTATIC, dc, COLOR_BTNFACE));
        HGDIOBJ old = SelectObject(dc, FontOf(m_font));
        SetBkMode(dc, TRANSPARENT);
        DWORD style = GetWindowLongW(m_hwnd, GWL_STYLE);
        UINT format = style & SS_CENTER ? DT_CENTER : style & SS_RIGHT ? DT_RIGHT : DT_LEFT;
        // DT_VCENTER works only together with DT_SINGLELINE, so a vertically centred label does
        // not wrap.
        format |= style & SS_CENTERIMAGE ? DT_SINGLELINE | DT_VCENTER : DT_WORDBREAK;
        wchar_t text[1024];
        GetWindowTextW(m_hwnd, text, 1024);
        DrawTextW(dc, text, -1, &r, format);
        SelectObject(dc, old);
    }

    HWND m_hwnd;
    HFONT m_font = nullptr;
};

WNDPROC StaticProc() { return ControlProc<Static>; }

}  // namespace platform::controls
