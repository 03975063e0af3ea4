// The progress bar: a range, a position and a step; the filled part drawn in the bar colour.

#include <algorithm>

#include "Control.h"

namespace platform::controls {

// Answers the progress-bar messages for one window and draws the bar. Range and position changes
// go through setRange and setPos, which keep m_low <= m_pos <= m_high and invalidate the window;
// the next WM_PAINT turns the position into a filled width. Messages that replace a value put the
// old one in *result first.
class Progress {
public:
    explicit Progress(HWND hwnd) : m_hwnd(hwnd) {}

    bool handle(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
        switch (msg) {
        case WM_PAINT: paint(); return true;
        case WM_ERASEBKGND: *result = 1; return true;
        case PBM_SETRANGE:
            *result = MAKELONG(m_low, m_high);
            setRange(LOWORD(lParam), HIWORD(lParam));
            return true;
        case PBM_SETRANGE32:
            *result = MAKELONG(m_low, m_high);
            setRange(static_cast<int>(wParam), static_cast<int>(lParam));
            return true;
        case PBM_GETRANGE: *result = wParam ? m_low : m_high; return true;
        case PBM_SETPOS: *result = setPos(static_cast<int>(wParam)); return true;
        case PBM_DELTAPOS: *result = setPos(m_pos + static_cast<int>(wParam)); return true;
        // A step past the top wraps and keeps the excess: from 95 in 0 to 100 with step 10, the
        // new position is 0 + (105 - 100) = 5. Landing exactly on 100 does not wrap.
        case PBM_STEPIT:
            *result = setPos(m_pos + m_step > m_high ? m_low + (m_pos + m_step - m_high) : m_pos + m_step);
            return true;
        case PBM_SETSTEP:
            *result = m_step;
            m_step = static_cast<int>(wParam);
            return true;
        case PBM_GETPOS: *result = m_pos; return true;
        case PBM_SETBARCOLOR:
            *result = static_cast<LRESULT>(m_bar);
            m_bar = static_cast<COLORREF>(lParam);
            InvalidateRect(m_hwnd, nullptr, TRUE);
            return true;
        default: return false;
        }
    }

private:
    void setRange(int low, int high) {
        m_low = low;
        // std::clamp needs low <= high, so a reversed range collapses: 50 to 20 becomes 50 to 50.
        m_high = std::max(low, high);
        m_pos = std::clamp(m_pos, m_low, m_high);
        InvalidateRect(m_hwnd, nullptr, TRUE);
    }

    // The previous position.
    int setPos(int pos) {
        int previous = m_pos;
        m_pos = std::clamp(pos, m_low, m_high);
        if (m_pos != previous) InvalidateRect(m_hwnd, nullptr, TRUE);
        return previous;
    }

    void paint() {
        BufferedPaint p(m_hwnd);
        RECT r = p.client();
        FillRect(p.dc(), &r, GetSysColorBrush(COLOR_BTNFACE));
        FrameRect(p.dc(), &r, GetSysColorBrush(COLOR_BTNSHADOW));
        int span = m_high - m_low;
        RECT done{r.left + 1, r.top + 1, r.left + 1, r.bottom - 1};
        // An empty range keeps the fill at zero width and avoids a division by zero. Otherwise a
        // client 202 wide at 25 of 0 to 100 fills 200 * 25 / 100 = 50 pixels, with the product
        // taken in 64 bits.
        if (span > 0)
            done.right += static_cast<int>(static_cast<long long>(r.right - r.left - 2) * (m_pos - m_low) / span);
        HBRUSH brush = CreateSolidBrush(m_bar == CLR_INVALID ? RGB(6, 176, 37) : m_bar);
        FillRect(p.dc(), &done, brush);
        DeleteObject(brush);
    }

    HWND m_hwnd;
    int m_low = 0;
    int m_high = 100;
    int m_pos = 0;
    int m_step = 10;
    COLORREF m_bar = CLR_INVALID;
};

WNDPROC ProgressProc() { return ControlProc<Progress>; }

}  // namespace platform::controls
