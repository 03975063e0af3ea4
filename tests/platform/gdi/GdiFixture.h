#pragma once
// An offscreen canvas for the drawing tests: a memory DC with a white bitmap selected, and a
// pixel reader. The project's font configuration is pinned before any font is looked up.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Win32Gdi.h"

namespace gditest {

void PinFonts();

class Canvas {
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    HDC dc() const { return m_dc; }
    // The pixel as 0xAARRGGBB.
    uint32_t at(int x, int y) const;
    // The box of pixels that differ from white: left, top, right, bottom (exclusive); empty when none.
    RECT ink() const;
    void clear(COLORREF color = RGB(255, 255, 255));
    int width() const { return m_width; }
    int height() const { return m_height; }

private:
    int m_width;
    int m_height;
    HDC m_dc;
    HBITMAP m_bitmap;
    HGDIOBJ m_previous;
};

// Every channel of two 0xAARRGGBB pixels within `tolerance`.
bool Near(uint32_t a, uint32_t b, int tolerance);

// Writes the bytes into the file and returns its path.
std::string WriteBytes(const std::filesystem::path& file, const std::vector<unsigned char>& bytes);

}  // namespace gditest
