// Window regions, handed between GDI regions and the window layer's shapes.

#include "platform/Win32WindowRegion.h"

#include "platform/Win32Window.h"
#include "platform/Win32WindowCairo.h"

namespace {

// Adds the pixels of row `y` of `region` to `out`.
void addRow(cairo_region_t* out, HRGN region, const RECT& box, int y) {
    HRGN row = CreateRectRgn(box.left, y, box.right, y + 1);
    int kind = CombineRgn(row, row, region, RGN_AND);
    RECT run;
    GetRgnBox(row, &run);
    DeleteObject(row);
    if (kind == SIMPLEREGION) {
        cairo_rectangle_int_t r{run.left, y, run.right - run.left, 1};
        cairo_region_union_rectangle(out, &r);
        return;
    }
    if (kind != COMPLEXREGION) return;
    for (int x = box.left; x < box.right; ++x) {
        cairo_rectangle_int_t pixel{x, y, 1, 1};
        if (PtInRegion(region, x, y)) cairo_region_union_rectangle(out, &pixel);
    }
}

// The pixels of a GDI region, row by row: a round-rectangle takes one step per row.
cairo_region_t* shapeOf(HRGN region) {
    RECT box;
    if (GetRgnBox(region, &box) == RGN_ERROR) return nullptr;
    cairo_region_t* shape = cairo_region_create();
    for (int y = box.top; y < box.bottom; ++y) addRow(shape, region, box, y);
    return shape;
}

}  // namespace

int SetWindowRgn(HWND hwnd, HRGN region, BOOL redraw) {
    if (!IsWindow(hwnd)) return 0;
    cairo_region_t* shape = nullptr;
    if (region && !(shape = shapeOf(region))) return 0;
    bool done = platform::window::SetWindowShape(hwnd, shape, redraw != FALSE);
    if (shape) cairo_region_destroy(shape);
    if (!done) return 0;
    // The window keeps its own copy: the handle it now owns has no further use.
    if (region) DeleteObject(region);
    return 1;
}

int GetWindowRgn(HWND hwnd, HRGN region) {
    cairo_region_t* shape = platform::window::WindowShape(hwnd);
    if (!shape) return RGN_ERROR;
    int kind = CombineRgn(region, region, region, RGN_DIFF);
    for (int i = 0, n = cairo_region_num_rectangles(shape); i < n && kind != RGN_ERROR; ++i) {
        cairo_rectangle_int_t r;
        cairo_region_get_rectangle(shape, i, &r);
        HRGN part = CreateRectRgn(r.x, r.y, r.x + r.width, r.y + r.height);
        kind = CombineRgn(region, region, part, RGN_OR);
        DeleteObject(part);
    }
    cairo_region_destroy(shape);
    return kind;
}
