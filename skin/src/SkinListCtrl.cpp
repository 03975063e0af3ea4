/*
 * Paints a scrolling grid of items, each with a picture, a name, a price and either a quantity or
 * a button, into a single window. Every paint runs updateScroll, which turns the bar's position
 * into m_offset; cellOrigin adds that offset, so drawing and hit testing agree on where an item
 * lies. The mouse handlers first update the hover and press state, then pass the message to the
 * bar, which has no window of its own and answers with WM_VSCROLL. Pictures are borrowed from the
 * skin manager and must be given back.
 */
#include "skin/SkinListCtrl.h"

#include "skin/SkinPaint.h"
#include "platform/Win32Format.h"

namespace {

constexpr int kLeftMargin = 0;
constexpr int kHorizontalGap = 30;
constexpr int kVerticalGap = 25;
// COLORREF holds blue, green, red from the high byte down, so this is red 0x4D, green 0x4B, blue
// 0x62.
constexpr COLORREF kBorder = 0x624B4D;
constexpr UINT kTextFormat = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS;
constexpr UINT_PTR kBarTimer = 1;

}  // namespace

KQSkinListCtrlFamilyLive::~KQSkinListCtrlFamilyLive() {
    // Does nothing after OnDestroy, which has already emptied the list; it matters for items added
    // when no window was destroyed since.
    releaseItems();
    if (m_font) DeleteObject(m_font);
}

int KQSkinListCtrlFamilyLive::SetBkImageFile(LPCWSTR file) { return skin::TakeImageFile(m_background, file); }

int KQSkinListCtrlFamilyLive::SetFrameImageFile(LPCWSTR file) { return skin::TakeImageFile(m_frame, file); }

int KQSkinListCtrlFamilyLive::SetFrameHoverImageFile(LPCWSTR file) { return skin::TakeImageFile(m_frameHover, file); }

int KQSkinListCtrlFamilyLive::SetBottomImageFile(LPCWSTR file) { return skin::TakeImageFile(m_bottom, file); }

// The DC is only stored, not owned. It must stay valid as long as the flag is set, because each
// paint copies from it.
void KQSkinListCtrlFamilyLive::SetParentBackground(int flag, HDC parentDc) {
    m_parentBackground = flag;
    m_parentDc = parentDc;
}

// Returns the index of the new item, which paintItem and HitTest use as well. The hover and
// pressed pictures are taken only when a normal one is named. No repaint is requested here; the
// scroll range catches up in the next paint.
int KQSkinListCtrlFamilyLive::AddItem(LPCWSTR name, LPCWSTR picture, int price, LPCWSTR buttonNormal,
                                      LPCWSTR buttonHover, LPCWSTR buttonPressed, int quantity) {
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
    m_items.push_back(std::move(item));
    return static_cast<int>(m_items.size()) - 1;
}

void KQSkinListCtrlFamilyLive::releaseItems() {
    for (auto& item : m_items) {
        // The loop goes through the addresses of the slots so that GiveBack can null the pointers
        // themselves. Clearing the vector alone would leave the manager's reference counts too
        // high.
        for (CImageEx** slot : {&item->picture, &item->buttonNormal, &item->buttonHover, &item->buttonPressed}) {
            skin::GiveBack(*slot);
        }
    }
    m_items.clear();
}

int KQSkinListCtrlFamilyLive::RemoveAllItems() {
    releaseItems();
    return 0;
}

// Items fill each row from left to right. m_offset is zero or negative: item 0 lies at (30, 25)
// unscrolled and at (30, -15) when the bar stands at 40.
POINT KQSkinListCtrlFamilyLive::cellOrigin(int item) const {
    int column = item % kColumns, row = item / kColumns;
    return POINT{kLeftMargin + kHorizontalGap + column * kColumnPitch, m_offset + kVerticalGap + row * kRowPitch};
}

// Must match the place and the 125 by 32 size at which paintItem draws the button. For item 0,
// unscrolled, this gives left 120, top 115, right 245, bottom 147.
RECT KQSkinListCtrlFamilyLive::GetButtonRect(int item) const {
    POINT o = cellOrigin(item);
    return RECT{o.x + 90, o.y + 90, o.x + 215, o.y + 122};
}

RECT KQSkinListCtrlFamilyLive::listArea() const {
    RECT r;
    ::GetClientRect(m_hWnd, &r);
    // Without the bar's strip, a click on the bar can't also hit a button lying beneath it.
    if (m_bar.IsVisible()) r.right -= kBarWidth;
    return r;
}

// Returns an item's index only when the point is on its button rectangle, otherwise -1. The rest
// of the cell doesn't count, so the hover frame follows the button area too.
int KQSkinListCtrlFamilyLive::HitTest(POINT p) const {
    RECT area = listArea();
    if (!PtInRect(&area, p)) return -1;
    for (int i = 0; i < static_cast<int>(m_items.size()); ++i) {
        RECT button = GetButtonRect(i);
        if (PtInRect(&button, p)) return i;
    }
    return -1;
}

void KQSkinListCtrlFamilyLive::updateScroll() {
    if (!m_hWnd) return;
    RECT client;
    GetClientRect(&client);
    // Rounds up, so a partly filled last row still counts as a full one.
    int rows = (static_cast<int>(m_items.size()) + kColumns - 1) / kColumns;
    int content = rows * kRowPitch;
    int areaHeight = client.bottom - client.top;
    if (areaHeight < content) {
        m_bar.SetVisible(1);
        m_bar.SetRange(content - areaHeight);
        // Read the position only after SetRange, which clamps it. With 600 of content in a height
        // of 400 the range is 200; if the content shrinks to 500, a position of 200 drops to 100
        // and the offset becomes -100.
        m_offset = -m_bar.GetPos();
        m_bar.SetRect(RECT{client.right - kBarWidth, 0, client.right, client.bottom});
    } else {
        m_offset = 0;
        // A zero range also pulls the position back to 0, so the list starts at the top when it
        // overflows again.
        m_bar.SetRange(0);
        m_bar.SetVisible(0);
    }
}

LRESULT KQSkinListCtrlFamilyLive::OnCreate(UINT, WPARAM, LPARAM, BOOL&) {
    RECT client;
    GetClientRect(&client);
    RECT barRect{client.right - kBarWidth, 0, client.right, client.bottom};
    // The bar starts vertical and hidden; updateScroll shows it once the rows no longer fit. The
    // value 1 comes back as the lParam of its scroll messages.
    m_bar.Init(m_hWnd, 1, &barRect, kBarTimer, 0, 0);
    for (int s = SkinScrollBar::kNormal; s < SkinScrollBar::kStates; ++s) {
        m_bar.SetImageFile(SkinScrollBar::kTrack, static_cast<SkinScrollBar::State>(s),
                           L"ScrollBar\\scrollbar_bkg.png");
    }
    // The entries are picked by State value, so their order must follow that enum. The last entry
    // reuses the normal picture.
    const wchar_t* const upArrow[] = {
        L"ScrollBar\\scrollbar_arrowup_normal.png", L"ScrollBar\\scrollbar_arrowup_highlight.png",
        L"ScrollBar\\scrollbar_arrowup_down.png", L"ScrollBar\\scrollbar_arrowup_normal.png"};
    const wchar_t* const downArrow[] = {
        L"ScrollBar\\scrollbar_arrowdown_normal.png", L"ScrollBar\\scrollbar_arrowdown_highlight.png",
        L"ScrollBar\\scrollbar_arrowdown_down.png", L"ScrollBar\\scrollbar_arrowdown_normal.png"};
    const wchar_t* const thumb[] = {L"ScrollBar\\scrollbar_bar_normal.png", L"ScrollBar\\scrollbar_bar_highlight.png",
                                    L"ScrollBar\\scrollbar_bar_down.png", L"ScrollBar\\scrollbar_bar_normal.png"};
    // RECT order is left, top, right, bottom, so the thumb gets nine-grid margins of 1 at its top
    // and bottom and none at its sides.
    RECT margins{0, 1, 0, 1};
    for (int s = SkinScrollBar::kNormal; s < SkinScrollBar::kStates; ++s) {
        auto state = static_cast<SkinScrollBar::State>(s);
        m_bar.SetImageFile(SkinScrollBar::kUpArrow, state, upArrow[s]);
        m_bar.SetImageFile(SkinScrollBar::kDownArrow, state, downArrow[s]);
        m_bar.SetImageFile(SkinScrollBar::kThumb, state, thumb[s], &margins);
    }
    m_bar.ShowUpArrow(1);
    m_bar.ShowDownArrow(1);
    // The control owns this font and deletes it in the destructor. Without a manager it stays
    // null, and DrawCaption then asks the window for its font.
    if (SkinManager* manager = SkinManager::GetInstance()) m_font = manager->CreateFont(17);
    m_hoverItem = m_pressedItem = -1;
    m_tracking = 0;
    return 0;
}

void KQSkinListCtrlFamilyLive::paintItem(HDC dc, int index, POINT at) {
    const ExchangeItem& item = *m_items[static_cast<size_t>(index)];
    int x = at.x, y = at.y;
    // Falls back to the plain frame when no hover frame is loaded.
    CImageEx* frame = index == m_hoverItem && skin::Loaded(m_frameHover) ? m_frameHover : m_frame;
    if (skin::Loaded(frame)) frame->StretchDraw(dc, x - 20, y + 10, frame->GetWidth(), frame->GetHeight());
    if (skin::Loaded(item.picture)) {
        item.picture->StretchDraw(dc, x, y + 40, item.picture->GetWidth(), item.picture->GetHeight());
    }
    if (skin::Loaded(m_bottom)) m_bottom->TileDraw(dc, x - 20, y + 140, m_bottom->GetWidth(), m_bottom->GetHeight());
    // A positive quantity shows the count in the place of the button; zero or less shows the
    // button.
    if (item.quantity > 0) {
        skin::DrawCaption(dc, m_hWnd, FormatW(L"数量:%d", item.quantity), RECT{x + 90, y + 90, x + 190, y + 110}, 0,
                          kTextFormat, m_font);
    } else {
        CImageEx* button = nullptr;
        // A held button wins over hovering, and the hover picture needs that no button is held.
        // The normal picture is for items that are neither hovered nor pressed.
        if (m_pressed && index == m_pressedItem) {
            button = item.buttonPressed;
        } else if (index == m_hoverItem && m_hot && !m_pressed) {
            button = item.buttonHover;
        } else if (index != m_hoverItem && index != m_pressedItem) {
            button = item.buttonNormal;
        }
        if (skin::Loaded(button)) button->TileDraw(dc, x + 90, y + 90, 125, 32);
    }
    skin::DrawCaption(dc, m_hWnd, item.name, RECT{x, y + 15, x + 100, y + 35}, m_nameColour, kTextFormat, m_font);
    skin::DrawCaption(dc, m_hWnd, L"兑换价:", RECT{x + 90, y + 40, x + 190, y + 60}, 0, kTextFormat, m_font);
    skin::DrawCaption(dc, m_hWnd, FormatW(L"%d游戏币", item.price), RECT{x + 90, y + 62, x + 390, y + 82}, 0,
                      kTextFormat, m_font);
}

LRESULT KQSkinListCtrlFamilyLive::OnPaint(UINT, WPARAM, LPARAM, BOOL&) {
    skin::MemoryPaint paint(m_hWnd);
    HDC dc = paint.dc();
    const RECT& client = paint.client();
    if (m_parentBackground) skin::CopyParentBackground(m_hWnd, m_parentDc, dc);
    if (skin::Loaded(m_background)) m_background->TileDraw(dc, client);
    // Must come before the items are drawn, since cellOrigin reads the m_offset set here.
    updateScroll();
    for (int i = 0; i < static_cast<int>(m_items.size()); ++i) paintItem(dc, i, cellOrigin(i));
    // LineTo leaves out its end point. In a client 300 wide the top line covers x 0 to 298, and
    // the right-hand vertical line supplies the pixel at 299.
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
    // The pen has to be out of the DC before DeleteObject, which can't delete a selected pen.
    SelectObject(dc, previous);
    DeleteObject(pen);
    // Drawn last so that it covers cells and border reaching into its strip.
    m_bar.Paint(dc);
    return 0;
}

LRESULT KQSkinListCtrlFamilyLive::OnSize(UINT, WPARAM, LPARAM, BOOL& handled) {
    // Leaves the message to further handling as well. The scroll range is not touched here; the
    // paint requested below recomputes it.
    handled = FALSE;
    if (m_bar.IsVisible()) {
        RECT client;
        GetClientRect(&client);
        m_bar.SetRect(RECT{client.right - kBarWidth, 0, client.right, client.bottom});
    }
    Invalidate(TRUE);
    return 0;
}

// The bar sets its timer on this window, so its ticks arrive here and dragging and repeating
// depend on this call.
LRESULT KQSkinListCtrlFamilyLive::OnTimer(UINT msg, WPARAM wParam, LPARAM lParam, BOOL&) {
    m_bar.FilterMessage(msg, wParam, lParam);
    return 0;
}

LRESULT KQSkinListCtrlFamilyLive::OnVScroll(UINT, WPARAM wParam, LPARAM, BOOL&) {
    RECT area = listArea();
    int page = area.bottom - area.top;
    // Indexed by SB_LINEUP, SB_LINEDOWN, SB_PAGEUP and SB_PAGEDOWN, which are 0 to 3. SetPos
    // clamps: paging up by 400 from 250 ends at 0.
    int steps[] = {-1, 1, -page, page};
    int code = LOWORD(wParam);
    if (code >= SB_LINEUP && code <= SB_PAGEDOWN) m_bar.SetPos(m_bar.GetPos() + steps[code]);
    // Also serves SB_THUMBTRACK, for which the bar has already moved itself and only the repaint
    // is needed.
    Invalidate(TRUE);
    return 0;
}

LRESULT KQSkinListCtrlFamilyLive::OnLButtonDown(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled) {
    handled = FALSE;
    SetFocus();
    // With capture, the release arrives here even when the cursor has left the window.
    SetCapture();
    POINT p = skin::PointOf(lParam);
    RECT area = listArea();
    if (PtInRect(&area, p)) {
        m_pressedItem = HitTest(p);
        m_pressed = m_pressedItem >= 0;
        m_hot = 0;
        Invalidate(TRUE);
    }
    m_bar.FilterMessage(msg, wParam, lParam);
    return 0;
}

LRESULT KQSkinListCtrlFamilyLive::OnMouseMove(UINT msg, WPARAM wParam, LPARAM lParam, BOOL&) {
    // TME_LEAVE is a one-shot request, so it is armed once and again only after OnMouseLeave has
    // cleared m_tracking.
    if (!m_tracking) {
        skin::TrackLeave(m_hWnd);
        m_tracking = 1;
    }
    POINT p = skin::PointOf(lParam);
    RECT area = listArea();
    if (PtInRect(&area, p)) {
        m_hoverItem = HitTest(p);
        // The index of the item left behind is already overwritten, so the whole window is
        // repainted.
        if (m_hoverItem < 0) {
            m_hot = 0;
            Invalidate(TRUE);
        } else {
            m_hot = 1;
            RECT button = GetButtonRect(m_hoverItem);
            InvalidateRect(&button, TRUE);
        }
    }
    m_bar.FilterMessage(msg, wParam, lParam);
    return 0;
}

LRESULT KQSkinListCtrlFamilyLive::OnLButtonUp(UINT msg, WPARAM wParam, LPARAM lParam, BOOL&) {
    if (::GetCapture() == m_hWnd) ReleaseCapture();
    POINT p = skin::PointOf(lParam);
    RECT area = listArea();
    // Hit-tested again because the button may be released over another item than the one pressed.
    if (PtInRect(&area, p)) m_hoverItem = HitTest(p);
    m_pressed = 0;
    m_hot = 1;
    m_pressedItem = -1;
    Invalidate(TRUE);
    m_bar.FilterMessage(msg, wParam, lParam);
    return 0;
}

LRESULT KQSkinListCtrlFamilyLive::OnMouseLeave(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled) {
    handled = FALSE;
    m_tracking = 0;
    if (m_hoverItem >= 0) {
        m_hoverItem = m_pressedItem = -1;
        m_hot = m_pressed = 0;
        Invalidate(TRUE);
    }
    m_bar.FilterMessage(msg, wParam, lParam);
    return 0;
}

LRESULT KQSkinListCtrlFamilyLive::OnDestroy(UINT, WPARAM, LPARAM, BOOL&) {
    // Must run while the window still exists, because the bar kills its timer through this
    // window's handle.
    m_bar.Destroy();
    for (CImageEx** slot : {&m_background, &m_frame, &m_frameHover, &m_bottom}) skin::GiveBack(*slot);
    releaseItems();
    return 0;
}
