#pragma once
// What a display back end plugs into the window layer, and the input entry points it (or a test
// standing in for a display) calls. Without a back end every window lives headless: it has its
// surface, messages, timers and input, but nothing is shown.

#include <cairo.h>

#include <functional>
#include <string>

#include "platform/Win32WindowTypes.h"

namespace platform::window {

struct TopLevelInfo {
    HWND hwnd;
    DWORD style;
    DWORD exStyle;
    RECT rect;  // screen coordinates of the client area
    std::wstring title;
    HWND owner;
};

// Called on the back end's own thread (see CallOnThread); top-level windows only.
class WindowBackend {
public:
    virtual ~WindowBackend() = default;
    virtual void create(const TopLevelInfo& info) = 0;
    virtual void destroy(HWND hwnd) = 0;
    // SW_HIDE, SW_SHOW (shown to be active, or any other showing command), SW_SHOWNA (shown, not
    // activated), SW_MINIMIZE, SW_MAXIMIZE, SW_RESTORE.
    virtual void show(HWND hwnd, int command) = 0;
    virtual void place(HWND hwnd, const RECT& screenRect) = 0;
    virtual void setTitle(HWND hwnd, const std::wstring& title) = 0;
    virtual void setStyle(HWND hwnd, DWORD style, DWORD exStyle) = 0;
    virtual void setTopmost(HWND hwnd, bool topmost) = 0;
    virtual void activate(HWND hwnd) = 0;
    // A top-level window's surface (ARGB32 image) of that size that the back end shows without
    // copying it; null for a plain one. Called on any thread, under the window tree's lock.
    virtual cairo_surface_t* createSurface(int, int) { return nullptr; }
    // The rectangle (client coordinates of `hwnd`) of its surface changed; show it.
    virtual void present(HWND hwnd, const RECT& dirty) = 0;
    virtual void setCursor(HCURSOR cursor) = 0;
    // Hand a caption drag or an edge resize (HTLEFT..HTBOTTOMRIGHT) to the window manager.
    virtual void beginMove(HWND hwnd) = 0;
    virtual void beginResize(HWND hwnd, int hitTest) = 0;
    // Monitors in screen coordinates, the primary one at index 0.
    virtual int monitorCount() = 0;
    virtual bool monitorRects(int index, RECT* monitor, RECT* work) = 0;
    virtual bool cursorPos(POINT* point) = 0;
    virtual bool registerHotKey(HWND hwnd, int id, UINT modifiers, UINT vk) = 0;
    virtual void unregisterHotKey(HWND hwnd, int id) = 0;
    // The caret of the top-level window `hwnd` (client coordinates of it); drawn over the
    // window while `visible`, and where input-method candidates go.
    virtual void setCaret(HWND hwnd, const RECT& rect, bool visible) = 0;
    // The top-level window's icon of the kind (ICON_BIG, ICON_SMALL) changed to the picture, an
    // ARGB32 surface the call borrows (null: none).
    virtual void setIcon(HWND, int, cairo_surface_t*) {}
    // The window's visible and input shape (client coordinates); null for its whole rectangle.
    virtual void setShape(HWND, const cairo_region_t*) {}
    // The desktop's clipboard, shared with other programs. False when the back end keeps none, so
    // that the layer keeps the text itself; a clipboard without text reads as empty.
    virtual bool setClipboardText(const std::wstring&) { return false; }
    virtual bool clipboardText(std::wstring*) { return false; }
    // Shows a modal message box and returns the button pressed (IDOK, IDCANCEL, ...).
    virtual int messageBox(HWND owner, const std::wstring& text, const std::wstring& caption, UINT type) = 0;
    // The thread that runs the back end's calls.
    virtual DWORD threadId() = 0;
};

// Installs the back end for the process (null goes back to headless). Set it before any window is made.
void SetWindowBackend(WindowBackend* backend);
WindowBackend* GetWindowBackend();

// Runs `call` on the thread `threadId` through its message queue and waits for it, handling
// messages sent to the calling thread meanwhile. Runs it directly on that thread itself.
void CallOnThread(DWORD threadId, const std::function<void()>& call);

// Input, in client coordinates of the top-level window `top`. The layer finds the child under the
// point (or the capture), sends WM_NCHITTEST and WM_SETCURSOR, turns a second press into a double
// click for CS_DBLCLKS classes, tracks mouse leave and posts the messages to the owner's queue.
// `message` is WM_MOUSEMOVE or one of the button messages WM_xBUTTONDOWN/UP. `time` in ms.
void InputMouse(HWND top, UINT message, int x, int y, WPARAM keys, DWORD time);
void InputMouseWheel(HWND top, int x, int y, int delta, WPARAM keys);
// The pointer left the top-level window.
void InputMouseExit(HWND top);
// A key, as a virtual-key code, goes to the focus window inside `top`. `modifiers` (MOD_ALT,
// MOD_CONTROL, MOD_SHIFT) are those held as the display saw it, so a release lost to another
// client's grab cannot leave one stuck.
void InputKey(HWND top, UINT vk, bool down, UINT scanCode, UINT modifiers);
// Typed text: WM_CHAR per character, or WM_IME_CHAR for text composed by an input method.
void InputText(HWND top, const std::wstring& text, bool fromInputMethod);
// The top-level window gained or lost the keyboard focus of the desktop.
void InputActivate(HWND top, bool active);
// The window manager moved or resized the top-level window (screen coordinates of the client area).
void InputPlaced(HWND top, const RECT& screenRect);
// The window manager minimised, maximised or restored it (SIZE_MINIMIZED, ...).
void InputStateChanged(HWND top, int sizeKind);
// The user asked the window manager to close it: WM_SYSCOMMAND SC_CLOSE is posted.
void InputCloseRequest(HWND top);
void InputHotKey(HWND hwnd, int id, UINT modifiers, UINT vk);

}  // namespace platform::window
