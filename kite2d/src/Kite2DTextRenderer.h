// Pango text for the device: a measured text takes exactly the room it is later drawn in. Each text
// is laid out once and kept, with the settings it was laid out with, so that a control repainted
// with the same text (a button over a video, 25 times a second) only shows its glyphs again.
#pragma once

#include "kite2d/Kite2DDrawListener.h"
#include "kite2d/Kite2DTypes.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <functional>
#include <list>
#include <string>
#include <unordered_map>

namespace kite2d {

class Kite2DTextRenderer {
public:
    Kite2DTextRenderer();
    ~Kite2DTextRenderer();
    Kite2DTextRenderer(const Kite2DTextRenderer&) = delete;
    Kite2DTextRenderer& operator=(const Kite2DTextRenderer&) = delete;

    // Extent in pixels; wrapWidth < 0 means no wrapping.
    Kite2DPoint Measure(const std::string& utf8, int size, int flags, int wrapWidth);
    // Draws with K2D_DT_* format bits; returns the text height. With drawn, also tells how the text
    // was laid out and where it was shown, and calls `placed` once drawn says so, before the glyphs
    // are shown.
    int Draw(cairo_t* cr, const std::string& utf8, const Kite2DRect& rect, unsigned format, K2DCOLOR color, int size,
             int flags, Kite2DDrawnText* drawn = nullptr, const std::function<void()>& placed = {});
    // Height of one line of text at that size.
    int LineHeight(int size, int flags);
    // How many texts were laid out (not found among the kept ones) so far.
    uint64_t LayoutsMade() const { return m_made; }

    // The most layouts kept; the least recently used one goes first.
    static constexpr size_t kMaxKept = 256;

private:
    struct Kept {
        std::string key;
        PangoLayout* layout;
    };
    // The layout of that text with those settings, laid out now unless it is kept.
    PangoLayout* Prepare(const std::string& utf8, int size, int flags, int wrapWidth, unsigned format);
    void Describe(PangoLayout* layout, const std::string& utf8, double x, double y, K2DCOLOR color,
                  Kite2DDrawnText* drawn) const;

    PangoContext* m_context;
    PangoFontDescription* m_font;
    int m_size = -1;
    int m_flags = -1;
    std::list<Kept> m_kept;  // most recently used first
    std::unordered_map<std::string, std::list<Kept>::iterator> m_index;
    uint64_t m_made = 0;
};

}  // namespace kite2d
