/*
 * A push button, check box, picture button or drop-down button drawn from pictures over a
 * subclassed standard button. Mouse and focus handlers update the pressed, hover and focus flags
 * and ask for a repaint; OnPaint then picks the painter by m_kind, and the painter picks a picture
 * by those flags. Most handlers let the message continue to the standard button, which still does
 * the actual clicking and checking. Pictures come from the skin helpers and are given back when
 * they are replaced in a set or when the window is destroyed.
 */
#include "skin/SkinButton.h"

#include "skin/SkinPaint.h"
#include "platform/Win32WindowRegion.h"

namespace {

constexpr int kBoxSide = 15;  // a check box without pictures
constexpr int kIconGap = 3;

// Centred in `r` at its own size, rounding as the painters always have.
RECT Centred(const RECT& r, int width, int height) {
    // An odd leftover pixel goes to the left or top: a width of 10 in a space of 21 starts at (11
    // + 1) / 2 = 6.
    int left = r.left + (r.right - r.left - width + 1) / 2;
    int top = r.top + (r.bottom - r.top - height + 1) / 2;
    return RECT{left, top, left + width, top + height};
}

}  // namespace

KQSkinButton::~KQSkinButton() {
    if (m_font) DeleteObject(m_font);
}

BOOL KQSkinButton::Create(HWND parent, DWORD style, UINT id) {
    HWND hwnd = skin::CreateChild(WC_BUTTONW, parent, style, id);
    return hwnd && SubclassWindow(hwnd);
}

// The corner sizes are read only here, so SetRoundCorner has to be called before the window is
// created or attached.
BOOL KQSkinButton::SubclassWindow(HWND hwnd) {
    if (!CWindowImpl<KQSkinButton, CButton>::SubclassWindow(hwnd)) return FALSE;
    if (m_cornerWidth || m_cornerHeight) {
        RECT r;
        GetClientRect(&r);
        // After a successful call the system owns the region, so it is not deleted here.
        SetWindowRgn(hwnd, CreateRoundRectRgn(r.left, r.top, r.right, r.bottom, m_cornerWidth, m_cornerHeight), TRUE);
    }
    return TRUE;
}

// The old pictures are given back before the ids are checked, so a missing required id leaves the
// button without state pictures. The focus picture falls back to the normal one.
int KQSkinButton::SetImages(UINT normal, UINT hover, UINT pressed, UINT focus, LPCWSTR type) {
    for (int i = kNormal; i <= kFocus; ++i) skin::GiveBack(m_pictures[i]);
    if (!normal || !hover || !pressed) return 0;
    // Separate results, combined only at the end, make each load run even when an earlier one
    // failed.
    bool a = skin::TakeImageRes(m_pictures[kNormal], normal, type);
    bool b = skin::TakeImageRes(m_pictures[kHover], hover, type);
    bool c = skin::TakeImageRes(m_pictures[kPressed], pressed, type);
    bool d = skin::TakeImageRes(m_pictures[kFocus], focus ? focus : normal, type);
    return a && b && c && d;
}

int KQSkinButton::SetImageFiles(LPCWSTR normal, LPCWSTR hover, LPCWSTR pressed, LPCWSTR focus) {
    bool ok = true;
    LPCWSTR names[] = {normal, hover, pressed, focus ? focus : normal};
    for (int i = kNormal; i <= kFocus; ++i) {
        skin::GiveBack(m_pictures[i]);
        // The load stands before "&& ok" so that one failure does not skip the remaining files.
        if (names[i]) ok = skin::TakeImageFile(m_pictures[i], names[i]) && ok;
    }
    return ok;
}

int KQSkinButton::SetCheckImages(UINT normal, UINT hover, UINT checkedNormal, UINT checkedHover, LPCWSTR type) {
    for (int i = kCheckNormal; i <= kCheckedHover; ++i) skin::GiveBack(m_pictures[i]);
    if (!normal || !hover || !checkedNormal) return 0;
    UINT ids[] = {normal, hover, checkedNormal, checkedHover ? checkedHover : normal};
    bool ok = true;
    // The pictures are addressed as kCheckNormal + i, so the four check indices must stay
    // consecutive and in the order of this array.
    for (int i = 0; i < 4; ++i) ok = skin::TakeImageRes(m_pictures[kCheckNormal + i], ids[i], type) && ok;
    return ok;
}

int KQSkinButton::SetCheckImageFiles(LPCWSTR normal, LPCWSTR hover, LPCWSTR checkedNormal, LPCWSTR checkedHover) {
    LPCWSTR names[] = {normal, hover, checkedNormal, checkedHover ? checkedHover : normal};
    bool ok = true;
    for (int i = 0; i < 4; ++i) {
        skin::GiveBack(m_pictures[kCheckNormal + i]);
        if (names[i]) ok = skin::TakeImageFile(m_pictures[kCheckNormal + i], names[i]) && ok;
    }
    return ok;
}

int KQSkinButton::SetArrowImage(UINT id, LPCWSTR type) { return skin::TakeImageRes(m_pictures[kArrow], id, type); }

int KQSkinButton::SetArrowImageFile(LPCWSTR file) { return skin::TakeImageFile(m_pictures[kArrow], file); }

int KQSkinButton::SetIconImage(UINT id, LPCWSTR type) { return skin::TakeImageRes(m_pictures[kIcon], id, type); }

int KQSkinButton::SetIconImageFile(LPCWSTR file) { return skin::TakeImageFile(m_pictures[kIcon], file); }

void KQSkinButton::SetFont(LPCWSTR, int height) { skin::SetOwnedFont(m_hWnd, m_font, height); }

// The caption is kept apart from the window text, and the painters use only this copy. No repaint
// is requested here.
void KQSkinButton::SetText(LPCWSTR text, COLORREF colour) {
    m_caption = text ? text : L"";
    m_captionColour = colour;
}

void KQSkinButton::SetCursor(LPCWSTR cursorId) { m_cursor = skin::AddCursor(m_hWnd, cursorId); }

int KQSkinButton::SetToolTip(LPCWSTR text) { return skin::SetToolTip(m_hWnd, m_tooltip, text); }

void KQSkinButton::SetRoundCorner(int width, int height) {
    m_cornerWidth = width;
    m_cornerHeight = height;
}

// The device context handle is stored and used again at each paint, so it must stay valid while
// the flag is set.
void KQSkinButton::SetParentBackground(int flag, HDC parentDc) {
    m_parentBackground = flag;
    m_parentDc = parentDc;
}

// The client area less the margins. Only this part reacts to the pointer, while painting still
// covers the whole client area.
RECT KQSkinButton::hitRect() const {
    RECT r;
    ::GetClientRect(m_hWnd, &r);
    return RECT{r.left + m_margins.left, r.top + m_margins.top, r.right - m_margins.right, r.bottom - m_margins.bottom};
}

bool KQSkinButton::inHit(LPARAM lParam) const {
    RECT hit = hitRect();
    return PtInRect(&hit, skin::PointOf(lParam)) != FALSE;
}

void KQSkinButton::drawCaption(HDC dc, const RECT& rect) {
    skin::DrawCaption(dc, m_hWnd, m_caption, rect, m_captionColour,
                      m_align | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
}

// Draws icon and caption as one centred block, or whichever of them exists. With a content width
// of 100, an icon of 16 and a text of 40, the block is 16 + 40 + 3 = 59 wide and starts at 21, so
// the text runs from 40 to 80.
void KQSkinButton::paintContent(HDC dc, RECT content, bool narrowCaption) {
    CImageEx* icon = skin::Loaded(m_pictures[kIcon]) ? m_pictures[kIcon] : nullptr;
    if (icon && !m_caption.empty()) {
        RECT measure{0, 0, 0, 0};
        HFONT font = GetFont();
        HGDIOBJ previous = font ? SelectObject(dc, font) : nullptr;
        DrawTextW(dc, m_caption.c_str(), static_cast<int>(m_caption.size()), &measure, DT_CALCRECT | DT_SINGLELINE);
        if (previous) SelectObject(dc, previous);
        int textWidth = measure.right - measure.left;
        RECT block = Centred(content, icon->GetWidth() + textWidth + kIconGap, icon->GetHeight());
        // Calling the CImage version directly bypasses the nine-grid choice in CImageEx::Draw.
        icon->CImage::Draw(dc, block.left, block.top);
        int textLeft = block.left + icon->GetWidth() + kIconGap;
        drawCaption(dc, RECT{textLeft, content.top, textLeft + textWidth, content.bottom});
    } else if (icon) {
        RECT at = Centred(content, icon->GetWidth(), icon->GetHeight());
        icon->CImage::Draw(dc, at.left, at.top);
    } else {
        if (narrowCaption) InflateRect(&content, -2, 0);
        drawCaption(dc, content);
    }
}

// Pressed wins over hover, hover over focus, and focus over normal. With normalShown false, an
// idle button gets no state picture and shows just the background with its content. If the chosen
// picture is not loaded, no other takes its place.
void KQSkinButton::paintPush(HDC dc, const RECT& client, bool halftone, bool normalShown) {
    CImageEx* state = m_pressed      ? m_pictures[kPressed]
                      : m_hover      ? m_pictures[kHover]
                      : !normalShown ? nullptr
                      : m_focused    ? m_pictures[kFocus]
                                     : m_pictures[kNormal];
    if (skin::Loaded(state)) {
        if (halftone) {
            state->DrawHalftone(dc, client);
        } else {
            state->CImage::Draw(dc, client);
        }
    }
    RECT content = client;
    // The content moves one pixel right and down while pressed; the picture behind it stays put.
    if (m_pressed) OffsetRect(&content, 1, 1);
    paintContent(dc, content, halftone);
}

// The unchecked normal picture sets the box size for all four looks, and the others are stretched
// into it. Without it the box is kBoxSide, so the caption keeps its place. In a client height of
// 20 that box starts at (20 - 15) / 2 = 2.
void KQSkinButton::paintCheck(HDC dc, const RECT& client) {
    CImageEx* unchecked = m_pictures[kCheckNormal];
    int width = skin::Loaded(unchecked) ? unchecked->GetWidth() : kBoxSide;
    int height = skin::Loaded(unchecked) ? unchecked->GetHeight() : kBoxSide;
    int top = (client.bottom - client.top - height) / 2;
    RECT box{client.left, top, client.left + width, top + height};
    // An indeterminate state is drawn as unchecked.
    bool checked = GetCheck() == BST_CHECKED;
    CImageEx* picture = m_hover ? m_pictures[checked ? kCheckedHover : kCheckHover]
                                : m_pictures[checked ? kCheckedNormal : kCheckNormal];
    if (skin::Loaded(picture)) picture->CImage::Draw(dc, box);
    drawCaption(dc, RECT{box.right + 1, client.top, client.right, client.bottom});
}

// The arrow sits 3 pixels from the right edge and the icon is centred in what is left of it. In a
// client width of 60, an arrow of 9 starts at 48, and an icon of 16 is centred in 0 to 48, at 16.
void KQSkinButton::paintDropDown(HDC dc, const RECT& client) {
    CImageEx* state = m_pressed ? m_pictures[kPressed] : m_hover ? m_pictures[kHover] : nullptr;
    if (skin::Loaded(state)) state->CImage::Draw(dc, client);
    RECT iconArea = client;
    if (CImageEx* arrow = m_pictures[kArrow]; skin::Loaded(arrow)) {
        int left = client.right - arrow->GetWidth() - 3;
        arrow->CImage::Draw(dc, left, (client.bottom - client.top - arrow->GetHeight() + 1) / 2);
        iconArea.right = left;
    }
    if (CImageEx* icon = m_pictures[kIcon]; skin::Loaded(icon)) {
        RECT at = Centred(iconArea, icon->GetWidth(), icon->GetHeight());
        if (m_pressed) OffsetRect(&at, 1, 1);
        icon->CImage::Draw(dc, at.left, at.top);
    }
}

LRESULT KQSkinButton::OnPaint(UINT, WPARAM, LPARAM, BOOL&) {
    skin::MemoryPaint paint(m_hWnd);
    HDC dc = paint.dc();
    const RECT& client = paint.client();
    bool painted = m_kind == kPush || m_kind == kCheck || m_kind == kPicture || m_kind == kDropDown;
    if (painted && m_parentBackground) skin::CopyParentBackground(m_hWnd, m_parentDc, dc);
    switch (m_kind) {
    case kPush: paintPush(dc, client, false, true); break;
    case kCheck: paintCheck(dc, client); break;
    case kPicture: paintPush(dc, client, true, false); break;
    case kDropDown: paintDropDown(dc, client); break;
    default: break;  // kinds 2 and 3 paint nothing
    }
    return 0;
}

LRESULT KQSkinButton::OnLButtonDown(UINT, WPARAM, LPARAM lParam, BOOL& handled) {
    // Passing the message on lets the standard button track the press and notify the parent.
    handled = FALSE;
    if (!m_pressed) m_pressed = inHit(lParam);
    Invalidate(TRUE);
    return 0;
}

LRESULT KQSkinButton::OnLButtonUp(UINT, WPARAM, LPARAM lParam, BOOL& handled) {
    handled = FALSE;
    if (!m_pressed) return 0;
    // Released outside the hit rectangle it looks pressed until the pointer leaves the window.
    if (inHit(lParam)) m_pressed = 0;
    Invalidate(TRUE);
    if (m_kind == kDropDown && m_menu && IsMenu(m_menu)) showMenu();
    return 0;
}

void KQSkinButton::showMenu() {
    RECT r;
    GetClientRect(&r);
    ClientToScreen(&r);
    // The menu opens at the button's lower left corner, its commands go to the parent, and the
    // call does not return until the menu closes.
    TrackPopupMenuEx(m_menu, TPM_VERTICAL, r.left, r.bottom, GetParent(), nullptr);
}

// Leave notice is requested once per entry into the hit rectangle. Moving out of that rectangle
// clears m_tracking, so the next entry requests it again.
LRESULT KQSkinButton::OnMouseMove(UINT, WPARAM, LPARAM lParam, BOOL& handled) {
    handled = FALSE;
    if (!inHit(lParam)) {
        m_hover = 0;
        m_tracking = 0;
    } else if (!m_tracking) {
        skin::TrackLeave(m_hWnd);
        m_tracking = 1;
        m_hover = 1;
    }
    Invalidate(TRUE);
    return 0;
}

LRESULT KQSkinButton::OnMouseLeave(UINT, WPARAM, LPARAM, BOOL& handled) {
    handled = FALSE;
    m_tracking = m_hover = m_focused = m_pressed = 0;
    Invalidate(TRUE);
    return 0;
}

LRESULT KQSkinButton::OnFocus(UINT msg, WPARAM, LPARAM, BOOL& handled) {
    handled = FALSE;
    m_focused = msg == WM_SETFOCUS;
    Invalidate(TRUE);
    return 0;
}

LRESULT KQSkinButton::OnSetText(UINT, WPARAM, LPARAM, BOOL&) {
    // The standard button may draw itself directly when its text changes. With redraw off, that
    // drawing does not appear over the skin.
    SetRedraw(FALSE);
    LRESULT result = DefWindowProc();
    SetRedraw(TRUE);
    Invalidate(TRUE);
    return result;
}

// Returning 1 with the message handled keeps the default cursor from replacing this one.
LRESULT KQSkinButton::OnSetCursor(UINT, WPARAM, LPARAM, BOOL& handled) {
    if (!m_hover || !m_cursor) {
        handled = FALSE;
        return 0;
    }
    ::SetCursor(m_cursor);
    return 1;
}

LRESULT KQSkinButton::OnMouseRange(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled) {
    handled = FALSE;
    skin::RelayToTip(m_tooltip, m_hWnd, msg, wParam, lParam);
    return 0;
}

// Puts the state back to its defaults, so a later window on the same object needs its kind, menu,
// corners and pictures set again. The font stays until the destructor.
LRESULT KQSkinButton::OnDestroy(UINT, WPARAM, LPARAM, BOOL& handled) {
    handled = FALSE;
    skin::DestroyToolTip(m_tooltip);
    for (CImageEx*& picture : m_pictures) skin::GiveBack(picture);
    m_focused = m_pressed = m_hover = m_tracking = 0;
    m_kind = kPush;
    m_menu = nullptr;
    m_cornerWidth = m_cornerHeight = 0;
    m_align = DT_CENTER;
    m_parentBackground = 0;
    m_parentDc = nullptr;
    return 0;
}
