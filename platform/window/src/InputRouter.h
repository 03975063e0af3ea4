#pragma once
// Focus, capture, mouse-leave tracking, the cursor and the routing of input to the window that
// gets it.

#include <map>
#include <string>

#include "platform/Win32WindowTypes.h"

namespace platform::window {

class InputRouter {
public:
    static InputRouter& instance();

    HWND setFocus(HWND hwnd);
    HWND focus();
    HWND setCapture(HWND hwnd);
    bool releaseCapture();
    HWND capture();
    bool trackMouse(const TRACKMOUSEEVENT& track);
    HCURSOR setCursor(HCURSOR cursor);
    HCURSOR cursor();
    SHORT keyState(int vk);
    POINT lastScreenPoint();
    HWND active();
    void setActive(HWND top);
    // Restores the focus that `top` had when it was last deactivated; true when there was one.
    bool restoreFocus(HWND top);
    // The window is going away: drop every reference to it.
    void forget(HWND hwnd);

    void mouse(HWND top, UINT message, int x, int y, WPARAM keys, DWORD time);
    void wheel(HWND top, int x, int y, int delta, WPARAM keys);
    // The pointer left the top-level window (or the window left the screen under it).
    void exit(HWND top);
    void key(HWND top, UINT vk, bool down, UINT scanCode, UINT modifiers);
    void text(HWND top, const std::wstring& text, bool fromInputMethod);
    void activate(HWND top, bool active);

private:
    struct Click {
        HWND hwnd = nullptr;
        UINT message = 0;
        DWORD time = 0;
        POINT point{0, 0};
    };

    HWND childAt(HWND top, POINT pointInTop);
    HWND keyTarget(HWND top);
    void changeHover(HWND hwnd);
    UINT doubleClick(HWND target, UINT message, POINT screen, DWORD time);
    void post(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    // All guarded by the window tree's lock.
    HWND m_focus = nullptr;
    HWND m_capture = nullptr;
    HWND m_hover = nullptr;
    HWND m_active = nullptr;
    HCURSOR m_cursor = nullptr;
    POINT m_lastScreen{0, 0};
    Click m_lastClick;
    bool m_keysDown[256] = {};
    std::map<HWND, HWND> m_savedFocus;
};

}  // namespace platform::window
