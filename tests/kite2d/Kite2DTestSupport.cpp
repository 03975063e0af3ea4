/*
 * Makes test pictures and packs and reads back what a device drew. Strips are painted with cairo
 * and encoded to PNG in memory; pixels are read straight from the device's back buffer, and the
 * box helpers scan it pixel by pixel through PixelAt. A start-up initialiser also fixes the font
 * configuration for the whole test program.
 */
#include "Kite2DTestSupport.h"

#include "DeflatedPack.h"

#include <cairo.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace k2dtest {

namespace {

// Text in the tests is drawn with the project's font set-up, never the machine's.
[[maybe_unused]] const bool g_fontsPinned = [] {
    setenv("FONTCONFIG_FILE", KITE2D_TEST_FONTCONFIG, 1);
    return true;
}();

cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<Bytes*>(closure)->insert(static_cast<Bytes*>(closure)->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

void SetColour(cairo_t* cr, uint32_t c) {
    cairo_set_source_rgba(cr, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0,
                          ((c >> 24) & 0xFF) / 255.0);
}

}  // namespace

Bytes StripPng(int frameWidth, int height, const std::vector<uint32_t>& colours) {
    int n = static_cast<int>(colours.size());
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, frameWidth * n, height);
    cairo_t* cr = cairo_create(s);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    for (int i = 0; i < n; ++i) {
        SetColour(cr, colours[i]);
        cairo_rectangle(cr, i * frameWidth, 0, frameWidth, height);
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    Bytes out;
    cairo_surface_write_to_png_stream(s, AppendBytes, &out);
    cairo_surface_destroy(s);
    return out;
}

Bytes FlatPng(int width, int height, uint32_t argb) { return StripPng(width, height, {argb}); }

bool WritePack(const std::string& path, const std::vector<std::pair<std::string, Bytes>>& entries) {
    return WriteDeflatedPack(path, entries, {});
}

bool WriteFile(const std::string& path, const Bytes& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose runs first, so the file is closed after a short write too, and a failure while
    // flushing counts as a failed write.
    return std::fclose(f) == 0 && ok;
}

uint32_t PixelAt(Kite2DDevice& device, int x, int y) {
    cairo_surface_t* s = device.System_GetBackBuffer();
    // Direct reads need cairo's pending drawing flushed; rows are stride bytes apart, which may be
    // more than width * 4. x and y are not checked, so they must lie inside the buffer.
    cairo_surface_flush(s);
    const unsigned char* row =
        cairo_image_surface_get_data(s) + static_cast<size_t>(y) * cairo_image_surface_get_stride(s);
    return reinterpret_cast<const uint32_t*>(row)[x];
}

Kite2DRect InkBox(Kite2DDevice& device, uint32_t background) {
    return InkIn(device, background, Kite2DRect(0, 0, device.System_GetWidth(), device.System_GetHeight()));
}

Kite2DRect InkIn(Kite2DDevice& device, uint32_t background, const Kite2DRect& area) {
    // The box starts inside out, so the first differing pixel sets all four edges and an area
    // without one stays empty.
    Kite2DRect box(area.right, area.bottom, area.left, area.top);
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            if (PixelAt(device, x, y) != background) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                // Right and bottom are exclusive: a single pixel at (3, 4) gives 3, 4, 4, 5, one
                // wide and one high.
                box.right = std::max(box.right, x + 1);
                box.bottom = std::max(box.bottom, y + 1);
            }
    return box.IsEmpty() ? Kite2DRect() : box;
}

void Clear(Kite2DDevice& device, uint32_t argb) {
    cairo_t* cr = device.System_GetCairo();
    cairo_save(cr);
    // Without the reset an active clip would keep old pixels outside it; cairo_restore then brings
    // back the context's clip and operator.
    cairo_reset_clip(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    SetColour(cr, argb);
    cairo_paint(cr);
    cairo_restore(cr);
    device.Render_SetClipping(static_cast<const Kite2DRect*>(nullptr));
}

}  // namespace k2dtest
