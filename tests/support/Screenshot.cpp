/*
 * Loads a PNG into a cairo surface once and answers questions about its pixels; a failed load
 * behaves as an image of size 0 x 0.
 */
#include "Screenshot.h"

#include <cstdlib>

namespace kqtest {

namespace {

int Channel(uint32_t rgb, int shift) { return static_cast<int>((rgb >> shift) & 0xFF); }

}  // namespace

Screenshot::Screenshot(const std::filesystem::path& png)
    : m_surface(cairo_image_surface_create_from_png(png.c_str())) {}

// Cairo hands back a surface in an error state, not null, when the PNG cannot be read.
bool Screenshot::Valid() const { return cairo_surface_status(m_surface.get()) == CAIRO_STATUS_SUCCESS; }

int Screenshot::Width() const { return Valid() ? cairo_image_surface_get_width(m_surface.get()) : 0; }

int Screenshot::Height() const { return Valid() ? cairo_image_surface_get_height(m_surface.get()) : 0; }

uint32_t Screenshot::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= Width() || y >= Height()) return 0;
    const unsigned char* row =
        cairo_image_surface_get_data(m_surface.get()) + y * cairo_image_surface_get_stride(m_surface.get());
    // The mask drops the top byte, which is no part of the colour: 0xFF102030 gives 0x102030.
    return reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFF;
}

// Points outside the grab read as 0, so a count of black includes them.
int Screenshot::Count(uint32_t rgb, int left, int top, int right, int bottom) const {
    int count = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) count += Pixel(x, y) == rgb ? 1 : 0;
    }
    return count;
}

bool Near(uint32_t rgb, uint32_t expected, int tolerance) {
    for (int shift : {0, 8, 16}) {
        if (std::abs(Channel(rgb, shift) - Channel(expected, shift)) > tolerance) return false;
    }
    return true;
}

}  // namespace kqtest
