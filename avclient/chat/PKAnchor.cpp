/*
 * Runs the anchor PK in the panel: a strip with its state, scores and controls, a help pop-up, and
 * a chooser that picks the contestants. The chooser's cells and slots do not call each other; they
 * meet in g_RoomState.pkCandidates, a map from slot number to candidate. A click on a cell writes
 * an entry and marks it changed, the chooser's timer draws it into its slot, and a click on the
 * slot erases it. Confirm sends the map's entries as the start command. The strip changes state
 * when its Show methods are called, while its buttons just post commands.
 */
#include "chat/PKAnchor.h"

#include "chat/PanelParts.h"

#include "PtInner.pb.h"
#include "common/Utilities.h"
#include "core/worker/PanelCommands.h"
#include "panel/PanelHost.h"
#include "panel/RoomPanels.h"
#include "panel/RoomState.h"

#include <algorithm>
#include <vector>

namespace {

using chat::MakeButton;
using chat::MakePicture;

// For an anchor whose picture has not arrived; kEmptySlot stands for a slot without an anchor.
const wchar_t* const kDefaultAvatar = L"Pic\\anchor_avatar_default.png";
const wchar_t* const kEmptySlot = L"Pic\\pkanchor_empty.png";

}  // namespace

// The strip.

int PKAnchorDlg::OnCreate() {
    Kite2DDialog::OnCreate();
    SetBgColor(0xE6FFFFFF);
    // Continue and pause share one rectangle, and the state pictures cover the whole button area,
    // so the Show methods must leave visible just what belongs to the state.
    MakeButton(&m_continue, this, L"Btn\\startpk_btn.png", L"Btn\\startpk_btn_hover.png",
               L"Btn\\startpk_btn_active.png");
    MakeButton(&m_pause, this, L"Btn\\pausepk_btn.png", L"Btn\\pausepk_btn_hover.png", L"Btn\\pausepk_btn_active.png");
    MakeButton(&m_finish, this, L"Btn\\finishpk_btn.png", L"Btn\\finishpk_btn_hover.png",
               L"Btn\\finishpk_btn_active.png");
    m_countdown.Create(this);
    m_countdown.SetTextAlign(1);
    m_countdown.SetTextColor(0xFFCA6D54);
    MakePicture(&m_ending, this, L"Pic\\pkanchor_stop_count.png");
    MakePicture(&m_paused, this, L"Pic\\pkanchor_pause.png");
    MakePicture(&m_running, this, L"Pic\\pkanchor_running.png");
    MakePicture(&m_over, this, L"Pic\\pkanchor_over.png");
    for (int i = 0; i < kRows; ++i) {
        for (Kite2DStatic* text : {&m_names[i], &m_scores[i]}) {
            text->Create(this);
            text->SetTextColor(0xFF84564D);
            text->SetTextHeight(14);
        }
    }
    roomui::PassClicksThroughLabels(this);
    return 1;
}

int PKAnchorDlg::OnMoveWindow() {
    const Kite2DRect& r = GetWindowRect();
    const int L = r.left, T = r.top, R = r.right;
    m_continue.MoveWindow(R - 88, T, 56, 40);
    m_pause.MoveWindow(R - 88, T, 56, 40);
    m_finish.MoveWindow(R - 32, T, 32, 40);
    for (Kite2DStatic* state : {&m_ending, &m_paused, &m_running, &m_over}) state->MoveWindow(R - 88, T, 88, 40);
    m_countdown.MoveWindow(R - 64, T + 2, 40, 36);
    for (int i = 0; i < kRows; ++i) {
        // Contestants stand side by side in columns of 150 px, name above score: index 1 starts at
        // L + 160.
        const int x = L + 10 + 150 * i;
        m_names[i].MoveWindow(x, T, 150, 20);
        m_scores[i].MoveWindow(x, T + 20, 150, 20);
    }
    return 1;
}

// Hides before it shows, so a window named in both lists ends up visible.
void PKAnchorDlg::Show(std::initializer_list<Kite2DWindows*> shown, std::initializer_list<Kite2DWindows*> hidden) {
    for (Kite2DWindows* w : hidden) w->ShowWindow(0);
    for (Kite2DWindows* w : shown) w->ShowWindow(1);
}

// A nonzero anchor gets the pause and finish buttons, while others see the running picture. Names
// and scores are blanked here, so SetActor has to be called after this.
void PKAnchorDlg::ShowStart(int anchor) {
    for (int i = 0; i < kRows; ++i) {
        m_names[i].SetText(L"");
        m_scores[i].SetText(L"");
    }
    Show({}, {&m_countdown, &m_ending, &m_paused, &m_over, &m_continue});
    m_running.ShowWindow(anchor ? 0 : 1);
    m_pause.ShowWindow(anchor ? 1 : 0);
    m_finish.ShowWindow(anchor ? 1 : 0);
}

// Same split as ShowStart, with continue in the place of pause. Names and scores stay, as the PK
// goes on with them.
void PKAnchorDlg::ShowPause(int anchor) {
    Show({}, {&m_countdown, &m_ending, &m_running, &m_over, &m_pause});
    m_paused.ShowWindow(anchor ? 0 : 1);
    m_continue.ShowWindow(anchor ? 1 : 0);
    m_finish.ShowWindow(anchor ? 1 : 0);
}

void PKAnchorDlg::ShowStopCountdown(int, int seconds) {
    // The first second is taken off at once: 10 shows 9 immediately, and the 1000 ms tick carries
    // on with 8.
    m_secondsLeft = seconds - 1;
    m_countdown.SetText(std::to_wstring(m_secondsLeft).c_str());
    Show({&m_countdown, &m_ending}, {&m_running, &m_over, &m_paused, &m_continue, &m_pause, &m_finish});
}

// The final state leaves no button, whoever is watching.
void PKAnchorDlg::ShowOver(int) {
    Show({&m_over}, {&m_running, &m_ending, &m_paused, &m_countdown, &m_continue, &m_pause, &m_finish});
}

void PKAnchorDlg::SetActor(int index, const std::wstring& nickname, const std::wstring& score) {
    // An index outside the strip's columns is ignored, so a longer list of contestants does no
    // harm.
    if (index < 0 || index >= kRows) return;
    m_names[index].SetText(nickname.c_str());
    m_scores[index].SetText(score.c_str());
}

int PKAnchorDlg::OnTimer(unsigned int id) {
    Kite2DDialog::OnTimer(id);
    if (id != 1000 || IsNull()) return 1;
    // Runs in every state, also while the countdown is hidden; it stops at 0, and
    // ShowStopCountdown sets a fresh value before showing it.
    m_secondsLeft = std::max(0, m_secondsLeft - 1);
    m_countdown.SetText(std::to_wstring(m_secondsLeft).c_str());
    return 1;
}

int PKAnchorDlg::OnLButtonClk(unsigned int id, intptr_t) {
    struct {
        Kite2DButton* button;
        uint32_t code;
    } const clicks[] = {{&m_continue, PanelCommand::PkContinue},
                        {&m_pause, PanelCommand::PkPause},
                        {&m_finish, PanelCommand::PkPrepareStop}};
    for (const auto& c : clicks) {
        if (id != c.button->GetIDItem()) continue;
        // The button goes away before the command is posted, so one click cannot be repeated. It
        // comes back when a later ShowStart or ShowPause calls for it.
        c.button->ShowWindow(0);
        m_host.PostCommand(c.code);
    }
    return 1;
}

// The help.

int PKAnchorHelp::OnCreate() {
    Kite2DPopDialog::OnCreate();
    SetBgPic(L"Pic\\gamepk_help.png");
    m_close.Create(this);
    m_close.SetBgPic(L"Pic\\gamepk_help_close.png");
    return 1;
}

int PKAnchorHelp::OnMoveWindow() {
    const Kite2DRect& r = GetWindowRect();
    m_close.MoveWindow(r.right - 45, r.top + 30, 45, 48);
    return 1;
}

int PKAnchorHelp::OnLButtonClk(unsigned int id, intptr_t) {
    if (id == m_close.GetIDItem()) ShowWindow(0);
    return 1;
}

// Candidate cells.

int SelectPKAnchorItem::OnCreate() {
    Kite2DListCtrlItem::OnCreate();
    m_name.Create(this);
    m_name.SetTextColor(0x8F1F3846);
    // Placeholder until SetAnchor writes the nickname.
    m_name.SetText(L"主播昵称");
    m_avatar.Create(this);
    m_avatar.SetBgPic(kDefaultAvatar);
    // There is no normal picture: the anchor's portrait is the button's background, and hover and
    // press have pictures of their own.
    m_avatar.SetBtnPic(nullptr, L"Btn\\selectpkanchor_hover.png", L"Btn\\selectpkanchor_press.png");
    return 1;
}

int SelectPKAnchorItem::OnMoveWindow() {
    const Kite2DRect& r = GetWindowRect();
    m_name.MoveWindow(r.left, r.top, r.Width(), 18);
    m_avatar.MoveWindow(r.left, r.top + 22, r.Width(), r.Height() - 18);
    return 1;
}

void SelectPKAnchorItem::SetAnchor(const std::string& key, const std::wstring& nickname) {
    m_key = key;
    m_nickName = nickname;
    m_name.SetText(nickname.c_str());
}

// The remembered file name also tells OnTimer that the cell has its picture and need not look for
// one.
void SelectPKAnchorItem::SetPicture(const std::wstring& file) {
    m_pictureFile = file;
    m_avatar.SetBgPic(file.c_str());
}

// Fetches a picture that was not there when the grid was filled. It looks the anchor up on the
// cell's timer until a file name appears, then stops; an anchor no longer in the map leaves the
// default portrait.
int SelectPKAnchorItem::OnTimer(unsigned int id) {
    Kite2DListCtrlItem::OnTimer(id);
    if (id != kTimer || IsNull() || !m_pictureFile.empty()) return 1;
    auto it = g_RoomState.anchors.find(m_key);
    if (it != g_RoomState.anchors.end() && !it->second.pictureFile.empty()) SetPicture(it->second.pictureFile);
    return 1;
}

// Puts the anchor into the lowest free slot. If slot 1 is taken and slot 0 was emptied, the next
// click fills slot 0. With all slots taken the click has no effect.
int SelectPKAnchorItem::OnLButtonClk(unsigned int id, intptr_t) {
    if (id != m_avatar.GetIDItem()) return 1;
    auto& candidates = g_RoomState.pkCandidates;
    // An anchor can hold one slot at most, so a second click on the same cell changes nothing.
    for (const auto& entry : candidates)
        if (entry.second.userName == m_key) return 1;
    for (int slot = 0; slot < SelectPKAnchor::kSlots; ++slot) {
        if (candidates.count(slot)) continue;
        PKCandidate& c = candidates[slot];
        // Tells UpdateSlots to draw this entry; without the mark the slot would keep its old look.
        c.changed = 1;
        // The gift belongs to the slot, not to the anchor, and matches the gift picture that
        // OnCreate put there.
        c.goodsId = SelectPKAnchor::kSlotGift[slot];
        c.userName = m_key;
        c.nickName = m_nickName;
        return 1;
    }
    return 1;
}

// The chooser.

int SelectPKAnchor::OnCreate() {
    Kite2DPopDialog::OnCreate();
    SetBgPic(L"Pic\\pk_setting_bg.png");
    MakeButton(&m_confirm, this, L"Btn\\confirmpkanchor_btn.png", L"Btn\\confirmpkanchor_btn_hover.png",
               L"Btn\\confirmpkanchor_btn_active.png");
    m_grid.Create(this);
    m_grid.SetItemSize(80, 80);
    m_grid.SetItemInterval(25, 10);
    m_grid.SetEdge(21, 15, 0, 0);
    m_grid.SetBgColor(0xFFFFFFFF);
    m_grid.SetColumn(4);
    for (int i = 0; i < kSlots; ++i) {
        Slot& slot = m_slots[i];
        slot.name.Create(this);
        slot.name.SetTextColor(0xFF000000);
        slot.name.SetText(L"选择主播");
        slot.avatar.Create(this);
        slot.avatar.SetBtnPic(nullptr, L"Btn\\deletepkanchor_hover.png", nullptr);
        SetSlotPicture(slot, kEmptySlot);
        MakePicture(&slot.gift, this, roomui::Pic(L"Pic\\", kSlotGift[i]).c_str());
        // The gift lies over the top left 40 x 40 of the 100 x 80 avatar button; disabled, it
        // takes no clicks itself.
        slot.gift.EnableWindow(0);
    }
    return 1;
}

int SelectPKAnchor::OnMoveWindow() {
    const Kite2DRect& r = GetWindowRect();
    const int L = r.left, T = r.top, R = r.right, B = r.bottom;
    m_grid.SetWindowPos(L, T + 36, R - 10, B - 150);
    m_confirm.MoveWindow(L + 363, B - 60, 103, 36);
    for (int i = 0; i < kSlots; ++i) {
        // Slots repeat every 120 px, 100 for the slot and 20 for the gap: slot 1 starts at L +
        // 140.
        const int x = L + 20 + 120 * i;
        m_slots[i].name.MoveWindow(x, B - 120, 100, 20);
        m_slots[i].avatar.MoveWindow(x, B - 100, 100, 80);
        m_slots[i].gift.MoveWindow(x, B - 100, 40, 40);
    }
    return 1;
}

int SelectPKAnchor::OnShowWindow(int show) {
    Kite2DPopDialog::OnShowWindow(show);
    // Rebuilds the grid at each showing. The chosen candidates are in the room state and are not
    // touched.
    if (show && !IsNull()) FillCandidates();
    return 1;
}

void SelectPKAnchor::FillCandidates() {
    m_grid.DelItemAll();
    // Anchors of type 2 are offered first; VIP rooms never.
    for (const auto& [key, a] : chat::OrderedAnchors(2, 3)) {
        auto* cell = new SelectPKAnchorItem();
        // The grid keeps a cell it accepts; a refused one is still ours and is deleted here.
        if (!m_grid.AddItem(cell)) {
            delete cell;
            continue;
        }
        // Filled after the cell has been added, because its OnCreate writes the placeholder name
        // and the default portrait over anything set earlier.
        cell->SetAnchor(*key, a->nickName);
        if (!a->pictureFile.empty()) cell->SetPicture(a->pictureFile);
    }
    m_grid.Refresh();
}

void SelectPKAnchor::SetSlotPicture(Slot& slot, const std::wstring& picture) { slot.avatar.SetBgPic(picture.c_str()); }

// Resets the look of the slot but leaves the map alone: the caller erases the entry, or has found
// none. The avatar is disabled so that an empty slot cannot be clicked for removal.
void SelectPKAnchor::EmptySlot(Slot& slot) {
    slot.key.clear();
    slot.name.SetText(L"请选择主播");
    SetSlotPicture(slot, kEmptySlot);
    slot.avatar.SetEnable(0);
}

// Brings the slots in line with the candidate map on each tick. Slots without an entry are
// emptied, and entries already drawn are skipped through their changed mark.
void SelectPKAnchor::UpdateSlots() {
    auto& candidates = g_RoomState.pkCandidates;
    for (int i = 0; i < kSlots; ++i) {
        Slot& slot = m_slots[i];
        auto it = candidates.find(i);
        if (it == candidates.end()) {
            EmptySlot(slot);
            continue;
        }
        PKCandidate& c = it->second;
        if (!c.changed) continue;
        slot.key = c.userName;
        slot.name.SetText(c.nickName.c_str());
        slot.avatar.SetEnable(1);
        auto anchor = g_RoomState.anchors.find(c.userName);
        // An anchor missing from the room state keeps its changed mark, so the slot looks for it
        // again at the next tick.
        if (anchor == g_RoomState.anchors.end()) continue;
        // Without its picture yet the slot tries again at the next tick.
        if (anchor->second.pictureFile.empty()) {
            SetSlotPicture(slot, kDefaultAvatar);
        } else {
            SetSlotPicture(slot, anchor->second.pictureFile);
            // Cleared only once the real picture is in place, which ends the redrawing of this
            // slot.
            c.changed = 0;
        }
    }
    // A PK needs two contestants, in whichever slots they are.
    m_confirm.SetEnable(candidates.size() >= 2 ? 1 : 0);
}

int SelectPKAnchor::OnTimer(unsigned int id) {
    Kite2DPopDialog::OnTimer(id);
    if (id == kTimer && !IsNull()) UpdateSlots();
    return 1;
}

// Sends the filled slots in slot order and passes over the empty ones. The slot number itself is
// not sent; the goods id carries what the slot stood for.
void SelectPKAnchor::PostStart() {
    PtInner::PKAnchorPrepareStart message;
    for (int i = 0; i < kSlots; ++i) {
        auto it = g_RoomState.pkCandidates.find(i);
        if (it == g_RoomState.pkCandidates.end()) continue;
        PtInner::PKAnchorPrepareStart::PKActor* actor = message.add_users();
        actor->set_username(it->second.userName);
        std::string nickname;
        // Nicknames are held as wide strings here, while the message takes UTF-8.
        WideToUtf8(it->second.nickName, &nickname);
        actor->set_nickname(nickname);
        actor->set_goodsid(it->second.goodsId);
    }
    std::string body;
    if (message.SerializeToString(&body)) m_host.PostCommand(PanelCommand::PkStart, body);
}

int SelectPKAnchor::OnLButtonClk(unsigned int id, intptr_t) {
    if (id == m_confirm.GetIDItem()) {
        // Posting leaves the map as it is, so the same candidates are still in their slots when
        // the chooser opens again.
        PostStart();
        ShowWindow(0);
        return 1;
    }
    for (int i = 0; i < kSlots; ++i) {
        if (id != m_slots[i].avatar.GetIDItem()) continue;
        // Clears the slot at once instead of waiting for the tick. Erasing the entry frees the
        // number for the next cell click; the other candidates keep their slots and gifts.
        EmptySlot(m_slots[i]);
        GetAncestor()->SetWndActive(this);
        g_RoomState.pkCandidates.erase(i);
    }
    return 1;
}
