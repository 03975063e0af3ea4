#include "skin/SkinScrollBar.h"

#include <algorithm>

#include "skin/SkinPaint.h"

int SkinScrollBar::Init(HWND owner, int notifyValue, const RECT* rect, UINT_PTR timerId, int horizontal, int visible)
{
    owner_ = owner;
    notifyValue_ = notifyValue;
    if (rect) rect_ = *rect;
    timerId_ = timerId;
    horizontal_ = horizontal;
    visible_ = visible;
    enabled_ = 1;
    layout();
    return 1;
}

int SkinScrollBar::SetImageFile(Part part, State state, LPCWSTR file, const RECT* margins)
{
    CImageEx*& slot = pictures_[part][state];
    if (!skin::TakeImageFile(slot, file)) return 0;
    if (margins) slot->SetNineGrid(margins);
    return 1;
}

void SkinScrollBar::ShowUpArrow(int shown)
{
    upShown_ = shown;
    layout();
}

void SkinScrollBar::ShowDownArrow(int shown)
{
    downShown_ = shown;
    layout();
}

void SkinScrollBar::SetRect(const RECT& rect)
{
    rect_ = rect;
    layout();
}

void SkinScrollBar::SetHorizontal(int horizontal)
{
    if (horizontal_ == horizontal) return;
    horizontal_ = horizontal;
    layout();
    redraw();
}

void SkinScrollBar::SetVisible(int visible)
{
    if (visible_ == visible) return;
    visible_ = visible;
    redraw();
}

void SkinScrollBar::SetEnabled(int enabled)
{
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (!enabled) upBits_ = downBits_ = thumbBits_ = 0;
    redraw();
}

// Both redraw only on a change: the list sets them at every paint.
void SkinScrollBar::SetRange(int maximum)
{
    int range = std::max(0, maximum), position = std::clamp(position_, 0, range);
    if (range == range_ && position == position_) return;
    range_ = range;
    position_ = position;
    layout();
    redraw();
}

void SkinScrollBar::SetPos(int position)
{
    position = std::clamp(position, 0, range_);
    if (position == position_) return;
    position_ = position;
    layout();
    redraw();
}

int SkinScrollBar::length() const
{
    return horizontal_ ? rect_.right - rect_.left : rect_.bottom - rect_.top;
}

int SkinScrollBar::width() const
{
    return horizontal_ ? rect_.bottom - rect_.top : rect_.right - rect_.left;
}

RECT SkinScrollBar::span(int from, int to) const
{
    if (horizontal_) return RECT{rect_.left + from, rect_.top, rect_.left + to, rect_.bottom};
    return RECT{rect_.left, rect_.top + from, rect_.right, rect_.top + to};
}

void SkinScrollBar::layout()
{
    int l = length(), w = width();
    int track = l - (upShown_ ? w : 0) - (downShown_ ? w : 0);
    if (w < track) {
        int upEnd = upShown_ ? w : 0;
        int downStart = downShown_ ? l - w : l;
        up_ = span(0, upEnd);
        down_ = span(downStart, l);
        if (range_ == 0) {
            thumb_ = span(upEnd, downStart);
            return;
        }
        int thumbLength = std::max(static_cast<int>(static_cast<long long>(track) * l / (l + range_)), w);
        int start = static_cast<int>(static_cast<long long>(track - thumbLength) * position_ / range_) + upEnd;
        if (start + thumbLength > downStart) start = downStart - thumbLength;
        thumb_ = span(start, start + thumbLength);
    } else {
        int arrow = std::min(l / 2, w);
        up_ = upShown_ ? span(0, arrow) : span(0, 0);
        down_ = downShown_ ? span(l - arrow, l) : span(l, l);
        thumb_ = RECT{};
    }
}

void SkinScrollBar::redraw()
{
    if (owner_ && IsWindow(owner_)) InvalidateRect(owner_, &rect_, FALSE);
}

void SkinScrollBar::notify(int code)
{
    if (owner_ && IsWindow(owner_)) {
        SendMessageW(owner_, horizontal_ ? WM_HSCROLL : WM_VSCROLL, static_cast<WPARAM>(code), notifyValue_);
    } else if (code == SB_LINEUP || code == SB_LINEDOWN) {
        SetPos(position_ + (code == SB_LINEUP ? -lineStep_ : lineStep_));
    } else if (code == SB_PAGEUP || code == SB_PAGEDOWN) {
        SetPos(position_ + (code == SB_PAGEUP ? -length() : length()));
    }
}

void SkinScrollBar::line(int direction)
{
    notify(direction < 0 ? SB_LINEUP : SB_LINEDOWN);
}

void SkinScrollBar::page(int direction)
{
    notify(direction < 0 ? SB_PAGEUP : SB_PAGEDOWN);
}

SkinScrollBar::Part SkinScrollBar::partAt(POINT p) const
{
    if (PtInRect(&up_, p)) return kUpArrow;
    if (PtInRect(&down_, p)) return kDownArrow;
    if (PtInRect(&thumb_, p)) return kThumb;
    return kTrack;
}

void SkinScrollBar::stopTimer()
{
    if (timerRunning_ && owner_) KillTimer(owner_, timerId_);
    timerRunning_ = false;
}

void SkinScrollBar::OnLButtonDown(POINT p)
{
    if (!visible_ || !enabled_ || !PtInRect(&rect_, p)) return;
    if (owner_) {
        SetFocus(owner_);
        SetCapture(owner_);
        SetTimer(owner_, timerId_, kRepeatPeriod, nullptr);
        timerRunning_ = true;
    }
    captured_ = 1;
    repeat_ = 0;
    dragDelta_ = 0;
    trackHeld_ = 0;
    switch (partAt(p)) {
    case kUpArrow:
        upBits_ |= kBitPressed;
        line(-1);
        break;
    case kDownArrow:
        downBits_ |= kBitPressed;
        line(1);
        break;
    case kThumb:
        thumbBits_ |= kBitPressed | kBitDragging;
        pressPoint_ = p;
        pressPosition_ = position_;
        break;
    default: {
        int thumbStart = horizontal_ ? thumb_.left : thumb_.top;
        trackHeld_ = along(p) < thumbStart ? -1 : 1;
        page(trackHeld_);
        break;
    }
    }
    redraw();
}

void SkinScrollBar::OnTimer(UINT_PTR id)
{
    if (!timerRunning_ || id != timerId_) return;
    ++repeat_;
    if (thumbBits_ & kBitDragging) {
        position_ = std::clamp(pressPosition_ + dragDelta_, 0, range_);
        layout();
        notify(SB_THUMBTRACK);
        redraw();
        return;
    }
    if (repeat_ <= kRepeatAfter) return;
    if (upBits_ & kBitPressed) {
        line(-1);
    } else if (downBits_ & kBitPressed) {
        line(1);
    } else if (trackHeld_ && owner_) {
        POINT cursor;
        GetCursorPos(&cursor);
        ScreenToClient(owner_, &cursor);
        int at = along(cursor);
        int start = horizontal_ ? thumb_.left : thumb_.top, end = horizontal_ ? thumb_.right : thumb_.bottom;
        if ((trackHeld_ < 0 && at < start) || (trackHeld_ > 0 && at >= end)) page(trackHeld_);
    }
}

void SkinScrollBar::OnMouseMove(POINT p)
{
    if (!visible_ || !enabled_) return;
    if (thumbBits_ & kBitDragging) {
        int track = length() - (upShown_ ? width() : 0) - (downShown_ ? width() : 0);
        int thumbLength = horizontal_ ? thumb_.right - thumb_.left : thumb_.bottom - thumb_.top;
        int room = track - thumbLength;
        dragDelta_ = range_ == 0 || room <= 0 ? 0 : (along(p) - along(pressPoint_)) * range_ / room;
    }
    UINT before = upBits_ | (downBits_ << 8) | (thumbBits_ << 16);
    upBits_ &= ~kBitHover;
    downBits_ &= ~kBitHover;
    thumbBits_ &= ~kBitHover;
    if (PtInRect(&rect_, p)) {
        if (!inside_) {
            inside_ = 1;
            if (owner_) skin::TrackLeave(owner_);
        }
        Part part = partAt(p);
        if (part != kTrack) bits(part) |= kBitHover;
    } else {
        inside_ = 0;
    }
    if (before != (upBits_ | (downBits_ << 8) | (thumbBits_ << 16))) redraw();
}

void SkinScrollBar::OnLButtonUp(POINT)
{
    if (owner_ && GetCapture() == owner_) ReleaseCapture();
    captured_ = 0;
    stopTimer();
    trackHeld_ = 0;
    bool cleared = false;
    if (thumbBits_ & (kBitPressed | kBitDragging)) {
        thumbBits_ &= ~(kBitPressed | kBitDragging);
        cleared = true;
    } else if ((upBits_ | downBits_) & kBitPressed) {
        upBits_ &= ~kBitPressed;
        downBits_ &= ~kBitPressed;
        cleared = true;
    }
    if (cleared) redraw();
}

void SkinScrollBar::OnMouseLeave()
{
    inside_ = 0;
    bool had = ((upBits_ | downBits_ | thumbBits_) & kBitHover) != 0;
    upBits_ &= ~kBitHover;
    downBits_ &= ~kBitHover;
    thumbBits_ &= ~kBitHover;
    if (had) redraw();
}

SkinScrollBar::State SkinScrollBar::stateOf(UINT bits)
{
    return (bits & kBitDisabled) ? kDisabled : (bits & kBitPressed) ? kPressed : (bits & kBitHover) ? kHover : kNormal;
}

void SkinScrollBar::drawPart(HDC dc, Part part, const RECT& rect, UINT bits, bool halftone)
{
    CImageEx* picture = pictures_[part][stateOf(bits)];
    if (!skin::Loaded(picture) || IsRectEmpty(&rect)) return;
    if (halftone) {
        picture->DrawHalftone(dc, rect);
    } else {
        picture->CImage::Draw(dc, rect);
    }
}

void SkinScrollBar::Paint(HDC dc)
{
    if (!visible_) return;
    UINT disabled = enabled_ ? 0 : kBitDisabled;
    upBits_ = (upBits_ & ~kBitDisabled) | disabled;
    downBits_ = (downBits_ & ~kBitDisabled) | disabled;
    thumbBits_ = (thumbBits_ & ~kBitDisabled) | disabled;
    drawPart(dc, kTrack, rect_, thumbBits_, false);
    if (upShown_) drawPart(dc, kUpArrow, up_, upBits_, false);
    if (downShown_) drawPart(dc, kDownArrow, down_, downBits_, false);
    drawPart(dc, kThumb, thumb_, thumbBits_, true);
}

int SkinScrollBar::FilterMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    POINT p = skin::PointOf(lParam);
    bool live = visible_ && enabled_;
    switch (msg) {
    case WM_LBUTTONDOWN:
        if (!live || !PtInRect(&rect_, p)) return 0;
        OnLButtonDown(p);
        return 1;
    case WM_LBUTTONUP:
        if (!live || !captured_) return 0;
        OnLButtonUp(p);
        return 1;
    case WM_MOUSEMOVE:
        if (!live || !(PtInRect(&rect_, p) || captured_ || inside_)) return 0;
        OnMouseMove(p);
        return 1;
    case WM_TIMER:
        if (!timerRunning_ || wParam != timerId_) return 0;
        OnTimer(wParam);
        return 1;
    case WM_MOUSELEAVE:
        if (!inside_) return 0;
        OnMouseLeave();
        return 1;
    default: return 0;
    }
}

void SkinScrollBar::Destroy()
{
    stopTimer();
    for (auto& part : pictures_) {
        for (CImageEx*& picture : part) skin::GiveBack(picture);
    }
    owner_ = nullptr;
    notifyValue_ = 0;
    rect_ = up_ = down_ = thumb_ = RECT{};
    horizontal_ = 0;
    visible_ = enabled_ = 1;
    range_ = position_ = 0;
    lineStep_ = 8;
    pressPoint_ = POINT{};
    pressPosition_ = dragDelta_ = repeat_ = 0;
    timerId_ = 0;
    captured_ = inside_ = trackHeld_ = 0;
    upShown_ = downShown_ = 1;
    upBits_ = downBits_ = thumbBits_ = 0;
}
