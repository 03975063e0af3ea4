#include "skin/SkinEdit.h"

#include "skin/SkinPaint.h"

namespace {
constexpr COLORREF kPromptColour = 0x808080;
}

KQSkinEdit::~KQSkinEdit()
{
    if (font_) DeleteObject(font_);
    if (brush_) DeleteObject(brush_);
}

BOOL KQSkinEdit::Create(HWND parent, DWORD style, UINT id)
{
    HWND hwnd = skin::CreateChild(WC_EDITW, parent, style, id);
    return hwnd && SubclassWindow(hwnd);
}

BOOL KQSkinEdit::SubclassWindow(HWND hwnd)
{
    if (!CWindowImpl<KQSkinEdit, CEdit>::SubclassWindow(hwnd)) return FALSE;
    if (!multiLine_) centreLine();
    return TRUE;
}

void KQSkinEdit::SetFont(LPCWSTR, int height)
{
    skin::SetOwnedFont(m_hWnd, font_, height);
}

int KQSkinEdit::SetBkImage(UINT id, LPCWSTR type)
{
    return skin::TakeImageRes(frame_, id, type);
}

int KQSkinEdit::SetBkImageFile(LPCWSTR file)
{
    return skin::TakeImageFile(frame_, file);
}

int KQSkinEdit::SetHoverImage(UINT id, LPCWSTR type)
{
    return skin::TakeImageRes(hoverFrame_, id, type);
}

int KQSkinEdit::SetHoverImageFile(LPCWSTR file)
{
    return skin::TakeImageFile(hoverFrame_, file);
}

int KQSkinEdit::SetIconImage(UINT id, LPCWSTR type)
{
    bool loaded = skin::TakeImageRes(icon_, id, type);
    if (loaded) iconWidth_ = icon_->GetWidth();
    return loaded;
}

int KQSkinEdit::SetIconImageFile(LPCWSTR file)
{
    bool loaded = skin::TakeImageFile(icon_, file);
    if (loaded) iconWidth_ = icon_->GetWidth();
    return loaded;
}

void KQSkinEdit::SetParentBackground(int flag, HDC parentDc)
{
    parentBackground_ = flag;
    parentDc_ = parentDc;
}

void KQSkinEdit::ShowPrompt(int show)
{
    if ((show != 0) == (promptShown_ != 0)) return;
    promptShown_ = show != 0;
    if (promptShown_) {
        savedPassword_ = GetPasswordChar();
        SetPasswordChar(0);
        SetWindowText(prompt_.c_str());
    } else {
        SetPasswordChar(savedPassword_);
        SetWindowText(L"");
    }
}

void KQSkinEdit::SetMargins(int left, int top, int right, int bottom)
{
    RECT r;
    GetClientRect(&r);
    r = RECT{r.left + left, r.top + top, r.right - right, r.bottom - bottom};
    SetRectNP(&r);
}

void KQSkinEdit::SetMultiLine(int multiLine)
{
    multiLine_ = multiLine;
    if (!multiLine && m_hWnd) centreLine();
}

void KQSkinEdit::centreLine()
{
    RECT r;
    GetClientRect(&r);
    HDC dc = GetDC();
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    ReleaseDC(dc);
    int offset = (r.bottom - r.top - (metrics.tmHeight + metrics.tmExternalLeading)) / 2;
    r.top += offset;
    r.bottom -= offset;
    SetRectNP(&r);
}

LRESULT KQSkinEdit::OnNcCalcSize(UINT, WPARAM wParam, LPARAM lParam, BOOL& handled)
{
    handled = FALSE;  // the standard edit then takes its border off
    if (skin::Loaded(icon_) && wParam) {
        auto* params = reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam);
        params->rgrc[0].left += iconWidth_;
        params->rgrc[1] = params->rgrc[0];
    }
    return 0;
}

LRESULT KQSkinEdit::OnEraseBkgnd(UINT, WPARAM wParam, LPARAM, BOOL&)
{
    skin::CopyParentBackground(m_hWnd, parentDc_, reinterpret_cast<HDC>(wParam));
    return 1;
}

LRESULT KQSkinEdit::OnNcPaint(UINT, WPARAM, LPARAM, BOOL&)
{
    RECT window;
    GetWindowRect(&window);
    OffsetRect(&window, -window.left, -window.top);
    HDC dc = GetWindowDC();
    RECT iconRect{};
    if (skin::Loaded(icon_)) {
        int top = (window.bottom - icon_->GetHeight()) / 2;
        iconRect = RECT{0, top, icon_->GetWidth(), top + icon_->GetHeight()};
    }
    if (parentBackground_) skin::CopyParentBackground(m_hWnd, parentDc_, dc);
    CImageEx* frame = hover_ && skin::Loaded(hoverFrame_) ? hoverFrame_ : frame_;
    if (skin::Loaded(frame)) frame->DrawHalftone(dc, window);
    if (skin::Loaded(icon_)) icon_->DrawHalftone(dc, iconRect);
    ReleaseDC(dc);
    return 0;
}

LRESULT KQSkinEdit::OnCtlColor(UINT, WPARAM wParam, LPARAM, BOOL&)
{
    auto dc = reinterpret_cast<HDC>(wParam);
    SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, promptShown_ ? kPromptColour : textColour_);
    if (!brush_ || brushColour_ != background_) {
        if (brush_) DeleteObject(brush_);
        brush_ = CreateSolidBrush(background_);
        brushColour_ = background_;
    }
    return reinterpret_cast<LRESULT>(brush_);
}

LRESULT KQSkinEdit::OnLButtonDown(UINT, WPARAM, LPARAM, BOOL& handled)
{
    handled = FALSE;
    mouseDown_ = 1;
    redrawClient(FALSE);
    return 0;
}

LRESULT KQSkinEdit::OnLButtonUp(UINT, WPARAM, LPARAM, BOOL& handled)
{
    handled = FALSE;
    if (mouseDown_) {
        mouseDown_ = 0;
        redrawClient(FALSE);
    }
    return 0;
}

LRESULT KQSkinEdit::OnMouseMove(UINT, WPARAM, LPARAM, BOOL& handled)
{
    handled = FALSE;
    if (!tracking_) {
        skin::TrackLeave(m_hWnd);
        tracking_ = 1;
        hover_ = 1;
        redrawClient(FALSE);
    }
    return 0;
}

LRESULT KQSkinEdit::OnMouseLeave(UINT, WPARAM, LPARAM, BOOL& handled)
{
    handled = FALSE;
    tracking_ = 0;
    hover_ = 0;
    redrawClient(FALSE);
    return 0;
}

LRESULT KQSkinEdit::OnSetFocus(UINT, WPARAM, LPARAM, BOOL& handled)
{
    handled = FALSE;
    ShowPrompt(0);
    focused_ = 1;
    redrawClient(FALSE);
    return 0;
}

LRESULT KQSkinEdit::OnKillFocus(UINT, WPARAM, LPARAM, BOOL& handled)
{
    handled = FALSE;
    if (GetWindowTextLength() == 0 && !prompt_.empty()) ShowPrompt(1);
    focused_ = 0;
    redrawClient(FALSE);
    return 0;
}

LRESULT KQSkinEdit::OnSize(UINT, WPARAM, LPARAM, BOOL&)
{
    LRESULT result = DefWindowProc();
    if (!multiLine_) centreLine();
    return result;
}

LRESULT KQSkinEdit::OnDestroy(UINT, WPARAM, LPARAM, BOOL& handled)
{
    handled = FALSE;
    skin::GiveBack(frame_);
    skin::GiveBack(hoverFrame_);
    skin::GiveBack(icon_);
    return 0;
}

LRESULT KQSkinEdit::OnChar(UINT, WPARAM wParam, LPARAM lParam, BOOL& handled)
{
    handled = FALSE;
    redrawClient(TRUE);
    if (wParam == 13) ::SendMessageW(GetParent(), WM_CHAR, 13, lParam);
    return 0;
}
