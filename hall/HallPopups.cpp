// The tip box and the quit question, and what the hall's pop-ups share.
#include "HallPopUp.h"

#include "HallGlobalState.h"
#include "HallPanelHost.h"
#include "KQAllTipDlg.h"
#include "KQQuitDlg.h"

#include "platform/Win32Dialog.h"

#include <algorithm>

namespace {

// The work area of the monitor nearest `near`; false when there is no monitor to ask.
bool WorkAreaNear(HWND near, RECT* work) {
    MONITORINFO monitor{};
    // GetMonitorInfoW fails unless cbSize is filled in first.
    monitor.cbSize = sizeof monitor;
    if (!::GetMonitorInfoW(::MonitorFromWindow(near, MONITOR_DEFAULTTONEAREST), &monitor)) {
        return false;
    }
    *work = monitor.rcWork;
    return true;
}

}  // namespace

// Pulls the place back from the right and bottom edges first, then from the left and top, so the
// latter win. In a work area 1920 wide starting at 0, a window 410 wide at 1700 moves to 1510; one
// 2000 wide is first put at -80, then at 0. Without a monitor the place comes back unchanged.
RECT KeepInWorkArea(const RECT& place, HWND near) {
    RECT work{};
    if (!WorkAreaNear(near, &work)) {
        return place;
    }
    const LONG width = place.right - place.left;
    const LONG height = place.bottom - place.top;
    // Too big for the work area, it shows its top left corner.
    const LONG left = std::max(work.left, std::min(place.left, work.right - width));
    const LONG top = std::max(work.top, std::min(place.top, work.bottom - height));
    return RECT{left, top, left + width, top + height};
}

void CentreOnWorkArea(HWND window) {
    RECT place{};
    RECT work{};
    if (!::GetWindowRect(window, &place) || !WorkAreaNear(window, &work)) {
        return;
    }
    const LONG width = place.right - place.left;
    const LONG height = place.bottom - place.top;
    // A width of 410 in a work area from 0 to 1920 gives 755. A width of 2000 gives -40, which
    // KeepInWorkArea turns into 0.
    const LONG left = work.left + (work.right - work.left - width) / 2;
    const LONG top = work.top + (work.bottom - work.top - height) / 2;
    const RECT kept = KeepInWorkArea(RECT{left, top, left + width, top + height}, window);
    ::SetWindowPos(window, nullptr, kept.left, kept.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void PlaceAsPopUp(HWND dialog, int width, int height) {
    // GetParent yields the owner of an owned pop-up. With neither, the dialog is centred on its
    // own present rectangle.
    const HWND owner = ::GetParent(dialog) != nullptr ? ::GetParent(dialog) : dialog;
    RECT around{};
    ::GetWindowRect(owner, &around);
    const LONG left = around.left + (around.right - around.left - width) / 2;
    const LONG top = around.top + (around.bottom - around.top - height) / 2;
    // The owner picks the monitor, as the dialog has not been moved there yet.
    const RECT place = KeepInWorkArea(RECT{left, top, left + width, top + height}, owner);
    ::SetWindowPos(dialog, nullptr, place.left, place.top, width, height, SWP_NOZORDER);
    // WS_EX_APPWINDOW would force a taskbar button and WS_EX_TOOLWINDOW prevents one, so one bit
    // is cleared and the other set; the remaining bits stay.
    const LONG_PTR style = ::GetWindowLongPtrW(dialog, GWL_EXSTYLE);
    ::SetWindowLongPtrW(dialog, GWL_EXSTYLE, (style & ~static_cast<LONG_PTR>(WS_EX_APPWINDOW)) | WS_EX_TOOLWINDOW);
}

void SetPopUpCloseButton(KQSkinDialog& frame) {
    frame.SetCloseButtonImageFiles(L"SysBtn\\close_0_1.png", L"SysBtn\\close_0_2.png", L"SysBtn\\close_0_3.png");
}

// Call it after PlaceAsPopUp, as both dialogs here do, so the frame attaches to a window of final
// size; they ask for GetMemDC only afterwards.
void AttachPopUpFrame(KQSkinDialog& frame, HWND dialog, COLORREF colour, int captionHeight, LPCWSTR caption) {
    frame.SetBkColor(colour);
    frame.SetCaptionHeight(captionHeight);
    frame.SetTitleImageFile(caption);
    SetPopUpCloseButton(frame);
    frame.SubclassWindow(dialog);
}

void MakeConfirmAndCancel(HWND dialog, HDC back, KQSkinButton& confirm, POINT confirmAt, KQSkinButton& cancel,
                          POINT cancelAt) {
    confirm.Create(dialog, 0, 0);
    confirm.SetImageFiles(L"SysBtn\\button_01_03.png", L"SysBtn\\button_02_03.png", L"SysBtn\\button_03_03.png",
                          L"SysBtn\\button_01_03.png");
    cancel.Create(dialog, 0, 1);
    cancel.SetImageFiles(L"SysBtn\\button_01_05.png", L"SysBtn\\button_02_05.png", L"SysBtn\\button_03_05.png",
                         L"SysBtn\\button_01_05.png");
    confirm.SetParentBackground(1, back);
    cancel.SetParentBackground(1, back);
    confirm.MoveWindow(confirmAt.x, confirmAt.y, 125, 36);
    // With no default id set, Enter would arrive as IDOK, which is 1 and so the cancel button; id
    // 0 is made the default for that reason.
    cancel.MoveWindow(cancelAt.x, cancelAt.y, 125, 36);
    ::SendMessageW(dialog, DM_SETDEFID, 0, 0);
}

LRESULT KQAllTipDlg::OnInitDialog(UINT, WPARAM, LPARAM, BOOL&) {
    PlaceAsPopUp(m_hWnd, 410, 204);
    AttachPopUpFrame(m_frame, m_hWnd, 0x000000, 70, L"SysMenu\\tip.png");
    m_message.Create(m_hWnd, 0, 0);
    m_message.SetParentBackground(1, m_frame.GetMemDC());
    m_message.SetFont(nullptr, 20);
    // m_text is read only here, so SetText has to come before the dialog opens.
    m_message.SetText(m_text.c_str(), 0x30262C);
    m_message.MoveWindow(35, 110, 545, 75);
    m_host.RegisterBossKeyWindow(m_hWnd);
    if (m_aboveAll) {
        // The flags make SetWindowPos ignore the four zeros and change the stacking order alone.
        SetWindowPos(HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        ::SetForegroundWindow(m_hWnd);
    }
    return 0;
}

LRESULT KQAllTipDlg::OnClose(UINT, WPARAM, LPARAM, BOOL&) {
    // Undoes the registration of OnInitDialog while the window still exists.
    m_host.UnregisterBossKeyWindow(m_hWnd);
    EndDialog(1);
    return 0;
}

// Enter and Escape close the tip as its close button, its only button, does.
LRESULT KQAllTipDlg::OnCommand(UINT, WPARAM wParam, LPARAM, BOOL& handled) {
    if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
        return OnClose(WM_CLOSE, 0, 0, handled);
    }
    handled = FALSE;
    return 0;
}

LRESULT KQQuitDlg::OnInitDialog(UINT, WPARAM, LPARAM, BOOL&) {
    PlaceAsPopUp(m_hWnd, 332, 326);
    SetWindowText(L"关闭提示");
    AttachPopUpFrame(m_frame, m_hWnd, 0x3C3A3B, 68, L"SysMenu\\closewarn.png");
    const HDC back = m_frame.GetMemDC();
    MakeConfirmAndCancel(m_hWnd, back, m_confirm, POINT{30, 260}, m_cancel, POINT{185, 260});
    struct Option {
        KQSkinButton& button;
        int id;
        int x;
    } options[] = {{m_switchAccount, kSwitchAccountId, 45}, {m_quit, kQuitId, 195}};
    for (Option& option : options) {
        // These two buttons come from the dialog template and are taken over by id, unlike confirm
        // and cancel, which are created in code.
        option.button.SubclassWindow(GetDlgItem(option.id));
        option.button.SetButtonType(KQSkinButton::kCheck);
        option.button.SetCheckImageFiles(L"SysBtn\\radio-normal.png", L"SysBtn\\radio-normal.png",
                                         L"SysBtn\\radio_tick_highlight.png", L"SysBtn\\radio-down.png");
        option.button.SetParentBackground(1, back);
        option.button.MoveWindow(option.x, 140, 90, 24);
    }
    // Quitting is preselected: confirming at once leaves accountSwitch as it was.
    m_quit.SendMessage(BM_SETCHECK, BST_CHECKED);
    m_host.RegisterBossKeyWindow(m_hWnd);
    return 0;
}

// The way out for close, confirm and cancel alike, so the boss-key registration is taken back each
// time. The dialog returns 1 for confirm and 2 otherwise.
void KQQuitDlg::End(int result) {
    m_host.UnregisterBossKeyWindow(m_hWnd);
    EndDialog(result);
}

LRESULT KQQuitDlg::OnClose(UINT, WPARAM, LPARAM, BOOL&) {
    End(2);
    return 0;
}

LRESULT KQQuitDlg::OnCommand(UINT, WPARAM wParam, LPARAM, BOOL& handled) {
    switch (LOWORD(wParam)) {
    case kConfirmId:
        // Read before End, while the button's window is still there. Both choices return 1;
        // accountSwitch is what tells them apart.
        if (m_switchAccount.SendMessage(BM_GETCHECK) == BST_CHECKED) {
            m_state.accountSwitch = 1;
        }
        End(1);
        break;
    case kCancelId:
    case IDCANCEL:  // Escape
        End(2);
        break;
    default: handled = FALSE; break;
    }
    return 0;
}
