// A scroll bar: arrows at both ends, a track and a thumb, drawn with the "ScrollBar\" pictures when
// the packs hold them (flat colours otherwise). A position changed by the user is reported to the
// parent's OnVScroll (or OnHScroll) with the bar's id.
#pragma once

#include "kite2d/Kite2DPicture.h"
#include "kite2d/Kite2DWindows.h"

class Kite2DScrollBar : public Kite2DWindows {
public:
    Kite2DScrollBar();
    ~Kite2DScrollBar() override;
    int OnPaint() override;
    int OnMouseWheel(int delta, Kite2DPoint point) override;
    int OnLButtonDown(Kite2DPoint point) override;
    int OnLButtonUp(Kite2DPoint point) override;
    int OnMouseMove(Kite2DPoint point) override;

    void SetHorizontal(int horizontal) { InvalidateIf(kite2d::Assign(m_horizontal, horizontal != 0)); }
    // Positions run from 0 to max; negative becomes 0. The position is kept inside.
    void SetRange(int max);
    int GetRange() const { return m_range; }
    // Visible length, which sizes the thumb.
    void SetPage(int page) { InvalidateIf(kite2d::Assign(m_page, page > 0 ? page : 1)); }
    void SetPos(int pos);
    int GetPos() const { return m_pos; }
    void SetLineStep(int step) { m_step = step > 0 ? step : 1; }

    // Parts along the bar's axis, in device pixels.
    struct Layout {
        int start, end;            // whole bar
        int trackStart, trackEnd;  // between the arrows
        int thumbStart, thumbEnd;
    };
    Layout GetLayout() const;

private:
    int Along(Kite2DPoint p) const { return m_horizontal ? p.x : p.y; }
    void UserMove(int pos);
    void PaintPart(Kite2DPicture& normal, Kite2DPicture& hover, Kite2DPicture& down, int from, int to, bool hot,
                   bool pressed, K2DCOLOR fallback);
    Kite2DRect PartRect(int from, int to) const;

    bool m_horizontal = false;
    int m_range = 0, m_page = 1, m_pos = 0, m_step = 20;
    bool m_dragging = false;
    int m_dragStart = 0, m_dragPos = 0;
    Kite2DPicture m_track;
    Kite2DPicture m_upNormal, m_upHover, m_upDown;
    Kite2DPicture m_downNormal, m_downHover, m_downDown;
    Kite2DPicture m_thumbNormal, m_thumbHover, m_thumbDown;
    Kite2DPoint m_pointer{-1, -1};
};
