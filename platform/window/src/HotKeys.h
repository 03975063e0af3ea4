#pragma once

#include "platform/Win32WindowTypes.h"

namespace platform::window {

// Drops every hot key of a window that is being destroyed.
void ForgetHotKeys(HWND hwnd);

}  // namespace platform::window
