#pragma once
// Virtual-key codes for X key symbols, both ways.

#include "platform/Win32WindowTypes.h"

namespace platform::window {

// 0 when the key has no virtual-key code.
UINT VirtualKeyOf(unsigned keyval);
// 0 when there is no key symbol for it.
unsigned KeyvalOf(UINT vk);

}  // namespace platform::window
