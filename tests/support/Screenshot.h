#pragma once
// A PNG grab read pixel by pixel, so a test can tell which picture or fill a part of a window shows.

#include <cairo.h>

#include <cstdint>
#include <filesystem>
#include <memory>

namespace kqtest {

class Screenshot {
public:
    explicit Screenshot(const std::filesystem::path& png);

    bool Valid() const;
    int Width() const;
    int Height() const;
    // 0xRRGGBB; 0 outside the grab.
    uint32_t Pixel(int x, int y) const;
    // Pixels of that colour in the rectangle [left, right) x [top, bottom).
    int Count(uint32_t rgb, int left, int top, int right, int bottom) const;

private:
    struct Release {
        void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
    };
    std::unique_ptr<cairo_surface_t, Release> m_surface;
};

// Each of red, green and blue within `tolerance` of the expected colour's.
bool Near(uint32_t rgb, uint32_t expected, int tolerance);

}  // namespace kqtest
