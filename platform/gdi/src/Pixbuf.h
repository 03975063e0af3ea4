#pragma once
// Pixels between gdk-pixbuf (R G B [A], straight alpha) and cairo ARGB32 surfaces (B G R A words).

#include <cairo.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

namespace platform::gdi {

// Pictures larger than this on a side are refused rather than decoded into gigabytes.
constexpr int kMaxPictureSide = 16384;

// 8 bits a sample, RGB or RGBA, within the size limit.
bool PixbufFits(GdkPixbuf* pixbuf);
// Copies into an ARGB32 surface of the pixbuf's size; alpha straight or premultiplied. Opaque
// when the pixbuf has no alpha.
void CopyPixbufPixels(GdkPixbuf* pixbuf, cairo_surface_t* to, bool premultiply);
// A new pixbuf from a premultiplied surface, with or without its alpha.
GdkPixbuf* PixbufFromSurface(cairo_surface_t* surface, bool keepAlpha);

}  // namespace platform::gdi
