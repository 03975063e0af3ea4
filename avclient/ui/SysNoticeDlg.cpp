/*
 * Runs one line of text from right to left and closes itself when its time is up. Text and
 * remaining seconds live in g_RoomState; OnShowWindow measures the text and sets the scroll limits
 * that OnTimer and OnPaint then use. Timer 0 moves the text, timer 1000 counts the seconds, and
 * both expiry and the close button end in Go.
 */
#include "ui/SysNoticeDlg.h"

#include "panel/RoomState.h"

#include "kite2d/Kite2DDevice.h"

namespace {

const wchar_t kBulletinPlaceholder[] = L"系统通知系统通知系统通知系统通知系统通知";

}  // namespace

int SysNoticeDlg::OnCreate() {
    Kite2DDialog::OnCreate();
    SetBgPic(L"SysNotice\\bulletin_bg.png");
    m_close = m_children.Button(this, L"SysNotice\\bulletin_close_btn.png", L"SysNotice\\bulletin_close_btn_hover.png",
                                L"SysNotice\\bulletin_close_btn_active.png");
    // Creation overwrites the shared text, so a real bulletin has to be stored after it.
    g_RoomState.systemNoticeText = kBulletinPlaceholder;
    return 1;
}

int SysNoticeDlg::OnShowWindow(int show) {
    Kite2DDialog::OnShowWindow(show);
    SetShortTimers(show != 0);  // the text scrolls at the paint tick while it shows
    if (!show) return 1;
    Kite2DDevice* device = GetKite2DEV();
    Kite2DTextConfigScope config(device, 26, 0);
    Kite2DRect extent(0, 0, 0, 0);
    device->Render_Text(g_RoomState.systemNoticeText.c_str(), &extent, K2D_DT_CALCRECT, 0);
    m_textWidth = extent.Width();
    m_scroll = GetWindowRect().Width();
    // In a window 600 wide, a text of 300 runs from 600 down to -300; the next tick puts it back
    // at 600.
    m_end = -m_textWidth;
    return 1;
}

int SysNoticeDlg::OnMoveWindow() {
    const Kite2DRect& r = GetWindowRect();
    m_close->MoveWindow(r.right - 28, r.top + 9, 16, 16);
    return 1;
}

int SysNoticeDlg::OnTimer(unsigned int id) {
    if (id == 0) {
        if (--m_scroll < m_end) m_scroll = GetWindowRect().Width();
        if (IsShowWindow()) Invalidate();  // the text scrolls at every tick
    } else if (id == 1000) {
        // Counts down even while hidden. With 2 seconds left, two ticks bring it to 0 and the
        // third closes the bulletin.
        if (g_RoomState.systemNoticeSeconds > 0)
            --g_RoomState.systemNoticeSeconds;
        else if (IsShowWindow())
            Go();
    }
    return 1;
}

int SysNoticeDlg::OnPaint() {
    Kite2DDialog::OnPaint();
    Kite2DDevice* device = GetKite2DEV();
    const Kite2DRect& r = GetWindowRect();
    Kite2DRect text(r.left + m_scroll, r.top + 8, r.left + m_scroll + m_textWidth, r.bottom - 6);
    // Keeps the moving text 40 pixels off both ends, and so clear of the close button, which
    // starts 28 pixels from the right.
    Kite2DClipScope clip(device, Kite2DRect(r.left + 40, r.top, r.right - 40, r.bottom));
    Kite2DTextConfigScope config(device, 20, 0);
    device->Render_Text(g_RoomState.systemNoticeText.c_str(), &text, 0, 0xFF205E98);
    return 1;
}

int SysNoticeDlg::OnLButtonClk(unsigned int id, intptr_t) {
    if (id == m_close->GetIDItem()) {
        // Drops the seconds left, so none of the closed bulletin's time remains in the shared
        // state.
        g_RoomState.systemNoticeSeconds = 0;
        Go();
    }
    return 1;
}

void SysNoticeDlg::Go() {
    // Hidden first, so the parent finds the bulletin already gone when it is told.
    ShowWindow(0);
    if (GetParent()) GetParent()->OnLButtonClk(GetIDItem(), 0);
}
