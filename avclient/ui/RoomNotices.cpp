/*
 * Builds and drives the room's notices: two-button shades, the connection shades, a small pop-up
 * notice and a scrolling bulletin. Each makes its controls in OnCreate, places them from its own
 * rectangle in OnMoveWindow and, where it has buttons, matches clicks by control id. The
 * disconnect number and the bulletin text are read from shared state when the window is shown, so
 * they must be set before that. The bulletin's remaining seconds live in g_RoomState too and are
 * counted down by its timer.
 */
#include "ui/RoomNotices.h"

#include "ui/RoomPanels.h"
#include "ui/RoomState.h"

#include "kite2d/Kite2DDevice.h"
#include "platform/Win32Window.h"
#include "platform/Win32WindowTypes.h"

namespace {

int Middle(const Kite2DRect& r) { return (r.top + r.bottom) / 2; }

// Half pixels are dropped: a picture 332 wide in 0..800 starts at 234.
void Centre(Kite2DWindows* child, const Kite2DRect& r, int width, int height) {
    child->MoveWindow((r.left + r.right - width) / 2, (r.top + r.bottom - height) / 2, width, height);
}

const wchar_t kBulletinPlaceholder[] = L"系统通知系统通知系统通知系统通知系统通知";

}  // namespace

// The closing numbers are the button width and height and how far the buttons' top edge lies below
// the middle.
const ChoiceLook kLeaveLook = {L"Pic\\leavetip.png", 332, 249,
                              {L"Btn\\vipenter_normal.png", L"Btn\\vipenter_hover.png", L"Btn\\vipenter_press.png"},
                              {L"Btn\\vipcancel_normal.png", L"Btn\\vipcancel_hover.png", L"Btn\\vipcancel_press.png"},
                              125, 36, 70};
const ChoiceLook kGuestLook = {L"Pic\\youke_tip_bg.png", 530, 235,
                               {L"Btn\\signin_btn.png", L"Btn\\signin_btn_hover.png", L"Btn\\signin_btn_active.png"},
                               {L"Btn\\later_btn.png", L"Btn\\later_btn_hover.png", L"Btn\\later_btn_active.png"},
                               112, 47, 0};

int ChoiceShade::OnCreate() {
    Kite2DDialog::OnCreate();
    SetBgColor(0x8F000000);
    m_picture = m_children.Picture(this, m_look.picture);
    m_first = m_children.Button(this, m_look.first[0], m_look.first[1], m_look.first[2]);
    m_second = m_children.Button(this, m_look.second[0], m_look.second[1], m_look.second[2]);
    return 1;
}

// The buttons sit 85 to either side of the centred place. In a shade 0..800 with buttons 125 wide,
// x is 337, so they start at 252 and 422 with a gap of 45. A button wider than 170 would overlap
// its neighbour.
int ChoiceShade::OnMoveWindow() {
    const Kite2DRect& r = GetWindowRect();
    Centre(m_picture, r, m_look.pictureWidth, m_look.pictureHeight);
    const int x = (r.left + r.right - m_look.buttonWidth) / 2, y = Middle(r) + m_look.buttonDrop;
    m_first->MoveWindow(x - 85, y, m_look.buttonWidth, m_look.buttonHeight);
    m_second->MoveWindow(x + 85, y, m_look.buttonWidth, m_look.buttonHeight);
    return 1;
}

LeaveClientDetention::LeaveClientDetention() : ChoiceShade(kLeaveLook) {}

// The close goes to the master window as a system command, so it takes the same way as closing
// from the window menu. SendMessageW returns only after that has been handled.
int LeaveClientDetention::OnLButtonClk(unsigned int id, intptr_t) {
    if (id == m_first->GetIDItem())
        SendMessageW(static_cast<HWND>(GetMasterHwnd()), WM_SYSCOMMAND, SC_CLOSE, 0);
    else if (id == m_second->GetIDItem())
        ShowWindow(0);
    return 1;
}

int NetConnectRetry::OnCreate() {
    Kite2DDialog::OnCreate();
    SetBgColor(0x50000000);
    return 1;
}

int NetDisconnect::OnCreate() {
    Kite2DDialog::OnCreate();
    SetBgColor(0x8F000000);
    m_picture = m_children.Picture(this, L"Pic\\netdisconnect.png");
    m_text = m_children.Text(this, L"网络连接已断开", 0xFFFFFFFF, 1);
    return 1;
}

int NetDisconnect::OnShowWindow(int show) {
    Kite2DDialog::OnShowWindow(show);
    // The text is built anew at each showing; a number that changes while the shade is up does not
    // appear until the next one.
    if (show)
        m_text->SetText((L"网络连接已断开，错误号：" + std::to_wstring(g_RoomSettings.disconnectError)).c_str());
    return 1;
}

int NetDisconnect::OnMoveWindow() {
    const Kite2DRect& r = GetWindowRect();
    Centre(m_picture, r, 256, 256);
    m_text->MoveWindow(r.left, Middle(r) + 130, r.Width(), 30);
    return 1;
}

// Clicks are taken without effect, so the user cannot dismiss this shade.
int NetDisconnect::OnLButtonClk(unsigned int, intptr_t) { return 1; }

int NoticePopDlg::OnCreate() {
    Kite2DPopDialog::OnCreate();
    SetBgColor(0xFF8F8F8F);
    m_title = m_children.Text(this, L"Title", 0xFFFFFFFF, 0);
    m_title->SetBgColor(0xFF5C3A8C);
    m_body = m_children.Add<Kite2DRichEdit>(this, true);
    m_body->SetBgColor(0);
    m_body->SetTextHeight(22);
    m_body->SetTextColor(0xFFFFFFFF);
    m_body->SetReadOnly(1);
    m_body->EnableWindow(0);
    m_body->SetClipDraw(0);
    m_close = m_children.Button(this, L"Btn\\delete_collect_btn.png", L"Btn\\delete_collect_btn_hover.png",
                                L"Btn\\delete_collect_btn_active.png");
    return 1;
}

int NoticePopDlg::OnMoveWindow() {
    const Kite2DRect& r = GetWindowRect();
    // The sizes are fixed for a window 200 wide: the body's 180 leaves a margin of 10 on both
    // sides.
    m_title->MoveWindow(r.left, r.top, 200, 23);
    m_body->MoveWindow(r.left + 10, r.top + 50, 180, 100);
    m_close->MoveWindow(r.right - 23, r.top, 23, 23);
    return 1;
}

int NoticePopDlg::OnLButtonClk(unsigned int id, intptr_t) {
    if (id == m_close->GetIDItem()) ShowWindow(0);
    return 1;
}

void NoticePopDlg::SetNotice(const std::wstring& title, const std::wstring& text) {
    m_title->SetText(title.c_str());
    // AddText appends, so the former notice has to be emptied first.
    m_body->SetEmpty();
    m_body->AddText(text.c_str());
    m_body->Refresh();
}

RegisterGuestHelp::RegisterGuestHelp() : ChoiceShade(kGuestLook) {}

int RegisterGuestHelp::OnLButtonClk(unsigned int id, intptr_t) {
    if (id == m_first->GetIDItem()) {
        roomui::PostCommand(this, kSignUpCommand);
        ShowWindow(0);
    } else if (id == m_second->GetIDItem()) {
        ShowWindow(0);
    }
    return 1;
}

int SysNoticeDlg::OnCreate() {
    Kite2DDialog::OnCreate();
    SetBgPic(L"SysNotice\\bulletin_bg.png");
    m_close = m_children.Button(this, L"SysNotice\\bulletin_close_btn.png", L"SysNotice\\bulletin_close_btn_hover.png",
                                L"SysNotice\\bulletin_close_btn_active.png");
    // Creation overwrites whatever text is in the shared state, so a real notice must be stored
    // after it.
    g_RoomState.systemNoticeText = kBulletinPlaceholder;
    return 1;
}

// Each showing measures the text and starts it just beyond the right edge. A text replaced while
// the bulletin is up keeps the old width until the next showing.
int SysNoticeDlg::OnShowWindow(int show) {
    Kite2DDialog::OnShowWindow(show);
    if (!show) return 1;
    Kite2DDevice* device = GetKite2DEV();
    Kite2DTextConfigScope config(device, 26, 0);
    Kite2DRect extent(0, 0, 0, 0);
    device->Render_Text(g_RoomState.systemNoticeText.c_str(), &extent, K2D_DT_CALCRECT, 0);
    m_textWidth = extent.Width();
    m_scroll = GetWindowRect().Width();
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
        // In a window 600 wide with a text of 400, m_scroll runs from 600 down to -400; the next
        // step gives -401 and it starts again at 600.
        if (--m_scroll < m_end) m_scroll = GetWindowRect().Width();
        if (IsShowWindow()) Invalidate();  // the text scrolls at every tick
    } else if (id == 1000) {
        // The check comes before the countdown: from 2 the ticks give 1 and 0, and the third hides
        // the window.
        if (g_RoomState.systemNoticeSeconds <= 0) ShowWindow(0);
        else --g_RoomState.systemNoticeSeconds;
    }
    return 1;
}

int SysNoticeDlg::OnPaint() {
    Kite2DDialog::OnPaint();
    Kite2DDevice* device = GetKite2DEV();
    const Kite2DRect& r = GetWindowRect();
    Kite2DRect text(r.left + m_scroll, r.top + 8, r.left + m_scroll + m_textWidth, r.bottom - 6);
    // The clip is set after the base class has painted, so it cuts only the text. Its 40 pixels at
    // each side keep the text clear of the close button, which begins 28 from the right edge.
    Kite2DClipScope clip(device, Kite2DRect(r.left + 40, r.top, r.right - 40, r.bottom));
    Kite2DTextConfigScope config(device, 20, 0);
    device->Render_Text(g_RoomState.systemNoticeText.c_str(), &text, 0, 0xFF205E98);
    return 1;
}

int SysNoticeDlg::OnLButtonClk(unsigned int id, intptr_t) {
    if (id == m_close->GetIDItem()) {
        // Clearing the seconds as well leaves no rest of the countdown for a later showing.
        g_RoomState.systemNoticeSeconds = 0;
        ShowWindow(0);
    }
    return 1;
}
