// A small program on the GTK back end for the Xvfb test: a red frame with a blue pad that turns
// green when clicked, and a band along the bottom that turns yellow once "中文" has been typed.
// It reports what it receives on standard output, one line each; F2 asks a question in a message box,
// F3 has another thread ask one.
#include <cstdio>
#include <string>
#include <thread>

#include "platform/Win32Gtk.h"
#include "platform/Win32Window.h"
#include "platform/Win32WindowCairo.h"

namespace {

bool g_padClicked = false;
std::wstring g_typed;
constexpr RECT kBand{0, 200, 320, 240};

void Say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

void Fill(HWND hwnd, double r, double g, double b, const RECT* band = nullptr, double br = 0, double bg = 0,
          double bb = 0) {
    PAINTSTRUCT ps;
    cairo_t* cr = platform::window::WindowDcCairo(BeginPaint(hwnd, &ps));
    cairo_set_source_rgb(cr, r, g, b);
    cairo_paint(cr);
    if (band) {
        cairo_set_source_rgb(cr, br, bg, bb);
        cairo_rectangle(cr, band->left, band->top, band->right - band->left, band->bottom - band->top);
        cairo_fill(cr);
    }
    EndPaint(hwnd, &ps);
}

bool TypedChinese() { return g_typed.find(L"中文") != std::wstring::npos; }

LRESULT CALLBACK PadProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_PAINT: Fill(hwnd, 0, g_padClicked ? 1 : 0, g_padClicked ? 0 : 1); return 0;
    case WM_LBUTTONDOWN:
        g_padClicked = true;
        InvalidateRect(hwnd, nullptr, FALSE);
        Say("click " + std::to_string(GET_X_LPARAM(lParam)) + " " + std::to_string(GET_Y_LPARAM(lParam)));
        return 0;
    default: return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

LRESULT CALLBACK FrameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_PAINT:
        Fill(hwnd, 1, 0, 0, &kBand, TypedChinese() ? 1 : 0.2, TypedChinese() ? 1 : 0.2, TypedChinese() ? 0 : 0.2);
        return 0;
    case WM_KEYDOWN:
        Say("key " + std::to_string(wParam));
        if (wParam == VK_F1 + 1) {
            int answer = MessageBoxW(hwnd, L"问一下", L"Demo Box", MB_YESNO | MB_ICONQUESTION);
            Say("box " + std::to_string(answer));
        }
        if (wParam == VK_F1 + 2) {
            // A message box asked for by another thread runs on the GUI thread.
            std::thread([] {
                int answer = MessageBoxW(nullptr, L"从线程", L"Thread Box", MB_OKCANCEL);
                Say("thread box " + std::to_string(answer));
            }).detach();
        }
        return 0;
    case WM_LBUTTONDBLCLK:
        Say("dblclick " + std::to_string(GET_X_LPARAM(lParam)) + " " + std::to_string(GET_Y_LPARAM(lParam)));
        return 0;
    case WM_MOUSEWHEEL: Say("wheel " + std::to_string(GET_WHEEL_DELTA_WPARAM(wParam))); return 0;
    case WM_HOTKEY: Say("hotkey " + std::to_string(wParam)); return 0;
    case WM_CHAR: {
        g_typed.push_back(static_cast<wchar_t>(wParam));
        char utf8[8] = {};
        std::wcrtomb(utf8, static_cast<wchar_t>(wParam), nullptr);
        Say(std::string("char ") + utf8);
        InvalidateRect(hwnd, &kBand, FALSE);
        return 0;
    }
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

ATOM Register(const wchar_t* name, WNDPROC proc) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = proc;
    wc.lpszClassName = name;
    return RegisterClassExW(&wc);
}

}  // namespace

int main() {
    std::setlocale(LC_ALL, "C.UTF-8");
    if (!platform::window::StartGtk()) return 2;
    Register(L"GuiDemoFrame", FrameProc);
    Register(L"GuiDemoPad", PadProc);
    HWND frame = CreateWindowExW(0, L"GuiDemoFrame", L"Window Layer Demo", WS_POPUP | WS_VISIBLE, 40, 40, 320, 240,
                                 nullptr, nullptr, nullptr, nullptr);
    CreateWindowExW(0, L"GuiDemoPad", L"", WS_CHILD | WS_VISIBLE, 20, 20, 120, 120, frame, nullptr, nullptr, nullptr);
    SetFocus(frame);
    if (!RegisterHotKey(frame, 1, MOD_ALT, 'Q')) Say("no hot key");
    UpdateWindow(frame);
    Say("ready");
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
