/*
 * A scroll bar drawn inside its owner's window, without a window of its own. The owner passes
 * messages to FilterMessage and calls Paint; the bar takes capture and runs its timer on the
 * owner. Lines and pages are only reported by WM_HSCROLL or WM_VSCROLL, and the owner answers with
 * SetPos, whereas a thumb drag moves the position first and then reports it. Changes of range,
 * position or rectangle go through layout, which places the arrows and thumb used for both drawing
 * and hit testing.
 */
#include "skin/SkinScrollBar.h"

#include <algorithm>

#include "skin/SkinPaint.h"

int SkinScrollBar::Init(HWND owner, int notifyValue, const RECT* rect, UINT_PTR timerId, int horizontal, int visible) {
    m_owner = owner;
    m_notifyValue = notifyValue;
    if (rect) m_rect = *rect;
    m_timerId = timerId;
    m_horizontal = horizontal;
    m_visible = visible;
    m_enabled = 1;
    layout();
    return 1;
}

int SkinScrollBar::SetImageFile(Part part, State state, LPCWSTR file, const RECT* margins) {
    CImageEx*& slot = m_pictures[part][state];
    if (!skin::TakeImageFile(slot, file)) return 0;
    // Comes after the take, which clears the margins.
    if (margins) slot->SetNineGrid(margins);
    return 1;
}

void SkinScrollBar::ShowUpArrow(int shown) {
    m_upShown = shown;
    layout();
}

void SkinScrollBar::ShowDownArrow(int shown) {
    m_downShown = shown;
    layout();
}

void SkinScrollBar::SetRect(const RECT& rect) {
    m_rect = rect;
    layout();
}

void SkinScrollBar::SetHorizontal(int horizontal) {
    if (m_horizontal == horizontal) return;
    m_horizontal = horizontal;
    layout();
    redraw();
}

void SkinScrollBar::SetVisible(int visible) {
    if (m_visible == visible) return;
    m_visible = visible;
    redraw();
}

void SkinScrollBar::SetEnabled(int enabled) {
    if (m_enabled == enabled) return;
    m_enabled = enabled;
    // Drops hover and press flags, so none reappear when the bar is enabled again.
    if (!enabled) m_upBits = m_downBits = m_thumbBits = 0;
    redraw();
}

// Both redraw only on a change: the list sets them at every paint.
void SkinScrollBar::SetRange(int maximum) {
    // A negative maximum counts as 0. If the range falls from 200 to 100, a position of 150
    // becomes 100.
    int range = std::max(0, maximum), position = std::clamp(m_position, 0, range);
    if (range == m_range && position == m_position) return;
    m_range = range;
    m_position = position;
    layout();
    redraw();
}

void SkinScrollBar::SetPos(int position) {
    position = std::clamp(position, 0, m_range);
    if (position == m_position) return;
    m_position = position;
    layout();
    redraw();
}

int SkinScrollBar::length() const { return m_horizontal ? m_rect.right - m_rect.left : m_rect.bottom - m_rect.top; }

// The thickness across the scroll direction; layout also uses it as the length of an arrow and the
// least length of the thumb.
int SkinScrollBar::width() const { return m_horizontal ? m_rect.bottom - m_rect.top : m_rect.right - m_rect.left; }

// Turns two offsets along the bar into a rectangle in the owner's coordinates, so that layout
// needs no separate cases for the two directions.
RECT SkinScrollBar::span(int from, int to) const {
    if (m_horizontal) return RECT{m_rect.left + from, m_rect.top, m_rect.left + to, m_rect.bottom};
    return RECT{m_rect.left, m_rect.top + from, m_rect.right, m_rect.top + to};
}

void SkinScrollBar::layout() {
    int l = length(), w = width();
    int track = l - (m_upShown ? w : 0) - (m_downShown ? w : 0);
    if (w < track) {
        int upEnd = m_upShown ? w : 0;
        int downStart = m_downShown ? l - w : l;
        m_up = span(0, upEnd);
        m_down = span(downStart, l);
        // Nothing to scroll: the thumb fills the track, and the division by m_range below is
        // avoided.
        if (m_range == 0) {
            m_thumb = span(upEnd, downStart);
            return;
        }
        // The thumb takes the visible share of the track, but at least w. With length 400, width
        // 17, both arrows and range 200, the track is 366 and the thumb 366 * 400 / 600 = 244. At
        // position 50 it starts at 122 * 50 / 200 + 17 = 47; at 200 it starts at 139 and ends at
        // 383, where the down arrow begins. The products are taken in 64 bits so they can't
        // overflow int.
        int thumbLength = std::max(static_cast<int>(static_cast<long long>(track) * l / (l + m_range)), w);
        int start = static_cast<int>(static_cast<long long>(track - thumbLength) * m_position / m_range) + upEnd;
        if (start + thumbLength > downStart) start = downStart - thumbLength;
        m_thumb = span(start, start + thumbLength);
    } else {
        // Too short for a usable thumb: the arrows share the length and the thumb is empty. With
        // both arrows, length 20 and width 17 give two arrows of 10.
        int arrow = std::min(l / 2, w);
        m_up = m_upShown ? span(0, arrow) : span(0, 0);
        m_down = m_downShown ? span(l - arrow, l) : span(l, l);
        m_thumb = RECT{};
    }
}

void SkinScrollBar::redraw() {
    // The bar never paints by itself; the owner's next paint has to call Paint.
    if (m_owner && IsWindow(m_owner)) InvalidateRect(m_owner, &m_rect, FALSE);
}

void SkinScrollBar::notify(int code) {
    if (m_owner && IsWindow(m_owner)) {
        // Sent, not posted, so the owner's SetPos has already taken effect when this returns. The
        // bar itself doesn't move for lines and pages here; m_lineStep serves only a bar without
        // an owner.
        SendMessageW(m_owner, m_horizontal ? WM_HSCROLL : WM_VSCROLL, static_cast<WPARAM>(code), m_notifyValue);
    } else if (code == SB_LINEUP || code == SB_LINEDOWN) {
        SetPos(m_position + (code == SB_LINEUP ? -m_lineStep : m_lineStep));
    } else if (code == SB_PAGEUP || code == SB_PAGEDOWN) {
        SetPos(m_position + (code == SB_PAGEUP ? -length() : length()));
    }
}

void SkinScrollBar::line(int direction) { notify(direction < 0 ? SB_LINEUP : SB_LINEDOWN); }

void SkinScrollBar::page(int direction) { notify(direction < 0 ? SB_PAGEUP : SB_PAGEDOWN); }

// Anything not on an arrow or the thumb counts as track, even a point outside the bar, so callers
// check m_rect first.
SkinScrollBar::Part SkinScrollBar::partAt(POINT p) const {
    if (PtInRect(&m_up, p)) return kUpArrow;
    if (PtInRect(&m_down, p)) return kDownArrow;
    if (PtInRect(&m_thumb, p)) return kThumb;
    return kTrack;
}

void SkinScrollBar::stopTimer() {
    if (m_timerRunning && m_owner) KillTimer(m_owner, m_timerId);
    m_timerRunning = false;
}

void SkinScrollBar::OnLButtonDown(POINT p) {
    if (!m_visible || !m_enabled || !PtInRect(&m_rect, p)) return;
    if (m_owner) {
        SetFocus(m_owner);
        SetCapture(m_owner);
        // This one timer drives both the repeat of a held arrow or track and the movement of a
        // dragged thumb.
        SetTimer(m_owner, m_timerId, kRepeatPeriod, nullptr);
        m_timerRunning = true;
    }
    m_captured = 1;
    m_repeat = 0;
    m_dragDelta = 0;
    m_trackHeld = 0;
    switch (partAt(p)) {
    case kUpArrow:
        m_upBits |= kBitPressed;
        line(-1);
        break;
    case kDownArrow:
        m_downBits |= kBitPressed;
        line(1);
        break;
    case kThumb:
        m_thumbBits |= kBitPressed | kBitDragging;
        // Dragging is measured from this point and position rather than from the last move, so
        // rounding errors don't add up.
        m_pressPoint = p;
        m_pressPosition = m_position;
        break;
    default: {
        int thumbStart = m_horizontal ? m_thumb.left : m_thumb.top;
        // The direction is kept for the repeat: -1 before the thumb, 1 after it.
        m_trackHeld = along(p) < thumbStart ? -1 : 1;
        page(m_trackHeld);
        break;
    }
    }
    redraw();
}

void SkinScrollBar::OnTimer(UINT_PTR id) {
    if (!m_timerRunning || id != m_timerId) return;
    ++m_repeat;
    if (m_thumbBits & kBitDragging) {
        // OnMouseMove only records the distance; the position follows here, so many moves between
        // two ticks cause one scroll message.
        m_position = std::clamp(m_pressPosition + m_dragDelta, 0, m_range);
        layout();
        notify(SB_THUMBTRACK);
        redraw();
        return;
    }
    // The press itself has already made one step; repeating starts only after kRepeatAfter further
    // ticks.
    if (m_repeat <= kRepeatAfter) return;
    if (m_upBits & kBitPressed) {
        line(-1);
    } else if (m_downBits & kBitPressed) {
        line(1);
    } else if (m_trackHeld && m_owner) {
        POINT cursor;
        // A timer message carries no mouse position, so the cursor is asked for and converted to
        // the owner's coordinates.
        GetCursorPos(&cursor);
        ScreenToClient(m_owner, &cursor);
        int at = along(cursor);
        int start = m_horizontal ? m_thumb.left : m_thumb.top, end = m_horizontal ? m_thumb.right : m_thumb.bottom;
        // Paging stops once the thumb reaches the cursor, and a cursor on the other side doesn't
        // reverse it.
        if ((m_trackHeld < 0 && at < start) || (m_trackHeld > 0 && at >= end)) page(m_trackHeld);
    }
}

void SkinScrollBar::OnMouseMove(POINT p) {
    if (!m_visible || !m_enabled) return;
    if (m_thumbBits & kBitDragging) {
        int track = length() - (m_upShown ? width() : 0) - (m_downShown ? width() : 0);
        int thumbLength = m_horizontal ? m_thumb.right - m_thumb.left : m_thumb.bottom - m_thumb.top;
        int room = track - thumbLength;
        // Scales mouse distance to scroll range. With a range of 200 and 122 of free track, moving
        // by 61 gives 100. Without range or room the delta is 0, which also avoids dividing by
        // zero.
        m_dragDelta = m_range == 0 || room <= 0 ? 0 : (along(p) - along(m_pressPoint)) * m_range / room;
    }
    // Packs the three flag sets into one number to compare with later, so only a real change
    // repaints. Each set must fit in 8 bits.
    UINT before = m_upBits | (m_downBits << 8) | (m_thumbBits << 16);
    m_upBits &= ~kBitHover;
    m_downBits &= ~kBitHover;
    m_thumbBits &= ~kBitHover;
    if (PtInRect(&m_rect, p)) {
        if (!m_inside) {
            m_inside = 1;
            if (m_owner) skin::TrackLeave(m_owner);
        }
        Part part = partAt(p);
        // The track has no flags of its own.
        if (part != kTrack) bits(part) |= kBitHover;
    } else {
        m_inside = 0;
    }
    if (before != (m_upBits | (m_downBits << 8) | (m_thumbBits << 16))) redraw();
}

void SkinScrollBar::OnLButtonUp(POINT) {
    if (m_owner && GetCapture() == m_owner) ReleaseCapture();
    m_captured = 0;
    stopTimer();
    m_trackHeld = 0;
    bool cleared = false;
    if (m_thumbBits & (kBitPressed | kBitDragging)) {
        m_thumbBits &= ~(kBitPressed | kBitDragging);
        cleared = true;
    } else if ((m_upBits | m_downBits) & kBitPressed) {
        m_upBits &= ~kBitPressed;
        m_downBits &= ~kBitPressed;
        cleared = true;
    }
    if (cleared) redraw();
}

void SkinScrollBar::OnMouseLeave() {
    m_inside = 0;
    bool had = ((m_upBits | m_downBits | m_thumbBits) & kBitHover) != 0;
    m_upBits &= ~kBitHover;
    // Only hover goes; press and drag flags last until the button is released.
    m_downBits &= ~kBitHover;
    m_thumbBits &= ~kBitHover;
    if (had) redraw();
}

SkinScrollBar::State SkinScrollBar::stateOf(UINT bits) {
    // Disabled wins over pressed, and pressed over hover.
    return (bits & kBitDisabled) ? kDisabled : (bits & kBitPressed) ? kPressed : (bits & kBitHover) ? kHover : kNormal;
}

void SkinScrollBar::drawPart(HDC dc, Part part, const RECT& rect, UINT bits, bool halftone) {
    CImageEx* picture = m_pictures[part][stateOf(bits)];
    // A missing picture or an empty rectangle, such as the thumb of a very short bar, draws
    // nothing.
    if (!skin::Loaded(picture) || IsRectEmpty(&rect)) return;
    if (halftone) {
        picture->DrawHalftone(dc, rect);
    } else {
        picture->CImage::Draw(dc, rect);
    }
}

void SkinScrollBar::Paint(HDC dc) {
    if (!m_visible) return;
    // The disabled flag is derived again from m_enabled at each paint, so SetEnabled needn't set
    // it.
    UINT disabled = m_enabled ? 0 : kBitDisabled;
    m_upBits = (m_upBits & ~kBitDisabled) | disabled;
    m_downBits = (m_downBits & ~kBitDisabled) | disabled;
    m_thumbBits = (m_thumbBits & ~kBitDisabled) | disabled;
    // Drawn first, under the other parts. It takes its state from the thumb's flags, so its
    // picture changes with the thumb.
    drawPart(dc, kTrack, m_rect, m_thumbBits, false);
    if (m_upShown) drawPart(dc, kUpArrow, m_up, m_upBits, false);
    if (m_downShown) drawPart(dc, kDownArrow, m_down, m_downBits, false);
    drawPart(dc, kThumb, m_thumb, m_thumbBits, true);
}

// Returns 1 when the bar has handled the message and 0 when it didn't concern it, so the owner can
// pass on everything it gets.
int SkinScrollBar::FilterMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    POINT p = skin::PointOf(lParam);
    bool live = m_visible && m_enabled;
    switch (msg) {
    case WM_LBUTTONDOWN:
        if (!live || !PtInRect(&m_rect, p)) return 0;
        OnLButtonDown(p);
        return 1;
    case WM_LBUTTONUP:
        if (!live || !m_captured) return 0;
        OnLButtonUp(p);
        return 1;
    case WM_MOUSEMOVE:
        // Moves outside the bar still count during a drag, and once after leaving, so that the
        // hover flags are cleared.
        if (!live || !(PtInRect(&m_rect, p) || m_captured || m_inside)) return 0;
        OnMouseMove(p);
        return 1;
    case WM_TIMER:
        if (!m_timerRunning || wParam != m_timerId) return 0;
        OnTimer(wParam);
        return 1;
    case WM_MOUSELEAVE:
        if (!m_inside) return 0;
        OnMouseLeave();
        return 1;
    default: return 0;
    }
}

void SkinScrollBar::Destroy() {
    // Must come before m_owner and m_timerId are reset, since KillTimer needs both.
    stopTimer();
    for (auto& part : m_pictures) {
        for (CImageEx*& picture : part) skin::GiveBack(picture);
    }
    // From here on the fields return to their starting values; the bar needs Init and its pictures
    // again before further use.
    m_owner = nullptr;
    m_notifyValue = 0;
    m_rect = m_up = m_down = m_thumb = RECT{};
    m_horizontal = 0;
    m_visible = m_enabled = 1;
    m_range = m_position = 0;
    m_lineStep = 8;
    m_pressPoint = POINT{};
    m_pressPosition = m_dragDelta = m_repeat = 0;
    m_timerId = 0;
    m_captured = m_inside = m_trackHeld = 0;
    m_upShown = m_downShown = 1;
    m_upBits = m_downBits = m_thumbBits = 0;
}
