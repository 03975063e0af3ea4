// The tip box and the quit question, and what the hall's pop-ups share.
#include "HallPopUp.h"

#include "HallGlobalState.h"
#include "KQAllTipDlg.h"
#include "KQHallMainDlg.h"
#include "KQQuitDlg.h"

void PlaceAsPopUp(HWND dialog, int width, int height) {
    RECT owner{};
    ::GetWindowRect(::GetParent(dialog) != nullptr ? ::GetParent(dialog) : dialog, &owner);
    ::SetWindowPos(dialog, nullptr, owner.left + (owner.right - owner.left - width) / 2,
                   owner.top + (owner.bottom - owner.top - height) / 2, width, height, SWP_NOZORDER);
    const LONG_PTR style = ::GetWindowLongPtrW(dialog, GWL_EXSTYLE);
    ::SetWindowLongPtrW(dialog, GWL_EXSTYLE, (style & ~static_cast<LONG_PTR>(WS_EX_APPWINDOW)) | WS_EX_TOOLWINDOW);
}

void SetPopUpCloseButton(KQSkinDialog& frame) {
    frame.SetCloseButtonImageFiles(L"SysBtn\\close_0_1.png", L"SysBtn\\close_0_2.png", L"SysBtn\\close_0_3.png");
}

LRESULT KQAllTipDlg::OnInitDialog(UINT, WPARAM, LPARAM, BOOL&) {
    PlaceAsPopUp(m_hWnd, 410, 204);
    frame_.SetBkColor(0x000000);
    frame_.SetTitleImageFile(L"SysMenu\\tip.png");
    frame_.SetCaptionHeight(70);
    SetPopUpCloseButton(frame_);
    frame_.SubclassWindow(m_hWnd);
    message_.Create(m_hWnd, 0, 0);
    message_.SetParentBackground(1, frame_.GetMemDC());
    message_.SetFont(nullptr, 20);
    message_.SetText(text_.c_str(), 0x30262C);
    message_.MoveWindow(35, 110, 545, 75);
    main_.RegisterBossKeyWindow(m_hWnd);
    return 0;
}

LRESULT KQAllTipDlg::OnClose(UINT, WPARAM, LPARAM, BOOL&) {
    main_.UnregisterBossKeyWindow(m_hWnd);
    EndDialog(1);
    return 0;
}

// Escape closes the tip as its close button does.
LRESULT KQAllTipDlg::OnCommand(UINT, WPARAM wParam, LPARAM, BOOL& handled) {
    if (LOWORD(wParam) == IDCANCEL) {
        return OnClose(WM_CLOSE, 0, 0, handled);
    }
    handled = FALSE;
    return 0;
}

LRESULT KQQuitDlg::OnInitDialog(UINT, WPARAM, LPARAM, BOOL&) {
    PlaceAsPopUp(m_hWnd, 332, 326);
    SetWindowText(L"关闭提示");
    frame_.SetBkColor(0x3C3A3B);
    frame_.SetCaptionHeight(68);
    SetPopUpCloseButton(frame_);
    frame_.SetTitleImageFile(L"SysMenu\\closewarn.png");
    frame_.SubclassWindow(m_hWnd);
    const HDC back = frame_.GetMemDC();
    confirm_.Create(m_hWnd, 0, kConfirmId);
    confirm_.SetImageFiles(L"SysBtn\\button_01_03.png", L"SysBtn\\button_02_03.png", L"SysBtn\\button_03_03.png",
                           L"SysBtn\\button_01_03.png");
    cancel_.Create(m_hWnd, 0, kCancelId);
    cancel_.SetImageFiles(L"SysBtn\\button_01_05.png", L"SysBtn\\button_02_05.png", L"SysBtn\\button_03_05.png",
                          L"SysBtn\\button_01_05.png");
    confirm_.MoveWindow(30, 260, 125, 36);
    cancel_.MoveWindow(185, 260, 125, 36);
    struct Option {
        KQSkinButton& button;
        int id;
        int x;
    } options[] = {{switchAccount_, kSwitchAccountId, 45}, {quit_, kQuitId, 195}};
    for (Option& option : options) {
        option.button.SubclassWindow(GetDlgItem(option.id));
        option.button.SetButtonType(KQSkinButton::kCheck);
        option.button.SetCheckImageFiles(L"SysBtn\\radio-normal.png", L"SysBtn\\radio-normal.png",
                                         L"SysBtn\\radio_tick_highlight.png", L"SysBtn\\radio-down.png");
        option.button.SetParentBackground(1, back);
        option.button.MoveWindow(option.x, 140, 90, 24);
    }
    for (KQSkinButton* button : {&confirm_, &cancel_}) {
        button->SetParentBackground(1, back);
    }
    quit_.SendMessage(BM_SETCHECK, BST_CHECKED);
    main_.RegisterBossKeyWindow(m_hWnd);
    return 0;
}

void KQQuitDlg::End(int result) {
    main_.UnregisterBossKeyWindow(m_hWnd);
    EndDialog(result);
}

LRESULT KQQuitDlg::OnClose(UINT, WPARAM, LPARAM, BOOL&) {
    End(2);
    return 0;
}

LRESULT KQQuitDlg::OnCommand(UINT, WPARAM wParam, LPARAM, BOOL& handled) {
    switch (LOWORD(wParam)) {
    case kConfirmId:
        if (switchAccount_.SendMessage(BM_GETCHECK) == BST_CHECKED) {
            state_.accountSwitch = 1;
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
