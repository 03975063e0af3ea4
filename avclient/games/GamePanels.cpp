/*
 * Gives the game panels their common painting, chip buttons and automatic round start. A chip's
 * place in the array ties its button, its pictures and its stake in kChipCoins together.
 * GameAutoStart keeps the chosen mode and a countdown: the panel arms it, calls Tick at a steady
 * pace and starts a round when Tick returns true. Create and CreateChips must run before the other
 * calls, which use the button pointers unchecked.
 */
#include "games/GamePanels.h"

#include "core/worker/PanelCommands.h"
#include "panel/RoomPanels.h"

#include "kite2d/Kite2DDevice.h"

namespace games {

int GamePanel::OnCreate() {
    Kite2DDialog::OnCreate();
    const auto* stage = dynamic_cast<const Kite2DDialog*>(GetParent());
    // The top byte of the colour is its alpha: 0xFF102030 counts as opaque, 0x80102030 does not. A
    // parent that is missing or no dialog leaves the panel not opaque. The colour is read here
    // only, so a later change of it is not noticed.
    SetOpaque(stage && stage->GetBgColor() >> 24 == 0xFF);
    return 1;
}

int GamePanel::OnPaint() {
    if (Kite2DWindows* stage = GetParent()) {
        // Keeps the stage's painting within this panel's rectangle. The scope closes before the
        // panel paints itself, so the clip does not carry over to that.
        Kite2DClipScope clip(GetKite2DEV(), GetWindowRect());
        stage->OnPaint();
    }
    return Kite2DDialog::OnPaint();
}

void PostGameQuit(PanelHost& host) { host.PostCommand(PanelCommand::GameDestroy); }

void CreateChips(OwnedChildren& children, Kite2DWindows* parent, Kite2DButton* chips[kChips]) {
    static const wchar_t* const kPictures[kChips][3] = {
        {L"Btn\\1000_btn.png", L"Btn\\1000_btn_hover.png", L"Btn\\1000_btn_active.png"},
        {L"Btn\\5000_btn.png", L"Btn\\5000_btn_hover.png", L"Btn\\5000_btn_active.png"},
        {L"Btn\\10000_btn.png", L"Btn\\10000_btn_hover.png", L"Btn\\10000_btn_active.png"},
        {L"Btn\\50000_btn.png", L"Btn\\50000_btn_hover.png", L"Btn\\50000_btn_active.png"}};
    for (int i = 0; i < kChips; ++i)
        chips[i] = children.Button(parent, kPictures[i][0], kPictures[i][1], kPictures[i][2], false);
}

namespace {
// The panel takes bets while its chips show and take clicks: meanwhile what the service pushes (a
// win, a notice) keeps off it, as off the user's dialogs.
void NoteTakingBets(Kite2DButton* const chips[kChips]) {
    // The first chip stands for all four, since ShowChips and EnableChips switch them together;
    // both call this after their loop, when the new state is in place.
    if (Kite2DWindows* panel = chips[0]->GetParent())
        panel->SetInUse(chips[0]->IsShowWindow() && chips[0]->GetEnable());
}
}  // namespace

void ShowChips(Kite2DButton* const chips[kChips], int show) {
    for (int i = 0; i < kChips; ++i) chips[i]->ShowWindow(show);
    NoteTakingBets(chips);
}

void EnableChips(Kite2DButton* const chips[kChips], int enable) {
    for (int i = 0; i < kChips; ++i) chips[i]->SetEnable(enable);
    NoteTakingBets(chips);
}

// The result also indexes kChipCoins, so 2 means a stake of 10000; check for -1 before using it.
int ChipOf(Kite2DButton* const chips[kChips], unsigned int id) {
    for (int i = 0; i < kChips; ++i)
        if (chips[i]->GetIDItem() == id) return i;
    return -1;
}

void GameAutoStart::Create(OwnedChildren& children, Kite2DWindows* parent) {
    m_auto =
        children.Button(parent, L"Btn\\autostart.png", L"Btn\\autostart_hover.png", L"Btn\\autostart_press.png", false);
    m_auto->SetBgPic(L"Btn\\autostart_bg.png");
    m_manual = children.Button(parent, L"Btn\\manualstart.png", L"Btn\\manualstart_hover.png",
                               L"Btn\\manualstart_press.png", false);
    m_manual->SetBgPic(L"Btn\\manualstart_bg.png");
}

void GameAutoStart::Reset() {
    m_countdown = -1;
    m_on = 0;
    // The disabled one of the two shows the mode in force.
    m_auto->SetEnable(1);
    m_manual->SetEnable(0);
}

bool GameAutoStart::OnClick(unsigned int id, bool* handled) {
    *handled = true;
    if (id == m_auto->GetIDItem()) {
        m_auto->SetEnable(0);
        m_manual->SetEnable(1);
        m_on = 1;
        return true;
    }
    if (id == m_manual->GetIDItem()) {
        m_auto->SetEnable(1);
        m_manual->SetEnable(0);
        m_on = 0;
        return false;
    }
    *handled = false;
    return false;
}

bool GameAutoStart::Tick(bool ready) {
    // Tested before the decrement, so Arm(3) comes due on the fourth tick. That is the one chance:
    // if the panel is not ready or the mode is manual on that tick, the countdown moves on to -1
    // and no round is due until Arm is called again.
    const bool due = m_on && m_countdown == 0 && ready;
    --m_countdown;
    return due;
}

void ShowEnabled(Kite2DWindows* window, int on) {
    window->ShowWindow(on);
    window->EnableWindow(on);
}

}  // namespace games
