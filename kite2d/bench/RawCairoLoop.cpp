#include "RawCairoLoop.h"

#include <pango/pangocairo.h>

#include <string>
#include <vector>

namespace kite2dbench {

std::wstring LineText(int i) { return L"第" + std::to_wstring(i) + L"行 聊天消息 Virlo chat line"; }

void FillTexture(unsigned char* bits, int w, int h, int seed) {
    for (int i = 0; i < w * h; ++i) {
        bits[i * 4 + 0] = static_cast<unsigned char>(i + seed);
        bits[i * 4 + 1] = static_cast<unsigned char>(i >> 8);
        bits[i * 4 + 2] = static_cast<unsigned char>(seed);
        bits[i * 4 + 3] = 255;
    }
}

void RawCairoPaint(benchmark::State& state) {
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    cairo_t* cr = cairo_create(target);
    cairo_surface_t* spriteSurface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 40, 40);
    FillTexture(cairo_image_surface_get_data(spriteSurface), 40, 40, 7);
    cairo_surface_mark_dirty(spriteSurface);
    cairo_surface_t* video = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kVideoW, kVideoH);
    PangoContext* context = pango_font_map_create_context(pango_cairo_font_map_get_default());
    PangoLayout* layout = pango_layout_new(context);
    PangoFontDescription* font = pango_font_description_from_string("微软雅黑");
    pango_font_description_set_absolute_size(font, 12 * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    std::vector<std::string> texts;
    for (int i = 0; i < kLines; ++i) {
        std::wstring w = LineText(i);
        std::string utf8;
        for (wchar_t c : w) {  // the lines are BMP text
            if (c < 0x80) utf8 += static_cast<char>(c);
            else if (c < 0x800) utf8 += {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
            else utf8 += {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                          static_cast<char>(0x80 | (c & 0x3F))};
        }
        texts.push_back(utf8);
    }
    int frame = 0;
    for (auto _ : state) {
        cairo_surface_flush(video);
        FillTexture(cairo_image_surface_get_data(video), kVideoW, kVideoH, frame++);
        cairo_surface_mark_dirty(video);
        // No clear first: the opaque background covers the buffer, and the tree skips its clear
        // for that reason too.
        cairo_set_source_rgba(cr, 0x20 / 255.0, 0x30 / 255.0, 0x40 / 255.0, 1);
        cairo_rectangle(cr, 0, 0, kWidth, kHeight);
        cairo_fill(cr);
        cairo_set_source_surface(cr, video, 10, 40);
        cairo_rectangle(cr, 10, 40, kVideoW, kVideoH);
        cairo_fill(cr);
        for (int i = 0; i < kSprites; ++i) {
            int x = 660 + (i % 8) * 44, y = 40 + (i / 8) * 44;
            cairo_set_source_surface(cr, spriteSurface, x, y);
            cairo_rectangle(cr, x, y, 40, 40);
            cairo_fill(cr);
        }
        cairo_set_source_rgba(cr, 1, 1, 1, 1);
        for (int i = 0; i < kLines; ++i) {
            pango_layout_set_width(layout, 640 * PANGO_SCALE);
            pango_layout_set_text(layout, texts[i].data(), static_cast<int>(texts[i].size()));
            cairo_move_to(cr, 10, 530 + i * 10);
            pango_cairo_show_layout(cr, layout);
        }
        cairo_surface_flush(target);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(target));
    }
    pango_font_description_free(font);
    g_object_unref(layout);
    g_object_unref(context);
    cairo_surface_destroy(video);
    cairo_surface_destroy(spriteSurface);
    cairo_destroy(cr);
    cairo_surface_destroy(target);
}

}  // namespace kite2dbench
