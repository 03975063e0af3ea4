#pragma once
// Invalid regions and window DCs. Children draw into their top-level window's surface after
// their parent, so invalidating a window also invalidates the children it covers.

#include <cairo.h>

#include "Window.h"

namespace platform::window {

class Painter {
public:
    // Window tree lock held by the caller. A null rectangle means the whole client area.
    static void invalidateRect(Window* window, const RECT* rect, bool erase);
    static void invalidateRegion(Window* window, const cairo_region_t* region, bool erase);
    static void validate(Window* window, const RECT* rect);
    // The window's non-client area is painted (WM_NCPAINT) before its next client paint.
    static void markFrame(Window* window);
    // A top-level window's client size changed: give it a surface of the new size.
    static void resizeSurface(Window* top);
    // A top-level window's surface: the back end's where it makes one, else a plain image.
    static cairo_surface_t* newSurface(int width, int height);
    // A child window's client rectangle, asked of it with WM_NCCALCSIZE (lock not held).
    static void recalcFrame(HWND hwnd);

    static HDC beginPaint(HWND hwnd, PAINTSTRUCT* paint);
    static void endPaint(HWND hwnd, const PAINTSTRUCT* paint);
    // `clip` (client coordinates, may be null) bounds what is drawn and what ReleaseDC presents.
    static HDC getDc(HWND hwnd, bool wholeWindow, const cairo_region_t* clip = nullptr);
    static bool releaseDc(HDC hdc);
    static bool fillBackground(HWND hwnd, HDC hdc);
};

}  // namespace platform::window
