/*
 * Draws one tile in layers and turns mouse messages into the m_hover and m_pressed flags that pick
 * its frame. Setup and Update load the pictures, the mouse handlers change the flags and
 * invalidate, and the next WM_PAINT draws whatever the fields then hold. A completed click is
 * reported to the parent window by a synchronous message. Pictures are taken and given back
 * through the skin helpers, whereas the font is created and deleted by the tile itself.
 */
#include "KQSpecialBtn.h"

#include "skin/SkinPaint.h"

#include "platform/BufferedPaint.h"

KQSpecialBtn::~KQSpecialBtn() {
    ReleasePictures();
    if (m_font != nullptr) {
        DeleteObject(m_font);
    }
}

// Runs when the window is destroyed and again from the destructor, so it relies on GiveBack coping
// with a picture that has already been returned.
void KQSpecialBtn::ReleasePictures() {
    skin::GiveBack(m_anchorPicture);
    skin::GiveBack(m_levelPicture);
    for (CImageEx*& frame : m_frames) {
        skin::GiveBack(frame);
    }
}

// The level picture comes before the anchor picture here, but after it in Update; both are plain
// strings, so the compiler won't notice a swap. Setup does not invalidate, so a tile already on
// screen needs a repaint from elsewhere.
void KQSpecialBtn::Setup(int index, const wchar_t* caption, const wchar_t* levelPicture, const wchar_t* anchorPicture,
                         const wchar_t* frameNormal, const wchar_t* frameHover, const wchar_t* framePressed) {
    m_index = index;
    m_caption = caption != nullptr ? caption : L"";
    skin::TakeImageFile(m_levelPicture, levelPicture);
    skin::TakeImageFile(m_anchorPicture, anchorPicture);
    // The normal frame decides for all three: if it is null, the hover and pressed names are
    // ignored and the present frames stay.
    if (frameNormal != nullptr) {
        skin::TakeImageFile(m_frames[kFrameNormal], frameNormal);
        skin::TakeImageFile(m_frames[kFrameHover], frameHover);
        skin::TakeImageFile(m_frames[kFramePressed], framePressed);
    }
}

void KQSpecialBtn::Update(int index, const wchar_t* caption, const wchar_t* anchorPicture,
                          const wchar_t* levelPicture) {
    // The owner may offer an update to several tiles: with m_index 3, a call for index 4 changes
    // nothing.
    if (index != m_index) {
        return;
    }
    if (caption != nullptr) {
        m_caption = caption;
    }
    if (anchorPicture != nullptr) {
        skin::TakeImageFile(m_anchorPicture, anchorPicture);  // the replaced picture goes back
    }
    if (levelPicture != nullptr) {
        skin::TakeImageFile(m_levelPicture, levelPicture);
    }
    // Update may come before the window is created; the new values then show at the first paint.
    if (m_hWnd != nullptr) {
        Invalidate(TRUE);
    }
}

void KQSpecialBtn::SetParentBackground(int flag, HDC parentDc) {
    // The DC is only remembered, not owned. It has to stay valid for as long as the flag is set,
    // because each Paint copies from it.
    m_parentBackground = flag;
    m_parentDc = parentDc;
}

void KQSpecialBtn::SetCursor(LPCWSTR cursorId) { m_cursor = skin::AddCursor(m_hWnd, cursorId); }

// The order of drawing is the stacking order: parent background, anchor picture, frame, caption,
// level icon, border. Moving a step changes what covers what.
void KQSpecialBtn::Paint(HDC dc) {
    RECT client{};
    GetClientRect(&client);
    if (m_parentBackground) {
        skin::CopyParentBackground(m_hWnd, m_parentDc, dc);
    }
    if (m_font == nullptr) {
        m_font = SkinManager::GetInstance()->CreateFont(17);
    }
    const HGDIOBJ previousFont = SelectObject(dc, m_font);
    const int previousMode = SetBkMode(dc, TRANSPARENT);
    if (skin::Loaded(m_anchorPicture)) {
        m_anchorPicture->StretchDraw(dc, client);
    }
    // Pressed wins over hover, and hover over normal.
    const CImageEx* frame = m_frames[m_pressed ? kFramePressed : m_hover ? kFrameHover : kFrameNormal];
    if (skin::Loaded(frame)) {
        const_cast<CImageEx*>(frame)->CImage::Draw(dc, client);
    }
    if (!m_caption.empty()) {
        // With the content offsets at 0 this is a box 100 wide and 20 high at (35, 120), whatever
        // the size of the tile; a longer caption ends in an ellipsis.
        RECT text{m_contentX + 35, m_contentY + 120, m_contentX + 135, m_contentY + 140};
        SetTextColor(dc, 0xFFFFFF);
        DrawTextW(dc, m_caption.c_str(), -1, &text, DT_END_ELLIPSIS | DT_SINGLELINE | DT_VCENTER);
    }
    if (skin::Loaded(m_levelPicture)) {
        m_levelPicture->StretchDraw(dc, m_contentX + 9, m_contentY + 120, m_levelPicture->GetWidth(),
                                    m_levelPicture->GetHeight());
    }
    // m_font outlives this paint and is deleted in the destructor, so it must not stay selected in
    // the DC.
    SelectObject(dc, previousFont);
    SetBkMode(dc, previousMode);
    const HPEN pen = CreatePen(PS_SOLID, 1, 0xFFFFFF);
    const HGDIOBJ previousPen = SelectObject(dc, pen);
    // LineTo leaves out its end point, so ending at client.right still paints the last column: at
    // a width of 200 the top edge covers x 0 to 199. The right and bottom edges lie one pixel
    // inside, at 199 for that width.
    const RECT edges[] = {{0, 0, client.right, 0},
                          {0, client.bottom - 1, client.right, client.bottom - 1},
                          {0, 0, 0, client.bottom},
                          {client.right - 1, 0, client.right - 1, client.bottom}};
    for (const RECT& edge : edges) {
        MoveToEx(dc, edge.left, edge.top, nullptr);
        LineTo(dc, edge.right, edge.bottom);
    }
    // A pen has to be deselected before it can be deleted.
    SelectObject(dc, previousPen);
    DeleteObject(pen);
}

// A new window has no leave tracking yet, so the first mouse move must ask for it.
LRESULT KQSpecialBtn::OnCreate(UINT, WPARAM, LPARAM, BOOL&) {
    m_tracking = 0;
    return 0;
}

LRESULT KQSpecialBtn::OnPaint(UINT, WPARAM, LPARAM, BOOL&) {
    platform::controls::BufferedPaint paint(m_hWnd);
    Paint(paint.dc());
    return 0;
}

LRESULT KQSpecialBtn::OnSize(UINT, WPARAM, LPARAM, BOOL& handled) {
    Invalidate(TRUE);
    handled = FALSE;
    return 0;
}

LRESULT KQSpecialBtn::OnLButtonDown(UINT, WPARAM, LPARAM, BOOL& handled) {
    m_pressed = 1;
    m_hover = 0;
    Invalidate(TRUE);
    handled = FALSE;
    return 0;
}

// Only a press that began on the tile and ends on it is a click.
LRESULT KQSpecialBtn::OnLButtonUp(UINT, WPARAM, LPARAM lParam, BOOL&) {
    if (GetCapture() == m_hWnd) {
        ReleaseCapture();
    }
    RECT client{};
    GetClientRect(&client);
    // Worked out before m_pressed is cleared. Leaving the tile also clears m_pressed, so a press
    // that was dragged off and back is no click.
    const bool click = m_pressed && PtInRect(&client, skin::PointOf(lParam));
    m_pressed = 0;
    m_hover = 1;
    Invalidate(TRUE);
    if (click) {
        ::SendMessageW(GetParent(), WM_ANCHOR_TILE_CLICK, static_cast<WPARAM>(m_index), 0);
    }
    return 0;
}

LRESULT KQSpecialBtn::OnMouseMove(UINT, WPARAM, LPARAM, BOOL&) {
    // A leave request is good for one WM_MOUSELEAVE; OnMouseLeave clears the flag so that the next
    // entry asks again.
    if (!m_tracking) {
        skin::TrackLeave(m_hWnd);
        m_tracking = 1;
    }
    // Invalidates only on the change to hover, not on every move, and leaves a pressed tile in its
    // pressed frame.
    if (!m_hover && !m_pressed) {
        m_hover = 1;
        Invalidate(TRUE);
    }
    return 0;
}

LRESULT KQSpecialBtn::OnMouseLeave(UINT, WPARAM, LPARAM, BOOL& handled) {
    m_tracking = 0;
    m_pressed = 0;
    m_hover = 0;
    Invalidate(TRUE);
    handled = FALSE;
    return 0;
}

LRESULT KQSpecialBtn::OnSetCursor(UINT, WPARAM, LPARAM, BOOL& handled) {
    return skin::AnswerSetCursor(m_cursor, handled);
}

// The font is kept for the destructor; only the pictures go back with the window.
LRESULT KQSpecialBtn::OnDestroy(UINT, WPARAM, LPARAM, BOOL&) {
    ReleasePictures();
    return 0;
}
