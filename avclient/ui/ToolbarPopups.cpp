/*
 * Builds the toolbar menus from tables and turns clicks into choices. Creation, layout and click
 * handling loop over the same index, which ties each button to its table entry or skin number. The
 * app box and the skin picker store the choice and then call Report, which passes it to the parent
 * as a click with the pop-up's id; the share menu posts a command through its PanelHost instead.
 * OnCreate has to come before any layout or click, since those use the button pointers unchecked.
 */
#include "ui/ToolbarPopups.h"

#include "core/worker/PanelCommands.h"
#include "panel/PanelHost.h"
#include "panel/RoomPanels.h"
#include "panel/RoomState.h"

#include "kite2d/Kite2DDevice.h"

#include <string>

namespace {

// `value` is what GetSelected returns after a click; x and y are offsets from the pop-up's top
// left corner.
struct AppButton {
    const wchar_t* normal;
    const wchar_t* hover;
    const wchar_t* pressed;
    int value;
    int x, y;
};

// Two rows, five at y 10 and three at y 80, with 50 pixels from one button to the next for a width
// of 40. The number of entries must match kApps: a missing one would leave null picture names.
const AppButton kAppButtons[SelectGameBox::kApps] = {
    {L"Btn\\pk_app_button.png", L"Btn\\pk_app_button_hover.png", L"Btn\\pk_app_button_down.png", 0, 10, 10},
    {L"Btn\\dx_app_button.png", L"Btn\\dx_app_button_hover.png", L"Btn\\dx_app_button_press.png", 3, 60, 10},
    {L"Btn\\9d_app_button.png", L"Btn\\9d_app_button_hover.png", L"Btn\\9d_app_button_press.png", 4, 110, 10},
    {L"Btn\\dishu_app_btn.png", L"Btn\\dishu_app_btn_hover.png", L"Btn\\dishu_app_btn_active.png", 6, 160, 10},
    {L"Btn\\101_app_btn.png", L"Btn\\101_app_btn_hover.png", L"Btn\\101_app_btn_active.png", 101, 210, 10},
    {L"GameCQ\\CQShow\\caiquan_app_btn.png", L"GameCQ\\CQShow\\caiquan_app_btn_hover.png",
     L"GameCQ\\CQShow\\caiquan_app_btn_active.png", 5, 10, 80},
    {L"Btn\\fadaoju_app_btn.png", L"Btn\\fadaoju_app_btn_hover.png", L"Btn\\fadaoju_app_btn_active.png", 8001, 60, 80},
    {L"Btn\\hongbao_app_btn.png", L"Btn\\hongbao_app_btn_hover.png", L"Btn\\hongbao_app_btn_active.png", -1, 110, 80},
};

// `name` is a stem without state or extension; OnCreate appends \"_hover.png\" and the like.
struct ShareButton {
    const wchar_t* name;
    uint32_t command;
    int x;
};

const ShareButton kShareButtons[4] = {{L"Btn\\qq_btn", PanelCommand::QQShare, 10},
                                      {L"Btn\\qzone_btn", PanelCommand::QzoneShare, 70},
                                      {L"Btn\\weibo_btn", PanelCommand::WeiboShare, 130},
                                      {L"Btn\\tieba_btn", PanelCommand::TiebaShare, 190}};

}  // namespace

int PlainPopup::OnPaint() {
    Kite2DDevice* device = GetKite2DEV();
    const Kite2DRect& r = GetWindowRect();
    // The two fills meet at 40 pixels and cover the whole pop-up, so the base class's painting is
    // not called.
    device->Render_Fill(r.left, r.top, r.right, r.top + 40, 0xFFF7F7F7);
    device->Render_Fill(r.left, r.top + 40, r.right, r.bottom, 0xFFFFFFFF);
    return 1;
}

// The parent is called while the pop-up still shows and may read the choice during that call, so
// callers must store it first. Without a parent the pop-up only hides.
void PlainPopup::Report(intptr_t param) {
    if (GetParent()) GetParent()->OnLButtonClk(GetIDItem(), param);
    ShowWindow(0);
}

int SelectGameBox::OnCreate() {
    PlainPopup::OnCreate();
    for (int i = 0; i < kApps; ++i)
        m_apps[i] = m_children.Button(this, kAppButtons[i].normal, kAppButtons[i].hover, kAppButtons[i].pressed);
    return 1;
}

int SelectGameBox::OnMoveWindow() {
    const Kite2DRect& r = GetWindowRect();
    for (int i = 0; i < kApps; ++i) m_apps[i]->MoveWindow(r.left + kAppButtons[i].x, r.top + kAppButtons[i].y, 40, 60);
    return 1;
}

// A click with the pop-up's own id leaves the menu open. Any other id is reported, and one that
// matches no button keeps the earlier selection.
int SelectGameBox::OnLButtonClk(unsigned int id, intptr_t param) {
    for (int i = 0; i < kApps; ++i)
        if (m_apps[i]->GetIDItem() == id) m_selected = kAppButtons[i].value;
    if (id == GetIDItem()) return 1;
    Report(param);
    return 1;
}

int SelectShare::OnCreate() {
    PlainPopup::OnCreate();
    for (int i = 0; i < 4; ++i) {
        const std::wstring b(kShareButtons[i].name);
        m_buttons[i] =
            m_children.Button(this, (b + L".png").c_str(), (b + L"_hover.png").c_str(), (b + L"_active.png").c_str());
    }
    return 1;
}

int SelectShare::OnMoveWindow() {
    const Kite2DRect& r = GetWindowRect();
    for (int i = 0; i < 4; ++i) m_buttons[i]->MoveWindow(r.left + kShareButtons[i].x, r.top + 10, 52, 61);
    return 1;
}

int SelectShare::OnLButtonClk(unsigned int id, intptr_t) {
    // Hides before looking for the button, so a click that matches none just closes the menu and
    // posts nothing.
    ShowWindow(0);
    for (int i = 0; i < 4; ++i)
        if (m_buttons[i]->GetIDItem() == id) m_host.PostCommand(kShareButtons[i].command);
    return 1;
}

int SelectSkin::OnCreate() {
    PlainPopup::OnCreate();
    m_title = m_children.Text(this, L"请选择皮肤", 0x9F000000, 0);
    for (int i = 0; i < kSkins; ++i) {
        m_skins[i] = m_children.Button(this, L"", L"Btn\\skinselect_hover.png", L"Btn\\skinselect_down.png");
        // Index 3 gives \"Skin\\3.png\"; the extension is Pic's default suffix.
        m_skins[i]->SetBgPic(roomui::Pic(L"Skin\\", i).c_str());
    }
    return 1;
}

int SelectSkin::OnShowWindow(int show) {
    PlainPopup::OnShowWindow(show);
    // Disables the button of the skin in use, so it can't be chosen again. Done at each showing,
    // to follow SkinID as it then stands.
    if (show)
        for (int i = 0; i < kSkins; ++i) m_skins[i]->SetEnable(i != g_RoomSettings.SkinID);
    return 1;
}

int SelectSkin::OnMoveWindow() {
    const Kite2DRect& r = GetWindowRect();
    m_title->MoveWindow(r.left + 10, r.top + 10, 200, 20);
    // Four to a row: skin 6 is in column 2 of row 1, at 140 across and 120 down. The 18 skins take
    // five rows, the last with two.
    for (int i = 0; i < kSkins; ++i)
        m_skins[i]->MoveWindow(r.left + 20 + 60 * (i % 4), r.top + 60 + 60 * (i / 4), 40, 40);
    return 1;
}

int SelectSkin::OnLButtonClk(unsigned int id, intptr_t param) {
    int chosen = -1;
    for (int i = 0; i < kSkins; ++i)
        if (m_skins[i]->GetIDItem() == id) chosen = i;
    // Only a skin button is a choice: a click anywhere else on the picker closes it, skin unchanged.
    if (chosen < 0) {
        ShowWindow(0);
        return 1;
    }
    // Buttons and SkinID are both updated before Report, so the parent already sees the new skin
    // when it is told.
    for (int i = 0; i < kSkins; ++i) m_skins[i]->SetEnable(i != chosen);
    g_RoomSettings.SkinID = chosen;
    Report(param);
    return 1;
}
