// A program on the GTK back end for the folder-dialog test: an owner window that asks for a folder
// twice, as the setup program's folder page does, and reports each answer on standard output. A
// timer of the owner reports once while each dialog is up. The owner sits mid-screen, so that the
// dialog centred on it stays on the screen.
#include <clocale>
#include <cstdio>
#include <string>

#include "platform/Win32Gtk.h"
#include "platform/Win32ShellDialogs.h"
#include "platform/Win32Text.h"
#include "platform/Win32Window.h"

namespace {

constexpr UINT kAsk = WM_USER + 1;
bool g_asking = false;
bool g_ticked = false;

void Say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

void Ask(HWND hwnd) {
    BROWSEINFOW info{};
    info.hwndOwner = hwnd;
    info.lpszTitle = L"请选择安装目录:";
    g_asking = true;
    g_ticked = false;
    PIDLIST_ABSOLUTE list = SHBrowseForFolderW(&info);
    g_asking = false;
    wchar_t path[MAX_PATH];
    if (list && SHGetPathFromIDListW(list, path)) {
        Say("chosen " + platform::ToUtf8(path));
    } else {
        Say("cancelled");
    }
    CoTaskMemFree(list);
}

LRESULT CALLBACK OwnerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case kAsk:
        Ask(hwnd);
        Ask(hwnd);
        DestroyWindow(hwnd);
        return 0;
    case WM_TIMER:
        if (g_asking && !g_ticked) {
            g_ticked = true;
            Say(IsWindowEnabled(hwnd) ? "tick, owner enabled" : "tick, owner disabled");
        }
        return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

}  // namespace

int main() {
    std::setlocale(LC_ALL, "C.UTF-8");
    if (!platform::window::StartGtk()) return 2;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = OwnerProc;
    wc.lpszClassName = L"FolderDemoOwner";
    RegisterClassExW(&wc);
    HWND owner = CreateWindowExW(0, L"FolderDemoOwner", L"Setup Demo", WS_POPUP | WS_VISIBLE, 650, 500, 300, 200,
                                 nullptr, nullptr, nullptr, nullptr);
    SetTimer(owner, 1, 50, nullptr);
    PostMessageW(owner, kAsk, 0, 0);
    Say("ready");
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
