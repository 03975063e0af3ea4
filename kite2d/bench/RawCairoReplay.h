#pragma once
// Draws what a PaintRecord holds with plain cairo and pango calls, in the same order, with the same
// clipping: the pictures are the recorded cairo surfaces themselves and every text is laid out
// again each time, as the tree does. The loop a hand-written program would run to put the same
// frame on the screen.

#include "PaintRecord.h"

#include <pango/pangocairo.h>

namespace kite2dbench {

class RawCairoReplay {
public:
    explicit RawCairoReplay(const PaintRecord& record);
    ~RawCairoReplay();
    RawCairoReplay(const RawCairoReplay&) = delete;
    RawCairoReplay& operator=(const RawCairoReplay&) = delete;

    // Draws the whole record into cr, whose target is an image surface.
    void Draw(cairo_t* cr);

private:
    void Clip(cairo_t* cr, const Kite2DRect& clip);
    void Picture(cairo_t* cr, const Kite2DDrawnPicture& picture);
    void Text(cairo_t* cr, const Kite2DDrawnText& text);
    void Font(const Kite2DDrawnText& text);

    const PaintRecord& m_record;
    Kite2DRect m_whole, m_clip;
    PangoContext* m_context;
    PangoLayout* m_layout;
    PangoFontDescription* m_font;
    cairo_font_options_t* m_options;
};

// Pixels that differ between two image surfaces of the same size; -1 when the sizes differ.
long DifferingPixels(cairo_surface_t* a, cairo_surface_t* b);

}  // namespace kite2dbench
