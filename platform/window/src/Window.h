#pragma once
// The layer's record of one window. A top-level window owns the ARGB32 surface that it and all its
// children draw into; a child is a rectangle inside its parent's client area.

#include <cairo.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Win32WindowTypes.h"

namespace platform::window {

class MessageQueue;

struct WindowClass {
    std::wstring name;
    UINT style = 0;
    WNDPROC proc = nullptr;
    int classExtra = 0;
    int windowExtra = 0;
    HINSTANCE instance = nullptr;
    HICON icon = nullptr;
    HICON smallIcon = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    ATOM atom = 0;
};

struct Window {
    HWND handle = nullptr;
    std::shared_ptr<WindowClass> windowClass;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    HWND parent = nullptr;  // null for top-level windows
    HWND owner = nullptr;
    std::vector<HWND> children;  // top of the z-order first
    RECT rect{};                 // in the parent's client coordinates; on the screen for top-level windows
    // A child window's non-client insets (left, top, right, bottom) as WM_NCCALCSIZE placed its
    // client rectangle; zero for top-level windows, whose frame is the window manager's.
    RECT frame{};
    bool frameDirty = false;  // the non-client area waits for WM_NCPAINT
    std::wstring text;
    HICON bigIcon = nullptr;  // WM_SETICON's handles; the window does not own them
    HICON smallIcon = nullptr;
    LONG_PTR id = 0;
    LONG_PTR userData = 0;
    HINSTANCE instance = nullptr;
    std::vector<unsigned char> extra;
    std::map<std::wstring, HANDLE> props;
    std::shared_ptr<MessageQueue> queue;
    DWORD threadId = 0;

    cairo_region_t* update = nullptr;  // client coordinates; null when valid
    bool eraseNeeded = false;
    bool destroying = false;
    bool trackingLeave = false;
    bool minimized = false;
    bool maximized = false;
    RECT restoreRect{};

    cairo_surface_t* surface = nullptr;  // top-level windows only
    // SetWindowRgn: only this part of the window is drawn and takes the mouse (window
    // coordinates); null for the whole rectangle.
    cairo_region_t* shape = nullptr;

    bool isTopLevel() const { return (style & WS_CHILD) == 0 || parent == nullptr; }
    LONG width() const { return rect.right - rect.left; }
    LONG height() const { return rect.bottom - rect.top; }
    LONG clientWidth() const { return std::max<LONG>(0, width() - frame.left - frame.right); }
    LONG clientHeight() const { return std::max<LONG>(0, height() - frame.top - frame.bottom); }
    bool hasFrame() const { return frame.left || frame.top || frame.right || frame.bottom; }
    // The point, in the parent's client coordinates (the screen's for a top-level window), lies
    // on the window: inside its rectangle and its shape.
    bool holds(POINT p) const {
        if (p.x < rect.left || p.x >= rect.right || p.y < rect.top || p.y >= rect.bottom) return false;
        return !shape || cairo_region_contains_point(shape, p.x - rect.left, p.y - rect.top);
    }

    ~Window() {
        if (update) cairo_region_destroy(update);
        if (surface) cairo_surface_destroy(surface);
        if (shape) cairo_region_destroy(shape);
    }
};

}  // namespace platform::window
