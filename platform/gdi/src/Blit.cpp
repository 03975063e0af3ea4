// BitBlt, StretchBlt, AlphaBlend and friends: cairo paints of one DC's target onto another's.

#include "DeviceContext.h"
#include "GdiObject.h"
#include "platform/GdiDrawListener.h"

using namespace platform::gdi;

namespace {

// The source DC's pixels as a surface positioned for drawing the source rectangle at (x, y) with
// the given scale. A source that is the destination's own target is copied first, since cairo
// cannot read and write one image at once.
struct Source {
    // One reference is held here for as long as the struct lives. The origin is where the source
    // rectangle starts on this surface, in device pixels: the mapped (srcX, srcY) when the target
    // is shared, and 0, 0 for a copy, which begins at that corner already.
    cairo_surface_t* surface = nullptr;
    double originX = 0;
    double originY = 0;

    Source(Dc* src, Dc* dst, int srcX, int srcY, int srcWidth, int srcHeight) {
        // Surface pixels are addressed in device units, so the source corner goes through the
        // source context's own transform before it is used as an offset.
        double dx = srcX, dy = srcY;
        cairo_user_to_device(src->cr, &dx, &dy);
        cairo_surface_t* target = cairo_get_target(src->cr);
        cairo_surface_mark_dirty(target);  // the program may have written DIB bits directly
        if (target == cairo_get_target(dst->cr)) {
            surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, srcWidth, srcHeight);
            cairo_t* cr = cairo_create(surface);
            cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
            // Placing the target at the negative offset brings the source corner to pixel 0, 0 of
            // the copy. With SOURCE as the operator, the alpha bytes are copied along with the
            // colours.
            cairo_set_source_surface(cr, target, -dx, -dy);
            cairo_paint(cr);
            cairo_destroy(cr);
        } else {
            surface = cairo_surface_reference(target);
            originX = dx;
            originY = dy;
        }
    }
    // Both branches of the constructor leave exactly one reference to give up, either on the fresh
    // copy or on the shared target, so one destroy serves both.
    ~Source() { cairo_surface_destroy(surface); }
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;
};

// Tells the listener of a picture loaded from a file drawn from the source DC.
void notePicture(HDC dst, const Dc* src, int x, int y, int width, int height, int srcX, int srcY, int srcWidth,
                 int srcHeight) {
    DrawListener* listener = CurrentDrawListener();
    // Only a memory DC has a selected bitmap to look up, so window sources go unreported, as do
    // bitmaps whose name is empty.
    const Bitmap* picture = listener && src->memory ? FindBitmap(src->bitmap) : nullptr;
    if (!picture || picture->name.empty()) return;
    listener->OnPicture(
        dst, DrawnPicture{picture->name, cairo_image_surface_get_width(picture->surface),
                          cairo_image_surface_get_height(picture->surface),
                          RECT{srcX, srcY, srcX + srcWidth, srcY + srcHeight}, RECT{x, y, x + width, y + height}});
}

// The destination DC's mode decides, not the source's. Everything except HALFTONE, including the
// BLACKONWHITE a new DC starts with, picks the nearest pixel.
cairo_filter_t filterFor(const Dc* dc) {
    return dc->state.stretchMode == HALFTONE ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_NEAREST;
}

// Paints the source rectangle into the destination rectangle with the given operator and alpha.
BOOL transfer(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth, int srcHeight,
              cairo_operator_t op, double alpha, bool ignoreSourceAlpha) {
    Drawing d(dst);
    Dc* s = platform::gdi::FindDc(src);
    // The destination size may be negative, which mirrors the picture, but the source size must be
    // positive because it is the divisor of the scale below.
    if (!d || !s || width == 0 || height == 0 || srcWidth <= 0 || srcHeight <= 0) return FALSE;
    Source source(s, d.dc(), srcX, srcY, srcWidth, srcHeight);
    cairo_t* cr = d.cr();
    // The paint calls below fill the whole clip, so this rectangle is what limits them to the
    // destination. It is set before the transform, in destination coordinates, and turned
    // positive: x = 100 with width = -40 clips 60 to 100.
    cairo_rectangle(cr, width < 0 ? x + width : x, height < 0 ? y + height : y, width < 0 ? -width : width,
                    height < 0 ? -height : height);
    cairo_clip(cr);
    cairo_translate(cr, x, y);
    // From here one unit is one source pixel. With srcX = 10, srcWidth = 20 and width = 40, source
    // column 15 lands at (15 - 10) * 2 = 10 units right of x. A negative width makes the factor
    // negative, so columns run leftwards from x.
    cairo_scale(cr, static_cast<double>(width) / srcWidth, static_cast<double>(height) / srcHeight);
    cairo_set_source_surface(cr, source.surface, -source.originX, -source.originY);
    cairo_pattern_set_filter(cairo_get_source(cr), filterFor(d.dc()));
    // Samples that fall just outside the surface repeat its edge pixels; without this, a smoothed
    // stretch would fade towards transparent at the borders.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_set_operator(cr, op);
    if (ignoreSourceAlpha) {
        // Colour bytes as they are, alpha taken as opaque: draw onto an opaque layer first.
        cairo_push_group_with_content(cr, CAIRO_CONTENT_COLOR);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(cr, source.surface, -source.originX, -source.originY);
        cairo_pattern_set_filter(cairo_get_source(cr), filterFor(d.dc()));
        cairo_paint(cr);
        // The finished layer becomes the source, and the state from before the push returns with
        // it, so the operator and constant alpha below act on opaque pixels.
        cairo_pop_group_to_source(cr);
        cairo_set_operator(cr, op);
    }
    if (alpha >= 1.0) {
        cairo_paint(cr);
    } else {
        cairo_paint_with_alpha(cr, alpha);
    }
    notePicture(dst, s, x, y, width, height, srcX, srcY, srcWidth, srcHeight);
    return TRUE;
}

// Returns false only when the DC is unknown. The SOURCE operator replaces what is there, alpha
// included, instead of blending over it.
bool fillRop(HDC hdc, int x, int y, int width, int height, DWORD rop) {
    Drawing d(hdc);
    if (!d) return false;
    COLORREF color;
    if (rop == BLACKNESS) {
        color = RGB(0, 0, 0);
    } else if (rop == WHITENESS) {
        color = RGB(255, 255, 255);
    } else if (!BrushColor(static_cast<HBRUSH>(d.dc()->state.brush ? d.dc()->state.brush : GetStockObject(WHITE_BRUSH)),
                           &color)) {
        return true;  // a null brush paints nothing
    }
    SetSourceColor(d.cr(), color);
    cairo_set_operator(d.cr(), CAIRO_OPERATOR_SOURCE);
    cairo_rectangle(d.cr(), x, y, width, height);
    cairo_fill(d.cr());
    return true;
}

}  // namespace

BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop) {
    // These three codes need no source DC. StretchBlt sends every code it doesn't handle here, so
    // unsupported ones end as FALSE without drawing.
    if (rop != PATCOPY && rop != BLACKNESS && rop != WHITENESS) return FALSE;
    return fillRop(hdc, x, y, width, height, rop) ? TRUE : FALSE;
}

BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth, int srcHeight,
                DWORD rop) {
    switch (rop) {
    case SRCCOPY:
        return transfer(dst, x, y, width, height, src, srcX, srcY, srcWidth, srcHeight, CAIRO_OPERATOR_SOURCE, 1.0,
                        false);
    // On opaque pixels LIGHTEN keeps the larger value of each channel. For black and white masks
    // that equals OR: 0 leaves the destination as it is, 255 gives 255.
    case SRCPAINT:
        return transfer(dst, x, y, width, height, src, srcX, srcY, srcWidth, srcHeight, CAIRO_OPERATOR_LIGHTEN, 1.0,
                        true);
    // DARKEN keeps the smaller value of each channel, which for masks equals AND: 255 leaves the
    // destination as it is, 0 gives black.
    case SRCAND:
        return transfer(dst, x, y, width, height, src, srcX, srcY, srcWidth, srcHeight, CAIRO_OPERATOR_DARKEN, 1.0,
                        true);
    default: return PatBlt(dst, x, y, width, height, rop);
    }
}

BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop) {
    // The source size equals the destination size, so the scale is 1. It also means that a zero or
    // negative size is refused for the copying codes, since transfer wants a positive source size.
    return StretchBlt(dst, x, y, width, height, src, srcX, srcY, width, height, rop);
}

BOOL AlphaBlend(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth, int srcHeight,
                BLENDFUNCTION blend) {
    if (blend.BlendOp != AC_SRC_OVER || width < 0 || height < 0) return FALSE;
    // The constant alpha becomes a factor, 255 giving 1.0 and 128 about 0.5. Without AC_SRC_ALPHA
    // the pixels' own alpha bytes are ignored and only this factor applies.
    return transfer(dst, x, y, width, height, src, srcX, srcY, srcWidth, srcHeight, CAIRO_OPERATOR_OVER,
                    blend.SourceConstantAlpha / 255.0, blend.AlphaFormat != AC_SRC_ALPHA);
}

BOOL TransparentBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                    int srcHeight, UINT transparent) {
    Dc* s = platform::gdi::FindDc(src);
    if (!s || srcWidth <= 0 || srcHeight <= 0) return FALSE;
    // Copy the source rectangle with the key colour made clear, then blend that copy.
    cairo_surface_t* keyed = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, srcWidth, srcHeight);
    cairo_t* cr = cairo_create(keyed);
    double dx = srcX, dy = srcY;
    cairo_user_to_device(s->cr, &dx, &dy);
    cairo_surface_mark_dirty(cairo_get_target(s->cr));
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, cairo_get_target(s->cr), -dx, -dy);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(keyed);
    // A COLORREF holds red in its lowest byte, while these pixels hold blue there, so the channels
    // are reordered: RGB(255, 0, 128) becomes 0xFFFF0080.
    uint32_t key =
        0xFF000000u | (GetRValue(transparent) << 16) | (GetGValue(transparent) << 8) | GetBValue(transparent);
    unsigned char* data = cairo_image_surface_get_data(keyed);
    int stride = cairo_image_surface_get_stride(keyed);
    for (int row = 0; row < srcHeight; ++row) {
        auto* px = reinterpret_cast<uint32_t*>(data + row * stride);
        for (int col = 0; col < srcWidth; ++col) {
            // Alpha is forced to opaque on both sides of the comparison, so only colour decides a
            // match. Matching runs before any stretching, while the pixels still have their exact
            // colours. A match becomes 0, fully transparent, and all others become opaque.
            px[col] = (px[col] | 0xFF000000u) == key ? 0 : (px[col] | 0xFF000000u);
        }
    }
    // The pixels were changed behind cairo's back, so it has to be told before the surface is used
    // again.
    cairo_surface_mark_dirty(keyed);
    HBITMAP bitmap = BitmapFromSurface(keyed);
    cairo_surface_destroy(keyed);
    HDC temp = CreateCompatibleDC(nullptr);
    SelectObject(temp, bitmap);
    BOOL ok = transfer(dst, x, y, width, height, temp, 0, 0, srcWidth, srcHeight, CAIRO_OPERATOR_OVER, 1.0, false);
    // The DC goes first because deleting it clears the bitmap's selectedInto mark; the bitmap is
    // then free to be deleted.
    DeleteDC(temp);
    DeleteObject(bitmap);
    return ok;
}
