/*
 * Shows a pop-up card for the anchor of g_RoomState.currentTable. OnCreate puts in placeholder
 * pictures and text, OnMoveWindow places the parts at fixed offsets from the window's corners, and
 * Refresh replaces the placeholders with the entry's values on each show and each kTimer tick. The
 * entry is looked up anew each time, so the card follows a change of table.
 */
#include "chat/SelectAnchorInfo.h"

#include "common/Utilities.h"
#include "core/worker/PanelCommands.h"
#include "panel/PanelHost.h"
#include "panel/RoomPanels.h"
#include "panel/RoomState.h"

namespace {

// Points into the room state, or is null when the current table has no entry. Use it within the
// same call; don't store it.
const AnchorEntry* CurrentAnchor() {
    auto it = g_RoomState.anchors.find(g_RoomState.currentTable);
    return it == g_RoomState.anchors.end() ? nullptr : &it->second;
}

}  // namespace

int SelectAnchorInfo::OnCreate() {
    Kite2DPopDialog::OnCreate();
    SetBgColor(0xFBFCFCFC);
    roomui::CreateLevelProgress(&m_progress, this);
    m_frame.Create(this);
    m_frame.SetBgPic(L"Btn\\anchor_wrap.png");
    m_avatar.Create(this);
    m_avatar.SetBgPic(L"Pic\\anchor_avatar_default.png");
    m_level.Create(this);
    m_level.SetBgPic(L"Vip\\a_level_0.png");
    m_nickName.Create(this);
    m_nickName.SetTextColor(0xFF5D5D5D);
    m_nickName.SetTextHeight(14);
    m_nickName.SetText(L"我的昵称");
    m_anchorFile.Create(this);
    m_anchorFile.SetBtnPic(L"Btn\\anchorfile_btn.png", L"Btn\\anchorfile_btn_hover.png",
                           L"Btn\\anchorfile_btn_active.png");
    m_numbersBackground.Create(this);
    m_numbersBackground.SetBgPic(L"Pic\\shownumb_bg.png");
    for (Kite2DStatic& number : m_numbers) {
        number.Create(this);
        number.SetTextColor(0xFF5D5D5D);
        number.SetTextAlign(1);
    }
    m_familyTitle.Create(this);
    m_familyTitle.SetBgPic(L"Vip\\family_position_1.png");
    m_familyIcon.Create(this);
    m_familyIcon.SetBgPic(L"Vip\\family_ico_20.png");
    return 1;
}

int SelectAnchorInfo::OnMoveWindow() {
    const Kite2DRect& r = GetWindowRect();
    const int L = r.left, T = r.top, R = r.right;
    m_avatar.SetWindowPos(L + 10, T + 10, L + 130, T + 117);
    m_frame.SetWindowPos(L + 10, T + 10, L + 130, T + 117);
    m_level.MoveWindow(L + 140, T + 10, 22, 20);
    m_familyIcon.MoveWindow(L + 167, T + 9, 21, 22);
    m_familyTitle.MoveWindow(L + 184, T + 10, 44, 17);
    m_nickName.SetWindowPos(L + 140, T + 30, R - 10, T + 50);
    m_progress.SetWindowPos(L + 140, T + 60, R - 10, T + 80);
    m_anchorFile.MoveWindow(L + 140, T + 92, 111, 25);
    m_numbersBackground.SetWindowPos(L + 10, T + 130, L + 324, T + 240);
    // Top and bottom of each row; the left column holds m_numbers 0 to 2 and the right one 3 to 5.
    // For i = 1, numbers 1 and 4 share the row from T + 192 to T + 210. Refresh relies on this
    // split.
    const int rows[3][2] = {{167, 185}, {192, 210}, {223, 240}};
    for (int i = 0; i < 3; ++i) {
        m_numbers[i].SetWindowPos(L + 80, T + rows[i][0], L + 180, T + rows[i][1]);
        m_numbers[3 + i].SetWindowPos(L + 205, T + rows[i][0], L + 305, T + rows[i][1]);
    }
    return 1;
}

int SelectAnchorInfo::OnShowWindow(int show) {
    Kite2DPopDialog::OnShowWindow(show);
    // Refreshing here spares a newly shown card from standing with old figures until the next
    // timer tick.
    if (show && !IsNull()) Refresh();
    return 1;
}

int SelectAnchorInfo::OnTimer(unsigned int id) {
    Kite2DPopDialog::OnTimer(id);
    if (id == kTimer && !IsNull()) Refresh();
    return 1;
}

void SelectAnchorInfo::Refresh() {
    const AnchorEntry* a = CurrentAnchor();
    // Without an entry the card keeps what it last showed.
    if (!a) return;
    if (!a->pictureFile.empty()) m_avatar.SetBgPic(a->pictureFile.c_str());
    m_nickName.SetText(a->nickName.c_str());
    m_level.SetBgPic(roomui::Pic(L"Vip\\a_level_", a->wealthLevel).c_str());
    roomui::ShowLevelProgress(&m_progress, a->nextLevelWealth, a->nextLevelNeed);
    for (int i = 0; i < 3; ++i) {
        m_numbers[i].SetText(std::to_wstring(a->rqValues[i]).c_str());
        m_numbers[3 + i].SetText(std::to_wstring(a->diamondValues[i]).c_str());
    }
    if (a->hasFamily) {
        // familyStat 1 takes the normal icon set and any other value the dis_ set; familyMedalId
        // picks the picture within it.
        const std::wstring icon =
            roomui::Pic(a->familyStat == 1 ? L"Vip\\family_ico_" : L"Vip\\dis_family_ico_", a->familyMedalId);
        m_familyIcon.SetBgPic(icon.c_str());
        m_familyTitle.SetBgPic(roomui::Pic(L"Vip\\family_position_", a->familyTitleId).c_str());
    }
    // Both marks are hidden for an anchor without a family, since their pictures are then not
    // updated above.
    m_familyIcon.ShowWindow(a->hasFamily ? 1 : 0);
    m_familyTitle.ShowWindow(a->hasFamily ? 1 : 0);
}

int SelectAnchorInfo::OnLButtonClk(unsigned int id, intptr_t) {
    if (id == m_anchorFile.GetIDItem()) {
        // The page address carries what the page expects: it goes only to a web address, unlogged.
        if (const AnchorEntry* a = CurrentAnchor())
            WebLinks::OpenChecked(m_opener, a->infoText, L"SelectAnchorInfo::OpenAnchorPage");
    } else if (id == m_familyIcon.GetIDItem()) {
        m_host.PostCommand(PanelCommand::FamilyPage);
    }
    // Reached for every id, so a click on neither button still closes the card, as does an anchor
    // button click that finds no entry.
    ShowWindow(0);
    return 1;
}
