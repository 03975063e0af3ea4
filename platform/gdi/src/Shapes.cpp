// Fills, lines, shapes and single pixels.

#include <cmath>

#include "DeviceContext.h"
#include "GdiObject.h"

using namespace platform::gdi;

namespace {

// A handle that FindPen does not know falls back to the stock black pen.
Pen* currentPen(Dc* dc) {
    Pen* p = FindPen(dc->state.pen);
    return p ? p : FindPen(GetStockObject(BLACK_PEN));
}

HBRUSH currentBrush(Dc* dc) {
    return static_cast<HBRUSH>(dc->state.brush ? dc->state.brush : GetStockObject(WHITE_BRUSH));
}

// Fills the current path with the DC's brush, then strokes it with the pen inside the shape's
// bounds, as GDI draws closed figures.
void fillAndStroke(Dc* dc, cairo_t* cr) {
    COLORREF color;
    // When the brush yields no colour the interior is left untouched and only the outline is
    // drawn.
    if (BrushColor(currentBrush(dc), &color)) {
        SetSourceColor(cr, color);
        // Keeps the path, which the stroke below still needs.
        cairo_fill_preserve(cr);
    }
    Pen* pen = currentPen(dc);
    if (pen->style != PS_NULL) {
        SetSourceColor(cr, pen->color);
        cairo_set_line_width(cr, pen->width);
        cairo_stroke(cr);
    }
    // With a PS_NULL pen nothing has consumed the path, and it would otherwise join the next
    // shape.
    cairo_new_path(cr);
}

// Only builds the path; filling and stroking are left to the caller. A zero radius gives a plain
// rectangle, which is how Rectangle draws through RoundRect. The corners run clockwise from the
// top right, and cairo links each arc to the previous one with a straight edge.
void roundedPath(cairo_t* cr, double l, double t, double r, double b, double rx, double ry) {
    if (rx <= 0 || ry <= 0) {
        cairo_rectangle(cr, l, t, r - l, b - t);
        return;
    }
    cairo_new_sub_path(cr);
    const double corners[4][3] = {
        {r - rx, t + ry, -G_PI / 2}, {r - rx, b - ry, 0}, {l + rx, b - ry, G_PI / 2}, {l + rx, t + ry, G_PI}};
    for (const auto& c : corners) {
        cairo_save(cr);
        cairo_translate(cr, c[0], c[1]);
        // A quarter of the unit circle is stretched to rx by ry. The restore below undoes the
        // scale before any stroke, so the pen keeps an even width.
        cairo_scale(cr, rx, ry);
        cairo_arc(cr, 0, 0, 1, c[2], c[2] + G_PI / 2);
        cairo_restore(cr);
    }
    cairo_close_path(cr);
}

}  // namespace

int FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
    Drawing d(hdc);
    COLORREF color;
    if (!d || !rect || !BrushColor(brush, &color)) return 0;
    SetSourceColor(d.cr(), color);
    cairo_rectangle(d.cr(), rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
    cairo_fill(d.cr());
    return 1;
}

int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush) {
    Drawing d(hdc);
    COLORREF color;
    if (!d || !rect || !BrushColor(brush, &color)) return 0;
    SetSourceColor(d.cr(), color);
    // With the even-odd rule the inner rectangle is a hole, which leaves a frame one pixel wide: a
    // 10 by 10 rectangle gets an 8 by 8 hole, so 36 pixels are painted.
    cairo_set_fill_rule(d.cr(), CAIRO_FILL_RULE_EVEN_ODD);
    cairo_rectangle(d.cr(), rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
    cairo_rectangle(d.cr(), rect->left + 1, rect->top + 1, rect->right - rect->left - 2, rect->bottom - rect->top - 2);
    cairo_fill(d.cr());
    return 1;
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
    return RoundRect(hdc, left, top, right, bottom, 0, 0);
}

BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height) {
    Drawing d(hdc);
    if (!d) return FALSE;
    // The outline runs along the inside of the bounds: right and bottom are excluded.
    double inset = currentPen(d.dc())->style == PS_NULL ? 0 : currentPen(d.dc())->width / 2.0;
    // For a pen of width 1 and bounds 0 to 10 the path runs from 0.5 to 9.5, and the stroke covers
    // exactly columns 0 and 9. The width and height parameters are the corner ellipse's full axes,
    // so they are halved into radii.
    roundedPath(d.cr(), left + inset, top + inset, right - inset, bottom - inset, width / 2.0, height / 2.0);
    fillAndStroke(d.dc(), d.cr());
    return TRUE;
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
    Drawing d(hdc);
    // Empty or reversed bounds are refused up front, as they would give a zero or negative scale
    // below.
    if (!d || right <= left || bottom <= top) return FALSE;
    cairo_save(d.cr());
    cairo_translate(d.cr(), (left + right) / 2.0, (top + bottom) / 2.0);
    cairo_scale(d.cr(), (right - left) / 2.0, (bottom - top) / 2.0);
    cairo_arc(d.cr(), 0, 0, 1, 0, 2 * G_PI);
    // Cairo keeps the path when the matrix is restored, so the ellipse stays in place while the
    // pen is no longer stretched with it.
    cairo_restore(d.cr());
    fillAndStroke(d.dc(), d.cr());
    return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y) {
    Drawing d(hdc);
    if (!d) return FALSE;
    Pen* pen = currentPen(d.dc());
    POINT from = d.dc()->state.position;
    // The position moves even when the pen draws nothing, so that the next LineTo starts from the
    // right point.
    d.dc()->state.position = POINT{x, y};
    if (pen->style == PS_NULL) return TRUE;
    int w = pen->width;
    if (pen->style == PS_DASH || pen->style == PS_DOT) {
        // A dash array with one entry uses it for both line and gap: 6 on and 6 off, or 1 and 1.
        // The other styles that reach this point are drawn solid.
        double dash = pen->style == PS_DASH ? 6 : 1;
        cairo_set_dash(d.cr(), &dash, 1, 0);
    }
    if (from.x == x || from.y == y) {
        // Straight lines cover whole pixels from the start up to, not including, the end point.
        double shift = w / 2.0 - w / 2;  // centred on the pixel for odd widths
        // The shift is 0.5 for width 1 and 0 for width 2. Width 3 at x = 10 is centred on 10.5 and
        // covers pixels 9 to 11, so the edges fall on whole pixels.
        if (from.x == x) {
            cairo_move_to(d.cr(), x + shift, from.y);
            cairo_line_to(d.cr(), x + shift, y);
        } else {
            cairo_move_to(d.cr(), from.x, y + shift);
            cairo_line_to(d.cr(), x, y + shift);
        }
    } else {
        // A slanted line runs between pixel centres and is drawn without antialiasing, so its
        // pixels take the pen colour unblended.
        cairo_set_antialias(d.cr(), CAIRO_ANTIALIAS_NONE);
        cairo_move_to(d.cr(), from.x + 0.5, from.y + 0.5);
        cairo_line_to(d.cr(), x + 0.5, y + 0.5);
    }
    cairo_set_line_width(d.cr(), w);
    cairo_set_line_cap(d.cr(), CAIRO_LINE_CAP_BUTT);
    SetSourceColor(d.cr(), pen->color);
    cairo_stroke(d.cr());
    return TRUE;
}

COLORREF GetPixel(HDC hdc, int x, int y) {
    Drawing d(hdc);
    if (!d) return CLR_INVALID;
    double dx = x, dy = y;
    // The surface is indexed in device pixels, so the DC's matrix is applied first. The clip test
    // below takes user coordinates instead and probes the pixel's centre.
    cairo_user_to_device(d.cr(), &dx, &dy);
    cairo_surface_t* s = cairo_get_target(d.cr());
    if (cairo_surface_get_type(s) != CAIRO_SURFACE_TYPE_IMAGE) return CLR_INVALID;
    int px = static_cast<int>(dx), py = static_cast<int>(dy);
    if (!cairo_in_clip(d.cr(), x + 0.5, y + 0.5) || px < 0 || py < 0 || px >= cairo_image_surface_get_width(s) ||
        py >= cairo_image_surface_get_height(s)) {
        return CLR_INVALID;
    }
    cairo_surface_flush(s);
    auto* row = cairo_image_surface_get_data(s) + py * cairo_image_surface_get_stride(s);
    uint32_t v = reinterpret_cast<const uint32_t*>(row)[px];
    // The surface word has red in bits 16 to 23 while a COLORREF has it in the lowest byte, so the
    // channels are repacked and the alpha is dropped.
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
    Drawing d(hdc);
    if (!d) return CLR_INVALID;
    // Replaces the pixel instead of blending over it.
    cairo_set_operator(d.cr(), CAIRO_OPERATOR_SOURCE);
    SetSourceColor(d.cr(), color);
    cairo_rectangle(d.cr(), x, y, 1, 1);
    cairo_fill(d.cr());
    // Returns the requested colour without its top byte; the pixel is not read back.
    return color & 0xFFFFFF;
}
