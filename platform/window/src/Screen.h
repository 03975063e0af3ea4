#pragma once
// Monitors as the back end reports them; one 1920 x 1080 monitor when headless.

#include "platform/Win32WindowTypes.h"

namespace platform::window {

// The monitor of the window's centre (the primary one when none).
void WindowMonitor(HWND hwnd, RECT* monitor, RECT* work);

}  // namespace platform::window
