/*
 * A drawer of picture items that slides in from the right edge of a button. Moving the pointer
 * over the right strip starts a timer, and each tick moves m_offset towards open or closed
 * depending on m_hover. The background and the items are placed from that offset, so painting and
 * hit testing follow the slide together. Leaving the window starts the timer again to close the
 * drawer.
 */
#include "skin/SkinButtonSlide.h"

#include <algorithm>

#include "skin/SkinPaint.h"

namespace {
constexpr UINT_PTR kSlideTimer = 0;
constexpr UINT kSlidePeriod = 20;
constexpr int kStrip = 35;  // the right strip that opens the drawer, and the drawer's lead
}  // namespace

int KQSkinButtonSlide::SetImages(UINT normal, UINT hover, UINT pressed, UINT focus, LPCWSTR type) {
    if (!normal || !hover || !pressed) return 0;
    // The slots are filled by index, so this order, with focus before pressed, must match the
    // picture indices.
    UINT ids[] = {normal, hover, focus ? focus : normal, pressed};
    for (int i = 0; i < kPictures; ++i) {
        if (!skin::TakeImageRes(m_pictures[i], ids[i], type)) return 0;
    }
    return 1;
}

int KQSkinButtonSlide::SetImageFiles(LPCWSTR normal, LPCWSTR hover, LPCWSTR pressed, LPCWSTR focus) {
    if (!normal || !hover || !pressed) return 0;
    LPCWSTR names[] = {normal, hover, focus ? focus : normal, pressed};
    for (int i = 0; i < kPictures; ++i) {
        if (!skin::TakeImageFile(m_pictures[i], names[i])) return 0;
    }
    return 1;
}

// Items stand 40 pixels apart, starting 8 from the top, so item 2 is at 88. With the right edge at
// 300, offset 0 puts them at 375, outside the window, and offset 200 brings them to 175.
RECT KQSkinButtonSlide::GetItemRect(int item) const {
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    const CImageEx* normal = m_pictures[kNormal];
    int w = skin::Loaded(normal) ? normal->GetWidth() : 0;
    int h = skin::Loaded(normal) ? normal->GetHeight() : 0;
    int x = client.right - m_offset + 75, y = client.top + 8 + 40 * item;
    return RECT{x, y, x + w, y + h};
}

// Returns -1 when no item is under the point, which matches no item while painting.
int KQSkinButtonSlide::itemAt(POINT p) const {
    for (int k = 0; k < kItems; ++k) {
        RECT r = GetItemRect(k);
        if (PtInRect(&r, p)) return k;
    }
    return -1;
}

LRESULT KQSkinButtonSlide::OnPaint(UINT, WPARAM, LPARAM, BOOL&) {
    skin::MemoryPaint paint(m_hWnd);
    HDC dc = paint.dc();
    const RECT& client = paint.client();
    paintParent(dc);
    if (skin::Loaded(m_background)) {
        // At offset 0 only the kStrip pixels at the left of the drawer show. The items start 35 +
        // 75 = 110 pixels from the drawer's left edge at any offset.
        m_background->CImage::Draw(dc, client.right - m_offset - kStrip, client.top, client.right - client.left,
                                   client.bottom - client.top);
    }
    for (int k = 0; k < kItems; ++k) {
        CImageEx* picture = m_pictures[kNormal];
        // Only the current item shows the pressed, hover or focus look, in that order of
        // precedence.
        if (k == m_current) {
            picture = m_pressed   ? m_pictures[kPressed]
                      : m_hover   ? m_pictures[kHover]
                      : m_focused ? m_pictures[kFocus]
                                  : m_pictures[kNormal];
        }
        if (skin::Loaded(picture)) picture->CImage::Draw(dc, GetItemRect(k));
    }
    return 0;
}

// The step is clamped to the end position, so the equality test is sure to meet it and stop the
// timer even when the distance is no multiple of kStep.
LRESULT KQSkinButtonSlide::OnTimer(UINT, WPARAM, LPARAM, BOOL&) {
    if (m_hover) {
        m_offset = std::min(m_offset + kStep, kFullOffset);
        if (m_offset == kFullOffset) KillTimer(kSlideTimer);
    } else {
        m_offset = std::max(m_offset - kStep, 0);
        if (m_offset == 0) KillTimer(kSlideTimer);
    }
    Invalidate(TRUE);
    return 0;
}

LRESULT KQSkinButtonSlide::OnMouseMove(UINT, WPARAM, LPARAM lParam, BOOL& handled) {
    handled = FALSE;
    // The platform's standard button asks for no leave notice: the control asks itself.
    skin::TrackLeave(m_hWnd);
    POINT p = skin::PointOf(lParam);
    RECT client;
    GetClientRect(&client);
    // The strip is fixed to the window edge and does not move with the drawer. Setting the same
    // timer again only restarts its period; when the drawer is already open, the next tick stops
    // it.
    if (p.x >= client.right - kStrip && p.x < client.right) SetTimer(kSlideTimer, kSlidePeriod);
    m_hover = 1;
    m_current = itemAt(p);
    Invalidate(TRUE);
    return 0;
}

LRESULT KQSkinButtonSlide::OnMouseLeave(UINT, WPARAM, LPARAM, BOOL& handled) {
    handled = FALSE;
    // Started even in mid-slide: with m_hover cleared, the next tick turns the movement round from
    // the current offset.
    SetTimer(kSlideTimer, kSlidePeriod);
    m_hover = 0;
    m_current = -1;
    Invalidate(TRUE);
    return 0;
}

LRESULT KQSkinButtonSlide::OnLButtonDown(UINT, WPARAM, LPARAM lParam, BOOL& handled) {
    handled = FALSE;
    m_pressed = 1;
    m_current = itemAt(skin::PointOf(lParam));
    Invalidate(TRUE);
    return 0;
}

LRESULT KQSkinButtonSlide::OnLButtonUp(UINT, WPARAM, LPARAM lParam, BOOL& handled) {
    handled = FALSE;
    if (!m_pressed) return 0;
    m_pressed = 0;
    // The item is looked up again, because the pointer may have moved, or the drawer slid, since
    // the press.
    m_current = itemAt(skin::PointOf(lParam));
    Invalidate(TRUE);
    return 0;
}

LRESULT KQSkinButtonSlide::OnDestroy(UINT, WPARAM, LPARAM, BOOL& handled) {
    handled = FALSE;
    releaseCommon();
    // No KillTimer is needed, as the system drops a window's timers along with the window.
    for (CImageEx*& picture : m_pictures) skin::GiveBack(picture);
    m_pressed = m_hover = 0;
    return 0;
}
