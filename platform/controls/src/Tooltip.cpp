// Tooltips: tools are rectangles of their owner's windows with a text each. The owner relays its
// mouse messages; a pointer resting on a tool shows the tip after the initial delay, and while a
// tip is pending or shown a poll of the pointer notices it leaving the tool (the owner no longer
// relays once the pointer is outside its window).

#include <algorithm>
#include <string>
#include <vector>

#include "Control.h"

namespace platform::controls {

namespace {

constexpr UINT_PTR kShowTimer = 1;
constexpr UINT_PTR kPollTimer = 2;
constexpr UINT kPollMs = 100;
constexpr int kBelowPointer = 20;  // the tip starts under the arrow cursor, not beneath the hot spot
constexpr int kPadX = 4;
constexpr int kPadY = 2;

struct Tool {
    HWND hwnd = nullptr;
    UINT_PTR id = 0;
    UINT flags = 0;
    RECT rect{};
    std::wstring text;

    bool is(HWND h, UINT_PTR i) const { return hwnd == h && id == i; }
};

std::wstring textOf(LPCWSTR text) {
    // Resource ids and the text call-back are not kept: the tool shows no text.
    if (!text || text == LPSTR_TEXTCALLBACKW || reinterpret_cast<ULONG_PTR>(text) <= 0xFFFF) return L"";
    return text;
}

}  // namespace

class Tooltip {
public:
    explicit Tooltip(HWND hwnd) : m_hwnd(hwnd) {}

    bool handle(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
        if (HandleFont(m_hwnd, &m_font, msg, wParam, lParam, result)) return true;
        switch (msg) {
        case WM_NCCREATE:
            // Whatever style it was made with, a tip is a pop-up over everything that never takes focus.
            SetWindowLongW(m_hwnd, GWL_STYLE, (GetWindowLongW(m_hwnd, GWL_STYLE) & ~WS_CAPTION) | WS_POPUP);
            SetWindowLongW(m_hwnd, GWL_EXSTYLE,
                           GetWindowLongW(m_hwnd, GWL_EXSTYLE) | WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE);
            return false;
        case WM_PAINT: paint(); return true;
        case WM_ERASEBKGND: *result = 1; return true;
        case WM_NCHITTEST: *result = HTTRANSPARENT; return true;
        case WM_TIMER: timer(wParam); return true;
        case WM_DESTROY:
            KillTimer(m_hwnd, kShowTimer);
            KillTimer(m_hwnd, kPollTimer);
            return false;
        case TTM_ACTIVATE:
            m_active = wParam != 0;
            if (!m_active) reset();
            return true;
        case TTM_ADDTOOLW: *result = add(reinterpret_cast<const TOOLINFOW*>(lParam)); return true;
        case TTM_DELTOOLW: remove(reinterpret_cast<const TOOLINFOW*>(lParam)); return true;
        case TTM_UPDATETIPTEXTW: updateText(reinterpret_cast<const TOOLINFOW*>(lParam)); return true;
        case TTM_GETTOOLCOUNT: *result = static_cast<LRESULT>(m_tools.size()); return true;
        case TTM_RELAYEVENT:
            if (lParam) relay(*reinterpret_cast<const MSG*>(lParam));
            return true;
        default: return false;
        }
    }

private:
    static constexpr int kNone = -1;

    int find(HWND hwnd, UINT_PTR id) const {
        auto it = std::find_if(m_tools.begin(), m_tools.end(), [&](const Tool& t) { return t.is(hwnd, id); });
        return it == m_tools.end() ? kNone : static_cast<int>(it - m_tools.begin());
    }

    // The tool under a point given in client coordinates of `hwnd`.
    int toolAt(HWND hwnd, POINT p) const {
        for (size_t i = 0; i < m_tools.size(); ++i) {
            const Tool& t = m_tools[i];
            if (t.flags & TTF_IDISHWND) {
                if (reinterpret_cast<HWND>(t.id) == hwnd) return static_cast<int>(i);
            } else if (t.hwnd == hwnd && PtInRect(&t.rect, p)) {
                return static_cast<int>(i);
            }
        }
        return kNone;
    }

    // The tool under the pointer as the desktop sees it now.
    int toolUnderPointer() const {
        POINT screen;
        GetCursorPos(&screen);
        HWND under = WindowFromPoint(screen);
        if (!under) return kNone;
        POINT client = screen;
        ScreenToClient(under, &client);
        return toolAt(under, client);
    }

    LRESULT add(const TOOLINFOW* info) {
        if (!info || !IsWindow(info->hwnd)) return FALSE;
        Tool tool{info->hwnd, info->uId, info->uFlags, info->rect, textOf(info->lpszText)};
        if (int i = find(info->hwnd, info->uId); i != kNone) {
            m_tools[i] = tool;
        } else {
            m_tools.push_back(tool);
        }
        return TRUE;
    }

    void remove(const TOOLINFOW* info) {
        int i = info ? find(info->hwnd, info->uId) : kNone;
        if (i == kNone) return;
        reset();
        m_tools.erase(m_tools.begin() + i);
    }

    void updateText(const TOOLINFOW* info) {
        int i = info ? find(info->hwnd, info->uId) : kNone;
        if (i == kNone) return;
        m_tools[i].text = textOf(info->lpszText);
        if (m_shown == i) show();
    }

    // Tips show for the window that is being worked in, unless asked to show always.
    bool mayShow(int tool) const {
        if (!m_active || tool == kNone) return false;
        if (GetWindowLongW(m_hwnd, GWL_STYLE) & TTS_ALWAYSTIP) return true;
        return GetActiveWindow() == GetAncestor(m_tools[tool].hwnd, GA_ROOT);
    }

    void relay(const MSG& m) {
        if (!m_active) return;
        if (m.message == WM_MOUSEMOVE) {
            moved(toolAt(m.hwnd, POINT{GET_X_LPARAM(m.lParam), GET_Y_LPARAM(m.lParam)}));
        } else if (m.message == WM_MOUSELEAVE) {
            reset();
        } else if (IsButtonPress(m.message)) {
            // A click puts the tip away until the pointer has left the tool.
            int tool = m_shown != kNone ? m_shown : m_pending;
            reset();
            m_clicked = tool;
            if (m_clicked != kNone) SetTimer(m_hwnd, kPollTimer, kPollMs, nullptr);
        }
    }

    void moved(int tool) {
        if (tool != m_clicked) m_clicked = kNone;
        if (tool == kNone || tool == m_clicked) {
            if (tool == kNone) reset();
            return;
        }
        if (tool == m_shown || tool == m_pending) return;
        hide();
        m_pending = tool;
        SetTimer(m_hwnd, kShowTimer, GetDoubleClickTime(), nullptr);
        SetTimer(m_hwnd, kPollTimer, kPollMs, nullptr);
    }

    void timer(UINT_PTR id) {
        if (id == kShowTimer) {
            KillTimer(m_hwnd, kShowTimer);
            int tool = m_pending;
            m_pending = kNone;
            if (mayShow(tool) && toolUnderPointer() == tool) {
                m_shown = tool;
                show();
            }
            if (m_shown == kNone) reset();
            return;
        }
        if (id != kPollTimer) return;
        int under = toolUnderPointer();
        int watched = m_shown != kNone ? m_shown : m_pending != kNone ? m_pending : m_clicked;
        if (under != watched || (watched != m_clicked && !mayShow(watched))) reset();
    }

    void hide() {
        if (m_shown == kNone && !IsWindowVisible(m_hwnd)) return;
        m_shown = kNone;
        ShowWindow(m_hwnd, SW_HIDE);
    }

    void reset() {
        KillTimer(m_hwnd, kShowTimer);
        KillTimer(m_hwnd, kPollTimer);
        m_pending = kNone;
        m_clicked = kNone;
        hide();
    }

    SIZE textSize(const std::wstring& text) const {
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, FontOf(m_font));
        RECT r{0, 0, 0, 0};
        DrawTextW(dc, text.c_str(), -1, &r, DT_CALCRECT | DT_SINGLELINE | format());
        SelectObject(dc, old);
        DeleteDC(dc);
        return SIZE{r.right, std::max<LONG>(r.bottom, FontHeight(m_font))};
    }

    UINT format() const { return GetWindowLongW(m_hwnd, GWL_STYLE) & TTS_NOPREFIX ? DT_NOPREFIX : 0; }

    // Sized to the text, under the pointer, kept on the pointer's monitor.
    void show() {
        SIZE text = textSize(m_tools[m_shown].text);
        int width = text.cx + 2 * kPadX + 2;
        int height = text.cy + 2 * kPadY + 2;
        POINT pointer;
        GetCursorPos(&pointer);
        RECT work = WorkAreaAt(pointer);
        int x = std::clamp<int>(pointer.x, work.left, std::max<int>(work.left, work.right - width));
        int y = pointer.y + kBelowPointer;
        if (y + height > work.bottom) y = pointer.y - height;
        SetWindowPos(m_hwnd, HWND_TOPMOST, x, y, width, height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
        InvalidateRect(m_hwnd, nullptr, TRUE);
    }

    void paint() {
        BufferedPaint p(m_hwnd);
        HDC dc = p.dc();
        RECT r = p.client();
        FillRect(dc, &r, GetSysColorBrush(COLOR_INFOBK));
        FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
        if (m_shown == kNone) return;
        HGDIOBJ old = SelectObject(dc, FontOf(m_font));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
        RECT text{r.left + 1 + kPadX, r.top + 1, r.right - 1, r.bottom - 1};
        DrawTextW(dc, m_tools[m_shown].text.c_str(), -1, &text, DT_SINGLELINE | DT_VCENTER | format());
        SelectObject(dc, old);
    }

    HWND m_hwnd;
    HFONT m_font = nullptr;
    std::vector<Tool> m_tools;
    bool m_active = true;
    int m_pending = kNone;  // waiting out the initial delay
    int m_shown = kNone;
    int m_clicked = kNone;  // clicked on: no tip until the pointer leaves it
};

WNDPROC TooltipProc() { return ControlProc<Tooltip>; }

}  // namespace platform::controls
