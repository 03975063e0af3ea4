#include "skin/SkinButtonNtf.h"

#include <utility>

#include "skin/SkinPaint.h"

namespace {
UINT_PTR g_timerId = 0;
constexpr UINT kTickPeriod = 30;
}  // namespace

void KQSkinButtonNtf::SetTimerId(UINT_PTR id)
{
    g_timerId = id;
}

UINT_PTR KQSkinButtonNtf::GetTimerId()
{
    return g_timerId;
}

KQSkinButtonNtf::~KQSkinButtonNtf()
{
    if (font_) DeleteObject(font_);
}

int KQSkinButtonNtf::SetImages(UINT normal, UINT hover, UINT pressed, UINT focus, LPCWSTR type)
{
    if (!normal || !hover || !pressed) return 0;
    UINT ids[] = {normal, hover, pressed, focus ? focus : normal};
    for (int i = kNormal; i <= kFocus; ++i) {
        if (!skin::TakeImageRes(pictures_[i], ids[i], type)) return 0;
    }
    return 1;
}

int KQSkinButtonNtf::SetImageFiles(LPCWSTR normal, LPCWSTR hover, LPCWSTR pressed, LPCWSTR focus,
                                   LPCWSTR sideNormal, LPCWSTR sideHover)
{
    if (!normal || !hover || !pressed) return 0;
    LPCWSTR names[] = {normal, hover, pressed, focus ? focus : normal, sideHover, sideNormal};
    for (int i = kNormal; i < kPictures; ++i) {
        if (!skin::TakeImageFile(pictures_[i], names[i])) return 0;
    }
    return 1;
}

void KQSkinButtonNtf::restartTimer()
{
    if (!m_hWnd) return;
    KillTimer(g_timerId);
    SetTimer(g_timerId, kTickPeriod);
}

void KQSkinButtonNtf::SetText(LPCWSTR text, int startOffset, COLORREF colour)
{
    text_ = text ? text : L"";
    offset_ = startOffset;
    colour_ = colour;
    scrolling_ = 1;
    restartTimer();
    if (m_hWnd) Invalidate(TRUE);
}

void KQSkinButtonNtf::SetFont(LPCWSTR, int height)
{
    skin::SetOwnedFont(m_hWnd, font_, height);
}

void KQSkinButtonNtf::SetParentBackground(int flag, HDC parentDc)
{
    KQSkinOwnerButton::SetParentBackground(flag, parentDc);
    restartTimer();
}

int KQSkinButtonNtf::TakeButtonClick()
{
    return std::exchange(closeClicked_, 0);
}

int KQSkinButtonNtf::TakeSideButtonClick()
{
    return std::exchange(sideClicked_, 0);
}

void KQSkinButtonNtf::ShowSideButton(int shown)
{
    sideShown_ = shown;
    Invalidate(TRUE);
}

RECT KQSkinButtonNtf::GetCloseRect() const
{
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    CImageEx* normal = pictures_[kNormal];
    int w = skin::Loaded(normal) ? normal->GetWidth() : 0;
    int h = skin::Loaded(normal) ? normal->GetHeight() : 0;
    int bh = skin::Loaded(background_) ? background_->GetHeight() : 0;
    int x = client.right - (bh + w) / 2;
    int y = client.top + (bh - h) / 2;
    return RECT{x, y, x + w, y + h};
}

RECT KQSkinButtonNtf::GetSideRect() const
{
    RECT close = GetCloseRect();
    int w = close.right - close.left, h = close.bottom - close.top;
    int x = close.left - 45, y = close.top + 5;
    return RECT{x, y, x + w + 12, y + h - 10};
}

void KQSkinButtonNtf::paintText(HDC dc, const RECT& client)
{
    int margin = sideShown_ ? 80 : 60;
    int saved = SaveDC(dc);
    IntersectClipRect(dc, client.left + margin, client.top, client.right - margin, client.bottom);
    HFONT font = GetFont();
    HGDIOBJ previous = font ? SelectObject(dc, font) : nullptr;
    RECT measure{0, 0, 0, 0};
    DrawTextW(dc, text_.c_str(), static_cast<int>(text_.size()), &measure, DT_CALCRECT | DT_SINGLELINE);
    if (previous) SelectObject(dc, previous);
    int textWidth = measure.right - measure.left;
    int backgroundWidth = skin::Loaded(background_) ? background_->GetWidth() : 0;
    if (textWidth + backgroundWidth - 240 < offset_) offset_ = 0;
    int left = (client.right - client.left) - offset_ - margin;
    skin::DrawCaption(dc, m_hWnd, text_, RECT{left, client.top, left + textWidth, client.bottom}, colour_,
                      DT_SINGLELINE | DT_VCENTER);
    RestoreDC(dc, saved);
}

LRESULT KQSkinButtonNtf::OnPaint(UINT, WPARAM, LPARAM, BOOL&)
{
    skin::MemoryPaint paint(m_hWnd);
    HDC dc = paint.dc();
    const RECT& client = paint.client();
    paintParent(dc);
    if (skin::Loaded(background_)) background_->CImage::Draw(dc, client);
    CImageEx* close = closePressed_ ? pictures_[kPressed]
                      : closeHover_ ? pictures_[kHover]
                      : focused_    ? pictures_[kFocus]
                                    : pictures_[kNormal];
    if (skin::Loaded(close)) close->CImage::Draw(dc, GetCloseRect());
    if (sideShown_) {
        CImageEx* side = sideHover_ ? pictures_[kSideHover] : pictures_[kSideNormal];
        if (skin::Loaded(side)) side->CImage::Draw(dc, GetSideRect());
    }
    if (scrolling_) paintText(dc, client);
    return 0;
}

LRESULT KQSkinButtonNtf::OnTimer(UINT, WPARAM, LPARAM, BOOL&)
{
    ++offset_;
    Invalidate(TRUE);
    return 0;
}

LRESULT KQSkinButtonNtf::OnLButtonDown(UINT, WPARAM, LPARAM lParam, BOOL& handled)
{
    handled = FALSE;
    POINT p = skin::PointOf(lParam);
    RECT close = GetCloseRect(), side = GetSideRect();
    closePressed_ = PtInRect(&close, p);
    sideHover_ = PtInRect(&side, p);
    InvalidateRect(&close, TRUE);
    return 0;
}

LRESULT KQSkinButtonNtf::OnLButtonUp(UINT, WPARAM, LPARAM lParam, BOOL& handled)
{
    handled = FALSE;
    POINT p = skin::PointOf(lParam);
    RECT close = GetCloseRect(), side = GetSideRect();
    if (closePressed_) {
        closeClicked_ = PtInRect(&close, p);
        if (closeClicked_) closePressed_ = 0;
        InvalidateRect(&close, TRUE);
    }
    if (sideHover_) {
        sideClicked_ = PtInRect(&side, p);
        if (sideClicked_) sideHover_ = 0;
        InvalidateRect(&side, TRUE);
    }
    return 0;
}

LRESULT KQSkinButtonNtf::OnMouseMove(UINT, WPARAM, LPARAM lParam, BOOL& handled)
{
    handled = FALSE;
    // The platform's standard button asks for no leave notice: the control asks itself.
    skin::TrackLeave(m_hWnd);
    POINT p = skin::PointOf(lParam);
    RECT close = GetCloseRect(), side = GetSideRect();
    closeHover_ = PtInRect(&close, p);
    sideHover_ = PtInRect(&side, p);
    InvalidateRect(&close, TRUE);
    return 0;
}

LRESULT KQSkinButtonNtf::OnMouseLeave(UINT, WPARAM, LPARAM, BOOL& handled)
{
    handled = FALSE;
    closeHover_ = closePressed_ = focused_ = 0;
    Invalidate(TRUE);
    return 0;
}

LRESULT KQSkinButtonNtf::OnDestroy(UINT, WPARAM, LPARAM, BOOL& handled)
{
    handled = FALSE;
    releaseCommon();
    // The side button's pictures go back too, so no picture outlives the bar.
    for (CImageEx*& picture : pictures_) skin::GiveBack(picture);
    closePressed_ = closeHover_ = closeClicked_ = 0;
    return 0;
}
