#pragma once
// Icons: the handles that stand for pictures (LoadImageW makes them of icon resources), and the
// pictures the window layer hands the display back end for a window's frame.

#include <cairo.h>

#include "platform/Win32WindowTypes.h"

namespace platform::window {

// A new icon of the picture, which it takes over.
HICON MakeIcon(cairo_surface_t* picture);
// The picture of a live icon with a reference of the caller's own (cairo_surface_destroy it);
// null for a null or destroyed handle.
cairo_surface_t* IconSurface(HICON icon);

}  // namespace platform::window
