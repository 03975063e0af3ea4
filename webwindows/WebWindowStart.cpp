/*
 * Carries a program from its single-instance check to its message loop. RunWebWindow starts GTK,
 * loads the skin settings, creates and shows the dialog, then dispatches messages. The dialog's
 * own handlers normally end the process from inside that loop.
 */
#include "WebWindowStart.h"

#include "StartArguments.h"
#include "common/Utilities.h"
#include "platform/Win32Gtk.h"
#include "platform/Win32Kernel.h"
#include "platform/Win32Window.h"
#include "skin/SkinManager.h"

namespace {

// The product's icon, embedded in both programs under this id.
constexpr int kProgramIconId = 107;

// The window's big icon. Loaded once and kept for the process's life: the window ends the process.
void SetProgramIcon(HWND window) {
    static const HICON icon = static_cast<HICON>(
        LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kProgramIconId), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE));
    if (icon != nullptr) SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
}

}  // namespace

bool TakeInstanceMutex() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    const HANDLE mutex = CreateMutexW(nullptr, FALSE, InstanceMutexName(path).c_str());
    // CreateMutexW also returns a valid handle when the name exists, so only the last error tells
    // the two cases apart; no other call may come between them.
    return mutex != nullptr && GetLastError() != ERROR_ALREADY_EXISTS;
}

std::vector<std::wstring> CommandLineTokens() {
    std::vector<std::wstring> tokens;
    SplitCommandLine(&tokens);
    return tokens;
}

void LoadWebWindowSkin(const std::wstring& resources) {
    // The instance is created before GetInstance is used, and the resource path is set before the
    // list is loaded.
    SkinManager::CreateInstance(nullptr);
    SkinManager::GetInstance()->SetResourcePath(resources.c_str());
    SkinManager::GetInstance()->LoadSkinConfig(L"SkinConfig.xml");
}

bool ShowWebWindow(KQWebBrowserDlg& dialog, DWORD style, int show) {
    // Create runs OnInitDialog, so the page load is requested before the window is shown.
    if (!dialog.Create(nullptr)) return false;
    SetProgramIcon(dialog);
    dialog.ShowWindow(show);
    // This replaces the whole style, so a non-zero value must carry WS_VISIBLE itself, as
    // kPokerStyle does.
    if (style != 0) SetWindowLongPtrW(dialog, GWL_STYLE, static_cast<LONG_PTR>(style));
    return true;
}

int RunWebWindow(const WebWindowLook& look, WebPageRequest page, DWORD style, int show) {
    platform::window::StartGtk();
    ModulePathParts self{};
    SplitModulePath(&self);
    LoadWebWindowSkin(std::wstring(self.folder) + L"Resources\\");

    KQWebBrowserDlg dialog(look, std::move(page));
    if (!ShowWebWindow(dialog, style, show)) return -1;
    MSG message;
    // GetMessageW gives 0 for WM_QUIT and -1 for an error; both end the loop.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
