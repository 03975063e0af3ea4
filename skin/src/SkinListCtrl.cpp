#include "skin/SkinListCtrl.h"

#include "skin/SkinPaint.h"
#include "platform/Win32Format.h"

namespace {

constexpr int kLeftMargin = 0;
constexpr int kHorizontalGap = 30;
constexpr int kVerticalGap = 25;
constexpr COLORREF kBorder = 0x624B4D;
constexpr UINT kTextFormat = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS;
constexpr UINT_PTR kBarTimer = 1;

}  // namespace

KQSkinListCtrlFamilyLive::~KQSkinListCtrlFamilyLive()
{
    releaseItems();
    if (font_) DeleteObject(font_);
}

int KQSkinListCtrlFamilyLive::SetBkImageFile(LPCWSTR file)
{
    return skin::TakeImageFile(background_, file);
}

int KQSkinListCtrlFamilyLive::SetFrameImageFile(LPCWSTR file)
{
    return skin::TakeImageFile(frame_, file);
}

int KQSkinListCtrlFamilyLive::SetFrameHoverImageFile(LPCWSTR file)
{
    return skin::TakeImageFile(frameHover_, file);
}

int KQSkinListCtrlFamilyLive::SetBottomImageFile(LPCWSTR file)
{
    return skin::TakeImageFile(bottom_, file);
}

void KQSkinListCtrlFamilyLive::SetParentBackground(int flag, HDC parentDc)
{
    parentBackground_ = flag;
    parentDc_ = parentDc;
}

int KQSkinListCtrlFamilyLive::AddItem(LPCWSTR name, LPCWSTR picture, int price, LPCWSTR buttonNormal,
                                      LPCWSTR buttonHover, LPCWSTR buttonPressed, int quantity)
{
    auto item = std::make_unique<ExchangeItem>();
    item->name = name ? name : L"";
    item->price = price;
    item->quantity = quantity;
    if (picture) skin::TakeImageFile(item->picture, picture);
    if (buttonNormal) {
        skin::TakeImageFile(item->buttonNormal, buttonNormal);
        skin::TakeImageFile(item->buttonHover, buttonHover);
        skin::TakeImageFile(item->buttonPressed, buttonPressed);
    }
    items_.push_back(std::move(item));
    return static_cast<int>(items_.size()) - 1;
}

void KQSkinListCtrlFamilyLive::releaseItems()
{
    for (auto& item : items_) {
        for (CImageEx** slot : {&item->picture, &item->buttonNormal, &item->buttonHover, &item->buttonPressed}) {
            skin::GiveBack(*slot);
        }
    }
    items_.clear();
}

int KQSkinListCtrlFamilyLive::RemoveAllItems()
{
    releaseItems();
    return 0;
}

POINT KQSkinListCtrlFamilyLive::cellOrigin(int item) const
{
    int column = item % kColumns, row = item / kColumns;
    return POINT{kLeftMargin + kHorizontalGap + column * kColumnPitch, offset_ + kVerticalGap + row * kRowPitch};
}

RECT KQSkinListCtrlFamilyLive::GetButtonRect(int item) const
{
    POINT o = cellOrigin(item);
    return RECT{o.x + 90, o.y + 90, o.x + 215, o.y + 122};
}

RECT KQSkinListCtrlFamilyLive::listArea() const
{
    RECT r;
    ::GetClientRect(m_hWnd, &r);
    if (bar_.IsVisible()) r.right -= kBarWidth;
    return r;
}

int KQSkinListCtrlFamilyLive::HitTest(POINT p) const
{
    RECT area = listArea();
    if (!PtInRect(&area, p)) return -1;
    for (int i = 0; i < static_cast<int>(items_.size()); ++i) {
        RECT button = GetButtonRect(i);
        if (PtInRect(&button, p)) return i;
    }
    return -1;
}

void KQSkinListCtrlFamilyLive::updateScroll()
{
    if (!m_hWnd) return;
    RECT client;
    GetClientRect(&client);
    int rows = (static_cast<int>(items_.size()) + kColumns - 1) / kColumns;
    int content = rows * kRowPitch;
    int areaHeight = client.bottom - client.top;
    if (areaHeight < content) {
        bar_.SetVisible(1);
        bar_.SetRange(content - areaHeight);
        offset_ = -bar_.GetPos();
        bar_.SetRect(RECT{client.right - kBarWidth, 0, client.right, client.bottom});
    } else {
        offset_ = 0;
        bar_.SetRange(0);
        bar_.SetVisible(0);
    }
}

LRESULT KQSkinListCtrlFamilyLive::OnCreate(UINT, WPARAM, LPARAM, BOOL&)
{
    RECT client;
    GetClientRect(&client);
    RECT barRect{client.right - kBarWidth, 0, client.right, client.bottom};
    bar_.Init(m_hWnd, 1, &barRect, kBarTimer, 0, 0);
    for (int s = SkinScrollBar::kNormal; s < SkinScrollBar::kStates; ++s) {
        bar_.SetImageFile(SkinScrollBar::kTrack, static_cast<SkinScrollBar::State>(s), L"ScrollBar\\scrollbar_bkg.png");
    }
    const wchar_t* const upArrow[] = {L"ScrollBar\\scrollbar_arrowup_normal.png",
                                      L"ScrollBar\\scrollbar_arrowup_highlight.png",
                                      L"ScrollBar\\scrollbar_arrowup_down.png", L"ScrollBar\\scrollbar_arrowup_normal.png"};
    const wchar_t* const downArrow[] = {
        L"ScrollBar\\scrollbar_arrowdown_normal.png", L"ScrollBar\\scrollbar_arrowdown_highlight.png",
        L"ScrollBar\\scrollbar_arrowdown_down.png", L"ScrollBar\\scrollbar_arrowdown_normal.png"};
    const wchar_t* const thumb[] = {L"ScrollBar\\scrollbar_bar_normal.png", L"ScrollBar\\scrollbar_bar_highlight.png",
                                    L"ScrollBar\\scrollbar_bar_down.png", L"ScrollBar\\scrollbar_bar_normal.png"};
    RECT margins{0, 1, 0, 1};
    for (int s = SkinScrollBar::kNormal; s < SkinScrollBar::kStates; ++s) {
        auto state = static_cast<SkinScrollBar::State>(s);
        bar_.SetImageFile(SkinScrollBar::kUpArrow, state, upArrow[s]);
        bar_.SetImageFile(SkinScrollBar::kDownArrow, state, downArrow[s]);
        bar_.SetImageFile(SkinScrollBar::kThumb, state, thumb[s], &margins);
    }
    bar_.ShowUpArrow(1);
    bar_.ShowDownArrow(1);
    if (SkinManager* manager = SkinManager::GetInstance()) font_ = manager->CreateFont(17);
    hoverItem_ = pressedItem_ = -1;
    tracking_ = 0;
    return 0;
}

void KQSkinListCtrlFamilyLive::paintItem(HDC dc, int index, POINT at)
{
    const ExchangeItem& item = *items_[static_cast<size_t>(index)];
    int x = at.x, y = at.y;
    CImageEx* frame = index == hoverItem_ && skin::Loaded(frameHover_) ? frameHover_ : frame_;
    if (skin::Loaded(frame)) frame->StretchDraw(dc, x - 20, y + 10, frame->GetWidth(), frame->GetHeight());
    if (skin::Loaded(item.picture)) {
        item.picture->StretchDraw(dc, x, y + 40, item.picture->GetWidth(), item.picture->GetHeight());
    }
    if (skin::Loaded(bottom_)) bottom_->TileDraw(dc, x - 20, y + 140, bottom_->GetWidth(), bottom_->GetHeight());
    if (item.quantity > 0) {
        skin::DrawCaption(dc, m_hWnd, FormatW(L"数量:%d", item.quantity), RECT{x + 90, y + 90, x + 190, y + 110}, 0,
                          kTextFormat, font_);
    } else {
        CImageEx* button = nullptr;
        if (pressed_ && index == pressedItem_) {
            button = item.buttonPressed;
        } else if (index == hoverItem_ && hot_ && !pressed_) {
            button = item.buttonHover;
        } else if (index != hoverItem_ && index != pressedItem_) {
            button = item.buttonNormal;
        }
        if (skin::Loaded(button)) button->TileDraw(dc, x + 90, y + 90, 125, 32);
    }
    skin::DrawCaption(dc, m_hWnd, item.name, RECT{x, y + 15, x + 100, y + 35}, nameColour_, kTextFormat, font_);
    skin::DrawCaption(dc, m_hWnd, L"兑换价:", RECT{x + 90, y + 40, x + 190, y + 60}, 0, kTextFormat, font_);
    skin::DrawCaption(dc, m_hWnd, FormatW(L"%d游戏币", item.price), RECT{x + 90, y + 62, x + 390, y + 82}, 0,
                      kTextFormat, font_);
}

LRESULT KQSkinListCtrlFamilyLive::OnPaint(UINT, WPARAM, LPARAM, BOOL&)
{
    skin::MemoryPaint paint(m_hWnd);
    HDC dc = paint.dc();
    const RECT& client = paint.client();
    if (parentBackground_) skin::CopyParentBackground(m_hWnd, parentDc_, dc);
    if (skin::Loaded(background_)) background_->TileDraw(dc, client);
    updateScroll();
    for (int i = 0; i < static_cast<int>(items_.size()); ++i) paintItem(dc, i, cellOrigin(i));
    HPEN pen = CreatePen(PS_SOLID, 1, kBorder);
    HGDIOBJ previous = SelectObject(dc, pen);
    MoveToEx(dc, client.left, client.top, nullptr);
    LineTo(dc, client.right - 1, client.top);
    MoveToEx(dc, client.left, client.bottom - 1, nullptr);
    LineTo(dc, client.right - 1, client.bottom - 1);
    MoveToEx(dc, client.left, client.top, nullptr);
    LineTo(dc, client.left, client.bottom);
    MoveToEx(dc, client.right - 1, client.top, nullptr);
    LineTo(dc, client.right - 1, client.bottom);
    SelectObject(dc, previous);
    DeleteObject(pen);
    bar_.Paint(dc);
    return 0;
}

LRESULT KQSkinListCtrlFamilyLive::OnSize(UINT, WPARAM, LPARAM, BOOL& handled)
{
    handled = FALSE;
    if (bar_.IsVisible()) {
        RECT client;
        GetClientRect(&client);
        bar_.SetRect(RECT{client.right - kBarWidth, 0, client.right, client.bottom});
    }
    Invalidate(TRUE);
    return 0;
}

LRESULT KQSkinListCtrlFamilyLive::OnTimer(UINT msg, WPARAM wParam, LPARAM lParam, BOOL&)
{
    bar_.FilterMessage(msg, wParam, lParam);
    return 0;
}

LRESULT KQSkinListCtrlFamilyLive::OnVScroll(UINT, WPARAM wParam, LPARAM, BOOL&)
{
    RECT area = listArea();
    int page = area.bottom - area.top;
    int steps[] = {-1, 1, -page, page};
    int code = LOWORD(wParam);
    if (code >= SB_LINEUP && code <= SB_PAGEDOWN) bar_.SetPos(bar_.GetPos() + steps[code]);
    Invalidate(TRUE);
    return 0;
}

LRESULT KQSkinListCtrlFamilyLive::OnLButtonDown(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled)
{
    handled = FALSE;
    SetFocus();
    SetCapture();
    POINT p = skin::PointOf(lParam);
    RECT area = listArea();
    if (PtInRect(&area, p)) {
        pressedItem_ = HitTest(p);
        pressed_ = pressedItem_ >= 0;
        hot_ = 0;
        Invalidate(TRUE);
    }
    bar_.FilterMessage(msg, wParam, lParam);
    return 0;
}

LRESULT KQSkinListCtrlFamilyLive::OnMouseMove(UINT msg, WPARAM wParam, LPARAM lParam, BOOL&)
{
    if (!tracking_) {
        skin::TrackLeave(m_hWnd);
        tracking_ = 1;
    }
    POINT p = skin::PointOf(lParam);
    RECT area = listArea();
    if (PtInRect(&area, p)) {
        hoverItem_ = HitTest(p);
        if (hoverItem_ < 0) {
            hot_ = 0;
            Invalidate(TRUE);
        } else {
            hot_ = 1;
            RECT button = GetButtonRect(hoverItem_);
            InvalidateRect(&button, TRUE);
        }
    }
    bar_.FilterMessage(msg, wParam, lParam);
    return 0;
}

LRESULT KQSkinListCtrlFamilyLive::OnLButtonUp(UINT msg, WPARAM wParam, LPARAM lParam, BOOL&)
{
    if (::GetCapture() == m_hWnd) ReleaseCapture();
    POINT p = skin::PointOf(lParam);
    RECT area = listArea();
    if (PtInRect(&area, p)) hoverItem_ = HitTest(p);
    pressed_ = 0;
    hot_ = 1;
    pressedItem_ = -1;
    Invalidate(TRUE);
    bar_.FilterMessage(msg, wParam, lParam);
    return 0;
}

LRESULT KQSkinListCtrlFamilyLive::OnMouseLeave(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled)
{
    handled = FALSE;
    tracking_ = 0;
    if (hoverItem_ >= 0) {
        hoverItem_ = pressedItem_ = -1;
        hot_ = pressed_ = 0;
        Invalidate(TRUE);
    }
    bar_.FilterMessage(msg, wParam, lParam);
    return 0;
}

LRESULT KQSkinListCtrlFamilyLive::OnDestroy(UINT, WPARAM, LPARAM, BOOL&)
{
    bar_.Destroy();
    for (CImageEx** slot : {&background_, &frame_, &frameHover_, &bottom_}) skin::GiveBack(*slot);
    releaseItems();
    return 0;
}
