#pragma once
// What one paint of a Kite2D tree drew, in order, kept to be replayed with plain cairo
// (RawCairoReplay). The pictures stay referenced as long as the record lives.

#include "kite2d/Kite2DDrawListener.h"

#include <vector>

namespace kite2dbench {

struct RecordedDraw {
    enum Kind { kClear, kFill, kPicture, kText };
    Kind kind = kClear;
    Kite2DRect clip;
    Kite2DRect rect;  // fill; a clear covers its clip
    K2DCOLOR color = 0;
    Kite2DDrawnPicture picture;
    Kite2DDrawnText text;
};

class PaintRecord : public Kite2DDrawListener {
public:
    PaintRecord() = default;
    ~PaintRecord() override;
    PaintRecord(const PaintRecord&) = delete;
    PaintRecord& operator=(const PaintRecord&) = delete;

    void OnClear(const Kite2DRect& clip) override;
    void OnFill(const Kite2DRect& clip, const Kite2DRect& rect, K2DCOLOR color) override;
    void OnPicture(const Kite2DRect& clip, const Kite2DDrawnPicture& picture) override;
    void OnText(const Kite2DRect& clip, const Kite2DDrawnText& text) override;

    const std::vector<RecordedDraw>& Draws() const { return m_draws; }

private:
    RecordedDraw& Add(RecordedDraw::Kind kind, const Kite2DRect& clip);

    std::vector<RecordedDraw> m_draws;
};

}  // namespace kite2dbench
