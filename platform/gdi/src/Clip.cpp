// Regions and the clip of a DC.

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "DeviceContext.h"
#include "GdiObject.h"

using namespace platform::gdi;

namespace {

// Reversed edges give an empty box, not a swapped one: left = 10 and right = 4 yield width 0.
// Callers that accept corners in any order sort them first.
cairo_rectangle_int_t box(int left, int top, int right, int bottom) {
    return cairo_rectangle_int_t{left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

int regionKind(const cairo_region_t* region) {
    // Cairo keeps a region as rectangles that don't overlap, so the count alone tells the kind; an
    // L shape needs two and is COMPLEXREGION.
    int n = cairo_region_num_rectangles(region);
    return n == 0 ? NULLREGION : n == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// The clip a DC has when none was set: everything its target holds.
cairo_region_t* wholeTarget(Dc* dc) {
    double x1, y1, x2, y2;
    cairo_clip_extents(dc->cr, &x1, &y1, &x2, &y2);
    cairo_rectangle_int_t r =
        box(static_cast<int>(x1), static_cast<int>(y1), static_cast<int>(x2), static_cast<int>(y2));
    return cairo_region_create_rectangle(&r);
}

// Takes ownership of the region. The DC gets a new shared pointer and the old region isn't
// touched, so states stored by SaveDC keep the clip they had.
int setClip(Dc* dc, cairo_region_t* region) {
    int kind = regionKind(region);
    dc->state.clip = MakeRegion(region);
    return kind;
}

}  // namespace

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
    auto* r = new Region();
    cairo_rectangle_int_t b =
        box(std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom));
    r->region = cairo_region_create_rectangle(&b);
    return static_cast<HRGN>(Register(r));
}

HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int width, int height) {
    int x1 = std::min(left, right), x2 = std::max(left, right);
    int y1 = std::min(top, bottom), y2 = std::max(top, bottom);
    // Corner ellipses no bigger than the rectangle, row by row: each row is cut by the ellipse
    // where it crosses the row's middle.
    double rx = std::clamp(std::abs(width), 0, x2 - x1) / 2.0;
    // The clamp limits each ellipse to the rectangle's size, so the top and bottom corners can at
    // most meet in the middle.
    double ry = std::clamp(std::abs(height), 0, y2 - y1) / 2.0;
    auto* r = new Region();
    r->region = cairo_region_create();
    for (int y = y1; y < y2; ++y) {
        double mid = y + 0.5;
        // dy is how far the row's middle lies inside a corner band, measured from the ellipse's
        // centre line; rows between the bands get 0 and keep their full width.
        double dy = mid < y1 + ry ? y1 + ry - mid : mid > y2 - ry ? mid - (y2 - ry) : 0.0;
        // The inset follows from the ellipse equation. For a 10 x 10 rectangle with 8 x 8
        // ellipses, rx = ry = 4: the first row has dy = 3.5 and a cut of about 2.06, the second
        // about 0.88, the third about 0.29, giving insets of 2, 1 and 0.
        double cut = ry > 0 && dy > 0 ? rx * (1.0 - std::sqrt(std::max(0.0, 1.0 - (dy / ry) * (dy / ry)))) : 0.0;
        int inset = static_cast<int>(std::lround(cut));
        cairo_rectangle_int_t row = box(x1 + inset, y, x2 - inset, y + 1);
        if (row.width > 0) cairo_region_union_rectangle(r->region, &row);
    }
    return static_cast<HRGN>(Register(r));
}

HRGN CreateRectRgnIndirect(const RECT* rect) {
    return rect ? CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom) : nullptr;
}

int CombineRgn(HRGN dst, HRGN a, HRGN b, int mode) {
    Region* d = FindRegion(dst);
    Region* ra = FindRegion(a);
    Region* rb = FindRegion(b);
    // The second operand may be missing only for RGN_COPY, the one mode that doesn't read it.
    if (!d || !ra || (mode != RGN_COPY && !rb)) return RGN_ERROR;
    // The result is built in a separate copy and replaces dst's region only at the end. So dst may
    // be the same handle as a or b, and an unknown mode leaves it unchanged.
    cairo_region_t* result = cairo_region_copy(ra->region);
    switch (mode) {
    case RGN_AND: cairo_region_intersect(result, rb->region); break;
    case RGN_OR: cairo_region_union(result, rb->region); break;
    case RGN_XOR: cairo_region_xor(result, rb->region); break;
    case RGN_DIFF: cairo_region_subtract(result, rb->region); break;
    case RGN_COPY: break;
    default: cairo_region_destroy(result); return RGN_ERROR;
    }
    cairo_region_destroy(d->region);
    d->region = result;
    return regionKind(result);
}

BOOL PtInRegion(HRGN region, int x, int y) {
    Region* r = FindRegion(region);
    // Right and bottom edges lie outside: a region from 0, 0 to 10, 10 contains (9, 9) but not
    // (10, 10).
    return r && cairo_region_contains_point(r->region, x, y) ? TRUE : FALSE;
}

int GetRgnBox(HRGN region, LPRECT out) {
    Region* r = FindRegion(region);
    if (!r || !out) return RGN_ERROR;
    cairo_rectangle_int_t e;
    cairo_region_get_extents(r->region, &e);
    *out = RECT{e.x, e.y, e.x + e.width, e.y + e.height};
    return regionKind(r->region);
}

int SelectClipRgn(HDC hdc, HRGN region) {
    Dc* dc = FindDc(hdc);
    if (!dc) return RGN_ERROR;
    // A null region removes the clip, whereas a handle that isn't a region is an error and leaves
    // the current clip in place.
    if (!region) {
        dc->state.clip.reset();
        return SIMPLEREGION;
    }
    Region* r = FindRegion(region);
    if (!r) return RGN_ERROR;
    return setClip(dc, cairo_region_copy(r->region));  // the DC keeps its own copy, as Windows does
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
    Dc* dc = FindDc(hdc);
    if (!dc) return RGN_ERROR;
    // The current region may be shared with saved states, so the change is made on a copy; with no
    // clip set, the whole target is the starting point.
    cairo_region_t* region = dc->state.clip ? cairo_region_copy(dc->state.clip.get()) : wholeTarget(dc);
    cairo_rectangle_int_t b = box(left, top, right, bottom);
    cairo_region_intersect_rectangle(region, &b);
    return setClip(dc, region);
}

int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
    Dc* dc = FindDc(hdc);
    if (!dc) return RGN_ERROR;
    cairo_region_t* region = dc->state.clip ? cairo_region_copy(dc->state.clip.get()) : wholeTarget(dc);
    cairo_rectangle_int_t b = box(left, top, right, bottom);
    // Cutting a hole can split the clip: taking 2 to 8 both ways out of a 10 x 10 area leaves four
    // rectangles, reported as COMPLEXREGION.
    cairo_region_subtract_rectangle(region, &b);
    return setClip(dc, region);
}

int GetClipBox(HDC hdc, LPRECT out) {
    // Drawing applies the DC's clip to the context for the length of this call, so the extents
    // include it as well as the context's own clip. Only the bounding box is examined, so the
    // answer is either SIMPLEREGION or NULLREGION.
    Drawing drawing(hdc);
    if (!drawing || !out) return RGN_ERROR;
    double x1, y1, x2, y2;
    cairo_clip_extents(drawing.cr(), &x1, &y1, &x2, &y2);
    *out = RECT{static_cast<LONG>(x1), static_cast<LONG>(y1), static_cast<LONG>(x2), static_cast<LONG>(y2)};
    return out->right > out->left && out->bottom > out->top ? SIMPLEREGION : NULLREGION;
}
