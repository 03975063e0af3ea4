#pragma once
// A window surface whose pixels live in memory shared with the X server, so that showing a
// rectangle of it is one request and no copy on our side.

#include <X11/Xlib.h>
#include <cairo.h>

namespace platform::window {

// An ARGB32 image surface in shared memory for windows of `visual`; null where the server has no
// shared memory, `depth` is not the screen's or the visual's pixels are not laid out as the surface's.
cairo_surface_t* CreateShmSurface(Display* display, Visual* visual, int depth, int width, int height);

// Puts the rectangle (x, y, width, height) of `surface` at (x + dx, y + dy) in `drawable`, a window
// of the display's default depth, and waits for the server to have read it, so that the surface may
// change at once; false, with nothing done, when `surface` is not a shared one of that display.
bool PutShmSurface(cairo_surface_t* surface, Display* display, Drawable drawable, const cairo_rectangle_int_t& rect,
                   int dx, int dy);

}  // namespace platform::window
