// The room client program: started by the hall with the hall's window title, the caption of the
// room window, the guest flag and, optionally, the anchor to visit.
#include "core/state/ClientState.h"
#include "core/window/DeveloperSignInDlg.h"
#include "core/window/KQAVClientDlg.h"
#include "core/app/StartupCommand.h"
#include "core/state/TextValues.h"
#include "app/VidlinkLibrary.h"
#include "ui/AVClientMainDlg.h"
#include "ui/PanelVideo.h"
#include "ui/RightBottomTipDlg.h"

#include "common/LogWriter.h"
#include "common/Utilities.h"

#include "platform/PictureHeader.h"
#include "platform/Win32Gtk.h"
#include "platform/Win32Kernel.h"
#include "platform/Win32Window.h"

#include <glib.h>

#include <cstdlib>

namespace {

// The fonts the panels name (微软雅黑, 宋体) resolve through the configuration shipped beside the
// program, unless the caller chose another.
void UseShippedFontConfig(const std::wstring& programFolder) {
    setenv("FONTCONFIG_FILE", (AnsiFromWide(programFolder) + "fonts.conf").c_str(), 0);
}

// Pictures refused for the size their header declares are reported through glib; their line
// belongs in this program's log.
void LogRefusedPictures() {
    g_log_set_handler(
        platform::kPictureLogDomain, G_LOG_LEVEL_MASK,
        [](const gchar*, GLogLevelFlags, const gchar* message, gpointer) { WriteLogLine(L"%S", message); }, nullptr);
}

int RunRoomClient() {
    ModulePathParts self{};
    SplitModulePath(&self);
    UseShippedFontConfig(self.folder);
    platform::window::StartGtk();
    AVClientMainDlg panel;
    RightBottomTipDlg tip(g_clientState.wentLiveTips, panel, self.folder);
    VidlinkLibrary media(panel);
    // Made before the tip window, so that its packs open while the first window is made.
    KQAVClientDlg room(KQAVClientDlg::Environment{g_clientState, panel, panel, media, self.folder, self.baseName,
                                                  nullptr, [](int code) { ExitProcess(static_cast<UINT>(code)); }});
    const HWND tipHwnd = tip.Create();
    if (tipHwnd == nullptr) {
        return -1;
    }
    room.SetTipWindow(tipHwnd);
    // Made at the size the panels lay out (1024 x 738), so that the window is centred at that size
    // while it is made, before it shows: a window manager may not move a window once it is shown.
    const HWND hwnd = room.Create(0, 0, 1024, 738);
    if (hwnd == nullptr) {
        return -1;
    }
    if (panel.Video() && panel.Video()->Display()) media.ShowOn(*panel.Video()->Display());
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}

// Every failure of the developer sign-in ends the program after its box.
void FailAndExit(HWND owner, const std::wstring& text, const std::wstring& caption) {
    MessageBoxW(owner, text.c_str(), caption.c_str(), MB_OK);
    ExitProcess(0);
}

// Fills the client state the hall would have handed over; returns when the dialog is gone.
int RunDeveloperSignIn(int show) {
    ModulePathParts self{};
    SplitModulePath(&self);
    UseShippedFontConfig(self.folder);
    platform::window::StartGtk();
    DeveloperConfig config;
    if (!ReadDeveloperConfig(AnsiFromWide(self.folder) + "DeveloperAccounts.xml", &config)) {
        FailAndExit(nullptr, L"大厅服务IP或者端口错误", L"错误");
    }
    KQAVClientUserSelectDlg dialog(g_clientState, std::move(config), FailAndExit,
                                   [](int code) { ExitProcess(static_cast<UINT>(code)); });
    const HWND hwnd = dialog.Create();
    if (hwnd == nullptr) {
        return -1;
    }
    ShowWindow(hwnd, show);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (!IsDialogMessageW(hwnd, &message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    return static_cast<int>(message.wParam);
}

}  // namespace

int main() {
    ClientState& state = g_clientState;
    state.guest = 0;
    state.developer = 0;
    OpenLogFile("KQAVClient.log");
    LogRefusedPictures();
    std::vector<std::wstring> tokens;
    SplitCommandLine(&tokens);
    const StartupCommand command = ParseStartupCommand(tokens);
    if (command.form == StartupCommand::Form::Developer) {
        // No mutex: several developer instances may run at once.
        RunDeveloperSignIn(SW_SHOWDEFAULT);
        return RunRoomClient();
    }
    if (command.form != StartupCommand::Form::Room) {
        return 0;
    }
    state.hallTitle = command.hallTitle;
    state.caption = command.caption;
    if (command.guest) {
        WriteLogLine(L"游客模式");
        state.guest = 1;
    }
    if (!command.visitAnchor.empty()) {
        state.visitAnchor = command.visitAnchor;
        WriteLogLine(L"%S", state.visitAnchor.c_str());
    }
    state.account.clear();
    // Owned for the life of the process; a second normal instance leaves at once.
    CreateMutexW(nullptr, TRUE, L"KQAVClient");
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        return -1;
    }
    return RunRoomClient();
}
