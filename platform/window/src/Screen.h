#pragma once
// Monitors as the back end reports them; one 1920 x 1080 monitor when headless.

#include "platform/Win32WindowTypes.h"

namespace platform::window {

// The monitor of the window's centre (the primary one when none).
void WindowMonitor(HWND hwnd, RECT* monitor, RECT* work);

// WM_GETMINMAXINFO: the defaults of the window's monitor, as the window's procedure leaves them.
MINMAXINFO QueryMinMaxInfo(HWND hwnd);
// A size held to the tracking limits of `info`.
SIZE ClampToTracking(const MINMAXINFO& info, int cx, int cy);

}  // namespace platform::window
