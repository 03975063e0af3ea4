/*
 * One grid cell for a parked car, which shows its state and turns clicks into the two callbacks of
 * Reports. SetCar stores the id and the owner; ShowOpened or ShowClosed must follow, because they
 * choose the visible buttons by comparing that owner with the own nickname. The cell does not
 * change its look when clicked: the park does that through SetSelected, ShowOpened and ShowClosed.
 */
#include "gifts/TransportTaxi.h"

#include "gifts/GiftControls.h"

#include "panel/RoomPanels.h"
#include "panel/RoomState.h"

int TransportTaxi::OnCreate() {
    Kite2DListCtrlItem::OnCreate();
    giftui::MakePicture(m_car, this, L"TransportTaxi\\301.png");
    giftui::MakePicture(m_seatsIcon, this, L"TransportTaxi\\unopen_seat_ico.png");
    giftui::MakePicture(m_cover, this, L"TransportTaxi\\auto_active_cover.png");
    // The cover spans the whole picture and is only a mark, so it is kept from taking clicks.
    m_cover.EnableWindow(0);
    // The select button spans the car picture, the owner's open and close buttons lie in its
    // corner: they are made before them so that those stay reachable above it.
    giftui::MakeButton(m_select, this, L"TransportTaxi\\occupy_seat_btn.png",
                       L"TransportTaxi\\occupy_seat_btn_hover.png", L"TransportTaxi\\occupy_seat_btn_active.png");
    giftui::MakeButton(m_open, this, L"TransportTaxi\\open_seat_btn.png", L"TransportTaxi\\open_seat_btn_hover.png",
                       L"TransportTaxi\\open_seat_btn_active.png");
    giftui::MakeButton(m_close, this, L"TransportTaxi\\close_seat_btn.png", L"TransportTaxi\\close_seat_btn_hover.png",
                       L"TransportTaxi\\close_seat_btn_active.png");
    giftui::MakePicture(m_level, this, L"Vip\\level_0.png");
    giftui::MakePicture(m_halo, this, L"Vip\\halo.png");
    giftui::MakeText(m_nickname, this, L"我的昵称", 0xFF5D5D5D);
    m_nickname.SetTextHeight(14);
    return 1;
}

int TransportTaxi::OnMoveWindow() {
    const Kite2DRect& r = GetWindowRect();
    for (Kite2DWindows* w : std::initializer_list<Kite2DWindows*>{&m_car, &m_cover, &m_select})
        w->MoveWindow(r.left, r.top, 166, 126);
    m_seatsIcon.MoveWindow(r.right - 60, r.top, 60, 60);
    // Open and close share one place, 40 by 23 in the lower right corner of the picture; at most
    // one of them is visible at a time.
    m_open.MoveWindow(r.right - 40, r.top + 103, 40, 23);
    m_close.MoveWindow(r.right - 40, r.top + 103, 40, 23);
    m_level.MoveWindow(r.left, r.bottom - 20, 44, 20);
    m_halo.MoveWindow(r.left, r.bottom - 20, 44, 20);
    m_nickname.MoveWindow(r.left + 50, r.bottom - 20, 120, 20);
    return 1;
}

void TransportTaxi::SetCar(const ParkedCar& car) {
    m_mountsId = car.mountsId;
    m_ownerNickname = car.ownerNickname;
    m_car.SetBgPic(roomui::Pic(L"TransportTaxi\\", car.mountsTypeId).c_str());
    m_nickname.SetText(m_ownerNickname.c_str());
    m_level.SetBgPic(roomui::Pic(L"Vip\\level_", car.ownerLevel).c_str());
    // The halo starts at level 10; level 9 gets an empty picture name.
    m_halo.SetBgPic(car.ownerLevel >= 10 ? L"Vip\\halo.png" : L"");
}

// Ownership is judged by nickname, as ParkedCar carries no user id. It is evaluated only when
// ShowOpened or ShowClosed runs, so the buttons do not follow a later change of the own nickname.
bool TransportTaxi::OwnCar() const { return m_ownerNickname == g_RoomState.selfNickName; }

void TransportTaxi::ShowOpened() {
    m_seatsIcon.SetBgPic(L"TransportTaxi\\open_seat_ico.png");
    m_select.ShowWindow(1);
    m_open.ShowWindow(0);
    m_close.ShowWindow(OwnCar());
}

void TransportTaxi::ShowClosed() {
    m_seatsIcon.SetBgPic(L"TransportTaxi\\unopen_seat_ico.png");
    // With the select button hidden, a closed car cannot be selected by clicking its cell.
    m_select.ShowWindow(0);
    m_open.ShowWindow(OwnCar());
    m_close.ShowWindow(0);
}

void TransportTaxi::SetSelected(int selected) { m_cover.ShowWindow(selected != 0); }

// The callbacks are called without a test, so both must be set when the cell is constructed.
int TransportTaxi::OnLButtonClk(unsigned int id, intptr_t) {
    if (id == m_select.GetIDItem())
        m_reports.select(m_mountsId);
    else if (id == m_open.GetIDItem())
        m_reports.seats(m_mountsId, true);
    else if (id == m_close.GetIDItem())
        m_reports.seats(m_mountsId, false);
    return 1;
}
