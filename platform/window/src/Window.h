#pragma once
// The layer's record of one window. A top-level window owns the ARGB32 surface that it and all its
// children draw into; a child is a rectangle inside its parent's client area.

#include <cairo.h>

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
    std::wstring text;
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

    bool isTopLevel() const { return (style & WS_CHILD) == 0 || parent == nullptr; }
    LONG width() const { return rect.right - rect.left; }
    LONG height() const { return rect.bottom - rect.top; }

    ~Window()
    {
        if (update) cairo_region_destroy(update);
        if (surface) cairo_surface_destroy(surface);
    }
};

}  // namespace platform::window
