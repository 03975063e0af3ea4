// The room client program: started by the hall with the hall's window title, the caption of the
// room window, the guest flag and, optionally, the anchor to visit.
#include "core/ClientState.h"
#include "core/KQAVClientDlg.h"
#include "core/LeastRootPanel.h"
#include "core/StartupCommand.h"
#include "core/VidlinkLibrary.h"

#include "common/LogWriter.h"
#include "common/Utilities.h"

#include "platform/Win32Gtk.h"
#include "platform/Win32Kernel.h"
#include "platform/Win32Window.h"

namespace {

constexpr wchar_t kTipClass[] = L"KQAVRightBottomTip";
constexpr int kTipWidth = 275;
constexpr int kTipHeight = 178;

LRESULT CALLBACK TipProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// The lower-right tip window: hidden, top-most; the room window places it.
HWND CreateTipWindow() {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &TipProc;
    windowClass.lpszClassName = kTipClass;
    RegisterClassExW(&windowClass);
    const HWND tip = CreateWindowExW(WS_EX_APPWINDOW, kTipClass, L"", WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX, 0, 0,
                                     265, 168, nullptr, nullptr, nullptr, nullptr);
    if (tip != nullptr) {
        ShowWindow(tip, SW_HIDE);
        SetWindowPos(tip, HWND_TOPMOST, 0, 0, kTipWidth, kTipHeight, SWP_NOMOVE);
    }
    return tip;
}

int RunRoomClient() {
    platform::window::StartGtk();
    const HWND tip = CreateTipWindow();
    if (tip == nullptr) {
        return -1;
    }
    ModulePathParts self{};
    SplitModulePath(&self);
    LeastRootPanel panel;
    VidlinkLibrary media(panel);
    KQAVClientDlg room(KQAVClientDlg::Environment{g_clientState, panel, panel, media, self.folder, self.baseName, tip,
                                                  [](int code) { ExitProcess(static_cast<UINT>(code)); }});
    const HWND hwnd = room.Create(0, 0, 1022, 736);
    if (hwnd == nullptr) {
        return -1;
    }
    SetWindowPos(hwnd, nullptr, 0, 0, 1024, 738, SWP_NOMOVE | SWP_NOZORDER);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}

}  // namespace

int main() {
    ClientState& state = g_clientState;
    state.guest = 0;
    state.developer = 0;
    OpenLogFile("KQAVClient.log");
    std::vector<std::wstring> tokens;
    SplitCommandLine(&tokens);
    const StartupCommand command = ParseStartupCommand(tokens);
    if (command.form != StartupCommand::Form::Room) {
        // The developer sign-in is not part of this build: its form is refused like any other.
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
