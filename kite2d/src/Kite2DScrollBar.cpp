/*
 * Maps a position from 0 to m_range onto a thumb between two arrows, upright or lying. GetLayout
 * works out the parts from window, range, page and position; painting, pressing and dragging each
 * call it, so no stored geometry can go stale. User input ends in UserMove, which tells the parent
 * of a real change, while SetRange and SetPos move silently. The mouse handlers save m_pointer,
 * from which OnPaint decides which part is lit.
 */
#include "kite2d/Kite2DScrollBar.h"

#include "kite2d/Kite2DDevice.h"

#include <algorithm>

Kite2DScrollBar::Kite2DScrollBar() {
    SetPaintsInputState(true);
    // There is no device yet, so this just stores the names; the pictures load when OnPaint first
    // asks for them.
    m_track.Set(nullptr, L"ScrollBar\\scrollbar_bkg.png");
    m_upNormal.Set(nullptr, L"ScrollBar\\scrollbar_arrowup_normal.png");
    m_upHover.Set(nullptr, L"ScrollBar\\scrollbar_arrowup_highlight.png");
    m_upDown.Set(nullptr, L"ScrollBar\\scrollbar_arrowup_down.png");
    m_downNormal.Set(nullptr, L"ScrollBar\\scrollbar_arrowdown_normal.png");
    m_downHover.Set(nullptr, L"ScrollBar\\scrollbar_arrowdown_highlight.png");
    m_downDown.Set(nullptr, L"ScrollBar\\scrollbar_arrowdown_down.png");
    m_thumbNormal.Set(nullptr, L"ScrollBar\\scrollbar_bar_normal.png");
    m_thumbHover.Set(nullptr, L"ScrollBar\\scrollbar_bar_highlight.png");
    m_thumbDown.Set(nullptr, L"ScrollBar\\scrollbar_bar_down.png");
}

Kite2DScrollBar::~Kite2DScrollBar() = default;

void Kite2DScrollBar::SetRange(int max) {
    bool changed = kite2d::Assign(m_range, max > 0 ? max : 0);
    // The assignment stands left of the || so that it runs even when the range has already
    // changed.
    changed = kite2d::Assign(m_pos, std::clamp(m_pos, 0, m_range)) || changed;
    InvalidateIf(changed);
}

void Kite2DScrollBar::SetPos(int pos) { InvalidateIf(kite2d::Assign(m_pos, std::clamp(pos, 0, m_range))); }

Kite2DScrollBar::Layout Kite2DScrollBar::GetLayout() const {
    const Kite2DRect& r = GetWindowRect();
    Layout l;
    l.start = m_horizontal ? r.left : r.top;
    l.end = m_horizontal ? r.right : r.bottom;
    // An arrow is as long as the bar is thick, but at most a third of the length, which leaves
    // room for a track in a short bar.
    int arrow = std::min(m_horizontal ? r.Height() : r.Width(), (l.end - l.start) / 3);
    l.trackStart = l.start + arrow;
    l.trackEnd = l.end - arrow;
    int track = std::max(0, l.trackEnd - l.trackStart);
    // The thumb takes the page's share of the whole content. A bar 200 long and 20 thick has a
    // track of 160; with range 300 and page 100 the thumb is 160 * 100 / 400 = 40. That leaves 120
    // to travel, so position 150 starts it 60 into the track.
    long long thumb = m_range > 0 ? static_cast<long long>(track) * m_page / (m_range + m_page) : track;
    // The thumb stays large enough to grab, yet the inner minimum keeps the lower bound from
    // exceeding the track, as clamp requires.
    int thumbLen = static_cast<int>(std::clamp<long long>(thumb, std::min(track, arrow > 0 ? arrow : 8), track));
    int travel = track - thumbLen;
    l.thumbStart =
        l.trackStart + (m_range > 0 ? static_cast<int>(static_cast<long long>(travel) * m_pos / m_range) : 0);
    l.thumbEnd = l.thumbStart + thumbLen;
    return l;
}

Kite2DRect Kite2DScrollBar::PartRect(int from, int to) const {
    const Kite2DRect& r = GetWindowRect();
    return m_horizontal ? Kite2DRect(from, r.top, to, r.bottom) : Kite2DRect(r.left, from, r.right, to);
}

void Kite2DScrollBar::PaintPart(Kite2DPicture& normal, Kite2DPicture& hover, Kite2DPicture& down, int from, int to,
                                bool hot, bool pressed, K2DCOLOR fallback) {
    Kite2DDevice* device = GetKite2DEV();
    Kite2DRect rect = PartRect(from, to);
    Kite2DPicture& picture = pressed ? down : hot ? hover : normal;
    if (picture.Get(device))
        picture.DrawStretched(device, rect);
    else
        device->Render_Fill(rect, fallback);
}

int Kite2DScrollBar::OnPaint() {
    Kite2DDevice* device = GetKite2DEV();
    Layout l = GetLayout();
    if (m_track.Get(device))
        m_track.DrawStretched(device, GetWindowRect());
    else
        device->Render_Fill(GetWindowRect(), 0x40000000);
    bool hover = IsHover();
    int at = Along(m_pointer);
    PaintPart(m_upNormal, m_upHover, m_upDown, l.start, l.trackStart, hover && at < l.trackStart,
              IsPressed() && at < l.trackStart, 0x80FFFFFF);
    PaintPart(m_downNormal, m_downHover, m_downDown, l.trackEnd, l.end, hover && at >= l.trackEnd,
              IsPressed() && at >= l.trackEnd, 0x80FFFFFF);
    bool onThumb = at >= l.thumbStart && at < l.thumbEnd;
    // Drawn pressed for the whole drag, even when the pointer has slipped off the thumb.
    PaintPart(m_thumbNormal, m_thumbHover, m_thumbDown, l.thumbStart, l.thumbEnd, hover && onThumb, m_dragging,
              0xA0FFFFFF);
    return 1;
}

void Kite2DScrollBar::UserMove(int pos) {
    int old = m_pos;
    SetPos(pos);
    // SetPos clamps, so pushing on at either end changes nothing and the parent hears nothing.
    if (m_pos == old || !GetParent()) return;
    if (m_horizontal)
        GetParent()->OnHScroll(GetIDItem(), m_pos);
    else
        GetParent()->OnVScroll(GetIDItem(), m_pos);
}

int Kite2DScrollBar::OnMouseWheel(int delta, Kite2DPoint) {
    // One wheel notch is 120 and moves three steps; turning up lowers the position. With a step of
    // 10, a delta of -240 adds 60.
    UserMove(m_pos - delta / 120 * 3 * m_step);
    return 1;
}

int Kite2DScrollBar::OnLButtonDown(Kite2DPoint p) {
    m_pointer = p;
    Layout l = GetLayout();
    int at = Along(p);
    if (at < l.trackStart)
        UserMove(m_pos - m_step);
    else if (at >= l.trackEnd)
        UserMove(m_pos + m_step);
    else if (at < l.thumbStart)
        UserMove(m_pos - m_page);
    else if (at >= l.thumbEnd)
        UserMove(m_pos + m_page);
    else {
        // Remembers where the drag began in pixels and in position; OnMouseMove measures from
        // both.
        m_dragging = true;
        m_dragStart = at;
        m_dragPos = m_pos;
    }
    return 1;
}

int Kite2DScrollBar::OnLButtonUp(Kite2DPoint p) {
    m_pointer = p;
    m_dragging = false;
    return 1;
}

int Kite2DScrollBar::OnMouseMove(Kite2DPoint p) {
    // The part under the pointer is drawn lit.
    Invalidate();
    m_pointer = p;
    if (!m_dragging) return 1;
    Layout l = GetLayout();
    int travel = (l.trackEnd - l.trackStart) - (l.thumbEnd - l.thumbStart);
    // The thumb fills its track, so there is nowhere to drag it and the division below would be by
    // zero.
    if (travel <= 0) return 1;
    // Counts from the start of the drag and not from the last move, so rounding does not add up.
    // With range 300 and a travel of 120, 12 pixels move it by 30.
    UserMove(m_dragPos + static_cast<int>(static_cast<long long>(Along(p) - m_dragStart) * m_range / travel));
    return 1;
}
