#pragma once
// A PNG grab of the room window and the product's own pictures, read pixel by pixel, so a test
// can tell which picture or fill a part of the window shows.

#include "kite2d/Kite2DDevice.h"

#include <cairo.h>

#include <cstdint>
#include <filesystem>
#include <string>

class Screenshot {
public:
    explicit Screenshot(const std::filesystem::path& png);
    ~Screenshot();
    Screenshot(const Screenshot&) = delete;
    Screenshot& operator=(const Screenshot&) = delete;

    bool Valid() const;
    int Width() const;
    int Height() const;
    // 0xRRGGBB; 0 outside the grab.
    uint32_t Pixel(int x, int y) const;
    // Pixels of that colour in the rectangle [left, right) x [top, bottom).
    int Count(uint32_t rgb, int left, int top, int right, int bottom) const;
    // Pixels within `tolerance` of that colour in each channel (a text's colour, smoothed).
    int CountNear(uint32_t rgb, int tolerance, int left, int top, int right, int bottom) const;
    // Columns from the leftmost to the rightmost one holding a pixel within `tolerance` of that
    // colour in the rectangle (a line of text's ink); 0 when none does.
    int SpanNear(uint32_t rgb, int tolerance, int left, int top, int right, int bottom) const;

private:
    cairo_surface_t* m_surface;
};

// The pictures of the product's packs, as the room window loads them by name, and its texts as
// the room window measures them with the product's fonts.
class ProductPictures {
public:
    ProductPictures();
    // 0xRRGGBB of the picture's pixel; 0 when the picture is missing.
    uint32_t Pixel(const wchar_t* name, int x, int y);
    // 0xRRGGBB of the picture's most frequent opaque colour (its fill); 0 when it is missing.
    uint32_t Colour(const wchar_t* name);
    // The picture's width; 0 when it is missing.
    int Width(const wchar_t* name);
    // Width of one line of text in the product's font at that height.
    int TextWidth(const std::wstring& text, int height = 12);

private:
    // Pins the fonts before the device exists: its construction starts fontconfig on a thread of
    // pango's own, which reads the setting whenever it gets to run.
    struct PinnedFonts {
        PinnedFonts();
    };

    PinnedFonts m_fonts;
    Kite2DDevice m_device;
};

// Each of red, green and blue within `tolerance` of the expected colour's.
bool Near(uint32_t rgb, uint32_t expected, int tolerance);
