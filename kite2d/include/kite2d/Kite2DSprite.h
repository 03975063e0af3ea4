// A sprite draws a region of a texture; over an animation strip it steps through the frames.
#pragma once

#include "kite2d/Kite2DTypes.h"

#include <cairo.h>

#include <memory>

class Kite2DDevice;
class Kite2DTexture;

class Kite2DSprite {
public:
    // A sprite over a texture of the device (the whole texture when w or h is 0); nullptr for an
    // unknown texture.
    static Kite2DSprite* GetInstance2(Kite2DDevice* device, Kite2DTexture* texture, float x = 0, float y = 0,
                                      float w = 0, float h = 0);
    ~Kite2DSprite();
    Kite2DSprite(const Kite2DSprite&) = delete;
    Kite2DSprite& operator=(const Kite2DSprite&) = delete;

    // x, y is the alignment spot (top-left unless SetAlignment says otherwise).
    void Draw(float x, float y);
    // Rotation in radians clockwise about the alignment spot; a vertical scale of 0 means "same as
    // the horizontal".
    void DrawEx(float x, float y, float rotation, float hscale = 1.0f, float vscale = 0.0f);
    // Stretched over {left, top, width, height}: right holds the width and bottom the height.
    void DrawStretch(const Kite2DRect& leftTopWidthHeight);
    template <class R>
    void DrawStretch(const R& r) {
        DrawStretch(Kite2DRect(r));
    }
    // Stretched between two corners.
    void DrawStretch1(float x1, float y1, float x2, float y2);
    // Stretched to width x height at x, y.
    void DrawStretch2(float x, float y, float width, float height);
    // Repeated over the rectangle (left, top, right, bottom), starting at its top-left corner.
    void DrawTiled(const Kite2DRect& rect);
    template <class R>
    void DrawTiled(const R& r) {
        DrawTiled(Kite2DRect(r));
    }

    // align: 0..8 (see K2D_ALIGN_*); dx, dy move the spot further, in sprite pixels.
    void SetAlignment(int align, float dx = 0, float dy = 0);
    // Tint multiplied into the picture; alpha fades it. 0xFFFFFFFF draws it as it is.
    void SetColor(K2DCOLOR color);
    K2DCOLOR GetColor() const { return m_color; }

    float GetWidth() const { return m_width; }
    float GetHeight() const { return m_height; }

    // Frames.
    bool IsAnimation() const { return m_frames > 1; }
    int GetFrames() const { return m_frames; }
    void Play();
    void Stop() { m_playing = false; }
    void Resume() { m_playing = m_frames > 1; }
    // Advances a playing animation by dt seconds.
    void UpdateFrame(float dt);
    bool IsPlaying() const { return m_playing; }
    void SetFrameCur(int frame);
    int GetFrameCur() const { return m_frame; }
    void SetSpeed(float fps);

    // Deletes the sprite.
    void Release();

private:
    friend class Kite2DDevice;
    Kite2DSprite(Kite2DDevice* device, std::shared_ptr<Kite2DTexture> texture, float x, float y, float w, float h);
    cairo_surface_t* Source();
    // The current frame's pixels (a new reference the caller destroys).
    cairo_surface_t* FrameSurface();
    // Draws the current frame into the unit box (0,0)-(width,height) of the current matrix.
    void Paint(cairo_t* cr);
    void HotSpot(float* hx, float* hy) const;
    // Fills the current path with the source, faded by the colour's alpha.
    void FillPath(cairo_t* cr) const;
    // Tells the device's listener, if any, what FillPath drew: the source lay at (x, y) and the
    // rectangle (x, y, width, height) was filled.
    void Heard(cairo_surface_t* surface, cairo_extend_t extend, double x, double y, double width, double height) const;

    Kite2DDevice* m_device;
    std::shared_ptr<Kite2DTexture> m_texture;
    float m_x, m_y, m_width, m_height;
    int m_align = 0;
    float m_alignDx = 0, m_alignDy = 0;
    K2DCOLOR m_color = 0xFFFFFFFF;
    cairo_surface_t* m_tinted = nullptr;
    uint64_t m_tintedGeneration = 0;
    int m_frames = 1;
    int m_frame = 0;
    float m_fps = 10;
    bool m_loop = true;
    bool m_playing = false;
    float m_elapsed = 0;
};
