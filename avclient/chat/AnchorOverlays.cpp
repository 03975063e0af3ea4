#include "chat/AnchorOverlays.h"

#include "panel/RoomState.h"

#include <string>

namespace {
Kite2DPoint g_clickedCell;
}  // namespace

void RequestWaiting::SetClickedCell(int x, int y) { g_clickedCell = {x, y}; }

int RequestWaiting::OnCreate() {
    Kite2DDialog::OnCreate();
    SetBgColor(0x8F000000);
    m_picture.Create(this);
    m_picture.SetBgPic(L"Pic\\anchor_selecting.png");
    return 1;
}

int RequestWaiting::OnShowWindow(int show) {
    Kite2DDialog::OnShowWindow(show);
    if (!show || IsNull()) return 1;
    const Kite2DPoint at = g_clickedCell;
    m_picture.ShowWindow(at.x && at.y ? 1 : 0);
    m_picture.MoveWindow(at.x + 50, at.y + 20, 99, 98);
    return 1;
}

int RequestWaiting::OnMoveWindow() {
    m_picture.MoveWindow(g_clickedCell.x, g_clickedCell.y, 99, 98);
    return 1;
}

int HelpPicture::OnCreate() {
    Kite2DDialog::OnCreate();
    // A click on the picture is its own: it closes the help, as its close button does.
    SetOwnClicks(true);
    SetBgPic(m_pictureName);
    m_close.Create(this);
    if (m_closeName) {
        const std::wstring close(m_closeName);
        m_close.SetBtnPic((close + L".png").c_str(), (close + L"_hover.png").c_str(), (close + L"_active.png").c_str());
    }
    return 1;
}

int HelpPicture::OnMoveWindow() {
    const Kite2DRect& r = GetWindowRect();
    // At the card's right, below the video panel's toolbar (over the card's upper right) and above
    // the live-start dialog (over its lower part), so that the close stays in sight with both up.
    if (m_right)
        m_close.MoveWindow(r.right - 31, r.top + 72, 23, 23);
    else
        m_close.MoveWindow(r.left, r.bottom - 96, 23, 23);
    return 1;
}

int HelpPicture::OnLButtonClk(unsigned int id, intptr_t) {
    if (id == m_close.GetIDItem() || id == GetIDItem()) CloseHelp();
    return 1;
}

// Once dismissed the help stays away, also after later openings of the list.
void HelpPicture::CloseHelp() {
    g_RoomSettings.NewPlayerHelp |= m_bit;
    ShowWindow(0);
}

void HelpCurrentAnchor::ShowHelp() { ShowWindow(g_RoomSettings.NewPlayerHelp & 1 ? 0 : 1); }
