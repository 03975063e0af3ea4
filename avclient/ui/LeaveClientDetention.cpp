/*
 * Supplies the look for the leave question and handles its two answers, while ChoiceShade does the
 * building, layout and keys.
 */
#include "ui/LeaveClientDetention.h"

#include "platform/Win32Window.h"
#include "platform/Win32WindowTypes.h"

namespace {

const ChoiceLook kLeaveLook = {L"Pic\\leavetip.png",
                               332,
                               249,
                               {L"Btn\\vipenter_normal.png", L"Btn\\vipenter_hover.png", L"Btn\\vipenter_press.png"},
                               {L"Btn\\vipcancel_normal.png", L"Btn\\vipcancel_hover.png", L"Btn\\vipcancel_press.png"},
                               L"离开",
                               L"取消",
                               125,
                               36,
                               70,
                               true};

}  // namespace

LeaveClientDetention::LeaveClientDetention() : ChoiceShade(kLeaveLook) {}

int LeaveClientDetention::OnLButtonClk(unsigned int id, intptr_t) {
    // SC_CLOSE is what the system menu's Close sends, so leaving takes the window's normal closing
    // path. SendMessageW returns only after that is handled, and no member is touched afterwards.
    if (id == m_first->GetIDItem())
        SendMessageW(static_cast<HWND>(GetMasterHwnd()), WM_SYSCOMMAND, SC_CLOSE, 0);
    else if (id == m_second->GetIDItem())
        ShowWindow(0);
    return 1;
}
