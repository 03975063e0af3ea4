#include "skin/SkinButton.h"

#include "skin/SkinPaint.h"
#include "platform/Win32WindowRegion.h"

namespace {

constexpr int kBoxSide = 15;  // a check box without pictures
constexpr int kIconGap = 3;

// Centred in `r` at its own size, rounding as the painters always have.
RECT Centred(const RECT& r, int width, int height)
{
    int left = r.left + (r.right - r.left - width + 1) / 2;
    int top = r.top + (r.bottom - r.top - height + 1) / 2;
    return RECT{left, top, left + width, top + height};
}

}  // namespace

KQSkinButton::~KQSkinButton()
{
    if (font_) DeleteObject(font_);
}

BOOL KQSkinButton::Create(HWND parent, DWORD style, UINT id)
{
    HWND hwnd = skin::CreateChild(WC_BUTTONW, parent, style, id);
    return hwnd && SubclassWindow(hwnd);
}

BOOL KQSkinButton::SubclassWindow(HWND hwnd)
{
    if (!CWindowImpl<KQSkinButton, CButton>::SubclassWindow(hwnd)) return FALSE;
    if (cornerWidth_ || cornerHeight_) {
        RECT r;
        GetClientRect(&r);
        SetWindowRgn(hwnd, CreateRoundRectRgn(r.left, r.top, r.right, r.bottom, cornerWidth_, cornerHeight_), TRUE);
    }
    return TRUE;
}

int KQSkinButton::SetImages(UINT normal, UINT hover, UINT pressed, UINT focus, LPCWSTR type)
{
    for (int i = kNormal; i <= kFocus; ++i) skin::GiveBack(pictures_[i]);
    if (!normal || !hover || !pressed) return 0;
    bool a = skin::TakeImageRes(pictures_[kNormal], normal, type);
    bool b = skin::TakeImageRes(pictures_[kHover], hover, type);
    bool c = skin::TakeImageRes(pictures_[kPressed], pressed, type);
    bool d = skin::TakeImageRes(pictures_[kFocus], focus ? focus : normal, type);
    return a && b && c && d;
}

int KQSkinButton::SetImageFiles(LPCWSTR normal, LPCWSTR hover, LPCWSTR pressed, LPCWSTR focus)
{
    bool ok = true;
    LPCWSTR names[] = {normal, hover, pressed, focus ? focus : normal};
    for (int i = kNormal; i <= kFocus; ++i) {
        skin::GiveBack(pictures_[i]);
        if (names[i]) ok = skin::TakeImageFile(pictures_[i], names[i]) && ok;
    }
    return ok;
}

int KQSkinButton::SetCheckImages(UINT normal, UINT hover, UINT checkedNormal, UINT checkedHover, LPCWSTR type)
{
    for (int i = kCheckNormal; i <= kCheckedHover; ++i) skin::GiveBack(pictures_[i]);
    if (!normal || !hover || !checkedNormal) return 0;
    UINT ids[] = {normal, hover, checkedNormal, checkedHover ? checkedHover : normal};
    bool ok = true;
    for (int i = 0; i < 4; ++i) ok = skin::TakeImageRes(pictures_[kCheckNormal + i], ids[i], type) && ok;
    return ok;
}

int KQSkinButton::SetCheckImageFiles(LPCWSTR normal, LPCWSTR hover, LPCWSTR checkedNormal, LPCWSTR checkedHover)
{
    LPCWSTR names[] = {normal, hover, checkedNormal, checkedHover ? checkedHover : normal};
    bool ok = true;
    for (int i = 0; i < 4; ++i) {
        skin::GiveBack(pictures_[kCheckNormal + i]);
        if (names[i]) ok = skin::TakeImageFile(pictures_[kCheckNormal + i], names[i]) && ok;
    }
    return ok;
}

int KQSkinButton::SetArrowImage(UINT id, LPCWSTR type)
{
    return skin::TakeImageRes(pictures_[kArrow], id, type);
}

int KQSkinButton::SetArrowImageFile(LPCWSTR file)
{
    return skin::TakeImageFile(pictures_[kArrow], file);
}

int KQSkinButton::SetIconImage(UINT id, LPCWSTR type)
{
    return skin::TakeImageRes(pictures_[kIcon], id, type);
}

int KQSkinButton::SetIconImageFile(LPCWSTR file)
{
    return skin::TakeImageFile(pictures_[kIcon], file);
}

void KQSkinButton::SetFont(LPCWSTR, int height)
{
    skin::SetOwnedFont(m_hWnd, font_, height);
}

void KQSkinButton::SetText(LPCWSTR text, COLORREF colour)
{
    caption_ = text ? text : L"";
    captionColour_ = colour;
}

void KQSkinButton::SetCursor(LPCWSTR cursorId)
{
    cursor_ = skin::AddCursor(m_hWnd, cursorId);
}

int KQSkinButton::SetToolTip(LPCWSTR text)
{
    return skin::SetToolTip(m_hWnd, tooltip_, text);
}

void KQSkinButton::SetRoundCorner(int width, int height)
{
    cornerWidth_ = width;
    cornerHeight_ = height;
}

void KQSkinButton::SetParentBackground(int flag, HDC parentDc)
{
    parentBackground_ = flag;
    parentDc_ = parentDc;
}

RECT KQSkinButton::hitRect() const
{
    RECT r;
    ::GetClientRect(m_hWnd, &r);
    return RECT{r.left + margins_.left, r.top + margins_.top, r.right - margins_.right, r.bottom - margins_.bottom};
}

bool KQSkinButton::inHit(LPARAM lParam) const
{
    RECT hit = hitRect();
    return PtInRect(&hit, skin::PointOf(lParam)) != FALSE;
}

void KQSkinButton::drawCaption(HDC dc, const RECT& rect)
{
    skin::DrawCaption(dc, m_hWnd, caption_, rect, captionColour_, align_ | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
}

void KQSkinButton::paintContent(HDC dc, RECT content, bool narrowCaption)
{
    CImageEx* icon = skin::Loaded(pictures_[kIcon]) ? pictures_[kIcon] : nullptr;
    if (icon && !caption_.empty()) {
        RECT measure{0, 0, 0, 0};
        HFONT font = GetFont();
        HGDIOBJ previous = font ? SelectObject(dc, font) : nullptr;
        DrawTextW(dc, caption_.c_str(), static_cast<int>(caption_.size()), &measure, DT_CALCRECT | DT_SINGLELINE);
        if (previous) SelectObject(dc, previous);
        int textWidth = measure.right - measure.left;
        RECT block = Centred(content, icon->GetWidth() + textWidth + kIconGap, icon->GetHeight());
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

void KQSkinButton::paintPush(HDC dc, const RECT& client, bool halftone, bool normalShown)
{
    CImageEx* state = pressed_ ? pictures_[kPressed]
                      : hover_ ? pictures_[kHover]
                      : !normalShown ? nullptr
                      : focused_ ? pictures_[kFocus]
                                 : pictures_[kNormal];
    if (skin::Loaded(state)) {
        if (halftone) {
            state->DrawHalftone(dc, client);
        } else {
            state->CImage::Draw(dc, client);
        }
    }
    RECT content = client;
    if (pressed_) OffsetRect(&content, 1, 1);
    paintContent(dc, content, halftone);
}

void KQSkinButton::paintCheck(HDC dc, const RECT& client)
{
    CImageEx* unchecked = pictures_[kCheckNormal];
    int width = skin::Loaded(unchecked) ? unchecked->GetWidth() : kBoxSide;
    int height = skin::Loaded(unchecked) ? unchecked->GetHeight() : kBoxSide;
    int top = (client.bottom - client.top - height) / 2;
    RECT box{client.left, top, client.left + width, top + height};
    bool checked = GetCheck() == BST_CHECKED;
    CImageEx* picture = hover_ ? pictures_[checked ? kCheckedHover : kCheckHover]
                               : pictures_[checked ? kCheckedNormal : kCheckNormal];
    if (skin::Loaded(picture)) picture->CImage::Draw(dc, box);
    drawCaption(dc, RECT{box.right + 1, client.top, client.right, client.bottom});
}

void KQSkinButton::paintDropDown(HDC dc, const RECT& client)
{
    CImageEx* state = pressed_ ? pictures_[kPressed] : hover_ ? pictures_[kHover] : nullptr;
    if (skin::Loaded(state)) state->CImage::Draw(dc, client);
    RECT iconArea = client;
    if (CImageEx* arrow = pictures_[kArrow]; skin::Loaded(arrow)) {
        int left = client.right - arrow->GetWidth() - 3;
        arrow->CImage::Draw(dc, left, (client.bottom - client.top - arrow->GetHeight() + 1) / 2);
        iconArea.right = left;
    }
    if (CImageEx* icon = pictures_[kIcon]; skin::Loaded(icon)) {
        RECT at = Centred(iconArea, icon->GetWidth(), icon->GetHeight());
        if (pressed_) OffsetRect(&at, 1, 1);
        icon->CImage::Draw(dc, at.left, at.top);
    }
}

LRESULT KQSkinButton::OnPaint(UINT, WPARAM, LPARAM, BOOL&)
{
    skin::MemoryPaint paint(m_hWnd);
    HDC dc = paint.dc();
    const RECT& client = paint.client();
    bool painted = kind_ == kPush || kind_ == kCheck || kind_ == kPicture || kind_ == kDropDown;
    if (painted && parentBackground_) skin::CopyParentBackground(m_hWnd, parentDc_, dc);
    switch (kind_) {
    case kPush: paintPush(dc, client, false, true); break;
    case kCheck: paintCheck(dc, client); break;
    case kPicture: paintPush(dc, client, true, false); break;
    case kDropDown: paintDropDown(dc, client); break;
    default: break;  // kinds 2 and 3 paint nothing
    }
    return 0;
}

LRESULT KQSkinButton::OnLButtonDown(UINT, WPARAM, LPARAM lParam, BOOL& handled)
{
    handled = FALSE;
    if (!pressed_) pressed_ = inHit(lParam);
    Invalidate(TRUE);
    return 0;
}

LRESULT KQSkinButton::OnLButtonUp(UINT, WPARAM, LPARAM lParam, BOOL& handled)
{
    handled = FALSE;
    if (!pressed_) return 0;
    // Released outside the hit rectangle it looks pressed until the pointer leaves the window.
    if (inHit(lParam)) pressed_ = 0;
    Invalidate(TRUE);
    if (kind_ == kDropDown && menu_ && IsMenu(menu_)) showMenu();
    return 0;
}

void KQSkinButton::showMenu()
{
    RECT r;
    GetClientRect(&r);
    ClientToScreen(&r);
    TrackPopupMenuEx(menu_, TPM_VERTICAL, r.left, r.bottom, GetParent(), nullptr);
}

LRESULT KQSkinButton::OnMouseMove(UINT, WPARAM, LPARAM lParam, BOOL& handled)
{
    handled = FALSE;
    if (!inHit(lParam)) {
        hover_ = 0;
        tracking_ = 0;
    } else if (!tracking_) {
        skin::TrackLeave(m_hWnd);
        tracking_ = 1;
        hover_ = 1;
    }
    Invalidate(TRUE);
    return 0;
}

LRESULT KQSkinButton::OnMouseLeave(UINT, WPARAM, LPARAM, BOOL& handled)
{
    handled = FALSE;
    tracking_ = hover_ = focused_ = pressed_ = 0;
    Invalidate(TRUE);
    return 0;
}

LRESULT KQSkinButton::OnFocus(UINT msg, WPARAM, LPARAM, BOOL& handled)
{
    handled = FALSE;
    focused_ = msg == WM_SETFOCUS;
    Invalidate(TRUE);
    return 0;
}

LRESULT KQSkinButton::OnSetText(UINT, WPARAM, LPARAM, BOOL&)
{
    SetRedraw(FALSE);
    LRESULT result = DefWindowProc();
    SetRedraw(TRUE);
    Invalidate(TRUE);
    return result;
}

LRESULT KQSkinButton::OnSetCursor(UINT, WPARAM, LPARAM, BOOL& handled)
{
    if (!hover_ || !cursor_) {
        handled = FALSE;
        return 0;
    }
    ::SetCursor(cursor_);
    return 1;
}

LRESULT KQSkinButton::OnMouseRange(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled)
{
    handled = FALSE;
    skin::RelayToTip(tooltip_, m_hWnd, msg, wParam, lParam);
    return 0;
}

LRESULT KQSkinButton::OnDestroy(UINT, WPARAM, LPARAM, BOOL& handled)
{
    handled = FALSE;
    skin::DestroyToolTip(tooltip_);
    for (CImageEx*& picture : pictures_) skin::GiveBack(picture);
    focused_ = pressed_ = hover_ = tracking_ = 0;
    kind_ = kPush;
    menu_ = nullptr;
    cornerWidth_ = cornerHeight_ = 0;
    align_ = DT_CENTER;
    parentBackground_ = 0;
    parentDc_ = nullptr;
    return 0;
}
