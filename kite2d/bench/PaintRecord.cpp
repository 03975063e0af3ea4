/*
 * Turns each draw callback into one entry appended to m_draws, so the vector's order is the paint
 * order. Each picture entry owns one cairo reference, taken in OnPicture and dropped in the
 * destructor.
 */
#include "PaintRecord.h"

namespace kite2dbench {

PaintRecord::~PaintRecord() {
    for (RecordedDraw& draw : m_draws)
        if (draw.picture.surface) cairo_surface_destroy(draw.picture.surface);
}

// The returned reference holds only until the next Add, since growing the vector may move the
// entries.
RecordedDraw& PaintRecord::Add(RecordedDraw::Kind kind, const Kite2DRect& clip) {
    RecordedDraw& draw = m_draws.emplace_back();
    draw.kind = kind;
    draw.clip = clip;
    return draw;
}

void PaintRecord::OnClear(const Kite2DRect& clip) { Add(RecordedDraw::kClear, clip); }

void PaintRecord::OnFill(const Kite2DRect& clip, const Kite2DRect& rect, K2DCOLOR color) {
    RecordedDraw& draw = Add(RecordedDraw::kFill, clip);
    draw.rect = rect;
    draw.color = color;
}

void PaintRecord::OnPicture(const Kite2DRect& clip, const Kite2DDrawnPicture& picture) {
    RecordedDraw& draw = Add(RecordedDraw::kPicture, clip);
    draw.picture = picture;
    cairo_surface_reference(draw.picture.surface);
}

void PaintRecord::OnText(const Kite2DRect& clip, const Kite2DDrawnText& text) {
    Add(RecordedDraw::kText, clip).text = text;
}

}  // namespace kite2dbench
