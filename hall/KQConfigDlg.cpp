/*
 * Runs the settings menu and the system settings window, which are hidden rather than destroyed
 * when done with. The menu turns a chosen entry into a page opened by the host or a call of the
 * function it was given. The settings window flips flags in the shared state at each click, with
 * no separate step to confirm. SyncChecks carries the flags back to the boxes; Show does not call
 * it, so it has to run separately whenever the flags changed elsewhere.
 */
#include "KQConfigDlg.h"

#include "HallConfigFiles.h"
#include "HallGlobalState.h"
#include "HallPanelHost.h"
#include "HallPopUp.h"

// ---- the settings drop-down ----

LRESULT KQConfigDlg::OnInitDialog(UINT, WPARAM, LPARAM, BOOL&) {
    // The height is three buttons of 41 each, 123 in all. The position is left alone here.
    SetWindowPos(nullptr, 0, 0, 82, 123, SWP_NOMOVE | SWP_NOZORDER);
    const LONG_PTR style = GetWindowLongPtrW(m_hWnd, GWL_EXSTYLE);
    // The tool window style keeps the menu off the taskbar; the app window style has to go because
    // it would force a button there.
    SetWindowLongPtrW(m_hWnd, GWL_EXSTYLE, (style & ~static_cast<LONG_PTR>(WS_EX_APPWINDOW)) | WS_EX_TOOLWINDOW);
    m_frame.SetBkColor(0x000000);
    m_frame.SetTitleImageFile(L"SysMenu\\SettingBg.png");
    m_frame.SubclassWindow(m_hWnd);
    struct Button {
        KQSkinButton& button;
        int id;
        const wchar_t* normal;
        const wchar_t* hover;
        int y;
    } buttons[] = {
        {m_personal, kPersonalId, L"SysBtn\\personset00.png", L"SysBtn\\personset01.png", 0},
        {m_system, kSystemId, L"SysBtn\\sysetting00.png", L"SysBtn\\sysetting01.png", 41},
        {m_help, kHelpId, L"SysBtn\\help00.png", L"SysBtn\\help01.png", 82},
    };
    // The y values set the order on screen: personal, system, help. It differs from the order of
    // the ids.
    for (Button& button : buttons) {
        button.button.Create(m_hWnd, 0, button.id);
        button.button.SetImageFiles(button.normal, button.hover, button.normal, button.normal);
        button.button.SetParentBackground(1, m_frame.GetMemDC());
        button.button.MoveWindow(0, button.y, 82, 41);
    }
    return 1;
}

LRESULT KQConfigDlg::OnActivate(UINT, WPARAM wParam, LPARAM, BOOL&) {
    // Only the low word tells the activation; the high word carries the minimized state and must
    // not enter the test.
    if (LOWORD(wParam) == 0) {  // deactivated
        ShowWindow(SW_HIDE);
    }
    return 0;
}

// A chosen entry closes the menu before it runs: the window it opens then takes the keyboard
// from a menu that is gone.
LRESULT KQConfigDlg::OnCommand(UINT, WPARAM wParam, LPARAM, BOOL& handled) {
    const WORD id = LOWORD(wParam);
    // Tested before hiding, so that a command from elsewhere does not close the menu.
    if (id != kPersonalId && id != kHelpId && id != kSystemId) {
        handled = FALSE;
        return 0;
    }
    ShowWindow(SW_HIDE);
    switch (id) {
    // The personal settings page lies on the platform's own site, the host of its other pages.
    case kPersonalId: m_host.OpenPage(WebSiteOf(m_state.web[kRegeditUrl]) + kPersonalSettingsPath); break;
    case kHelpId: m_host.OpenPage(WideWebAddress(m_state, kHelpUrl)); break;
    case kSystemId: m_showSystemSettings(); break;
    default: break;
    }
    return 0;
}

// ---- the system settings ----

LRESULT KQSysConfigDlg::OnInitDialog(UINT, WPARAM, LPARAM, BOOL&) {
    PlaceAsPopUp(m_hWnd, 338, 335);
    AttachPopUpFrame(m_frame, m_hWnd, 0x3C3A3B, 70, L"SysMenu\\sysset.png");
    // The order of the rows must match the flags array in SyncChecks, since both loops reach
    // m_boxes by position.
    struct Box {
        int id;
        int y;
        int width;
    } const places[] = {{kAutoLoginId, 123, 105}, {kNoQuitDialogId, 168, 150}, {kBossKeyId, 286, 150}};
    for (int i = 0; i < 3; ++i) {
        KQSkinButton& box = m_boxes[i];
        // These boxes already exist in the dialog and are only taken over, unlike the menu's
        // buttons, which are created in code.
        box.SubclassWindow(GetDlgItem(places[i].id));
        box.SetButtonType(KQSkinButton::kCheck);
        box.SetCheckImageFiles(L"SysBtn\\radio-normal.png", L"SysBtn\\radio-normal.png",
                               L"SysBtn\\radio_tick_highlight.png", L"SysBtn\\radio-down.png");
        box.SetParentBackground(1, m_frame.GetMemDC());
        box.MoveWindow(35, places[i].y, places[i].width, 24);
    }
    return 1;
}

void KQSysConfigDlg::SyncChecks() {
    // Same order as the boxes: automatic login, no quit dialog, boss key. Any value but 0 counts
    // as checked.
    const int flags[] = {m_state.autoLogin, m_state.noQuitDialog, m_state.bossKey};
    for (int i = 0; i < 3; ++i) {
        m_boxes[i].SendMessage(BM_SETCHECK, flags[i] ? BST_CHECKED : BST_UNCHECKED);
    }
}

void KQSysConfigDlg::Show() {
    PlaceAsPopUp(m_hWnd, 338, 335);
    ShowWindow(SW_SHOW);
    SetWindowPos(HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ::SetForegroundWindow(m_hWnd);  // the user asked for it: it takes the keyboard
    // Registered at each showing and removed in OnClose, so a hidden settings window is not left
    // on the list.
    m_host.RegisterBossKeyWindow(m_hWnd);
}

LRESULT KQSysConfigDlg::OnClose(UINT, WPARAM, LPARAM, BOOL&) {
    m_host.UnregisterBossKeyWindow(m_hWnd);
    ShowWindow(SW_HIDE);
    return 0;
}

LRESULT KQSysConfigDlg::OnCommand(UINT, WPARAM wParam, LPARAM, BOOL& handled) {
    switch (LOWORD(wParam)) {
    case kAutoLoginId:
        // The flag is flipped, not read from the box, so the two agree only if they agreed before
        // the click. Switching automatic login off leaves the remembered password setting as it
        // is.
        m_state.autoLogin = !m_state.autoLogin;
        if (m_state.autoLogin) {
            m_state.remember = 1;  // logging in by itself needs the remembered password
        }
        break;
    case kNoQuitDialogId: m_state.noQuitDialog = !m_state.noQuitDialog; break;
    case kBossKeyId: m_state.bossKey = !m_state.bossKey; break;
    case IDCANCEL: return OnClose(WM_CLOSE, 0, 0, handled);  // Escape, as the close button
    default: handled = FALSE; break;
    }
    return 0;
}
