/*
 * Decodes picture bytes with gdk-pixbuf and converts pixels between pixbufs and cairo surfaces.
 * DecodeCheckedPicture lets the header check decide before a decoder is created, and PixbufFits
 * then tells whether the result has the layout that CopyPixbufPixels relies on. PixbufFromSurface
 * goes the other way. Both copies reverse the colour order and step each side by its own row
 * stride, as rows may be padded.
 */
#include "Pixbuf.h"

#include "platform/PictureHeader.h"

#include <algorithm>
#include <climits>

namespace platform::gdi {

namespace {

// Adding half the alpha rounds to nearest: value 64 at alpha 128 gives (16320 + 64) / 128 = 128.
// Alpha 0 returns early to avoid dividing by zero, and a value above its alpha is capped at 255.
unsigned char unpremultiplied(unsigned value, unsigned alpha) {
    if (alpha == 0) return 0;
    unsigned v = (value * 255 + alpha / 2) / alpha;
    return static_cast<unsigned char>(v > 255 ? 255 : v);
}

// The rows a loader has decoded so far, from the top one to the one below the last.
struct FilledRows {
    // The start values describe no rows at all, so a loader that reports no area fails the test on
    // top.
    int top = INT_MAX;
    int bottom = 0;
};

void noteFilledRows(GdkPixbufLoader*, int, int y, int, int height, FilledRows* filled) {
    filled->top = std::min(filled->top, y);
    filled->bottom = std::max(filled->bottom, y + height);
}

}  // namespace

GdkPixbufLoader* DecodeCheckedPicture(const unsigned char* bytes, size_t size, const char* source) {
    platform::PictureHeader header;
    if (!platform::CheckPicture(bytes, size, source, &header)) return nullptr;
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type(platform::PictureFormatName(header.format), nullptr);
    if (!loader) return nullptr;
    FilledRows filled;
    g_signal_connect(loader, "area-updated", G_CALLBACK(noteFilledRows), &filled);
    bool ok = gdk_pixbuf_loader_write(loader, bytes, size, nullptr);
    // The loader is closed even when the write failed, hence the call stands before the && and
    // cannot be skipped.
    ok = gdk_pixbuf_loader_close(loader, nullptr) && ok;
    // The loader outlives this function but `filled` does not, so the handler must not stay
    // connected.
    g_signal_handlers_disconnect_by_data(loader, &filled);
    // The loaders of single pictures report no error for data cut short: they hand out the picture
    // with its missing rows in a flat grey. A GIF's frames may cover parts of it only.
    GdkPixbuf* pixbuf = ok ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
    // If the last reported area of a 100-row picture ends at row 60, bottom is 60 and the picture
    // is refused.
    if (pixbuf && header.format != platform::PictureFormat::Gif &&
        (filled.top > 0 || filled.bottom < gdk_pixbuf_get_height(pixbuf))) {
        g_log(platform::kPictureLogDomain, G_LOG_LEVEL_MESSAGE,
              "picture refused (%s): its data ends before its last row", source);
        ok = false;
    }
    if (!ok) {
        g_object_unref(loader);
        return nullptr;
    }
    return loader;
}

bool PixbufFits(GdkPixbuf* pixbuf) {
    return gdk_pixbuf_get_width(pixbuf) <= platform::kMaxPictureSide &&
           gdk_pixbuf_get_height(pixbuf) <= platform::kMaxPictureSide && gdk_pixbuf_get_bits_per_sample(pixbuf) == 8 &&
           gdk_pixbuf_get_n_channels(pixbuf) >= 3;
}

// The loop bounds come from the pixbuf alone, so the surface must be at least as large.
void CopyPixbufPixels(GdkPixbuf* pixbuf, cairo_surface_t* to, bool premultiply) {
    int w = gdk_pixbuf_get_width(pixbuf);
    int h = gdk_pixbuf_get_height(pixbuf);
    int channels = gdk_pixbuf_get_n_channels(pixbuf);
    bool alpha = gdk_pixbuf_get_has_alpha(pixbuf);
    const guchar* from = gdk_pixbuf_read_pixels(pixbuf);
    int fromStride = gdk_pixbuf_get_rowstride(pixbuf);
    cairo_surface_flush(to);
    unsigned char* bytes = cairo_image_surface_get_data(to);
    int toStride = cairo_image_surface_get_stride(to);
    for (int y = 0; y < h; ++y) {
        const guchar* s = from + y * fromStride;
        unsigned char* d = bytes + y * toStride;
        for (int x = 0; x < w; ++x, s += channels, d += 4) {
            // A pixel without alpha has no fourth sample, so s[3] is read only when there is one.
            unsigned a = alpha ? s[3] : 255;
            // A scale of 255 leaves a sample unchanged. Premultiplied, 200 at alpha 128 becomes
            // (25600 + 127) / 255 = 100.
            unsigned scale = premultiply ? a : 255;
            d[0] = static_cast<unsigned char>((s[2] * scale + 127) / 255);
            d[1] = static_cast<unsigned char>((s[1] * scale + 127) / 255);
            d[2] = static_cast<unsigned char>((s[0] * scale + 127) / 255);
            d[3] = static_cast<unsigned char>(a);
        }
    }
    // Tells cairo that the pixels were changed without its drawing calls.
    cairo_surface_mark_dirty(to);
}

GdkPixbuf* PixbufFromSurface(cairo_surface_t* surface, bool keepAlpha) {
    int w = cairo_image_surface_get_width(surface);
    int h = cairo_image_surface_get_height(surface);
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, keepAlpha, 8, w, h);
    if (!pixbuf) return nullptr;
    cairo_surface_flush(surface);
    const unsigned char* from = cairo_image_surface_get_data(surface);
    int fromStride = cairo_image_surface_get_stride(surface);
    guchar* to = gdk_pixbuf_get_pixels(pixbuf);
    int toStride = gdk_pixbuf_get_rowstride(pixbuf);
    int channels = keepAlpha ? 4 : 3;
    for (int y = 0; y < h; ++y) {
        const unsigned char* s = from + y * fromStride;
        guchar* d = to + y * toStride;
        for (int x = 0; x < w; ++x, s += 4, d += channels) {
            // Index 2 - c turns B G R into R G B. The alpha is divided out even when it is not
            // kept, so half-transparent colours come out at full strength.
            for (int c = 0; c < 3; ++c) d[c] = unpremultiplied(s[2 - c], s[3]);
            if (keepAlpha) d[3] = s[3];
        }
    }
    return pixbuf;
}

}  // namespace platform::gdi
