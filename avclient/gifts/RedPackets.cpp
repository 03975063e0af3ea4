/*
 * Runs the red packet and gift box windows and the red-diamond notice. Grabbing and making each
 * fill a protobuf message, serialize it and post it to the panel host as a command, then hide the
 * window without waiting for an answer. The grab button and the notice hide themselves by counting
 * ticks of timer 500, and showing either one starts its count afresh. Coins, grabs left and the
 * packet lifetime are read from g_RoomState at the moment they are needed.
 */
#include "gifts/RedPackets.h"

#include "gifts/GiftControls.h"
#include "gifts/GiftDialog.h"

#include "PtInner.pb.h"
#include "common/Utilities.h"
#include "core/worker/PanelCommands.h"
#include "panel/PanelHost.h"
#include "panel/RoomPanels.h"
#include "panel/RoomState.h"

// Grab buttons.

int RedPacket::OnCreate() {
    Kite2DDialog::OnCreate();
    m_grab.Create(this);
    // Gives the button its pictures, so it has to follow the button's Create.
    SetKind(0);
    giftui::MakePicture(m_overlay, this, L"RedPacket\\a_gift.png");
    // The overlay covers the same 50 by 50 pixels as the grab button, so it is disabled to leave
    // the clicks to the button.
    m_overlay.EnableWindow(0);
    return 1;
}

// The kind chooses the button's pictures here and the command posted in OnLButtonClk, so it has to
// be set before the button is offered for a click.
void RedPacket::SetKind(int kind) {
    m_kind = kind;
    if (kind) {
        m_grab.SetBtnPic(L"RedPacket\\gift_show_btn.png", L"RedPacket\\gift_show_btn_hover.png",
                         L"RedPacket\\gift_show_btn_active.png");
    } else {
        m_grab.SetBtnPic(L"RedPacket\\hongbao_show_btn.png", L"RedPacket\\hongbao_show_btn_hover.png",
                         L"RedPacket\\hongbao_show_btn_active.png");
    }
}

int RedPacket::OnMoveWindow() {
    const Kite2DRect& r = GetWindowRect();
    m_grab.MoveWindow(r.left, r.top, 50, 50);
    m_overlay.MoveWindow(r.left, r.top, 50, 50);
    return 1;
}

int RedPacket::OnShowWindow(int show) {
    Kite2DDialog::OnShowWindow(show);
    // -1 makes OnTimer ignore its ticks while hidden; showing the button again starts a full new
    // lifetime.
    m_elapsedMs = show ? 0 : -1;
    return 1;
}

int RedPacket::OnTimer(unsigned int id) {
    if (id != 500 || m_elapsedMs < 0) return 1;
    // The age is tested before it grows, and has to exceed the lifetime. With a lifetime of 1000
    // the first three ticks raise the age to 500, 1000 and 1500, and the fourth hides the button.
    if (m_elapsedMs > g_RoomState.redPacketLiveMs)
        ShowWindow(0);
    else
        m_elapsedMs += 500;
    return 1;
}

int RedPacket::OnLButtonClk(unsigned int id, intptr_t) {
    if (id != m_grab.GetIDItem()) return 1;
    // The number of grabs left limits kind 1; a red packet, kind 0, is posted whatever that number
    // is.
    if (m_kind == 1 && g_RoomState.redPacketGrabTimesLeft <= 0) return 1;
    PtInner::RedPacketGrab grab;
    grab.set_index(m_index);
    std::string body;
    if (grab.SerializeToString(&body))
        m_host.PostCommand(m_kind ? PanelCommand::GiftBoxGrab : PanelCommand::RedPacketGrab, body);
    // Hides even when serializing failed, so one showing leads to one grab at most.
    ShowWindow(0);
    return 1;
}

// Make dialog.

int RedPacketSetting::OnCreate() {
    Kite2DPopDialog::OnCreate();
    SetBgPic(L"RedPacket\\hongbao_setting_bg.png");
    giftui::MakeButton(m_close, this, L"RedPacket\\hongbao_close_btn.png", L"RedPacket\\hongbao_close_btn_active.png",
                       L"RedPacket\\hongbao_close_btn_hover.png");
    giftui::MakeButton(m_confirm, this, L"RedPacket\\hongbao_setting_confirm_btn.png",
                       L"RedPacket\\hongbao_setting_confirm_btn_hover.png",
                       L"RedPacket\\hongbao_setting_confirm_btn_active.png");
    giftui::MakeButton(m_cancel, this, L"RedPacket\\hongbao_setting_cancel_btn.png",
                       L"RedPacket\\hongbao_setting_cancel_btn_hover.png",
                       L"RedPacket\\hongbao_setting_cancel_btn_active.png");
    giftui::MakeAmountEdit(m_amount, this, 5, 3, L"RedPacket\\input_frame.png", L"10");
    SetDialogKeys({&m_confirm}, {&m_cancel});
    return 1;
}

int RedPacketSetting::OnMoveWindow() {
    const Kite2DRect& r = GetWindowRect();
    m_close.MoveWindow(r.right - 25, r.top + 4, 22, 22);
    m_confirm.MoveWindow(r.left + 65, r.bottom - 60, 85, 31);
    m_cancel.MoveWindow(r.right - 150, r.bottom - 60, 85, 31);
    m_amount.MoveWindow(r.left + 132, r.top + 92, 171, 30);
    return 1;
}

int RedPacketSetting::OnLButtonClk(unsigned int id, intptr_t) {
    if (id == m_close.GetIDItem() || id == m_cancel.GetIDItem())
        ShowWindow(0);
    else if (id == m_confirm.GetIDItem())
        Confirm();
    return 1;
}

// The coins are checked before the amount, against kLeastCoins, the cost of the smallest packet:
// 10 * 10,000 = 100,000. Below that the payment prompt opens, if one was set, and the setting
// stays open beneath it.
void RedPacketSetting::Confirm() {
    if (g_RoomState.selfCoins < kLeastCoins) {
        if (m_payment) m_payment->ShowOver(this);
        return;
    }
    const int amount = m_amount.GetTextAsInt();
    // An amount out of range is replaced by the nearer limit and nothing is posted: 5 becomes 10,
    // 250 becomes 100. The user sees the corrected number and has to confirm again.
    if (amount < 10 || amount > 100) {
        m_amount.SetText(amount < 10 ? L"10" : L"100");
        return;
    }
    PtInner::RedPacketMake make;
    // The edit counts in units of 10,000 coins, so 25 is sent as 250,000. The range check above
    // keeps the product at 1,000,000 or less.
    make.set_num(amount * 10000);
    std::string body;
    if (make.SerializeToString(&body)) m_host.PostCommand(PanelCommand::RedPacketMake, body);
    ShowWindow(0);
}

// Help.

int RedPacketHelp::OnCreate() {
    Kite2DPopDialog::OnCreate();
    SetBgPic(L"RedPacket\\hongbao_app_info.png");
    m_close.Create(this);
    m_close.SetBgPic(L"RedPacket\\fadaoju_app_clouse.png");
    return 1;
}

int RedPacketHelp::OnMoveWindow() {
    const Kite2DRect& r = GetWindowRect();
    m_close.MoveWindow(r.right - 27, r.top, 27, 27);
    return 1;
}

int RedPacketHelp::OnLButtonClk(unsigned int id, intptr_t) {
    if (id == m_close.GetIDItem()) ShowWindow(0);
    return 1;
}

// Red-diamond notice.

int RedDiamondNtfDlg::OnCreate() {
    Kite2DDialog::OnCreate();
    m_background.Create(this);
    m_background.SetBgPic(L"Btn\\25_effect.png");
    giftui::MakeText(m_giver, this, L"小甜甜", 0xFFFFFFFF, 0);
    m_giver.SetTextHeight(28);
    // Both labels hold placeholder names, so they stay hidden until SetNotice has put in real
    // ones.
    m_giver.ShowWindow(0);
    giftui::MakeText(m_receiver, this, L"送给<黑桃King>", 0xFFFFFFFF, 0);
    m_receiver.SetTextHeight(20);
    m_receiver.ShowWindow(0);
    roomui::PassClicksThroughLabels(this);
    return 1;
}

int RedDiamondNtfDlg::OnMoveWindow() {
    const Kite2DRect& r = GetWindowRect();
    m_background.MoveWindow(r);
    m_giver.SetWindowPos(r.left + 146, r.top + 56, r.left + 326, r.top + 84);
    m_receiver.SetWindowPos(r.left + 146, r.top + 94, r.left + 326, r.top + 114);
    return 1;
}

int RedDiamondNtfDlg::OnShowWindow(int show) {
    Kite2DDialog::OnShowWindow(show);
    // Runs on hiding as well as on showing, so ticks counted for one notice never shorten the
    // next.
    m_halfSecondsShown = 0;
    return 1;
}

// The increment stands last in the condition, so ticks of other timers and ticks while hidden do
// not count.
int RedDiamondNtfDlg::OnTimer(unsigned int id) {
    // Up for three seconds from when it shows, counted on the half-second tick: gone on the next
    // three-second tick instead, it could go the moment it came and never be seen.
    if (id == 500 && IsShowWindow() && ++m_halfSecondsShown >= kHalfSecondsUp) ShowWindow(0);
    return 1;
}

// Fills and reveals the labels but does not show the notice itself; that is left to the caller. A
// call while the notice is up changes the names and lets the running tick count go on.
void RedDiamondNtfDlg::SetNotice(const std::string& giverUtf8, const std::string& receiverUtf8) {
    std::wstring giver, receiver;
    Utf8ToWide(giverUtf8, &giver);
    Utf8ToWide(receiverUtf8, &receiver);
    m_giver.SetText(giver.c_str());
    m_receiver.SetText((L"送给<" + receiver + L">").c_str());
    m_giver.ShowWindow(1);
    m_receiver.ShowWindow(1);
}
