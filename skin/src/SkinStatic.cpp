#include "skin/SkinStatic.h"

#include "skin/SkinPaint.h"
#include "skin/SkinDialog.h"

namespace {
int g_releaseNotice = 0;
constexpr UINT_PTR kMarqueeTimer = 0;
constexpr UINT kMarqueePeriod = 50;
constexpr int kMarqueeRestart = 400;
}  // namespace

KQSkinStatic::~KQSkinStatic()
{
    if (font_) DeleteObject(font_);
}

BOOL KQSkinStatic::Create(HWND parent, DWORD style, UINT id)
{
    HWND hwnd = skin::CreateChild(WC_STATICW, parent, style, id);
    return hwnd && SubclassWindow(hwnd);
}

void KQSkinStatic::SetText(LPCWSTR text, COLORREF colour)
{
    text_ = text ? text : L"";
    colour_ = colour;
    scrolling_ = 0;
    if (m_hWnd) {
        KillTimer(kMarqueeTimer);
        Invalidate(TRUE);
    }
}

void KQSkinStatic::SetScrollText(LPCWSTR text, int startOffset, COLORREF colour)
{
    text_ = text ? text : L"";
    colour_ = colour;
    offset_ = startOffset;
    scrolling_ = 1;
    if (m_hWnd) {
        SetTimer(kMarqueeTimer, kMarqueePeriod);
        Invalidate(TRUE);
    }
}

int KQSkinStatic::SetImage(UINT id, LPCWSTR type)
{
    if (id == 0) return 0;
    return skin::TakeImageRes(picture_, id, type);
}

int KQSkinStatic::SetImageFile(LPCWSTR file)
{
    if (!file) return 0;
    return skin::TakeImageFile(picture_, file);
}

void KQSkinStatic::SetFont(LPCWSTR, int height)
{
    skin::SetOwnedFont(m_hWnd, font_, height);
}

void KQSkinStatic::SetParentBackground(int flag, HDC parentDc)
{
    parentBackground_ = flag;
    parentDc_ = parentDc;
}

void KQSkinStatic::SetCursor(LPCWSTR cursorId)
{
    cursor_ = skin::AddCursor(m_hWnd, cursorId);
}

LRESULT KQSkinStatic::OnPaint(UINT, WPARAM, LPARAM, BOOL&)
{
    skin::MemoryPaint paint(m_hWnd);
    HDC dc = paint.dc();
    RECT rect = paint.client();
    if (parentBackground_) skin::CopyParentBackground(m_hWnd, parentDc_, dc);
    if (skin::Loaded(picture_)) picture_->CImage::Draw(dc, rect);
    if (text_.empty()) return 0;
    UINT format;
    if (scrolling_) {
        // The marquee moves with every paint, not with every tick.
        if (--offset_ <= 0) offset_ = kMarqueeRestart;
        OffsetRect(&rect, offset_, 0);
        format = DT_SINGLELINE | DT_VCENTER | DT_CENTER;
    } else {
        format = skin::StyleTextFormat(GetStyle());
    }
    skin::DrawCaption(dc, m_hWnd, text_, rect, colour_, format);
    return 0;
}

LRESULT KQSkinStatic::OnTimer(UINT, WPARAM, LPARAM, BOOL&)
{
    Invalidate(TRUE);
    return 0;
}

void KQSkinStatic::SetReleaseNotice(int on)
{
    g_releaseNotice = on;
}

LRESULT KQSkinStatic::OnLButtonUp(UINT, WPARAM, LPARAM, BOOL& handled)
{
    if (!g_releaseNotice) {
        handled = FALSE;
        return 0;
    }
    ::SendMessageW(GetParent(), WM_SKIN_CLICK, 0, 0);
    return 0;
}

LRESULT KQSkinStatic::OnSetCursor(UINT, WPARAM, LPARAM, BOOL& handled)
{
    return skin::AnswerSetCursor(cursor_, handled);
}

LRESULT KQSkinStatic::OnDestroy(UINT, WPARAM, LPARAM, BOOL&)
{
    skin::GiveBack(picture_);
    return 0;
}
