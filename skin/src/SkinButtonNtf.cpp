/*
 * A notification bar drawn over a button: a background picture, scrolling text, a close button and
 * an optional side button. SetText starts a timer whose ticks advance the text offset and repaint.
 * The two small buttons are not windows; their rectangles are computed from the picture sizes,
 * both for painting and for testing the pointer. A click on either is left as a flag, which the
 * owner collects with the matching Take method.
 */
#include "skin/SkinButtonNtf.h"

#include <utility>

#include "skin/SkinPaint.h"

namespace {
// Shared by the bars in the process. Timers belong to a window, so equal ids on different bars do
// not collide. Set it before a bar starts its timer, because restartTimer stops only the id stored
// at that moment.
UINT_PTR g_timerId = 0;
constexpr UINT kTickPeriod = 30;
}  // namespace

void KQSkinButtonNtf::SetTimerId(UINT_PTR id) { g_timerId = id; }

UINT_PTR KQSkinButtonNtf::GetTimerId() { return g_timerId; }

KQSkinButtonNtf::~KQSkinButtonNtf() {
    if (m_font) DeleteObject(m_font);
}

// Loading stops at the first failure, and slots after it are not touched. A missing required id is
// refused before anything changes.
int KQSkinButtonNtf::SetImages(UINT normal, UINT hover, UINT pressed, UINT focus, LPCWSTR type) {
    if (!normal || !hover || !pressed) return 0;
    UINT ids[] = {normal, hover, pressed, focus ? focus : normal};
    for (int i = kNormal; i <= kFocus; ++i) {
        if (!skin::TakeImageRes(m_pictures[i], ids[i], type)) return 0;
    }
    return 1;
}

int KQSkinButtonNtf::SetImageFiles(LPCWSTR normal, LPCWSTR hover, LPCWSTR pressed, LPCWSTR focus, LPCWSTR sideNormal,
                                   LPCWSTR sideHover) {
    if (!normal || !hover || !pressed) return 0;
    // names[i] goes into m_pictures[i], so this array must follow the order of the picture
    // indices, not that of the parameters.
    LPCWSTR names[] = {normal, hover, pressed, focus ? focus : normal, sideHover, sideNormal};
    for (int i = kNormal; i < kPictures; ++i) {
        if (!skin::TakeImageFile(m_pictures[i], names[i])) return 0;
    }
    return 1;
}

// Without a window nothing starts, so text set before creation does not scroll until a later call
// restarts the timer.
void KQSkinButtonNtf::restartTimer() {
    if (!m_hWnd) return;
    KillTimer(g_timerId);
    SetTimer(g_timerId, kTickPeriod);
}

void KQSkinButtonNtf::SetText(LPCWSTR text, int startOffset, COLORREF colour) {
    m_text = text ? text : L"";
    // A larger start offset places the text further left from the first paint on.
    m_offset = startOffset;
    m_colour = colour;
    m_scrolling = 1;
    restartTimer();
    if (m_hWnd) Invalidate(TRUE);
}

void KQSkinButtonNtf::SetFont(LPCWSTR, int height) { skin::SetOwnedFont(m_hWnd, m_font, height); }

void KQSkinButtonNtf::SetParentBackground(int flag, HDC parentDc) {
    KQSkinOwnerButton::SetParentBackground(flag, parentDc);
    restartTimer();
}

// Reads and clears in one step, so a click is reported once. OnLButtonUp sets the flag before the
// standard button sees the message, so it is ready when the parent is notified.
int KQSkinButtonNtf::TakeButtonClick() { return std::exchange(m_closeClicked, 0); }

int KQSkinButtonNtf::TakeSideButtonClick() { return std::exchange(m_sideClicked, 0); }

void KQSkinButtonNtf::ShowSideButton(int shown) {
    m_sideShown = shown;
    Invalidate(TRUE);
}

// Centres the button in a square at the right end whose side is the background height. With the
// right edge at 400, a background 40 high and a picture of 16 by 16, x is 400 - 28 = 372 and y is
// 12, leaving 12 pixels on the right as well.
RECT KQSkinButtonNtf::GetCloseRect() const {
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    CImageEx* normal = m_pictures[kNormal];
    int w = skin::Loaded(normal) ? normal->GetWidth() : 0;
    int h = skin::Loaded(normal) ? normal->GetHeight() : 0;
    int bh = skin::Loaded(m_background) ? m_background->GetHeight() : 0;
    int x = client.right - (bh + w) / 2;
    int y = client.top + (bh - h) / 2;
    return RECT{x, y, x + w, y + h};
}

// Placed relative to the close button, 12 pixels wider and 10 lower in height. For a close button
// at 372, 12 sized 16 by 16, it spans 327 to 355 across and 17 to 23 down.
RECT KQSkinButtonNtf::GetSideRect() const {
    RECT close = GetCloseRect();
    int w = close.right - close.left, h = close.bottom - close.top;
    int x = close.left - 45, y = close.top + 5;
    return RECT{x, y, x + w + 12, y + h - 10};
}

// The margin on both sides keeps the text clear of the buttons and grows when the side button is
// shown.
void KQSkinButtonNtf::paintText(HDC dc, const RECT& client) {
    int margin = m_sideShown ? 80 : 60;
    // RestoreDC at the end removes the clip, which would otherwise cut off later drawing on this
    // device context.
    int saved = SaveDC(dc);
    IntersectClipRect(dc, client.left + margin, client.top, client.right - margin, client.bottom);
    HFONT font = GetFont();
    HGDIOBJ previous = font ? SelectObject(dc, font) : nullptr;
    RECT measure{0, 0, 0, 0};
    DrawTextW(dc, m_text.c_str(), static_cast<int>(m_text.size()), &measure, DT_CALCRECT | DT_SINGLELINE);
    if (previous) SelectObject(dc, previous);
    int textWidth = measure.right - measure.left;
    int backgroundWidth = skin::Loaded(m_background) ? m_background->GetWidth() : 0;
    if (textWidth + backgroundWidth - 240 < m_offset) m_offset = 0;
    // At offset 0 the text starts exactly at the right clip edge and is invisible; each added
    // pixel of offset moves it one pixel left. In a client width of 400 with a margin of 60,
    // offset 0 gives 340 and offset 100 gives 240.
    int left = (client.right - client.left) - m_offset - margin;
    skin::DrawCaption(dc, m_hWnd, m_text, RECT{left, client.top, left + textWidth, client.bottom}, m_colour,
                      DT_SINGLELINE | DT_VCENTER);
    RestoreDC(dc, saved);
}

LRESULT KQSkinButtonNtf::OnPaint(UINT, WPARAM, LPARAM, BOOL&) {
    skin::MemoryPaint paint(m_hWnd);
    HDC dc = paint.dc();
    const RECT& client = paint.client();
    // Back to front: parent, background, buttons, then the text, which its clip keeps between the
    // margins.
    paintParent(dc);
    if (skin::Loaded(m_background)) m_background->CImage::Draw(dc, client);
    CImageEx* close = m_closePressed ? m_pictures[kPressed]
                      : m_closeHover ? m_pictures[kHover]
                      : m_focused    ? m_pictures[kFocus]
                                     : m_pictures[kNormal];
    if (skin::Loaded(close)) close->CImage::Draw(dc, GetCloseRect());
    if (m_sideShown) {
        CImageEx* side = m_sideHover ? m_pictures[kSideHover] : m_pictures[kSideNormal];
        if (skin::Loaded(side)) side->CImage::Draw(dc, GetSideRect());
    }
    if (m_scrolling) paintText(dc, client);
    return 0;
}

// One pixel per tick of 30 ms is roughly 33 pixels a second. The offset is only counted up here;
// paintText sets it back to 0.
LRESULT KQSkinButtonNtf::OnTimer(UINT, WPARAM, LPARAM, BOOL&) {
    ++m_offset;
    Invalidate(TRUE);
    return 0;
}

LRESULT KQSkinButtonNtf::OnLButtonDown(UINT, WPARAM, LPARAM lParam, BOOL& handled) {
    handled = FALSE;
    POINT p = skin::PointOf(lParam);
    RECT close = GetCloseRect(), side = GetSideRect();
    m_closePressed = PtInRect(&close, p);
    // The side button has no pressed flag of its own: m_sideHover is what OnLButtonUp tests.
    m_sideHover = PtInRect(&side, p);
    InvalidateRect(&close, TRUE);
    return 0;
}

// A close click needs both the press and the release inside the rectangle. After a release
// elsewhere the button keeps its pressed look until the pointer leaves the window.
LRESULT KQSkinButtonNtf::OnLButtonUp(UINT, WPARAM, LPARAM lParam, BOOL& handled) {
    handled = FALSE;
    POINT p = skin::PointOf(lParam);
    RECT close = GetCloseRect(), side = GetSideRect();
    if (m_closePressed) {
        m_closeClicked = PtInRect(&close, p);
        if (m_closeClicked) m_closePressed = 0;
        InvalidateRect(&close, TRUE);
    }
    if (m_sideHover) {
        m_sideClicked = PtInRect(&side, p);
        if (m_sideClicked) m_sideHover = 0;
        InvalidateRect(&side, TRUE);
    }
    return 0;
}

LRESULT KQSkinButtonNtf::OnMouseMove(UINT, WPARAM, LPARAM lParam, BOOL& handled) {
    handled = FALSE;
    // The platform's standard button asks for no leave notice: the control asks itself.
    skin::TrackLeave(m_hWnd);
    POINT p = skin::PointOf(lParam);
    RECT close = GetCloseRect(), side = GetSideRect();
    m_closeHover = PtInRect(&close, p);
    m_sideHover = PtInRect(&side, p);
    InvalidateRect(&close, TRUE);
    return 0;
}

LRESULT KQSkinButtonNtf::OnMouseLeave(UINT, WPARAM, LPARAM, BOOL& handled) {
    handled = FALSE;
    m_closeHover = m_closePressed = m_focused = 0;
    Invalidate(TRUE);
    return 0;
}

LRESULT KQSkinButtonNtf::OnDestroy(UINT, WPARAM, LPARAM, BOOL& handled) {
    handled = FALSE;
    releaseCommon();
    // The side button's pictures go back too, so no picture outlives the bar.
    for (CImageEx*& picture : m_pictures) skin::GiveBack(picture);
    m_closePressed = m_closeHover = m_closeClicked = 0;
    return 0;
}
