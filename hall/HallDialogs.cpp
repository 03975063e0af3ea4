#include "HallDialogs.h"

#include "skin/SkinButtonNtf.h"
#include "skin/SkinDialog.h"
#include "skin/SkinStatic.h"

#include "platform/Win32Dialog.h"

#include <mutex>

namespace {

// The templates read as the dialog resources they stand for: one control a row.
// clang-format off
// The skin frame draws a close button for a caption style, and takes the style off. The main
// window: the four top buttons and the service grid; the code places them.
const DialogTemplate kMain{L"澜果游戏平台",
                           WS_POPUP | WS_CAPTION | WS_MINIMIZEBOX | WS_SYSMENU | WS_CLIPCHILDREN,
                           WS_EX_APPWINDOW,
                           0, 0, 1024, 738, nullptr, 0,
                           {{WC_BUTTONW, L"", 0, BS_PUSHBUTTON | WS_VISIBLE, 0, 0, 0, 28, 20},
                            {WC_BUTTONW, L"", 1, BS_PUSHBUTTON | WS_VISIBLE, 0, 0, 0, 100, 40},
                            {WC_BUTTONW, L"", 2, BS_PUSHBUTTON | WS_VISIBLE, 0, 0, 0, 100, 40},
                            {WC_BUTTONW, L"", 3, BS_PUSHBUTTON | WS_VISIBLE, 0, 0, 0, 100, 40},
                            {WC_BUTTONW, L"", 7, BS_PUSHBUTTON | WS_VISIBLE, 0, 0, 0, 180, 30}}};

const DialogTemplate kLogin{L"澜果游戏平台", WS_POPUP | WS_CAPTION | WS_MINIMIZEBOX | WS_SYSMENU, WS_EX_APPWINDOW,
                            0, 0, 346, 422, L"MS Shell Dlg", 12,
                            {{WC_COMBOBOXW, L"", 242, CBS_DROPDOWN | WS_VSCROLL | WS_VISIBLE | WS_TABSTOP, 0,
                              55, 175, 245, 200},
                             {WC_EDITW, L"", 245,
                              WS_BORDER | ES_MULTILINE | ES_AUTOHSCROLL | ES_WANTRETURN | WS_VISIBLE | WS_TABSTOP, 0, 55,
                              212, 245, 27},
                             {WC_BUTTONW, L"", 253, BS_AUTOCHECKBOX | WS_VISIBLE, 0, 140, 250, 75, 18},
                             {WC_BUTTONW, L"", 254, BS_AUTOCHECKBOX | WS_VISIBLE, 0, 50, 250, 75, 18},
                             {WC_BUTTONW, L"", 246, BS_DEFPUSHBUTTON | WS_VISIBLE | WS_TABSTOP, 0, 50, 285, 246, 40},
                             {WC_BUTTONW, L"", 264, BS_PUSHBUTTON | WS_VISIBLE, 0, 190, 360, 104, 44},
                             {WC_BUTTONW, L"", 265, BS_PUSHBUTTON | WS_VISIBLE, 0, 50, 360, 133, 44}}};

const DialogTemplate kQuit{L"关闭提示", WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 0, 332, 326, nullptr, 0,
                           {{WC_BUTTONW, L"", 258, BS_AUTORADIOBUTTON | WS_VISIBLE, 0, 45, 140, 90, 24},
                            {WC_BUTTONW, L"", 259, BS_AUTORADIOBUTTON | WS_VISIBLE, 0, 195, 140, 90, 24}}};

// The title is never drawn (the skin paints the caption); it names the window for the desktop.
const DialogTemplate kTip{L"提示", WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 0, 410, 204, nullptr, 0, {}};

// The panels inside the main window, and the web pages' host windows.
const DialogTemplate kChildPanel{L"", WS_CHILD | WS_CLIPSIBLINGS, 0, 0, 0, 296, 128, L"MS Shell Dlg", 8, {}};
const DialogTemplate kWebPage{L"", WS_CHILD | WS_CLIPSIBLINGS, 0, 0, 0, 294, 127, L"MS Shell Dlg", 8, {}};

// Titles of pop-ups are never drawn (the skin paints them); they name the windows for the desktop.
// A caption in the style gives the skin its close button.
const DialogTemplate kSettingsMenu{L"设置", WS_POPUP, WS_EX_TOOLWINDOW, 0, 0, 82, 123, nullptr, 0, {}};
const DialogTemplate kSystemSettings{L"系统设置", WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_TOOLWINDOW, 0, 0, 338, 335, nullptr, 0,
                                     {{WC_BUTTONW, L"", 256, BS_AUTOCHECKBOX | WS_VISIBLE, 0, 35, 123, 105, 24},
                                      {WC_BUTTONW, L"", 257, BS_AUTOCHECKBOX | WS_VISIBLE, 0, 35, 168, 150, 24},
                                      {WC_BUTTONW, L"", 258, BS_AUTOCHECKBOX | WS_VISIBLE, 0, 35, 286, 150, 24}}};
const DialogTemplate kPopUp{L"提示", WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 0, 410, 204, nullptr, 0, {}};
const DialogTemplate kCardGame{L"澜果斗地主", WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 0, 600, 300, nullptr, 0, {}};
const DialogTemplate kExchange{L"兑换游戏豆", WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 0, 419, 299, nullptr, 0,
                               {{WC_EDITW, L"", 247,
                                 WS_BORDER | ES_MULTILINE | ES_WANTRETURN | ES_NUMBER | ES_AUTOHSCROLL | WS_VISIBLE |
                                     WS_TABSTOP,
                                 0, 160, 164, 190, 30}}};
const DialogTemplate kSignIn{L"签到", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, 0, 0, 476, 296,
                             L"MS Shell Dlg", 8, {}};
// clang-format on

}  // namespace

void RegisterHallDialogs() {
    static std::once_flag registered;
    std::call_once(registered, [] {
        platform::controls::RegisterDialogTemplate(IDD_HALL_MAIN, &kMain);
        platform::controls::RegisterDialogTemplate(IDD_LOGIN, &kLogin);
        platform::controls::RegisterDialogTemplate(IDD_QUIT, &kQuit);
        platform::controls::RegisterDialogTemplate(IDD_TIP, &kTip);
        platform::controls::RegisterDialogTemplate(IDD_WEB_PAGE, &kWebPage);
        platform::controls::RegisterDialogTemplate(IDD_SIGN_IN, &kSignIn);
        platform::controls::RegisterDialogTemplate(IDD_SYSTEM_SETTINGS, &kSystemSettings);
        platform::controls::RegisterDialogTemplate(IDD_SETTINGS_MENU, &kSettingsMenu);
        platform::controls::RegisterDialogTemplate(IDD_CARD_GAME, &kCardGame);
        platform::controls::RegisterDialogTemplate(IDD_POP_UP, &kPopUp);
        platform::controls::RegisterDialogTemplate(IDD_CHILD_PANEL, &kChildPanel);
        platform::controls::RegisterDialogTemplate(IDD_EXCHANGE, &kExchange);
        KQSkinDialog::SetClickNotice(1);
        KQSkinStatic::SetReleaseNotice(1);
        KQSkinButtonNtf::SetTimerId(5);
    });
}
