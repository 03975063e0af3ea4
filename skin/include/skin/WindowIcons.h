#pragma once
// The program's icon (resource 128) at the system's big and small icon sizes on one window; the
// two handles belong to the holder and go with Release or with it.

#include "platform/Win32Window.h"

class WindowIcons {
public:
    static constexpr UINT kIconId = 128;

    WindowIcons() = default;
    WindowIcons(const WindowIcons&) = delete;
    WindowIcons& operator=(const WindowIcons&) = delete;
    ~WindowIcons() { Release(); }

    // Loads both sizes and sets them as the window's big and small icons.
    void Set(HWND hwnd);
    void Release();

private:
    HICON m_big = nullptr;
    HICON m_small = nullptr;
};
