#include "chat/AnchorOverlays.h"

#include "panel/RoomState.h"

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
    // The picture lies over the video panel's toolbar: clicks on it reach the controls below,
    // only its close button takes them.
    SetMouseThrough(true);
    SetBgPic(m_pictureName);
    m_close.Create(this);
    return 1;
}

int HelpPicture::OnMoveWindow() {
    const Kite2DRect& r = GetWindowRect();
    if (m_right)
        m_close.MoveWindow(r.right - 43, r.bottom - 146, 23, 23);
    else
        m_close.MoveWindow(r.left, r.bottom - 96, 23, 23);
    return 1;
}

int HelpPicture::OnLButtonClk(unsigned int id, intptr_t) {
    if (id == m_close.GetIDItem()) CloseHelp();
    return 1;
}

// Once dismissed the help stays away, also after later openings of the list.
void HelpPicture::CloseHelp() {
    g_RoomSettings.NewPlayerHelp |= m_bit;
    ShowWindow(0);
}

void HelpCurrentAnchor::ShowHelp() { ShowWindow(g_RoomSettings.NewPlayerHelp & 1 ? 0 : 1); }
