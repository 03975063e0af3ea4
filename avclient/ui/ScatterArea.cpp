/*
 * Works out once where buttons may go, then draws positions from the result. The constructor
 * begins with a single rectangle and passes every cover through Subtract, which keeps the pieces
 * in m_free disjoint. Pick weighs the pieces by Area, draws one, and then draws a point inside it,
 * leaving the list unchanged for the next draw.
 */
#include "ui/ScatterArea.h"

#include "kite2d/Kite2DDevice.h"

#include <cstdint>

namespace {

// The parts of `from` outside `cut`: the bands above and below it, then those left and right.
void Subtract(const Kite2DRect& from, const Kite2DRect& cut, std::vector<Kite2DRect>* out) {
    const Kite2DRect inner = from.Intersect(cut);
    if (inner.IsEmpty()) {
        out->push_back(from);
        return;
    }
    // The side bands span only the cut's height, so no two parts overlap. Cutting (4,4,6,6) from
    // (0,0,10,10) leaves areas 40, 40, 8 and 8, which is 100 less the 4 removed.
    const Kite2DRect parts[] = {{from.left, from.top, from.right, inner.top},
                                {from.left, inner.bottom, from.right, from.bottom},
                                {from.left, inner.top, inner.left, inner.bottom},
                                {inner.right, inner.top, from.right, inner.bottom}};
    for (const Kite2DRect& part : parts)
        if (!part.IsEmpty()) out->push_back(part);
}

int64_t Area(const Kite2DRect& r) { return int64_t{r.Width()} * r.Height(); }

}  // namespace

ScatterArea::ScatterArea(const Kite2DRect& range, int side, const std::vector<Kite2DRect>& covers) : m_range(range) {
    // The range includes its ends, rectangles here exclude theirs: 0 to 9 is ten corners, hence
    // the added one.
    const Kite2DRect corners(range.left, range.top, range.right + 1, range.bottom + 1);
    if (corners.IsEmpty()) return;
    m_free.push_back(corners);
    // With side 40 and a cover starting at x 100, corners from 61 on are blocked; a button at 60
    // ends just before the cover.
    for (const Kite2DRect& cover : covers) {
        // A button whose corner lies here meets the cover.
        const Kite2DRect meets(cover.left - side + 1, cover.top - side + 1, cover.right, cover.bottom);
        std::vector<Kite2DRect> left;
        for (const Kite2DRect& part : m_free) Subtract(part, meets, &left);
        m_free.swap(left);
    }
}

Kite2DPoint ScatterArea::Pick(Kite2DDevice& device) const {
    Kite2DRect chosen(m_range.left, m_range.top, m_range.right + 1, m_range.bottom + 1);
    if (m_free.size() > 1) {
        int64_t total = 0;
        for (const Kite2DRect& part : m_free) total += Area(part);
        // The device draws ints; a room's free corners are far fewer.
        int64_t at = device.Random_Int(0, static_cast<int>(total - 1));
        // Walks the pieces until the drawn number falls inside one. With areas 40 and 8, a draw of
        // 43 passes the first, becomes 3 and lands in the second.
        for (const Kite2DRect& part : m_free) {
            chosen = part;
            if (at < Area(part)) break;
            at -= Area(part);
        }
    } else if (m_free.size() == 1) {
        chosen = m_free.front();
    }
    const int x = device.Random_Int(chosen.left, chosen.right - 1);
    const int y = device.Random_Int(chosen.top, chosen.bottom - 1);
    return Kite2DPoint(x, y);
}
