#include "HallDialogs.h"

#include "platform/Win32Dialog.h"

#include <mutex>

namespace {

// The main window: the four top buttons and the service grid; the code places them.
const DialogTemplate kMain{L"澜果游戏平台", WS_POPUP | WS_MINIMIZEBOX | WS_SYSMENU | WS_CLIPCHILDREN, WS_EX_APPWINDOW,
                           0, 0, 1024, 738, nullptr, 0,
                           {{WC_BUTTONW, L"", 0, BS_PUSHBUTTON | WS_VISIBLE, 0, 0, 0, 28, 20},
                            {WC_BUTTONW, L"", 1, BS_PUSHBUTTON | WS_VISIBLE, 0, 0, 0, 100, 40},
                            {WC_BUTTONW, L"", 2, BS_PUSHBUTTON | WS_VISIBLE, 0, 0, 0, 100, 40},
                            {WC_BUTTONW, L"", 3, BS_PUSHBUTTON | WS_VISIBLE, 0, 0, 0, 100, 40},
                            {WC_BUTTONW, L"", 7, BS_PUSHBUTTON | WS_VISIBLE, 0, 0, 0, 180, 30}}};

const DialogTemplate kLogin{L"澜果游戏平台", WS_POPUP | WS_MINIMIZEBOX | WS_SYSMENU, WS_EX_APPWINDOW,
                            0, 0, 346, 422, L"MS Shell Dlg", 12,
                            {{WC_COMBOBOXW, L"", 242, CBS_DROPDOWN | WS_VSCROLL | WS_VISIBLE | WS_TABSTOP, 0,
                              55, 175, 245, 200},
                             {WC_EDITW, L"", 245,
                              WS_BORDER | ES_MULTILINE | ES_AUTOHSCROLL | ES_WANTRETURN | WS_VISIBLE | WS_TABSTOP, 0, 55,
                              212, 245, 27},
                             {WC_BUTTONW, L"", 253, BS_AUTOCHECKBOX | WS_VISIBLE, 0, 140, 250, 75, 18},
                             {WC_BUTTONW, L"", 254, BS_AUTOCHECKBOX | WS_VISIBLE, 0, 50, 250, 75, 18},
                             {WC_BUTTONW, L"", 246, BS_PUSHBUTTON | WS_VISIBLE | WS_TABSTOP, 0, 50, 285, 246, 40},
                             {WC_BUTTONW, L"", 264, BS_PUSHBUTTON | WS_VISIBLE, 0, 190, 360, 104, 44},
                             {WC_BUTTONW, L"", 265, BS_PUSHBUTTON | WS_VISIBLE, 0, 50, 360, 133, 44}}};

const DialogTemplate kQuit{L"关闭提示", WS_POPUP | WS_SYSMENU, 0, 0, 0, 332, 326, nullptr, 0,
                           {{WC_BUTTONW, L"", 258, BS_AUTORADIOBUTTON | WS_VISIBLE, 0, 45, 140, 90, 24},
                            {WC_BUTTONW, L"", 259, BS_AUTORADIOBUTTON | WS_VISIBLE, 0, 195, 140, 90, 24}}};

// The title is never drawn (the skin paints the caption); it names the window for the desktop.
const DialogTemplate kTip{L"提示", WS_POPUP | WS_SYSMENU, 0, 0, 0, 410, 204, nullptr, 0, {}};

}  // namespace

void RegisterHallDialogs() {
    static std::once_flag registered;
    std::call_once(registered, [] {
        platform::controls::RegisterDialogTemplate(IDD_HALL_MAIN, &kMain);
        platform::controls::RegisterDialogTemplate(IDD_LOGIN, &kLogin);
        platform::controls::RegisterDialogTemplate(IDD_QUIT, &kQuit);
        platform::controls::RegisterDialogTemplate(IDD_TIP, &kTip);
    });
}
