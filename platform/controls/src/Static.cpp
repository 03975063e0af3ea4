// STATIC: text aligned by its style; with SS_NOTIFY, clicks reach the parent as STN_CLICKED.

#include "Control.h"

namespace platform::controls {

class Static {
public:
    explicit Static(HWND hwnd) : hwnd_(hwnd) {}

    bool handle(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result)
    {
        if (HandleFont(hwnd_, &font_, msg, wParam, lParam, result)) return true;
        switch (msg) {
        case WM_PAINT: paint(); return true;
        case WM_ERASEBKGND: *result = 1; return true;
        case WM_SETTEXT: InvalidateRect(hwnd_, nullptr, TRUE); return false;
        case WM_NCHITTEST:
            *result = notifies() ? HTCLIENT : HTTRANSPARENT;
            return true;
        case WM_LBUTTONDOWN:
            if (notifies()) Notify(hwnd_, STN_CLICKED);
            return true;
        case WM_LBUTTONDBLCLK:
            if (notifies()) Notify(hwnd_, STN_DBLCLK);
            return true;
        default: return false;
        }
    }

private:
    bool notifies() const { return GetWindowLongW(hwnd_, GWL_STYLE) & SS_NOTIFY; }

    void paint()
    {
        BufferedPaint p(hwnd_);
        HDC dc = p.dc();
        RECT r = p.client();
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        FillRect(dc, &r, ParentBrush(hwnd_, WM_CTLCOLORSTATIC, dc, COLOR_BTNFACE));
        HGDIOBJ old = SelectObject(dc, FontOf(font_));
        SetBkMode(dc, TRANSPARENT);
        DWORD style = GetWindowLongW(hwnd_, GWL_STYLE);
        UINT format = style & SS_CENTER ? DT_CENTER : style & SS_RIGHT ? DT_RIGHT : DT_LEFT;
        format |= style & SS_CENTERIMAGE ? DT_SINGLELINE | DT_VCENTER : DT_WORDBREAK;
        wchar_t text[1024];
        GetWindowTextW(hwnd_, text, 1024);
        DrawTextW(dc, text, -1, &r, format);
        SelectObject(dc, old);
    }

    HWND hwnd_;
    HFONT font_ = nullptr;
};

WNDPROC StaticProc()
{
    return ControlProc<Static>;
}

}  // namespace platform::controls
