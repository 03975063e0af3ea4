// A texture is a cairo ARGB32 image surface: its bytes are blue, green, red, alpha (premultiplied),
// rows back to back, so Texture_Lock hands them out as they are.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

class Kite2DTexture {
public:
    explicit Kite2DTexture(cairo_surface_t* surface)
        : m_surface(surface),
          m_width(cairo_image_surface_get_width(surface)),
          m_height(cairo_image_surface_get_height(surface)) {}
    // A picture decoded when it is first drawn, of the size its header declares: a room loads some
    // eight hundred pictures (every skin among them) and shows few, and the window waits for them.
    Kite2DTexture(std::vector<unsigned char> picture, int width, int height, bool opaqueFormat, std::string source)
        : m_width(width),
          m_height(height),
          m_picture(std::move(picture)),
          m_opaqueFormat(opaqueFormat),
          m_source(std::move(source)) {}
    ~Kite2DTexture() {
        if (m_surface) cairo_surface_destroy(m_surface);
    }
    Kite2DTexture(const Kite2DTexture&) = delete;
    Kite2DTexture& operator=(const Kite2DTexture&) = delete;

    cairo_surface_t* Surface() const {
        if (!m_surface) Decode();
        return m_surface;
    }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // Raised by every unlock, so sprites that keep a tinted copy know when to rebuild it.
    uint64_t Generation() const { return m_generation; }
    void Touch() { ++m_generation; }

    // Animation strip: frames side by side, equal widths (see the pack layout in Kite2DDevice.h).
    int frames = 1;
    float fps = 10.0f;
    bool loop = true;
    std::string name;  // the name it was loaded by (draw listeners report it)

private:
    // Decodes the kept picture; one whose body turns out broken draws as nothing, at its size.
    void Decode() const;

    mutable cairo_surface_t* m_surface = nullptr;
    int m_width;
    int m_height;
    mutable std::vector<unsigned char> m_picture;  // until decoded
    bool m_opaqueFormat = false;
    std::string m_source;
    uint64_t m_generation = 0;
};

namespace kite2d {

// Decodes PNG, JPEG, BMP or GIF bytes into a premultiplied ARGB32 surface; nullptr when the bytes
// are no picture or their header declares a picture over the bounds (refused before decoding,
// with one log line naming `source`). With opaqueFormat, a picture without any transparent pixel
// becomes an RGB24 surface (same bytes, alpha 255), which cairo copies instead of blending; only
// for pictures nobody writes into.
cairo_surface_t* DecodePicture(const std::vector<unsigned char>& bytes, bool opaqueFormat, const char* source);

// The picture's declared size when its header is within the bounds DecodePicture keeps (refused
// ones log as there); false otherwise.
bool PictureSize(const std::vector<unsigned char>& bytes, const char* source, int* width, int* height);

}  // namespace kite2d
