// A program on the GTK back end for the Xvfb test of the controls. Run as "main" it shows a window
// with a multi-line edit, copies the edit's text to the clipboard at start, pastes into the edit on
// F3 and shows a pop-up menu on F2. Run as "exchange" it reads the clipboard, puts text of its own
// there and keeps serving it. Each step is reported on standard output, one line each.
#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/Win32Controls.h"
#include "platform/Win32Gtk.h"
#include "platform/Win32Menu.h"
#include "platform/Win32Text.h"
#include "platform/Win32Window.h"

namespace {

constexpr UINT kMenuUp = WM_APP + 1;
HWND g_edit = nullptr;

void Say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// Line breaks spelled out, so that a text reads as one line of output.
std::string Escaped(const std::wstring& text) {
    std::string out;
    for (char c : platform::ToUtf8(text)) {
        out += c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n") : std::string(1, c);
    }
    return out;
}

std::wstring EditText() {
    std::wstring text(GetWindowTextLengthW(g_edit) + 1, L'\0');
    text.resize(GetWindowTextW(g_edit, text.data(), static_cast<int>(text.size())));
    return text;
}

void ShowMenu(HWND hwnd) {
    HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING, 101, L"第一项");
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING, 102, L"Second");
    POINT at{40, 40};
    ClientToScreen(hwnd, &at);
    PostMessageW(hwnd, kMenuUp, 0, 0);  // handled inside the menu's loop, once the menu is up
    BOOL chosen = TrackPopupMenuEx(menu, TPM_VERTICAL | TPM_RETURNCMD, at.x, at.y, hwnd, nullptr);
    DestroyMenu(menu);
    Say("menu " + std::to_string(chosen));
}

LRESULT CALLBACK FrameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_KEYDOWN:
        if (wParam == VK_F1 + 1) ShowMenu(hwnd);
        if (wParam == VK_F1 + 2) {
            SendMessageW(g_edit, EM_SETSEL, 0, -1);
            SendMessageW(g_edit, WM_PASTE, 0, 0);
            Say("edit " + Escaped(EditText()));
        }
        return 0;
    case kMenuUp: Say("menu up"); return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

void RunMain() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = FrameProc;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_ACTIVECAPTION + 1);
    wc.lpszClassName = L"ControlsDemoFrame";
    RegisterClassW(&wc);
    HWND frame = CreateWindowExW(0, L"ControlsDemoFrame", L"Controls Demo", WS_POPUP | WS_VISIBLE, 40, 40, 320, 240,
                                 nullptr, nullptr, nullptr, nullptr);
    g_edit = CreateWindowExW(0, WC_EDITW, L"from A\r\nline 2", WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_WANTRETURN, 10,
                             170, 300, 60, frame, nullptr, nullptr, nullptr);
    SendMessageW(g_edit, EM_SETSEL, 0, -1);
    SendMessageW(g_edit, WM_COPY, 0, 0);
    SetFocus(frame);  // keys go to the frame
    UpdateWindow(frame);
    Say("ready");
}

void RunExchange() {
    Say("read " + Escaped(platform::controls::ClipboardText()));
    platform::controls::SetClipboardText(L"from B 中文");
    Say("set");
}

}  // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "C.UTF-8");
    if (!platform::window::StartGtk()) return 2;
    RegisterStandardControls();
    if (argc > 1 && std::strcmp(argv[1], "exchange") == 0) {
        RunExchange();
    } else {
        RunMain();
    }
    // Both keep running: the clipboard's owner answers the programs that paste.
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
