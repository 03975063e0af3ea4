#pragma once

#include "platform/Win32WindowTypes.h"

namespace platform::window {

// The caret goes with the window that owns it.
void ForgetCaret(HWND hwnd);

}  // namespace platform::window
