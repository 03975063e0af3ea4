/*
 * Shows the gift cells, the tooltip they share and the quantity picker. A cell copies its state
 * from g_RoomState.propDict on the 300 timer and paints from that copy. On hover it places the
 * tooltip above itself, then picks the one-line or three-line form; a click hands the cell to
 * m_reports. The picker stores the chosen number and tells its parent by a click under its own id.
 */
#include "gifts/PropCells.h"

#include "gifts/GiftControls.h"

#include "kite2d/Kite2DDevice.h"
#include "platform/Win32Format.h"
#include "panel/RoomPanels.h"
#include "panel/RoomState.h"

#include <algorithm>

namespace giftui {

// Car gifts run from 5000 to 5999; 6000 is outside.
bool IsCarGift(int goodsId) { return goodsId >= 5000 && goodsId < 6000; }

// The box stands on the cell's top edge, and one that would pass `right` is moved left to end one
// pixel before it. With cell.left 500, width 150 and right 600, it would end at 650, so it spans
// 449 to 599.
Kite2DRect AboveCell(const Kite2DRect& cell, int width, int height, int right) {
    int left = cell.left;
    if (left + width > right) left = right - 1 - width;
    return Kite2DRect(left, cell.top - height, left + width, cell.top);
}

}  // namespace giftui

// Tooltip.

int PropToolTip::OnCreate() {
    Kite2DWindows::OnCreate();
    SetTooltip(true);
    giftui::MakeText(m_name, this, L"名称：汗血宝马", 0xd9f3e9f4);
    giftui::MakeText(m_price, this, L"单价：100000游戏币", 0xd9f3e9f4);
    giftui::MakeText(m_held, this, L"持有：", 0xd9f3e9f4);
    return 1;
}

int PropToolTip::OnPaint() {
    GetKite2DEV()->Render_Fill(GetWindowRect(), 0x8f000000);
    return 1;
}

int PropToolTip::OnMoveWindow() {
    const Kite2DRect& r = GetWindowRect();
    // In the one-line form the name has the whole box. The three lines below take 18 each, from 2
    // to 56, and fit the height of 60 that the cell gives.
    if (m_oneLine) {
        m_name.MoveWindow(r);
        return 1;
    }
    m_name.SetWindowPos(r.left + 6, r.top + 2, r.right - 6, r.top + 20);
    m_price.SetWindowPos(r.left + 6, r.top + 20, r.right - 6, r.top + 38);
    m_held.SetWindowPos(r.left + 6, r.top + 38, r.right - 6, r.top + 56);
    return 1;
}

// Lays out again itself, because the cell moves the tooltip before choosing the form: that move
// was still laid out for the old one.
void PropToolTip::SetOneLine(bool on) {
    m_oneLine = on;
    m_price.ShowWindow(!on);
    m_held.ShowWindow(!on);
    OnMoveWindow();
}

void PropToolTip::SetNameText(const std::wstring& text) { m_name.SetText(text.c_str()); }
void PropToolTip::SetPriceText(const std::wstring& text) { m_price.SetText(text.c_str()); }
void PropToolTip::SetHeldText(const std::wstring& text) { m_held.SetText(text.c_str()); }
void PropToolTip::ShowThreeLines() { SetOneLine(false); }

// `speed` counts from 100 as normal: an entry's speedup of 50 arrives as 150 and reads 150%, while
// 0 arrives as 100 and gets the text for no speedup.
void PropToolTip::ShowSpeedupLine(int speed) {
    SetOneLine(true);
    m_name.SetText(speed == 100 ? L"当前未加速" : FormatW(L"当前加速%d%%", speed).c_str());
}

void PropToolTip::ShowAllObtainedLine() {
    SetOneLine(true);
    m_name.SetText(L"今日人气礼物已全部获得");
}

// Quantity picker.

int SelectPresentNum::OnCreate() {
    Kite2DPopDialog::OnCreate();
    SetBgColor(0xffffffff);
    for (int i = 0; i < kOptions; ++i) {
        const std::wstring normal = roomui::Pic(L"Btn\\numb", kNumbers[i], L"_normal.png");
        const std::wstring hover = roomui::Pic(L"Btn\\numb", kNumbers[i], L"_hover.png");
        giftui::MakeButton(m_buttons[i], this, normal.c_str(), hover.c_str(), hover.c_str());
    }
    SetPropId(0);
    return 1;
}

// The second quantity is offered for kTimedGift alone. The layout runs again so that the buttons
// close up or make room.
void SelectPresentNum::SetPropId(int goodsId) {
    m_goodsId = goodsId;
    m_buttons[1].ShowWindow(goodsId == giftui::kTimedGift);
    OnMoveWindow();
}

int SelectPresentNum::OnMoveWindow() {
    const Kite2DRect& r = GetWindowRect();
    // Counts shown buttons, not indexes: with the second hidden, the third stands at top + 22
    // instead of top + 43.
    int row = 0;
    for (Kite2DButton& button : m_buttons) {
        if (!button.IsShowWindow()) continue;
        button.MoveWindow(r.left + 1, r.top + 1 + 21 * row++, 90, 20);
    }
    return 1;
}

// m_picked is cleared first, so a click that matches no button leaves 0 and the picker stays open.
// It is set before the parent is told, so that the parent can read it during the call.
int SelectPresentNum::OnLButtonClk(unsigned int id, intptr_t) {
    m_picked = 0;
    for (int i = 0; i < kOptions; ++i)
        if (m_buttons[i].GetIDItem() == id) m_picked = kNumbers[i];
    if (m_picked < 1) return 1;
    // The choice goes to the root as a click on the picker, which hands it to the gift panel.
    if (Kite2DWindows* parent = GetParent()) parent->OnLButtonClk(GetIDItem(), 0);
    ShowWindow(0);
    return 1;
}

// Gift cell.

int PropVirtualItem::OnCreate() {
    // The background is chosen once, here, so m_timed must be set before the cell is created;
    // RefreshFromEntry doesn't change the frame.
    Kite2DListCtrlItem::OnCreate();
    m_frame.Create(this);
    if (m_timed)
        m_frame.SetBgPic(L"Btn\\popularity_gift_bg.png");
    else
        SetBtnPic(L"", L"Btn\\prop_wrap_hover.png", L"");
    giftui::MakePicture(m_picture, this, L"Pic\\prop_default.png");
    m_badge.Create(this);
    m_badge.SetBgColor(0xfff34c4a);
    m_badge.SetTextAlign(1);
    m_badge.SetTextColor(0xffffffff);
    m_badge.SetTextHeight(18);
    m_badge.ShowWindow(0);
    // The cell takes the pointer itself: hover, tooltip and click are the cell's.
    for (Kite2DWindows* part : {&m_frame, &m_picture, &m_badge}) part->EnableWindow(0);
    return 1;
}

int PropVirtualItem::OnMoveWindow() {
    const Kite2DRect& r = GetWindowRect();
    m_frame.MoveWindow(r.left + 6, r.top + 6, 47, 47);
    m_picture.MoveWindow(r.left + 12, r.top + 12, 35, 35);
    m_badge.MoveWindow(r.right - 20, r.top, 20, 18);
    return 1;
}

int PropVirtualItem::OnTimer(unsigned int id) {
    if (id == 300) RefreshFromEntry();
    return 1;
}

// Goods missing from propDict leave the cell as it was. The entry's changed mark is cleared but
// not tested, so the copy is made on each 300 tick.
void PropVirtualItem::RefreshFromEntry() {
    auto it = g_RoomState.propDict.find(m_goodsId);
    if (it == g_RoomState.propDict.end()) return;
    PropEntry& entry = it->second;
    entry.changed = 0;
    if (!entry.pictureFile.empty()) m_picture.SetBgPic(entry.pictureFile.c_str());
    // Taken before the fields change, to compare with at the end.
    const int bar = BarHeight();
    if (m_goodsId != giftui::kTimedGift) {
        m_timed = 0;
        m_badge.ShowWindow(0);
    } else {
        m_timed = 1;
        m_timedProcess = entry.timedProcess;
        m_timedSpeedup = entry.timedSpeedup;
        m_timedContinue = entry.timedContinue;
        m_count = entry.count;
        m_badge.SetText(std::to_wstring(m_count).c_str());
        m_badge.ShowWindow(1);
    }
    // Repaints for the bar when its pixel height differs. In a cell 60 high, 50 and 51 percent
    // both give 22, so nothing is drawn anew; 52 gives 23.
    InvalidateIf(bar != BarHeight());
}

int PropVirtualItem::BarHeight() const {
    if (!m_timed) return 0;
    // The service's percent sizes the bar; beyond 0 to 100 it would leave the cell.
    const int percent = std::clamp(m_timedProcess, 0, 100);
    // A full bar is 15 less than the cell: 45 of 60. Division rounds down, so 2 percent gives 0
    // and 3 percent gives 1.
    return (GetWindowRect().Height() - 15) * percent / 100;
}

// The bar comes after the base has painted, so it lies over the cell's pictures. A height of 0 or
// less, as in a cell lower than 15, draws none.
void PropVirtualItem::PaintTree() {
    Kite2DListCtrlItem::PaintTree();
    const int height = BarHeight();
    if (height <= 0) return;
    const Kite2DRect& r = GetWindowRect();
    GetKite2DEV()->Render_Fill(r.left + 10, r.bottom - 4 - height, r.right - 4, r.bottom - 4, 0xffd1c033);
}

// The tooltip belongs to no single cell, so position, form and text are all set again at each
// move. It may be null, and then there is just the hover.
int PropVirtualItem::OnMouseMove(Kite2DPoint point) {
    Kite2DListCtrlItem::OnMouseMove(point);
    PropToolTip* tip = m_reports.tooltip;
    if (!tip) return 1;
    const int right = m_reports.right();
    const Kite2DRect& cell = GetWindowRect();
    if (m_goodsId == giftui::kTimedGift && m_timed) {
        if (m_timedContinue) {
            tip->MoveWindow(giftui::AboveCell(cell, 95, 20, right));
            tip->ShowSpeedupLine(m_timedSpeedup + 100);
        } else {
            tip->MoveWindow(giftui::AboveCell(cell, 170, 20, right));
            tip->ShowAllObtainedLine();
        }
    } else {
        tip->MoveWindow(giftui::AboveCell(cell, 150, 60, right));
        tip->ShowThreeLines();
        // Read from propDict at the moment of hovering, so price and held count don't wait for the
        // cell's timer.
        auto it = g_RoomState.propDict.find(m_goodsId);
        if (it != g_RoomState.propDict.end()) {
            const PropEntry& entry = it->second;
            tip->SetNameText(L"名称：" + entry.name);
            tip->SetPriceText(L"单价：" + std::to_wstring(entry.unitPrice) + L"游戏币");
            tip->SetHeldText(L"持有：" + std::to_wstring(entry.count));
        }
    }
    tip->ShowWindow(1);
    return 1;
}

int PropVirtualItem::OnMouseLeave() {
    Kite2DListCtrlItem::OnMouseLeave();
    if (PropToolTip* tip = m_reports.tooltip) tip->ShowWindow(0);
    return 1;
}

int PropVirtualItem::OnLButtonClk(unsigned int id, intptr_t param) {
    // Clicks under another id go to the base and don't open the cell.
    if (id != GetIDItem()) return Kite2DListCtrlItem::OnLButtonClk(id, param);
    m_reports.open(*this);
    return 1;
}
