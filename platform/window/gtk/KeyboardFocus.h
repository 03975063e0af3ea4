#pragma once
// The X keyboard focus of top-level windows, for where no window manager hands it out.

#include <gdk/gdk.h>

namespace platform::window {

// Whether a window manager hands out the keyboard. Without one the layer gives it itself, as the
// platform does: to a window it shows or activates, to one clicked, and back to the owner of one
// it hides.
bool KeyboardManaged(GdkWindow* native);

// The keyboard straight to a viewable window; when that window goes, it falls back to the window
// under the pointer, as before any window took it.
void FocusWindow(GdkWindow* native);

// The keyboard to whatever window is under the pointer.
void FocusUnderPointer(GdkDisplay* display);

// Whether the X focus is the window or lies within it (the toolkit may focus a window of its own
// inside the frame).
bool HoldsKeyboard(GdkWindow* native);

// Whether no window holds the keyboard (it went with a window that was unmapped, or none took it).
bool NoWindowHoldsKeyboard(GdkDisplay* display);

}  // namespace platform::window
