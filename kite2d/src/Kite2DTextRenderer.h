// Pango text for the device: one layout reused for every measure and draw, so that a measured
// text takes exactly the room it is later drawn in.
#pragma once

#include "kite2d/Kite2DDrawListener.h"
#include "kite2d/Kite2DTypes.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <string>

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
    // was laid out and where it was shown.
    int Draw(cairo_t* cr, const std::string& utf8, const Kite2DRect& rect, unsigned format, K2DCOLOR color, int size,
             int flags, Kite2DDrawnText* drawn = nullptr);
    // Height of one line of text at that size.
    int LineHeight(int size, int flags);

private:
    void Prepare(const std::string& utf8, int size, int flags, int wrapWidth, unsigned format);
    void Describe(const std::string& utf8, double x, double y, K2DCOLOR color, Kite2DDrawnText* drawn) const;

    PangoContext* m_context;
    PangoLayout* m_layout;
    PangoFontDescription* m_font;
    int m_size = -1;
    int m_flags = -1;
};

}  // namespace kite2d
