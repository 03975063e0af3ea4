#pragma once
// What every control shares: its state object kept in a window property, its font, and the
// notifications to its parent.

#include "platform/BufferedPaint.h"
#include "platform/Win32Controls.h"
#include "platform/Win32Window.h"

namespace platform::controls {

constexpr const wchar_t* kStateProperty = L"kq.control.state";

// The control's state of type T, made at WM_NCCREATE and freed at WM_NCDESTROY by ControlProc.
template <typename T>
T* StateOf(HWND hwnd) {
    return static_cast<T*>(GetPropW(hwnd, kStateProperty));
}

// A window procedure for a control whose state is T and whose messages T::handle takes; it
// returns false to pass a message on to DefWindowProcW.
template <typename T>
LRESULT CALLBACK ControlProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) SetPropW(hwnd, kStateProperty, new T(hwnd));
    T* state = StateOf<T>(hwnd);
    if (msg == WM_NCDESTROY) {
        RemovePropW(hwnd, kStateProperty);
        delete state;
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    LRESULT result = 0;
    if (state && state->handle(msg, wParam, lParam, &result)) return result;
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

void Notify(HWND control, WORD code);
// The work area of the monitor nearest to a screen point, where pop-ups are kept.
RECT WorkAreaAt(POINT point);
// A mouse button going down, double clicks included.
bool IsButtonPress(UINT message);
// WM_SETFONT and WM_GETFONT on the control's font field; false for other messages.
bool HandleFont(HWND control, HFONT* font, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);
// The control's font (WM_SETFONT), or the default GUI font.
HFONT FontOf(HFONT font);
// The cell height of FontOf(font).
int FontHeight(HFONT font);
// The brush the parent answers to WM_CTLCOLORxxx with, or the system colour given.
HBRUSH ParentBrush(HWND control, UINT message, HDC dc, int fallbackColour);

}  // namespace platform::controls
