#include "gifts/MotoringDlg.h"

#include "gifts/CategoryRows.h"
#include "gifts/GiftControls.h"

#include "PtInner.pb.h"
#include "core/worker/PanelCommands.h"
#include "panel/PanelHost.h"
#include "panel/RoomPanels.h"
#include "panel/RoomState.h"

// Cells.

int MotoringItem::OnCreate() {
    Kite2DListCtrlItem::OnCreate();
    m_picture.Create(this);
    giftui::MakeButton(m_setDefault, this, L"Motoring\\set_auto_btn.png", L"Motoring\\set_auto_btn_hover.png",
                       L"Motoring\\set_auto_btn_active.png");
    giftui::MakeButton(m_cancelDefault, this, L"Motoring\\cancel_auto_btn.png", L"Motoring\\cancel_auto_btn_hover.png",
                       L"Motoring\\cancel_auto_btn_active.png");
    giftui::MakePicture(m_cover, this, L"Motoring\\current_car_cover.png");
    m_cover.EnableWindow(0);
    m_cover.ShowWindow(0);
    return 1;
}

int MotoringItem::OnMoveWindow() {
    const Kite2DRect& r = GetWindowRect();
    m_picture.MoveWindow(r.left, r.top, 220, 180);
    m_setDefault.MoveWindow(r.right - 81, r.bottom - 23, 76, 21);
    m_cancelDefault.MoveWindow(r.right - 81, r.bottom - 23, 76, 21);
    m_cover.MoveWindow(r);
    return 1;
}

void MotoringItem::SetCar(int categoryId, int typeId, int seatCount, int price, int mountsId) {
    m_categoryId = categoryId;
    m_typeId = typeId;
    m_seatCount = seatCount;
    m_price = price;
    m_mountsId = mountsId;
    m_picture.SetBgPic(roomui::Pic(L"Motoring\\", typeId).c_str());
}

void MotoringItem::SetUsed(int used) {
    m_setDefault.ShowWindow(used == 0);
    m_cancelDefault.ShowWindow(used != 0);
}

int MotoringItem::OnTimer(unsigned int id) {
    if (id != 100) return 1;
    auto category = g_RoomState.motoringConfig.find(m_categoryId);
    if (category == g_RoomState.motoringConfig.end()) return 1;
    auto type = category->second.find(m_typeId);
    if (type == category->second.end()) return 1;
    for (const OwnedCar& car : type->second.ownedCars) {
        if (car.mountsId != m_mountsId) continue;
        SetUsed(car.used);
        m_cover.ShowWindow(car.used != 0);
    }
    return 1;
}

int MotoringItem::OnLButtonClk(unsigned int id, intptr_t) {
    if (id == m_setDefault.GetIDItem())
        MarkDefault(1);
    else if (id == m_cancelDefault.GetIDItem())
        MarkDefault(0);
    return 1;
}

void MotoringItem::MarkDefault(int used) {
    auto& config = g_RoomState.motoringConfig;
    for (auto& [categoryId, types] : config)
        for (auto& [typeId, type] : types)
            for (OwnedCar& car : type.ownedCars) car.used = 0;
    auto category = config.find(m_categoryId);
    if (category == config.end()) return;
    auto type = category->second.find(m_typeId);
    if (type == category->second.end()) return;
    for (OwnedCar& car : type->second.ownedCars)
        if (car.mountsId == m_mountsId) car.used = used;
}

// Garage.

int MotoringDlg::OnCreate() {
    Kite2DDialog::OnCreate();
    SetBgPic(L"Motoring\\carframe_bg.png");
    giftui::MakeButton(m_close, this, L"Motoring\\cardbagframe_close_btn.png",
                       L"Motoring\\cardbagframe_close_btn_hover.png", L"Motoring\\cardbagframe_close_btn_active.png");
    giftui::MakePicture(m_empty, this, L"Motoring\\car_default_pic_2.png");
    m_empty.ShowWindow(0);
    m_categories.Create(this);
    m_categories.SetItemInterval(1, 3);
    m_categories.SetAutoScroll(0);
    m_cars.Create(this);
    m_cars.SetItemInterval(14, 10);
    m_cars.SetItemSize(220, 180);
    m_cars.SetColumn(3);
    return 1;
}

int MotoringDlg::OnMoveWindow() {
    const Kite2DRect& r = GetWindowRect();
    m_close.MoveWindow(r.right - 30, r.top, 30, 30);
    m_categories.SetWindowPos(r.left + 20, r.top + 100, r.left + 122, r.bottom - 20);
    m_cars.MoveWindow(r.left + 155, r.top + 110, 692, 390);
    m_empty.MoveWindow(r.left + 390, r.top + 200, 182, 136);
    m_categories.Refresh();
    m_cars.Refresh();
    return 1;
}

std::vector<int> MotoringDlg::CategoryIds() const {
    std::vector<int> ids;
    for (const auto& [id, types] : g_RoomState.motoringConfig) ids.push_back(id);
    return ids;
}

void MotoringDlg::FillGroups() { giftui::FillCategoryRows<MotoringGroupItem>(m_categories, CategoryIds(), m_selected); }

void MotoringDlg::FillCars() {
    m_cars.DelItemAll();
    auto category = g_RoomState.motoringConfig.find(m_selected);
    if (category != g_RoomState.motoringConfig.end()) {
        for (const auto& [typeId, type] : category->second)
            for (const OwnedCar& car : type.ownedCars) {
                auto* cell = new MotoringItem;
                m_cars.AddItem(cell);
                cell->SetCar(m_selected, typeId, type.loads, type.costCoins, car.mountsId);
                cell->SetUsed(car.used);
            }
    }
    m_cars.Refresh();
    m_empty.ShowWindow(m_cars.GetItemCount() == 0);
}

int MotoringDlg::OnShowWindow(int show) {
    Kite2DDialog::OnShowWindow(show);
    if (show) {
        FillGroups();
        FillCars();
        m_shownOnce = true;
    } else if (m_shownOnce) {
        PostDefaultCar();
    }
    return 1;
}

void MotoringDlg::PostDefaultCar() {
    int id = -1;
    for (const auto& [categoryId, types] : g_RoomState.motoringConfig)
        for (const auto& [typeId, type] : types)
            for (const OwnedCar& car : type.ownedCars)
                if (car.used) {
                    id = car.mountsId;
                    break;
                }
    PtInner::MonotingSetDefault choice;
    choice.set_id(id);
    choice.set_used(1);
    std::string body;
    if (choice.SerializeToString(&body)) m_host.PostCommand(PanelCommand::DefaultCar, body);
}

int MotoringDlg::OnLButtonClk(unsigned int id, intptr_t param) {
    if (id == m_close.GetIDItem()) {
        ShowWindow(0);
    } else if (id == m_categories.GetIDItem()) {
        m_selected = static_cast<int>(param);
        giftui::SelectCategoryRow(m_categories, CategoryIds(), m_selected);
        FillCars();
    }
    return 1;
}
