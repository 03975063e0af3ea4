#include "gifts/PanelPropPresent.h"

#include "gifts/GiftControls.h"
#include "gifts/GiftDialog.h"
#include "gifts/GiftPages.h"
#include "gifts/PropCells.h"

#include "panel/PanelHost.h"
#include "panel/RoomState.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int kNeverListed = 6667;

// Display order of the gifts the platform knows; others follow at 200.
int SortKeyOf(int goodsId) {
    static const std::pair<int, int> kKeys[] = {
        {1, 100},    {3333, 101}, {3022, 102}, {3023, 102}, {3001, 103}, {3004, 104}, {3005, 105},
        {3007, 106}, {3009, 107}, {3012, 108}, {3013, 109}, {3010, 110}, {3006, 111}, {3008, 112},
        {3020, 113}, {3021, 114}, {3024, 115}, {3025, 116}, {3026, 116}, {3014, 117}, {3015, 118},
        {3011, 119}, {3017, 120}, {5001, 121}, {5002, 122}, {5003, 123}};
    for (const auto& [id, key] : kKeys)
        if (id == goodsId) return key;
    return 200;
}

void MakeGrid(Kite2DListCtrl& grid, Kite2DWindows* parent) {
    grid.Create(parent);
    grid.SetBgColor(0);
    grid.SetItemInterval(6, 6);
    grid.SetItemSize(53, 53);
    grid.SetColumn(8);
    grid.ShowWindow(0);
}

}  // namespace

PanelPropPresent::PanelPropPresent(PanelHost& host, const giftui::SeatPopups& seats) : m_host(host), m_seats(seats) {}

PanelPropPresent::~PanelPropPresent() = default;

int PanelPropPresent::OnCreate() {
    Kite2DDialog::OnCreate();
    m_tabBand.Create(this);
    m_tabBand.SetBgColor(0x19000000);
    m_tabBand.ShowWindow(0);
    m_body.Create(this);
    m_body.SetBgColor(0x33000000);
    using giftui::MakeButton;
    MakeButton(m_giftTab, this, L"Btn\\gift_nav_virtual.png", L"Btn\\gift_nav_virtual_hover.png",
               L"Btn\\gift_nav_virtual_active.png");
    MakeButton(m_carTab, this, L"Btn\\auto_right_btn.png", L"Btn\\auto_right_btn_hover.png",
               L"Btn\\auto_right_btn_active.png");
    m_carTab.ShowWindow(0);
    MakeButton(m_inventoryTab, this, L"Btn\\inventory_button.png", L"Btn\\inventory_button_hover.png",
               L"Btn\\inventory_button_active.png");
    m_inventory.Create(this);
    m_inventory.ShowWindow(0);
    MakeGrid(m_giftGrid, this);
    MakeGrid(m_carGrid, this);
    MakeButton(m_charge, this, L"Btn\\header_charge.png", L"Btn\\header_charge_hover.png",
               L"Btn\\header_charge_active.png");
    MakeButton(m_exchangeButton, this, L"Btn\\header_exchange.png", L"Btn\\header_exchange_hover.png",
               L"Btn\\header_exchange_active.png");
    MakeButton(m_seatTab, this, L"PayTable\\gifttab_seat_btn.png", L"PayTable\\gifttab_seat_btn_hover.png",
               L"PayTable\\gifttab_seat_btn_active.png");
    m_seatTab.ShowWindow(0);
    m_seats.Create(this);
    m_seats.ShowWindow(0);
    return 1;
}

void PanelPropPresent::CreatePopups(Kite2DWindows* root) {
    m_picker = std::make_unique<SelectPresentNum>();
    m_tooltip = std::make_unique<PropToolTip>();
    m_dialog = std::make_unique<PopDialog_VirtualPropOpt>(m_host, *m_picker);
    for (Kite2DWindows* popup :
         std::initializer_list<Kite2DWindows*>{m_tooltip.get(), m_dialog.get(), m_picker.get()}) {
        popup->Create(root);
        popup->ShowWindow(0);
    }
}

int PanelPropPresent::OnMoveWindow() {
    const Kite2DRect& r = GetWindowRect();
    const int L = r.left, T = r.top, R = r.right, B = r.bottom;
    m_tabBand.SetWindowPos(L, T, R, T + 30);
    const int columns = r.Width() / 59;
    for (Kite2DListCtrl* grid : {&m_giftGrid, &m_carGrid}) grid->SetColumn(columns);
    for (Kite2DWindows* page :
         std::initializer_list<Kite2DWindows*>{&m_body, &m_giftGrid, &m_carGrid, &m_inventory, &m_seats})
        page->SetWindowPos(L, T + 30, R, B);
    m_giftGrid.Refresh();
    m_carGrid.Refresh();
    m_giftTab.MoveWindow(L, T, 36, 30);
    m_carTab.MoveWindow(L + 36, T, 64, 30);
    m_inventoryTab.MoveWindow(L + 100, T, 37, 30);
    m_seatTab.MoveWindow(L + 160, T, 50, 30);
    m_charge.MoveWindow(R - 140, T, 70, 30);
    m_exchangeButton.MoveWindow(R - 70, T, 70, 30);
    return 1;
}

void PanelPropPresent::ResetControls(int showSeatTab) {
    for (Kite2DWindows* w : std::initializer_list<Kite2DWindows*>{&m_tabBand, &m_body, &m_charge, &m_exchangeButton,
                                                                  &m_giftTab, &m_carTab, &m_inventoryTab, &m_seatTab})
        w->ShowWindow(1);
    SelectTab(&m_giftTab);
    m_seatTab.ShowWindow(showSeatTab != 0);
}

void PanelPropPresent::SelectTab(Kite2DButton* tab) {
    const std::pair<Kite2DButton*, Kite2DWindows*> pages[] = {
        {&m_giftTab, &m_giftGrid}, {&m_carTab, &m_carGrid}, {&m_inventoryTab, &m_inventory}, {&m_seatTab, &m_seats}};
    // The selected tab is marked by its disabled look.
    for (const auto& [button, page] : pages) {
        button->SetEnable(button != tab);
        if (button != tab) page->ShowWindow(0);
    }
    for (const auto& [button, page] : pages)
        if (button == tab) page->ShowWindow(1);
}

int PanelPropPresent::OnLButtonClk(unsigned int id, intptr_t param) {
    const RoomState& s = g_RoomState;
    if (id == m_giftTab.GetIDItem())
        SelectTab(&m_giftTab);
    else if (id == m_carTab.GetIDItem())
        SelectTab(&m_carTab);
    else if (id == m_inventoryTab.GetIDItem())
        SelectTab(&m_inventoryTab);
    else if (id == m_seatTab.GetIDItem())
        SelectTab(&m_seatTab);
    else if (id == m_charge.GetIDItem())
        giftui::OpenPage(s.paymentUrl, L"PanelPropPresent::OnLButtonClk");
    else if (id == m_exchangeButton.GetIDItem())
        giftui::OpenPage(s.exchangeUrl, L"PanelPropPresent::OnLButtonClk");
    else if (m_picker && id == m_picker->GetIDItem()) {
        m_dialog->SetNumber(m_picker->PickedNumber());
        m_picker->ShowWindow(0);
        // The picker held the activation; the dialog takes it back so that it stays open.
        if (m_dialog->IsShowWindow()) m_dialog->ActiveWindow(1);
    } else {
        OpenCell(id, param);
    }
    return 1;
}

void PanelPropPresent::OpenCell(unsigned int id, intptr_t param) {
    for (Kite2DListCtrl* grid : {&m_giftGrid, &m_carGrid})
        for (Kite2DListItem* item : grid->Items())
            if (item->GetIDItem() == id) {
                item->OnLButtonClk(id, param);
                return;
            }
}

void PanelPropPresent::FillPropLists() {
    m_giftGrid.DelItemAll();
    m_carGrid.DelItemAll();
    RoomState& s = g_RoomState;
    std::vector<const PropEntry*> gifts, cars;
    for (auto& [goodsId, entry] : s.propDict) {
        if (!s.selfIsAnchor && !(entry.display & 0xf00)) continue;
        entry.sortKey = SortKeyOf(goodsId);
        if (goodsId == kNeverListed) continue;
        (giftui::IsCarGift(goodsId) ? cars : gifts).push_back(&entry);
    }
    auto bySortKey = [](const PropEntry* a, const PropEntry* b) { return a->sortKey < b->sortKey; };
    std::stable_sort(gifts.begin(), gifts.end(), bySortKey);
    std::stable_sort(cars.begin(), cars.end(), bySortKey);
    FillGrid(m_giftGrid, gifts, true);
    FillGrid(m_carGrid, cars, false);
}

void PanelPropPresent::FillGrid(Kite2DListCtrl& grid, const std::vector<const PropEntry*>& entries, bool markTimed) {
    for (const PropEntry* entry : entries) {
        auto* cell = new PropVirtualItem({m_tooltip.get(), [this] { return m_host.RoomRect().right; },
                                          [this](const PropVirtualItem& opened) { OpenGiftDialog(opened); }});
        cell->SetPropId(entry->goodsId);
        if (markTimed && entry->goodsId == giftui::kTimedGift) cell->MarkTimedGift();
        grid.AddItem(cell);
    }
    grid.Refresh();
}

void PanelPropPresent::OpenGiftDialog(const PropVirtualItem& cell) {
    PopDialog_VirtualPropOpt* dialog = m_dialog.get();
    if (!dialog) return;
    const int goodsId = cell.PropId();
    const Kite2DRect place = giftui::AboveCell(cell.GetWindowRect(), 236, 112, m_host.RoomRect().right);
    auto it = g_RoomState.propDict.find(goodsId);
    if (it == g_RoomState.propDict.end()) return;
    const PropEntry& entry = it->second;
    const RoomState& s = g_RoomState;
    const int mask = s.selfAccount == s.currentTable ? 0x0f : 0xf00;
    if (!(entry.display & mask)) return;
    if (entry.unitPrice <= 0 && entry.count <= 0) return;
    dialog->MoveWindow(place);
    dialog->ShowWindow(0);
    dialog->ShowWindow(1);
    dialog->ActiveWindow(1);
    dialog->SetPropId(goodsId);
    m_picker->SetPropId(goodsId);
    dialog->SetOwnedCount(entry.count);
    dialog->SetPropName(entry.name);
    if (!entry.pictureFile.empty()) dialog->SetPictureFile(entry.pictureFile);
    dialog->SetReceiver(s.targetAccount, s.targetNickName);
    dialog->SetUnitPrice(entry.unitPrice);
    dialog->SetNumber(1);
}
