#include "RawCairoLoop.h"

#include <string>
#include <vector>

namespace kite2dbench {

namespace {

std::string Utf8(const std::wstring& w) {
    std::string utf8;
    for (wchar_t c : w) {  // the lines are BMP text
        if (c < 0x80)
            utf8 += static_cast<char>(c);
        else if (c < 0x800)
            utf8 += {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
        else
            utf8 += {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                     static_cast<char>(0x80 | (c & 0x3F))};
    }
    return utf8;
}

// Draws a picture the way a sprite does: its own rectangle at (x, y), edges padded.
void DrawPicture(cairo_t* cr, cairo_surface_t* picture, int x, int y, int w, int h) {
    cairo_set_source_surface(cr, picture, x, y);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
}

}  // namespace

std::wstring LineText(int i) { return L"第" + std::to_wstring(i) + L"行 聊天消息 Virlo chat line"; }

void FillTexture(unsigned char* bits, int w, int h, int seed) {
    for (int i = 0; i < w * h; ++i) {
        bits[i * 4 + 0] = static_cast<unsigned char>(i + seed);
        bits[i * 4 + 1] = static_cast<unsigned char>(i >> 8);
        bits[i * 4 + 2] = static_cast<unsigned char>(seed);
        bits[i * 4 + 3] = 255;
    }
}

RawCairoLoop::RawCairoLoop()
    : m_target(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight)),
      m_cr(cairo_create(m_target)),
      m_sprite(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 40, 40)),
      m_video(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kVideoW, kVideoH)),
      m_context(pango_font_map_create_context(pango_cairo_font_map_get_default())),
      m_layout(pango_layout_new(m_context)),
      m_font(pango_font_description_from_string("微软雅黑")) {
    FillTexture(cairo_image_surface_get_data(m_sprite), 40, 40, 7);
    cairo_surface_mark_dirty(m_sprite);
    // The tree's layout settings: lines wrapped at words, else at characters. Its font options are
    // the defaults of the pinned fonts.conf, as here (the first frames are compared before timing).
    pango_layout_set_wrap(m_layout, PANGO_WRAP_WORD_CHAR);
    pango_font_description_set_absolute_size(m_font, 12 * PANGO_SCALE);
    pango_layout_set_font_description(m_layout, m_font);
    for (int i = 0; i < kLines; ++i) m_texts.push_back(Utf8(LineText(i)));
}

RawCairoLoop::~RawCairoLoop() {
    pango_font_description_free(m_font);
    g_object_unref(m_layout);
    g_object_unref(m_context);
    cairo_surface_destroy(m_video);
    cairo_surface_destroy(m_sprite);
    cairo_destroy(m_cr);
    cairo_surface_destroy(m_target);
}

void RawCairoLoop::Paint(int frame) {
    cairo_surface_flush(m_video);
    FillTexture(cairo_image_surface_get_data(m_video), kVideoW, kVideoH, frame);
    cairo_surface_mark_dirty(m_video);
    // No clear first: the opaque background covers the buffer, and the tree skips its clear for
    // that reason too.
    cairo_set_source_rgba(m_cr, 0x20 / 255.0, 0x30 / 255.0, 0x40 / 255.0, 1);
    cairo_rectangle(m_cr, 0, 0, kWidth, kHeight);
    cairo_fill(m_cr);
    DrawPicture(m_cr, m_video, 10, 40, kVideoW, kVideoH);
    for (int i = 0; i < kSprites; ++i) DrawPicture(m_cr, m_sprite, 660 + (i % 8) * 44, 40 + (i / 8) * 44, 40, 40);
    cairo_set_source_rgba(m_cr, 1, 1, 1, 1);
    for (int i = 0; i < kLines; ++i) {
        pango_layout_set_width(m_layout, 640 * PANGO_SCALE);
        pango_layout_set_text(m_layout, m_texts[i].data(), static_cast<int>(m_texts[i].size()));
        cairo_move_to(m_cr, 10, 530 + i * 10);
        pango_cairo_show_layout(m_cr, m_layout);
    }
    cairo_surface_flush(m_target);
}

void RawCairoPaint(benchmark::State& state) {
    RawCairoLoop loop;
    int frame = 0;
    for (auto _ : state) {
        loop.Paint(frame++);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(loop.Target()));
    }
}

}  // namespace kite2dbench
