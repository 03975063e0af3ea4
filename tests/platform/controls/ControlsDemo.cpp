// A program on the GTK back end for the Xvfb test of the controls. Run as "main" it shows a window
// with a multi-line edit, copies the edit's text to the clipboard at start, pastes into the edit on
// F3 and shows a pop-up menu on F2. Run as "exchange" it reads the clipboard, puts text of its own
// there and keeps serving it. Run as "keys" it shows one edit of each kind (plain, password, digits
// only, a drop-down combo box's) and reports each one's text whenever it changes. Each step is
// reported on standard output, one line each.
#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/ControlCharacter.h"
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

// Line breaks and other control characters spelled out, so that a text reads as one line of output.
std::string Escaped(const std::wstring& text) {
    std::string out;
    for (wchar_t c : text) {
        char code[8];
        std::snprintf(code, sizeof code, "\\x%02X", static_cast<unsigned>(c));
        out += c == L'\r'                        ? std::string("\\r")
               : c == L'\n'                      ? std::string("\\n")
               : platform::IsControlCharacter(c) ? std::string(code)
                                                 : platform::ToUtf8(std::wstring(1, c));
    }
    return out;
}

std::wstring TextOf(HWND window) {
    std::wstring text(GetWindowTextLengthW(window) + 1, L'\0');
    text.resize(GetWindowTextW(window, text.data(), static_cast<int>(text.size())));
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
            Say("edit " + Escaped(TextOf(g_edit)));
        }
        return 0;
    case kMenuUp: Say("menu up"); return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

// A shown top-level window of a class of its own at (40, 40).
HWND MakeFrame(WNDPROC proc, const wchar_t* className, int colour, const wchar_t* title, int width, int height) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = proc;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(colour + 1));
    wc.lpszClassName = className;
    RegisterClassW(&wc);
    return CreateWindowExW(0, className, title, WS_POPUP | WS_VISIBLE, 40, 40, width, height, nullptr, nullptr, nullptr,
                           nullptr);
}

void RunMain() {
    HWND frame = MakeFrame(FrameProc, L"ControlsDemoFrame", COLOR_ACTIVECAPTION, L"Controls Demo", 320, 240);
    g_edit = CreateWindowExW(0, WC_EDITW, L"from A\r\nline 2", WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_WANTRETURN, 10,
                             170, 300, 60, frame, nullptr, nullptr, nullptr);
    SendMessageW(g_edit, EM_SETSEL, 0, -1);
    SendMessageW(g_edit, WM_COPY, 0, 0);
    SetFocus(frame);  // keys go to the frame
    UpdateWindow(frame);
    Say("ready");
}

constexpr const char* kKindNames[] = {"plain", "password", "digits", "combo"};

LRESULT CALLBACK KeysProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    if (msg == WM_COMMAND && id >= 1 && id <= 4 && (HIWORD(wParam) == EN_CHANGE || HIWORD(wParam) == CBN_EDITCHANGE)) {
        Say(std::string(kKindNames[id - 1]) + " " + Escaped(TextOf(reinterpret_cast<HWND>(lParam))));
        return 0;
    }
    if (msg == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// The edits lie one below the other, 30 pixels apart, from y = 10.
void RunKeys() {
    HWND frame = MakeFrame(KeysProc, L"ControlsDemoKeys", COLOR_BTNFACE, L"Edit Keys", 240, 140);
    const DWORD styles[] = {ES_AUTOHSCROLL, ES_PASSWORD | ES_AUTOHSCROLL, ES_NUMBER | ES_AUTOHSCROLL};
    for (int i = 0; i < 3; ++i) {
        CreateWindowExW(0, WC_EDITW, L"", WS_CHILD | WS_VISIBLE | WS_BORDER | styles[i], 10, 10 + 30 * i, 200, 24,
                        frame, reinterpret_cast<HMENU>(static_cast<INT_PTR>(i + 1)), nullptr, nullptr);
    }
    CreateWindowExW(0, WC_COMBOBOXW, L"", WS_CHILD | WS_VISIBLE | CBS_DROPDOWN | CBS_AUTOHSCROLL, 10, 100, 200, 24,
                    frame, reinterpret_cast<HMENU>(static_cast<INT_PTR>(4)), nullptr, nullptr);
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
    } else if (argc > 1 && std::strcmp(argv[1], "keys") == 0) {
        RunKeys();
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
