/*
 * Builds the video area of a room and keeps its controls in step with the room's state. OnCreate
 * makes the children, LayoutControls places them, and small setters take in the anchor's name,
 * family marks, video frames and PK state. Clicks reach OnLButtonClk as child ids and open a
 * pop-up, post a command to the host or go on to OnAppBoxChoice. Layout, button visibility and
 * menu choices read g_RoomState, so a change of gameRunning moves the toolbar only at the next
 * layout.
 */
#include "ui/PanelVideo.h"

#include "chat/PKAnchor.h"
#include "chat/SelectAnchorInfo.h"
#include "chat/SelectFavorites.h"

#include "core/worker/PanelCommands.h"
#include "panel/PanelHost.h"
#include "panel/RoomPanels.h"
#include "panel/RoomState.h"
#include "ui/ToolbarPopups.h"
#include "ui/VideoDisplayDlg.h"
#include "ui/VideoLiveStartDlg.h"
#include "ui/VolumeSet.h"

#include "PtInner.pb.h"

#include <algorithm>

namespace {

// How far from the finish-live button the pointer makes its picture show.
constexpr int kFinishReach = 100;

bool Within(const Kite2DRect& r, int reach, Kite2DPoint p) {
    return Kite2DRect(r.left - reach, r.top - reach, r.right + reach, r.bottom + reach).Contains(p.x, p.y);
}

}  // namespace

PanelVideo::~PanelVideo() = default;

// The order of creation is also the stacking order: the pop-ups come last so that they open above
// the picture and the toolbar. KeepOverPicture later raises children in this same order.
int PanelVideo::OnCreate() {
    Kite2DDialog::OnCreate();
    OwnedChildren& c = m_children;
    m_backdrop = c.Add<Kite2DStatic>(this, true);
    m_backdrop->SetBgColor(0x33000000);
    m_avatar = c.Add<Kite2DButton>(this, true);
    m_avatar->SetBgPic(L"Pic\\anchor_avatar_default.png");
    m_anchorInfo = c.Button(this, L"Btn\\anchorinfo_btn_normal.png", L"Btn\\anchorinfo_btn_hover.png",
                            L"Btn\\anchorinfo_btn_hover.png");
    m_level = c.Add<Kite2DStatic>(this, true);
    m_name = c.Text(this, L"主播房间名称", 0xFFFFFB88, 0);
    m_familyTitle = c.Picture(this, L"Vip\\family_position_1.png");
    m_familyIcon = c.Add<Kite2DButton>(this, false);
    m_familyIcon->SetBgPic(L"Vip\\family_ico_20.png");
    m_display = c.Add<VideoDisplayDlg>(this, false);
    m_liveStart = c.Add<VideoLiveStartDlg>(this, true, m_host);
    m_finish = c.Button(this, L"Btn\\video_finish_button.png", L"Btn\\video_finish_button_active.png",
                        L"Btn\\video_finish_button_hover.png", false);
    m_volume = c.Add<VolumeSet>(this, false, m_host);
    m_pkDisplay = c.Add<PKAnchorDlg>(this, false, m_host);
    m_appButton =
        c.Button(this, L"Btn\\avapp_button.png", L"Btn\\avapp_button_hover.png", L"Btn\\avapp_button_active.png");
    m_shareButton = c.Button(this, L"Btn\\share_btn.png", L"Btn\\share_btn_hover.png", L"Btn\\share_btn_active.png");
    m_favButton =
        c.Button(this, L"Btn\\favorites_btn.png", L"Btn\\favorites_btn_hover.png", L"Btn\\favorites_btn_active.png");
    m_viewerButton = c.Button(this, L"Btn\\user_btn.png", L"Btn\\user_btn_hover.png", L"Btn\\user_btn_active.png");
    m_rankButton =
        c.Button(this, L"Btn\\bangdan_btn.png", L"Btn\\bangdan_btn_hover.png", L"Btn\\bangdan_btn_active.png", false);
    m_appBox = c.Add<SelectGameBox>(this, false);
    m_anchorCard = c.Add<SelectAnchorInfo>(this, false, m_host);
    m_pkChooser = c.Add<SelectPKAnchor>(this, false, m_host);
    m_share = c.Add<SelectShare>(this, false, m_host);
    m_favourites = c.Add<SelectFavorites>(this, false, m_host);
    return 1;
}

int PanelVideo::OnMoveWindow() {
    LayoutControls();
    return 1;
}

// Children are placed in window coordinates, not relative to the panel, so each move of the panel
// has to run this again. MoveWindow takes a position and a size, while SetWindowPos takes the four
// edges: the PK strip from t + 32 to t + 72 is 40 high.
void PanelVideo::LayoutControls() {
    const Kite2DRect& P = GetWindowRect();
    const int l = P.left, t = P.top, r = P.right, b = P.bottom;
    m_backdrop->MoveWindow(P);
    m_avatar->MoveWindow(l, t, 42, 32);
    m_anchorInfo->MoveWindow(l + 42, t, 14, 32);
    m_level->MoveWindow(l + 60, t + 5, 22, 20);
    int nameX = l + 85;
    // The name starts after whichever family marks show: at l + 152 with icon and title, l + 106
    // with the icon alone, l + 85 with none. Visibility must therefore be set before the layout
    // runs.
    if (m_familyIcon->IsShowWindow() && m_familyTitle->IsShowWindow()) {
        m_familyIcon->MoveWindow(l + 85, t + 4, 21, 22);
        m_familyTitle->MoveWindow(l + 102, t + 6, 44, 17);
        nameX = l + 152;
    } else if (m_familyIcon->IsShowWindow()) {
        m_familyIcon->MoveWindow(l + 85, t + 4, 19, 22);
        nameX = l + 106;
    }
    m_name->MoveWindow(nameX, t + 4, 300, 20);
    m_display->SetWindowPos(l, t + 32, r, b);
    m_liveStart->MoveWindow((l + r - 340) / 2, (t + b - 258) / 2 + 20, 340, 258);
    m_finish->MoveWindow((l + r - 180) / 2, (t + b - 56) / 2, 180, 56);
    m_volume->MoveWindow(r - 32, (t + b - 156) / 2, 30, 156);
    m_appBox->MoveWindow(r - 260, t + 32, 260, 150);
    m_share->MoveWindow(r - 260, t + 32, 260, 80);
    m_favourites->MoveWindow(r - 330, t + 32, 330, 200);
    m_anchorCard->MoveWindow(l, t + 32, 340, 251);
    m_pkChooser->SetWindowPos(l, t + 32, r, t + 420);
    m_pkDisplay->SetWindowPos(l, t + 32, r, t + 72);
    // Buttons are 40 wide and fill from the right edge. With r = 1000 and a game running, rank
    // sits at 960, viewers at 920 and apps at 880; without a game apps moves to 960. The two game
    // buttons are then left where they were, since ShowControls hides them.
    if (g_RoomState.gameRunning) {
        Kite2DButton* order[5] = {m_rankButton, m_viewerButton, m_appButton, m_shareButton, m_favButton};
        for (int i = 0; i < 5; ++i) order[i]->MoveWindow(r - 40 * (i + 1), t, 40, 32);
    } else {
        Kite2DButton* order[3] = {m_appButton, m_shareButton, m_favButton};
        for (int i = 0; i < 3; ++i) order[i]->MoveWindow(r - 40 * (i + 1), t, 40, 32);
    }
}

// The overlay is not moved itself; the controls are raised past it. From bottom to top, backdrop,
// avatar, picture, app button, overlay becomes backdrop, picture, overlay, avatar, app button. The
// loop walks its own vector because BringToTop changes the order of the children.
void PanelVideo::KeepOverPicture(Kite2DWindows* overlay) {
    m_overPicture.push_back(overlay);
    // Every other child but the backdrop and the picture goes above the overlays, in its order: the
    // toolbar's controls made before the picture too, which an overlay may reach.
    const std::vector<Kite2DWindows*> children = GetChildren();
    for (Kite2DWindows* child : children) {
        const bool over = std::find(m_overPicture.begin(), m_overPicture.end(), child) != m_overPicture.end();
        if (!over && child != m_backdrop && child != m_display) BringToTop(child);
    }
}

void PanelVideo::HideControls() {
    for (Kite2DWindows* w : std::initializer_list<Kite2DWindows*>{
             m_backdrop, m_avatar, m_anchorInfo, m_level, m_name, m_display, m_liveStart, m_finish, m_volume,
             m_pkDisplay, m_appButton, m_shareButton, m_favButton, m_viewerButton, m_rankButton, m_appBox, m_anchorCard,
             m_pkChooser, m_share})
        w->ShowWindow(0);
}

// Leaves the live-start box, the finish button, the PK strip and the pop-ups as they are, as those
// have calls of their own. The layout comes last because it depends on gameRunning, just as the
// two game buttons do.
void PanelVideo::ShowControls(int selfIsAnchor) {
    for (Kite2DWindows* w : std::initializer_list<Kite2DWindows*>{m_backdrop, m_avatar, m_anchorInfo, m_level, m_name,
                                                                  m_volume, m_display, m_shareButton, m_appButton})
        w->ShowWindow(1);
    m_favButton->ShowWindow(selfIsAnchor ? 0 : 1);
    m_viewerButton->ShowWindow(g_RoomState.gameRunning ? 1 : 0);
    m_rankButton->ShowWindow(g_RoomState.gameRunning ? 1 : 0);
    LayoutControls();
}

void PanelVideo::ShowLiveStart(int show) { m_liveStart->ShowWindow(show); }
void PanelVideo::ShowFinishButton(int show) { m_finish->ShowWindow(show); }
void PanelVideo::SetAnchorName(const std::wstring& name) { m_name->SetText(name.c_str()); }
void PanelVideo::SetAnchorLevel(int level) { m_level->SetBgPic(roomui::Pic(L"Vip\\a_level_", level).c_str()); }

// A title id of 0 or less shows the icon alone, which puts the name at l + 106. The closing layout
// is needed because the name's place follows from what was just shown or hidden.
void PanelVideo::SetAnchorFamily(int hasFamily, int medalId, int titleId, int stat) {
    if (hasFamily) {
        m_familyIcon->SetBgPic(roomui::Pic(stat == 1 ? L"Vip\\family_ico_" : L"Vip\\dis_family_ico_", medalId).c_str());
        m_familyIcon->ShowWindow(1);
        m_familyTitle->SetBgPic(roomui::Pic(L"Vip\\family_position_", titleId).c_str());
        m_familyTitle->ShowWindow(titleId > 0 ? 1 : 0);
    } else {
        m_familyIcon->ShowWindow(0);
        m_familyTitle->ShowWindow(0);
    }
    LayoutControls();
}

int PanelVideo::ClearDisplay() { return m_display->Clear(); }
int PanelVideo::ShowLoading() { return m_display->ShowLoading(); }
int PanelVideo::UpdateFrame(const unsigned char* pixels, int width, int height, unsigned int status) {
    return m_display->UpdateFrame(pixels, width, height, status);
}

// The strip gets its content before it is shown. The app button goes away with every PK stage and
// comes back through ShowPKOver or ShowControls.
void PanelVideo::ShowPKStart(int anchor) {
    m_pkDisplay->ShowStart(anchor);
    m_pkDisplay->ShowWindow(1);
    m_appButton->ShowWindow(0);
}

void PanelVideo::ShowPKPause(int anchor) {
    m_pkDisplay->ShowPause(anchor);
    m_pkDisplay->ShowWindow(1);
    m_appButton->ShowWindow(0);
}

void PanelVideo::ShowPKStopCountdown(int anchor, int seconds) {
    m_pkDisplay->ShowStopCountdown(anchor, seconds);
    m_pkDisplay->ShowWindow(1);
    m_appButton->ShowWindow(0);
}

// With a mini-game at the table (second) the strip makes way for it.
void PanelVideo::ShowPKOver(int first, int second) {
    m_pkDisplay->ShowOver(first);
    // The strip shows whenever second is 0. The app button returns only for first set and second
    // 0; with both set, strip and button are both hidden.
    m_pkDisplay->ShowWindow(second ? 0 : 1);
    m_appButton->ShowWindow(first && !second ? 1 : 0);
}

bool PanelVideo::ShowsPK() const { return m_pkDisplay->IsShowWindow(); }

void PanelVideo::SetPKActor(int row, const std::wstring& nickname, const std::wstring& score) {
    m_pkDisplay->SetActor(row, nickname, score);
}

int PanelVideo::OnTimer(unsigned int id) {
    if (id == 300) {
        auto it = g_RoomState.anchors.find(g_RoomState.currentTable);
        // The file name is compared with the last one used, so the picture is set again only when
        // it changes. With no entry for the current table, or an empty file name, the old avatar
        // stays.
        if (it != g_RoomState.anchors.end() && !it->second.pictureFile.empty() &&
            it->second.pictureFile != m_avatarFile) {
            m_avatarFile = it->second.pictureFile;
            m_avatar->SetBgPic(m_avatarFile.c_str());
        }
        // Away from the finish button only its hover and press pictures are left.
        Kite2DPoint pointer;
        // A failed GetPointer counts as far away. The pictures are switched only when the answer
        // changes; m_finishNear starts as true to match the normal picture given in OnCreate.
        const bool near = GetPointer(&pointer) && Within(m_finish->GetWindowRect(), kFinishReach, pointer);
        if (near != m_finishNear) {
            m_finishNear = near;
            m_finish->SetBtnPic(near ? L"Btn\\video_finish_button.png" : L"", L"Btn\\video_finish_button_active.png",
                                L"Btn\\video_finish_button_hover.png");
        }
        if (m_display->IsShowWindow()) m_volume->SetShown(IsHoverChild() ? 100 : 0);
    } else if (id == 20) {
        m_appButton->SetEnable(!m_appBox->IsShowWindow());
        m_shareButton->SetEnable(!m_share->IsShowWindow());
        m_favButton->SetEnable(!m_favourites->IsShowWindow());
    }
    // A button stays disabled while its pop-up shows; the 20 ms look gives it back once that closes,
    // so the short periods run until it has.
    SetShortTimers(!m_appButton->GetEnable() || !m_shareButton->GetEnable() || !m_favButton->GetEnable());
    return 1;
}

// Both live controls are hidden at once, without waiting for the outcome of the posted command.
void PanelVideo::StopLive() {
    m_liveStart->ShowWindow(0);
    m_finish->ShowWindow(0);
    m_host.PostCommand(PanelCommand::LiveStop);
}

int PanelVideo::OnLButtonClk(unsigned int id, intptr_t) {
    if (id == m_finish->GetIDItem()) {
        StopLive();
    } else if (id == m_appButton->GetIDItem()) {
        // Disabling the button keeps a second click from opening the pop-up again. The short
        // timers must start here, since their tick is what enables the button once the pop-up is
        // gone.
        m_appButton->SetEnable(0);
        m_appBox->ShowWindow(1);
        SetShortTimers(true);
    } else if (id == m_appBox->GetIDItem()) {
        // The box reports a choice as a click under its own id; the choice itself has to be
        // fetched from GetSelected.
        OnAppBoxChoice(m_appBox->GetSelected());
    } else if (id == m_viewerButton->GetIDItem()) {
        // The list hangs from the panel's right edge and the button's lower edge. The flag tells
        // the two lists apart: false for the viewer button, true for the rank button.
        m_host.DropPlayerList(false, GetWindowRect().right, m_viewerButton->GetWindowRect().bottom);
    } else if (id == m_rankButton->GetIDItem()) {
        m_host.DropPlayerList(true, GetWindowRect().right, m_rankButton->GetWindowRect().bottom);
    } else if (id == m_shareButton->GetIDItem()) {
        m_shareButton->SetEnable(0);
        m_share->ShowWindow(1);
        SetShortTimers(true);
    } else if (id == m_favButton->GetIDItem()) {
        m_favButton->SetEnable(0);
        m_favourites->ShowWindow(1);
        SetShortTimers(true);
    } else if (id == m_anchorInfo->GetIDItem() || id == m_avatar->GetIDItem()) {
        m_anchorCard->ShowWindow(1);
    } else if (id == m_familyIcon->GetIDItem()) {
        m_host.PostCommand(PanelCommand::FamilyPage);
    }
    return 1;
}

void PanelVideo::OnAppBoxChoice(int choice) {
    const RoomState& s = g_RoomState;
    // Help is the answer for choices 5 and 6, for a user who is not the anchor, and while a game
    // runs. Negative choices come here too, so the red packet case works for the anchor as well.
    // Only 8001 passes on to the last line: a viewer picking 3 gets HelpDS and returns, while an
    // anchor with no game running creates game 3 below.
    if (choice == 5 || choice == 6 || !s.selfIsAnchor || s.gameRunning || choice < 0) {
        switch (choice) {
        case 0: m_host.ShowPopup(RoomPopup::HelpPK); break;
        case 3: m_host.ShowPopup(RoomPopup::HelpDS); break;
        case 4: m_host.ShowPopup(RoomPopup::HelpYJD); break;
        case 6: m_host.ShowPopup(RoomPopup::HelpGopherbash); break;
        case 5: m_host.ShowPopup(RoomPopup::HelpCQ); break;
        case 101: m_host.ShowPopup(RoomPopup::HelpFull); break;
        case -1:
            // Anyone may make a red packet while the room's anchor is live.
            m_host.ShowPopup(s.anchorLive ? RoomPopup::RedPacketSetting : RoomPopup::RedPacketHelp);
            break;
        default: break;
        }
        if (choice != 8001) return;
    } else if (choice == 0) {
        m_pkChooser->ShowWindow(1);
        return;
    } else if (choice == 3 || choice == 4 || choice == 101) {
        PtInner::CreateGame message;
        message.set_gametype(choice);
        std::string body;
        // Nothing is posted when the message cannot be serialized.
        if (message.SerializeToString(&body)) m_host.PostCommand(PanelCommand::GameCreate, body);
        return;
    } else if (choice == 8001 && s.selfIsReceptionist) {
        m_host.ShowPopup(RoomPopup::ToolPresent);
        return;
    }
    // Choice 8001 ends here unless the user is anchor and receptionist with no game running, which
    // opened ToolPresent above.
    if (choice == 8001) m_host.ShowPopup(RoomPopup::HelpToolPresent);
}
