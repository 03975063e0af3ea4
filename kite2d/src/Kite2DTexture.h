// A texture is a cairo ARGB32 image surface: its bytes are blue, green, red, alpha (premultiplied),
// rows back to back, so Texture_Lock hands them out as they are.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

class Kite2DTexture {
public:
    explicit Kite2DTexture(cairo_surface_t* surface) : m_surface(surface) {}
    ~Kite2DTexture() { cairo_surface_destroy(m_surface); }
    Kite2DTexture(const Kite2DTexture&) = delete;
    Kite2DTexture& operator=(const Kite2DTexture&) = delete;

    cairo_surface_t* Surface() const { return m_surface; }
    int Width() const { return cairo_image_surface_get_width(m_surface); }
    int Height() const { return cairo_image_surface_get_height(m_surface); }
    // Raised by every unlock, so sprites that keep a tinted copy know when to rebuild it.
    uint64_t Generation() const { return m_generation; }
    void Touch() { ++m_generation; }

    // Animation strip: frames side by side, equal widths (see the pack layout in Kite2DDevice.h).
    int frames = 1;
    float fps = 10.0f;
    bool loop = true;
    std::string name;  // the name it was loaded by (draw listeners report it)

private:
    cairo_surface_t* m_surface;
    uint64_t m_generation = 0;
};

namespace kite2d {

// Decodes PNG, JPEG, BMP or GIF bytes into a premultiplied ARGB32 surface; nullptr when the bytes
// are no picture or their header declares a picture over the bounds (refused before decoding,
// with one log line naming `source`). With opaqueFormat, a picture without any transparent pixel
// becomes an RGB24 surface (same bytes, alpha 255), which cairo copies instead of blending; only
// for pictures nobody writes into.
cairo_surface_t* DecodePicture(const std::vector<unsigned char>& bytes, bool opaqueFormat, const char* source);

}  // namespace kite2d
