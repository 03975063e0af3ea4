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

std::wstring textOf(LPCWSTR text)
{
    // Resource ids and the text call-back are not kept: the tool shows no text.
    if (!text || text == LPSTR_TEXTCALLBACKW || reinterpret_cast<ULONG_PTR>(text) <= 0xFFFF) return L"";
    return text;
}

}  // namespace

class Tooltip {
public:
    explicit Tooltip(HWND hwnd) : hwnd_(hwnd) {}

    bool handle(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result)
    {
        if (HandleFont(hwnd_, &font_, msg, wParam, lParam, result)) return true;
        switch (msg) {
        case WM_NCCREATE:
            // Whatever style it was made with, a tip is a pop-up over everything that never takes focus.
            SetWindowLongW(hwnd_, GWL_STYLE, (GetWindowLongW(hwnd_, GWL_STYLE) & ~WS_CAPTION) | WS_POPUP);
            SetWindowLongW(hwnd_, GWL_EXSTYLE, GetWindowLongW(hwnd_, GWL_EXSTYLE) | WS_EX_TOOLWINDOW | WS_EX_TOPMOST);
            return false;
        case WM_PAINT: paint(); return true;
        case WM_ERASEBKGND: *result = 1; return true;
        case WM_NCHITTEST: *result = HTTRANSPARENT; return true;
        case WM_TIMER: timer(wParam); return true;
        case WM_DESTROY:
            KillTimer(hwnd_, kShowTimer);
            KillTimer(hwnd_, kPollTimer);
            return false;
        case TTM_ACTIVATE:
            active_ = wParam != 0;
            if (!active_) reset();
            return true;
        case TTM_ADDTOOLW: *result = add(reinterpret_cast<const TOOLINFOW*>(lParam)); return true;
        case TTM_DELTOOLW: remove(reinterpret_cast<const TOOLINFOW*>(lParam)); return true;
        case TTM_UPDATETIPTEXTW: updateText(reinterpret_cast<const TOOLINFOW*>(lParam)); return true;
        case TTM_GETTOOLCOUNT: *result = static_cast<LRESULT>(tools_.size()); return true;
        case TTM_RELAYEVENT:
            if (lParam) relay(*reinterpret_cast<const MSG*>(lParam));
            return true;
        default: return false;
        }
    }

private:
    static constexpr int kNone = -1;

    int find(HWND hwnd, UINT_PTR id) const
    {
        auto it = std::find_if(tools_.begin(), tools_.end(), [&](const Tool& t) { return t.is(hwnd, id); });
        return it == tools_.end() ? kNone : static_cast<int>(it - tools_.begin());
    }

    // The tool under a point given in client coordinates of `hwnd`.
    int toolAt(HWND hwnd, POINT p) const
    {
        for (size_t i = 0; i < tools_.size(); ++i) {
            const Tool& t = tools_[i];
            if (t.flags & TTF_IDISHWND) {
                if (reinterpret_cast<HWND>(t.id) == hwnd) return static_cast<int>(i);
            } else if (t.hwnd == hwnd && PtInRect(&t.rect, p)) {
                return static_cast<int>(i);
            }
        }
        return kNone;
    }

    // The tool under the pointer as the desktop sees it now.
    int toolUnderPointer() const
    {
        POINT screen;
        GetCursorPos(&screen);
        HWND under = WindowFromPoint(screen);
        if (!under) return kNone;
        POINT client = screen;
        ScreenToClient(under, &client);
        return toolAt(under, client);
    }

    LRESULT add(const TOOLINFOW* info)
    {
        if (!info || !IsWindow(info->hwnd)) return FALSE;
        Tool tool{info->hwnd, info->uId, info->uFlags, info->rect, textOf(info->lpszText)};
        if (int i = find(info->hwnd, info->uId); i != kNone) {
            tools_[i] = tool;
        } else {
            tools_.push_back(tool);
        }
        return TRUE;
    }

    void remove(const TOOLINFOW* info)
    {
        int i = info ? find(info->hwnd, info->uId) : kNone;
        if (i == kNone) return;
        reset();
        tools_.erase(tools_.begin() + i);
    }

    void updateText(const TOOLINFOW* info)
    {
        int i = info ? find(info->hwnd, info->uId) : kNone;
        if (i == kNone) return;
        tools_[i].text = textOf(info->lpszText);
        if (shown_ == i) show();
    }

    // Tips show for the window that is being worked in, unless asked to show always.
    bool mayShow(int tool) const
    {
        if (!active_ || tool == kNone) return false;
        if (GetWindowLongW(hwnd_, GWL_STYLE) & TTS_ALWAYSTIP) return true;
        return GetActiveWindow() == GetAncestor(tools_[tool].hwnd, GA_ROOT);
    }

    void relay(const MSG& m)
    {
        if (!active_) return;
        if (m.message == WM_MOUSEMOVE) {
            moved(toolAt(m.hwnd, POINT{GET_X_LPARAM(m.lParam), GET_Y_LPARAM(m.lParam)}));
        } else if (m.message == WM_MOUSELEAVE) {
            reset();
        } else if (IsButtonPress(m.message)) {
            // A click puts the tip away until the pointer has left the tool.
            int tool = shown_ != kNone ? shown_ : pending_;
            reset();
            clicked_ = tool;
            if (clicked_ != kNone) SetTimer(hwnd_, kPollTimer, kPollMs, nullptr);
        }
    }

    void moved(int tool)
    {
        if (tool != clicked_) clicked_ = kNone;
        if (tool == kNone || tool == clicked_) {
            if (tool == kNone) reset();
            return;
        }
        if (tool == shown_ || tool == pending_) return;
        hide();
        pending_ = tool;
        SetTimer(hwnd_, kShowTimer, GetDoubleClickTime(), nullptr);
        SetTimer(hwnd_, kPollTimer, kPollMs, nullptr);
    }

    void timer(UINT_PTR id)
    {
        if (id == kShowTimer) {
            KillTimer(hwnd_, kShowTimer);
            int tool = pending_;
            pending_ = kNone;
            if (mayShow(tool) && toolUnderPointer() == tool) {
                shown_ = tool;
                show();
            }
            if (shown_ == kNone) reset();
            return;
        }
        if (id != kPollTimer) return;
        int under = toolUnderPointer();
        int watched = shown_ != kNone ? shown_ : pending_ != kNone ? pending_ : clicked_;
        if (under != watched || (watched != clicked_ && !mayShow(watched))) reset();
    }

    void hide()
    {
        if (shown_ == kNone && !IsWindowVisible(hwnd_)) return;
        shown_ = kNone;
        ShowWindow(hwnd_, SW_HIDE);
    }

    void reset()
    {
        KillTimer(hwnd_, kShowTimer);
        KillTimer(hwnd_, kPollTimer);
        pending_ = kNone;
        clicked_ = kNone;
        hide();
    }

    SIZE textSize(const std::wstring& text) const
    {
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, FontOf(font_));
        RECT r{0, 0, 0, 0};
        DrawTextW(dc, text.c_str(), -1, &r, DT_CALCRECT | DT_SINGLELINE | format());
        SelectObject(dc, old);
        DeleteDC(dc);
        return SIZE{r.right, std::max<LONG>(r.bottom, FontHeight(font_))};
    }

    UINT format() const { return GetWindowLongW(hwnd_, GWL_STYLE) & TTS_NOPREFIX ? DT_NOPREFIX : 0; }

    // Sized to the text, under the pointer, kept on the pointer's monitor.
    void show()
    {
        SIZE text = textSize(tools_[shown_].text);
        int width = text.cx + 2 * kPadX + 2;
        int height = text.cy + 2 * kPadY + 2;
        POINT pointer;
        GetCursorPos(&pointer);
        RECT work = WorkAreaAt(pointer);
        int x = std::clamp<int>(pointer.x, work.left, std::max<int>(work.left, work.right - width));
        int y = pointer.y + kBelowPointer;
        if (y + height > work.bottom) y = pointer.y - height;
        SetWindowPos(hwnd_, HWND_TOPMOST, x, y, width, height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
        InvalidateRect(hwnd_, nullptr, TRUE);
    }

    void paint()
    {
        BufferedPaint p(hwnd_);
        HDC dc = p.dc();
        RECT r = p.client();
        FillRect(dc, &r, GetSysColorBrush(COLOR_INFOBK));
        FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
        if (shown_ == kNone) return;
        HGDIOBJ old = SelectObject(dc, FontOf(font_));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
        RECT text{r.left + 1 + kPadX, r.top + 1, r.right - 1, r.bottom - 1};
        DrawTextW(dc, tools_[shown_].text.c_str(), -1, &text, DT_SINGLELINE | DT_VCENTER | format());
        SelectObject(dc, old);
    }

    HWND hwnd_;
    HFONT font_ = nullptr;
    std::vector<Tool> tools_;
    bool active_ = true;
    int pending_ = kNone;  // waiting out the initial delay
    int shown_ = kNone;
    int clicked_ = kNone;  // clicked on: no tip until the pointer leaves it
};

WNDPROC TooltipProc()
{
    return ControlProc<Tooltip>;
}

}  // namespace platform::controls
