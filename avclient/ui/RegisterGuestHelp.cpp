/*
 * Supplies the guest look to the shared two-button shade and answers its two buttons.
 */
#include "ui/RegisterGuestHelp.h"

#include "core/worker/PanelCommands.h"
#include "panel/PanelHost.h"
#include "panel/RoomPanels.h"

namespace {

const ChoiceLook kGuestLook = {L"Pic\\youke_tip_bg.png",
                               530,
                               235,
                               {L"Btn\\signin_btn.png", L"Btn\\signin_btn_hover.png", L"Btn\\signin_btn_active.png"},
                               {L"Btn\\later_btn.png", L"Btn\\later_btn_hover.png", L"Btn\\later_btn_active.png"},
                               L"注册",
                               L"以后再说",
                               112,
                               47,
                               0,
                               false};

}  // namespace

RegisterGuestHelp::RegisterGuestHelp(PanelHost& host) : ChoiceShade(kGuestLook), m_host(host) {}

// The ids come from buttons the base class makes in its OnCreate, so clicks can be matched only
// after that. Both buttons hide the reminder, but only the first posts a command, and any other id
// is ignored.
int RegisterGuestHelp::OnLButtonClk(unsigned int id, intptr_t) {
    if (id == m_first->GetIDItem()) {
        m_host.PostCommand(PanelCommand::RegisterPage);
        ShowWindow(0);
    } else if (id == m_second->GetIDItem()) {
        ShowWindow(0);
    }
    return 1;
}
