/*
 * Shows a picture with a line of text under it over a dark shade, and takes clicks without acting
 * on them.
 */
#include "ui/NetDisconnect.h"

#include "panel/RoomPanels.h"
#include "panel/RoomState.h"

int NetDisconnect::OnCreate() {
    Kite2DDialog::OnCreate();
    SetBgColor(0x8F000000);
    m_picture = m_children.Picture(this, L"Pic\\netdisconnect.png");
    m_text = m_children.Text(this, L"网络连接已断开", 0xFFFFFFFF, 1);
    return 1;
}

int NetDisconnect::OnShowWindow(int show) {
    Kite2DDialog::OnShowWindow(show);
    // The text is rebuilt on each showing, so it carries the error number held in g_RoomSettings
    // at that moment.
    if (show) m_text->SetText((L"网络连接已断开，错误号：" + std::to_wstring(g_RoomSettings.disconnectError)).c_str());
    return 1;
}

int NetDisconnect::OnMoveWindow() {
    const Kite2DRect& r = GetWindowRect();
    roomui::Centre(m_picture, r, 256, 256);
    m_text->MoveWindow(r.left, roomui::Middle(r) + 130, r.Width(), 30);
    return 1;
}

int NetDisconnect::OnLButtonClk(unsigned int, intptr_t) { return 1; }
