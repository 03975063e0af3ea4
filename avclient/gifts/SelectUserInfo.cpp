/*
 * Shows the user's own card and passes its clicks on. RefreshInfo copies name, level, coins and
 * family from g_RoomState when the card is shown, and the one-second tick afterwards renews just
 * the avatar. Clicks go three ways: the family icon posts a command, the car and card bag buttons
 * ask the host for a pop-up, and other clicks are handed to the parent.
 */
#include "gifts/SelectUserInfo.h"

#include "gifts/GiftControls.h"

#include "common/Utilities.h"
#include "core/worker/PanelCommands.h"
#include "panel/PanelHost.h"
#include "panel/RoomPanels.h"
#include "panel/RoomState.h"

int SelectUserInfo::OnCreate() {
    Kite2DPopDialog::OnCreate();
    SetBgColor(0xFBFCFCFC);
    roomui::CreateLevelProgress(&m_progress, this);
    giftui::MakePicture(m_avatar, this, L"Pic\\avatar_default.png");
    giftui::MakePicture(m_level, this, L"Vip\\level_0.png");
    giftui::MakePicture(m_halo, this, L"Vip\\halo.png");
    giftui::MakeText(m_nickname, this, L"我的昵称", 0xFF5D5D5D);
    m_nickname.SetTextHeight(14);
    giftui::MakePicture(m_coinIcon, this, L"Pic\\coin_little.png");
    giftui::MakeText(m_coins, this, L"1000", 0xFF5D5D5D);
    m_coins.SetTextHeight(18);
    giftui::MakePicture(m_familyTitle, this, L"Vip\\family_position_1.png");
    m_familyIcon.Create(this);
    m_familyIcon.SetBgPic(L"Vip\\family_ico_20.png");
    giftui::MakeButton(m_cardBag, this, L"Card\\cardbag_btn.png", L"Card\\cardbag_btn_hover.png",
                       L"Card\\cardbag_btn_active.png");
    giftui::MakeButton(m_car, this, L"Motoring\\car_btn.png", L"Motoring\\car_btn_hover.png",
                       L"Motoring\\car_btn_active.png");
    return 1;
}

int SelectUserInfo::OnMoveWindow() {
    const Kite2DRect& r = GetWindowRect();
    const int L = r.left, T = r.top;
    m_avatar.SetWindowPos(L + 10, T + 10, L + 90, T + 90);
    m_level.MoveWindow(L + 100, T + 10, 44, 20);
    // The halo has the same rectangle as the level picture, so the two have to move together.
    m_halo.MoveWindow(L + 100, T + 10, 44, 20);
    m_familyIcon.MoveWindow(L + 149, T + 9, 21, 22);
    m_familyTitle.MoveWindow(L + 166, T + 10, 44, 17);
    m_nickname.SetWindowPos(L + 100, T + 35, r.right - 10, T + 55);
    m_progress.SetWindowPos(L + 100, T + 60, r.right - 30, T + 80);
    m_coinIcon.MoveWindow(L + 100, T + 90, 15, 15);
    m_coins.MoveWindow(L + 120, T + 90, 180, 20);
    m_cardBag.MoveWindow(L + 100, T + 140, 91, 26);
    m_car.MoveWindow(L + 200, T + 140, 90, 26);
    return 1;
}

int SelectUserInfo::OnShowWindow(int show) {
    Kite2DPopDialog::OnShowWindow(show);
    // The card is filled on showing, so values that changed while it was hidden appear when it
    // opens.
    if (show) RefreshInfo();
    return 1;
}

int SelectUserInfo::OnTimer(unsigned int id) {
    Kite2DPopDialog::OnTimer(id);
    // The avatar's download may finish after the card opened.
    if (id == 1000 && !g_RoomState.selfAvatarFile.empty()) m_avatar.SetBgPic(g_RoomState.selfAvatarFile.c_str());
    return 1;
}

// Can run again and again on the same controls, so each branch sets what the other may have left
// behind. An empty avatar file keeps the present picture, at first the default one.
void SelectUserInfo::RefreshInfo() {
    const RoomState& s = g_RoomState;
    if (!s.selfAvatarFile.empty()) m_avatar.SetBgPic(s.selfAvatarFile.c_str());
    m_nickname.SetText(s.selfNickName.c_str());
    m_level.SetBgPic(roomui::Pic(L"Vip\\level_", s.selfLevel).c_str());
    // A guest gets fixed texts and a fixed bar instead of the account's values, and no family
    // pictures.
    if (s.selfIsGuest) {
        m_coins.SetText(L"游戏币：0");
        m_progress.SetText(L"还差100000升级");
        m_progress.SetRange(0, 100);
        m_progress.SetPos(100);
        m_familyIcon.ShowWindow(0);
        m_familyTitle.ShowWindow(0);
    } else {
        m_coins.SetText((std::wstring(L"游戏币：") + FormatMoney(s.selfCoins)).c_str());
        roomui::ShowLevelProgress(&m_progress, s.selfLevelValue, s.selfNextLevelNeed);
        // The icon's file name is put together from the family state and the medal id: state 1
        // takes the family_ico_ series, any other state the dis_family_ico_ series.
        m_familyIcon.SetBgPic(
            roomui::Pic(s.selfFamilyStat == 1 ? L"Vip\\family_ico_" : L"Vip\\dis_family_ico_", s.selfFamilyMedalId)
                .c_str());
        m_familyTitle.SetBgPic(roomui::Pic(L"Vip\\family_position_", s.selfFamilyTitleId).c_str());
        // Needed after a guest has become a signed-in user, because the guest branch hid both
        // pictures.
        m_familyIcon.ShowWindow(1);
        m_familyTitle.ShowWindow(1);
    }
    // The halo starts at level 10; level 9 gets an empty picture path. This stands after the
    // branches, so it applies to guests as well.
    m_halo.SetBgPic(s.selfLevel >= 10 ? L"Vip\\halo.png" : L"");
}

int SelectUserInfo::OnLButtonClk(unsigned int id, intptr_t param) {
    if (id == m_familyIcon.GetIDItem()) {
        m_host.PostCommand(PanelCommand::FamilyPage);
        // Returns early, so the card stays open after a click on the family icon, while the other
        // paths reach the hide at the end.
        return 1;
    }
    if (id == m_car.GetIDItem()) {
        m_host.ShowPopup(RoomPopup::Garage);
    } else if (id == m_cardBag.GetIDItem()) {
        m_host.ShowPopup(RoomPopup::CardBag);
    } else if (Kite2DWindows* parent = GetParent()) {
        // The parent gets the card's own id in place of the clicked control's, so to the parent it
        // looks like a click on the card as a whole; param goes along unchanged. Without a parent
        // the click just closes the card.
        parent->OnLButtonClk(GetIDItem(), param);
    }
    ShowWindow(0);
    return 1;
}
