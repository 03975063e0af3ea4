/*
 * Takes the bid for one seat and posts it as a command. SetSeat must run before the dialog is
 * shown, because Take sends the car and index stored there and checks the bid against the stored
 * minimum. The seat itself is not changed here.
 */
#include "gifts/TransportTaxiTableKick.h"

#include "gifts/GiftControls.h"
#include "gifts/SeatPopups.h"

#include "PtInner.pb.h"
#include "core/worker/PanelCommands.h"
#include "panel/PanelHost.h"
#include "panel/RoomPanels.h"

#include <string>

int TransportTaxiTableKick::OnCreate() {
    Kite2DPopDialog::OnCreate();
    SetBgPic(L"TransportTaxi\\occupy_seat_bg.png");
    giftui::MakeText(m_minimum, this, L"1000000", 0xFF000000);
    giftui::MakeAmountEdit(m_bid, this, 1, 7, L"Pic\\givenum_input.png", L"1");
    giftui::MakeButton(m_take, this, L"TransportTaxi\\occupy_btn.png", L"TransportTaxi\\occupy_btn_hover.png",
                       L"TransportTaxi\\occupy_btn_active.png");
    SetDialogKeys({&m_take}, {});  // no close button: Escape hides it
    return 1;
}

int TransportTaxiTableKick::OnMoveWindow() {
    const Kite2DRect& r = GetWindowRect();
    m_minimum.MoveWindow(r.left + 90, r.top + 10, 100, 18);
    m_bid.MoveWindow(r.left + 90, r.top + 33, 70, 20);
    // In a dialog 195 wide and 112 high, the button spans x 10 to 184 and y 66 to 97.
    m_take.MoveWindow(r.right - 185, r.bottom - 46, 174, 31);
    return 1;
}

void TransportTaxiTableKick::SetSeat(int mountsId, int index, int minimumBid) {
    m_mountsId = mountsId;
    m_index = index;
    m_minimumBid = minimumBid;
    giftui::ShowMinimumBid(m_bid, m_minimum, minimumBid);
}

int TransportTaxiTableKick::OnLButtonClk(unsigned int id, intptr_t) {
    if (id == m_take.GetIDItem()) Take();
    return 1;
}

void TransportTaxiTableKick::Take() {
    int bid = 0;
    // A refused bid returns before anything is posted or hidden, so the dialog stays open for
    // another amount.
    if (!giftui::AcceptBid(m_host, this, m_bid, m_minimumBid, &bid)) return;
    PtInner::TransportTaxiTableKick kick;
    kick.set_mounts_id(m_mountsId);
    kick.set_index(m_index);
    kick.set_cost_coins(bid);
    std::string body;
    if (kick.SerializeToString(&body)) m_host.PostCommand(PanelCommand::CarSeatKick, body);
    // Reached for every accepted bid, also when serialization failed and no command went out.
    ShowWindow(0);
}
