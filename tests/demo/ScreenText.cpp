#include "ScreenText.h"

#include "kite2d/Kite2DDevice.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace demo {
namespace {

constexpr int kCanvas = 128;
// How alike a glyph's cell of the shot must be to the drawing (normalised cross-correlation).
constexpr double kAlike = 0.8;

// How near a pixel is to the text's colour, 0 to 765: a glyph's ink, smoothed at its rim.
int Nearness(uint32_t rgb, uint32_t colour) {
    int distance = 0;
    for (int shift : {0, 8, 16})
        distance += std::abs(static_cast<int>((rgb >> shift) & 0xFF) - static_cast<int>((colour >> shift) & 0xFF));
    return 765 - distance;
}

// A character drawn alone on black: the nearness of each pixel of its cell (its advance wide, a
// line high), less their mean, and the root of their squares' sum.
struct Glyph {
    int advance = 0;
    int height = 0;
    std::vector<double> centred;
    double norm = 0;
};

class GlyphDrawer {
public:
    GlyphDrawer() {
        // The fonts the client is pinned to, set before the device starts fontconfig.
        setenv("FONTCONFIG_FILE", KQ_PRODUCT_BIN "/fonts.conf", 0);
        m_device = std::make_unique<Kite2DDevice>();
        m_device->System_Initialize(nullptr, kCanvas, kCanvas);
    }

    const Glyph& Of(wchar_t character, TextLook look) {
        const auto key = std::make_pair(character, std::make_pair(look.size, look.colour));
        const auto known = m_glyphs.find(key);
        if (known != m_glyphs.end()) return known->second;
        Glyph& glyph = m_glyphs[key];
        glyph.advance = std::min(m_device->Render_MeasureChar(character, look.size), kCanvas);
        glyph.height = std::min(m_device->Render_LineHeight(look.size), kCanvas);
        m_device->System_BeginScene();
        m_device->Render_Fill(0, 0, kCanvas, kCanvas, 0xFF000000);
        m_device->Render_SetTextConfig(look.size);
        const wchar_t text[] = {character, 0};
        Kite2DRect cell(0, 0, kCanvas, kCanvas);
        m_device->Render_Text(text, &cell, 0, 0xFF000000 | look.colour);
        cairo_surface_t* drawn = m_device->System_GetBackBuffer();
        cairo_surface_flush(drawn);
        const unsigned char* data = cairo_image_surface_get_data(drawn);
        const int stride = cairo_image_surface_get_stride(drawn);
        std::vector<int> nearness;
        double mean = 0;
        for (int y = 0; y < glyph.height; ++y) {
            for (int x = 0; x < glyph.advance; ++x) {
                nearness.push_back(
                    Nearness(reinterpret_cast<const uint32_t*>(data + y * stride)[x] & 0xFFFFFF, look.colour));
                mean += nearness.back();
            }
        }
        mean /= std::max<size_t>(nearness.size(), 1);
        for (int value : nearness) {
            glyph.centred.push_back(value - mean);
            glyph.norm += (value - mean) * (value - mean);
        }
        glyph.norm = std::sqrt(glyph.norm);
        return glyph;
    }

private:
    std::unique_ptr<Kite2DDevice> m_device;
    std::map<std::pair<wchar_t, std::pair<int, uint32_t>>, Glyph> m_glyphs;
};

// The shot's nearness to one colour over a rectangle.
class Ink {
public:
    Ink(const kqtest::Screenshot& shot, uint32_t colour, int left, int top, int right, int bottom)
        : m_left(left), m_top(top), m_width(std::max(right - left, 0)), m_height(std::max(bottom - top, 0)) {
        m_nearness.resize(static_cast<size_t>(m_width) * m_height);
        for (int y = 0; y < m_height; ++y) {
            for (int x = 0; x < m_width; ++x)
                m_nearness[static_cast<size_t>(y) * m_width + x] = Nearness(shot.Pixel(left + x, top + y), colour);
        }
    }
    // Whether the glyph's cell at (x, y) of the shot shows it: alike to its drawing in shape,
    // whatever lies behind it.
    bool Shows(const Glyph& glyph, int x, int y) const {
        if (glyph.norm == 0 || x < m_left || y < m_top || x + glyph.advance > m_left + m_width ||
            y + glyph.height > m_top + m_height)
            return false;
        double sum = 0, squares = 0, product = 0;
        const double count = static_cast<double>(glyph.advance) * glyph.height;
        for (int gy = 0; gy < glyph.height; ++gy) {
            const size_t row = static_cast<size_t>(y - m_top + gy) * m_width + (x - m_left);
            for (int gx = 0; gx < glyph.advance; ++gx) {
                const double value = m_nearness[row + gx];
                sum += value;
                squares += value * value;
                product += value * glyph.centred[static_cast<size_t>(gy) * glyph.advance + gx];
            }
        }
        const double spread = std::sqrt(std::max(squares - sum * sum / count, 0.0));
        return spread > 0 && product / (spread * glyph.norm) >= kAlike;
    }

private:
    int m_left, m_top, m_width, m_height;
    std::vector<int> m_nearness;
};

}  // namespace

bool ShowsText(const kqtest::Screenshot& shot, const std::wstring& text, TextLook look, int left, int top, int right,
               int bottom) {
    static GlyphDrawer drawer;
    if (text.empty()) return false;
    std::vector<const Glyph*> glyphs;
    for (wchar_t character : text) glyphs.push_back(&drawer.Of(character, look));
    const Ink ink(shot, look.colour, left, top, right, bottom);
    for (int y = top; y + glyphs[0]->height <= bottom; ++y) {
        for (int x = left; x + glyphs[0]->advance <= right; ++x) {
            if (!ink.Shows(*glyphs[0], x, y)) continue;
            int next = x + glyphs[0]->advance;
            bool all = true;
            for (size_t i = 1; i < glyphs.size() && all; ++i) {
                all = false;
                for (int shift : {0, -1, 1}) {
                    if (ink.Shows(*glyphs[i], next + shift, y)) {
                        next += shift + glyphs[i]->advance;
                        all = true;
                        break;
                    }
                }
            }
            if (all) return true;
        }
    }
    return false;
}

}  // namespace demo
