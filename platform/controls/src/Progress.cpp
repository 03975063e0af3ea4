// The progress bar: a range, a position and a step; the filled part drawn in the bar colour.

#include <algorithm>

#include "Control.h"

namespace platform::controls {

class Progress {
public:
    explicit Progress(HWND hwnd) : hwnd_(hwnd) {}

    bool handle(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result)
    {
        switch (msg) {
        case WM_PAINT: paint(); return true;
        case WM_ERASEBKGND: *result = 1; return true;
        case PBM_SETRANGE:
            *result = MAKELONG(low_, high_);
            setRange(LOWORD(lParam), HIWORD(lParam));
            return true;
        case PBM_SETRANGE32:
            *result = MAKELONG(low_, high_);
            setRange(static_cast<int>(wParam), static_cast<int>(lParam));
            return true;
        case PBM_GETRANGE: *result = wParam ? low_ : high_; return true;
        case PBM_SETPOS: *result = setPos(static_cast<int>(wParam)); return true;
        case PBM_DELTAPOS: *result = setPos(pos_ + static_cast<int>(wParam)); return true;
        case PBM_STEPIT: *result = setPos(pos_ + step_ > high_ ? low_ + (pos_ + step_ - high_) : pos_ + step_); return true;
        case PBM_SETSTEP:
            *result = step_;
            step_ = static_cast<int>(wParam);
            return true;
        case PBM_GETPOS: *result = pos_; return true;
        case PBM_SETBARCOLOR:
            *result = static_cast<LRESULT>(bar_);
            bar_ = static_cast<COLORREF>(lParam);
            InvalidateRect(hwnd_, nullptr, TRUE);
            return true;
        default: return false;
        }
    }

private:
    void setRange(int low, int high)
    {
        low_ = low;
        high_ = std::max(low, high);
        pos_ = std::clamp(pos_, low_, high_);
        InvalidateRect(hwnd_, nullptr, TRUE);
    }

    // The previous position.
    int setPos(int pos)
    {
        int previous = pos_;
        pos_ = std::clamp(pos, low_, high_);
        if (pos_ != previous) InvalidateRect(hwnd_, nullptr, TRUE);
        return previous;
    }

    void paint()
    {
        BufferedPaint p(hwnd_);
        RECT r = p.client();
        FillRect(p.dc(), &r, GetSysColorBrush(COLOR_BTNFACE));
        FrameRect(p.dc(), &r, GetSysColorBrush(COLOR_BTNSHADOW));
        int span = high_ - low_;
        RECT done{r.left + 1, r.top + 1, r.left + 1, r.bottom - 1};
        if (span > 0) done.right += static_cast<int>(static_cast<long long>(r.right - r.left - 2) * (pos_ - low_) / span);
        HBRUSH brush = CreateSolidBrush(bar_ == CLR_INVALID ? RGB(6, 176, 37) : bar_);
        FillRect(p.dc(), &done, brush);
        DeleteObject(brush);
    }

    HWND hwnd_;
    int low_ = 0;
    int high_ = 100;
    int pos_ = 0;
    int step_ = 10;
    COLORREF bar_ = CLR_INVALID;
};

WNDPROC ProgressProc()
{
    return ControlProc<Progress>;
}

}  // namespace platform::controls
