#pragma once
// Pixels between gdk-pixbuf (R G B [A], straight alpha) and cairo ARGB32 surfaces (B G R A words).

#include <cairo.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

namespace platform::gdi {

// Decodes bytes whose header passed the size check (platform/PictureHeader.h), with the loader of
// the format the header names; nullptr when refused (one log line naming `source`) or when the
// bytes do not decode, a single picture's to its last row. The caller unrefs the loader.
GdkPixbufLoader* DecodeCheckedPicture(const unsigned char* bytes, size_t size, const char* source);
// 8 bits a sample, RGB or RGBA, within the picture bounds.
bool PixbufFits(GdkPixbuf* pixbuf);
// Copies into an ARGB32 surface of the pixbuf's size; alpha straight or premultiplied. Opaque
// when the pixbuf has no alpha.
void CopyPixbufPixels(GdkPixbuf* pixbuf, cairo_surface_t* to, bool premultiply);
// A new pixbuf from a premultiplied surface, with or without its alpha.
GdkPixbuf* PixbufFromSurface(cairo_surface_t* surface, bool keepAlpha);

}  // namespace platform::gdi
