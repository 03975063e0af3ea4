#pragma once
// Where the window layer meets cairo: a window DC (from BeginPaint or GetDC) wraps a cairo
// context on the top-level window's ARGB32 surface, already translated to the window's client
// origin and clipped to the part being drawn.

#include <cairo.h>

#include "platform/Win32WindowTypes.h"

HDC GetDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC hdc);
// The whole window, non-client area included, origin at its top-left corner; pair with ReleaseDC.
HDC GetWindowDC(HWND hwnd);

namespace platform::window {

// GetDC clipped to `rect` (client coordinates): ReleaseDC hands the display only that part, where
// a plain GetDC hands it the whole window. For a window that repaints part of itself often.
HDC GetDCInside(HWND hwnd, const RECT& rect);
// Null for anything that is not a live window DC.
cairo_t* WindowDcCairo(HDC hdc);
HWND WindowDcWindow(HDC hdc);
// The surface a top-level window (or a child's top-level window) is drawn into, with a reference
// the caller releases with cairo_surface_destroy. Null for an unknown window.
cairo_surface_t* WindowSurface(HWND hwnd);

// The window's shape (what SetWindowRgn gives it), in window coordinates: only that part is drawn
// and takes the mouse; a top-level window's shape is also its shape on the display. Null gives the
// whole rectangle back. The window keeps its own copy. `redraw` repaints what changed.
bool SetWindowShape(HWND hwnd, const cairo_region_t* shape, bool redraw);
// A copy of the shape the caller destroys, or null when the window has none.
cairo_region_t* WindowShape(HWND hwnd);

// Fills `rect` with a class background brush that is not a system colour (COLOR_x + 1). Set by
// the drawing layer that owns brushes; returns FALSE when it does not know the brush.
typedef BOOL (*BrushFiller)(cairo_t* cr, HBRUSH brush, const RECT* rect);
void SetBrushFiller(BrushFiller filler);

}  // namespace platform::window
