#pragma once
// The Kite2D benchmark's plain cairo loop: a room-sized frame (1024 x 738 back buffer, a background,
// 60 sprites of 40 x 40, 20 text lines and a 640 x 480 video texture refreshed every frame) drawn
// with cairo and pango alone, the way the tree draws it (same pictures, places, fonts and text
// layout), so that both sides do the same work. Other paint benchmarks print their cost beside it.

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <string>
#include <vector>

namespace kite2dbench {

constexpr int kWidth = 1024, kHeight = 738, kSprites = 60, kLines = 20, kVideoW = 640, kVideoH = 480;

std::wstring LineText(int i);
void FillTexture(unsigned char* bits, int w, int h, int seed);

class RawCairoLoop {
public:
    RawCairoLoop();
    ~RawCairoLoop();
    RawCairoLoop(const RawCairoLoop&) = delete;
    RawCairoLoop& operator=(const RawCairoLoop&) = delete;

    // Refreshes the video texture with the frame's pictures and draws the whole frame.
    void Paint(int frame);
    cairo_surface_t* Target() const { return m_target; }

private:
    cairo_surface_t* m_target;
    cairo_t* m_cr;
    cairo_surface_t* m_sprite;
    cairo_surface_t* m_video;
    PangoContext* m_context;
    PangoLayout* m_layout;
    PangoFontDescription* m_font;
    std::vector<std::string> m_texts;
};

void RawCairoPaint(benchmark::State& state);

}  // namespace kite2dbench
