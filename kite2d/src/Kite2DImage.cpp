/*
 * Turns encoded picture bytes into cairo image surfaces. The bytes must pass
 * platform::CheckPicture before gdk-pixbuf sees them, and the loader is opened for the format that
 * check found. The decoded pixbuf is then copied into a surface with premultiplied colour.
 * PictureSize stops after the header, so a texture's size can be had without decoding, and
 * Kite2DTexture::Decode later holds the decoded surface to the size the texture already has.
 */
#include "Kite2DTexture.h"

#include "platform/PictureHeader.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

namespace kite2d {

namespace {

// Reads the fourth byte of each pixel when there is alpha, so the caller must already have checked
// for 8-bit samples and four channels.
bool AllOpaque(GdkPixbuf* pixbuf, int w, int h, int channels) {
    if (!gdk_pixbuf_get_has_alpha(pixbuf)) return true;
    const guchar* src = gdk_pixbuf_read_pixels(pixbuf);
    int stride = gdk_pixbuf_get_rowstride(pixbuf);
    for (int y = 0; y < h; ++y) {
        const guchar* s = src + static_cast<size_t>(y) * stride + 3;
        for (int x = 0; x < w; ++x, s += channels)
            if (*s != 255) return false;
    }
    return true;
}

cairo_surface_t* SurfaceFromPixbuf(GdkPixbuf* pixbuf, bool opaqueFormat) {
    int w = gdk_pixbuf_get_width(pixbuf);
    int h = gdk_pixbuf_get_height(pixbuf);
    int channels = gdk_pixbuf_get_n_channels(pixbuf);
    bool alpha = gdk_pixbuf_get_has_alpha(pixbuf);
    if (gdk_pixbuf_get_bits_per_sample(pixbuf) != 8 || channels < 3 || (alpha && channels < 4)) return nullptr;
    // The alpha byte is still written as 255, so readers of the pixels see the same bytes either way.
    bool rgb = opaqueFormat && AllOpaque(pixbuf, w, h, channels);
    cairo_surface_t* surface = cairo_image_surface_create(rgb ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    const guchar* src = gdk_pixbuf_read_pixels(pixbuf);
    int srcStride = gdk_pixbuf_get_rowstride(pixbuf);
    unsigned char* dst = cairo_image_surface_get_data(surface);
    int dstStride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < h; ++y) {
        const guchar* s = src + static_cast<size_t>(y) * srcStride;
        uint32_t* d = reinterpret_cast<uint32_t*>(dst + static_cast<size_t>(y) * dstStride);
        for (int x = 0; x < w; ++x, s += channels) {
            uint32_t a = alpha ? s[3] : 255;
            // Cairo's ARGB32 holds colour multiplied by alpha. Adding 127 rounds to the nearest
            // value: 200 at alpha 128 gives 25727 / 255 = 100, and alpha 255 leaves the colour
            // unchanged.
            uint32_t r = (s[0] * a + 127) / 255, g = (s[1] * a + 127) / 255, b = (s[2] * a + 127) / 255;
            d[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    // Cairo has to be told that the pixels were written behind its back.
    cairo_surface_mark_dirty(surface);
    return surface;
}

}  // namespace

bool PictureSize(const std::vector<unsigned char>& bytes, const char* source, int* width, int* height) {
    platform::PictureHeader header;
    if (bytes.empty() || !platform::CheckPicture(bytes.data(), bytes.size(), source, &header)) return false;
    *width = header.width;
    *height = header.height;
    return true;
}

// The caller owns the returned surface; null means the bytes were empty, refused or not decodable.
cairo_surface_t* DecodePicture(const std::vector<unsigned char>& bytes, bool opaqueFormat, const char* source) {
    platform::PictureHeader header;
    if (bytes.empty() || !platform::CheckPicture(bytes.data(), bytes.size(), source, &header)) return nullptr;
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type(platform::PictureFormatName(header.format), nullptr);
    if (!loader) return nullptr;
    bool ok = gdk_pixbuf_loader_write(loader, bytes.data(), bytes.size(), nullptr);
    // The close call stands before "&& ok" so that it runs even after a failed write: a loader
    // must be closed before its last reference goes.
    ok = gdk_pixbuf_loader_close(loader, nullptr) && ok;
    cairo_surface_t* surface = nullptr;
    GdkPixbuf* pixbuf = ok ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
    if (pixbuf) surface = SurfaceFromPixbuf(pixbuf, opaqueFormat);
    // The pixbuf belongs to the loader, so its pixels are copied out before this.
    g_object_unref(loader);
    return surface;
}

}  // namespace kite2d

void Kite2DTexture::Decode() const {
    m_surface = kite2d::DecodePicture(m_picture, m_opaqueFormat, m_source.c_str());
    if (m_surface && (cairo_image_surface_get_width(m_surface) != m_width ||
                      cairo_image_surface_get_height(m_surface) != m_height)) {
        cairo_surface_destroy(m_surface);
        m_surface = nullptr;
    }
    // A failed decode or a wrong size leaves a transparent surface of the expected size, so there
    // is still something to draw.
    if (!m_surface) m_surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, m_width, m_height);
    // Swapping with an empty vector frees the memory, which clear() would keep.
    std::vector<unsigned char>().swap(m_picture);
}
