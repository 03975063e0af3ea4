/*
 * Copies the RGB bytes into an opaque cairo image, paints it scaled onto a second image and
 * returns that one's pixels without row padding.
 */
#include "CairoScaled.h"

#include <cstddef>

std::vector<uint32_t> CairoScaled(const std::vector<unsigned char>& rgb, int width, int height, int outWidth,
                                  int outHeight, cairo_filter_t filter) {
    cairo_surface_t* frame = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    unsigned char* data = cairo_image_surface_get_data(frame);
    const int stride = cairo_image_surface_get_stride(frame);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const unsigned char* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
            // ARGB32 pixels are native 32-bit words, so shifts give the right order on any
            // machine. Rows are stepped by the stride, in bytes, which may exceed width * 4.
            reinterpret_cast<uint32_t*>(data + y * stride)[x] = 0xFF000000u | (p[0] << 16) | (p[1] << 8) | p[2];
        }
    cairo_surface_mark_dirty(frame);
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, outWidth, outHeight);
    cairo_t* cr = cairo_create(target);
    cairo_scale(cr, double(outWidth) / width, double(outHeight) / height);
    cairo_set_source_surface(cr, frame, 0, 0);
    // Without padding, a filter reaching past the border would blend in transparent pixels and
    // darken the edges.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(cairo_get_source(cr), filter);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    // Drawing must be finished before the pixels are read directly.
    cairo_surface_flush(target);
    std::vector<uint32_t> texels(static_cast<size_t>(outWidth) * outHeight);
    const unsigned char* out = cairo_image_surface_get_data(target);
    const int outStride = cairo_image_surface_get_stride(target);
    for (int y = 0; y < outHeight; ++y)
        for (int x = 0; x < outWidth; ++x)
            texels[static_cast<size_t>(y) * outWidth + x] = reinterpret_cast<const uint32_t*>(out + y * outStride)[x];
    cairo_surface_destroy(target);
    cairo_surface_destroy(frame);
    return texels;
}
