/*
 * Gives tests a bitmap to draw on through GDI and reads the result straight from the bitmap's
 * cairo surface, so a check does not depend on GetPixel. The constructor selects the bitmap and
 * clears it, and the destructor undoes this in reverse. Fonts are pinned during static
 * initialization and can be pinned again by a test.
 */
#include "GdiFixture.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>

namespace gditest {

void PinFonts() { setenv("FONTCONFIG_FILE", KQ_FONTS_CONF, 1); }

namespace {
// Before the first test touches pango.
const bool kPinned = (PinFonts(), true);
}  // namespace

Canvas::Canvas(int width, int height)
    : m_width(width),
      m_height(height),
      m_dc(CreateCompatibleDC(nullptr)),
      m_bitmap(CreateCompatibleBitmap(nullptr, width, height)),
      m_previous(SelectObject(m_dc, m_bitmap)) {
    clear();
}

Canvas::~Canvas() {
    // The bitmap must be out of the DC before it is deleted.
    SelectObject(m_dc, m_previous);
    DeleteObject(m_bitmap);
    DeleteDC(m_dc);
}

uint32_t Canvas::at(int x, int y) const {
    cairo_surface_t* s = platform::gdi::BitmapSurface(m_bitmap);
    cairo_surface_flush(s);
    auto* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
    return reinterpret_cast<const uint32_t*>(row)[x];
}

RECT Canvas::ink() const {
    // Starts inside out so that the first inked pixel sets all sides: (3, 4) alone gives {3, 4, 4,
    // 5}.
    RECT box{m_width, m_height, 0, 0};
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            if (at(x, y) == 0xFFFFFFFFu) continue;
            box.left = std::min<LONG>(box.left, x);
            box.top = std::min<LONG>(box.top, y);
            box.right = std::max<LONG>(box.right, x + 1);
            box.bottom = std::max<LONG>(box.bottom, y + 1);
        }
    }
    if (box.right == 0) box = RECT{};
    return box;
}

void Canvas::clear(COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    RECT all{0, 0, m_width, m_height};
    FillRect(m_dc, &all, brush);
    DeleteObject(brush);
}

bool Near(uint32_t a, uint32_t b, int tolerance) {
    for (int shift = 0; shift < 32; shift += 8) {
        // The int casts keep the difference from wrapping.
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance) return false;
    }
    return true;
}

std::string WriteBytes(const std::filesystem::path& file, const std::vector<unsigned char>& bytes) {
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return file.string();
}

}  // namespace gditest
