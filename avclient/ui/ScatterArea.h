#pragma once
// Where square buttons may fall at random: the corners of a range, less every corner whose
// button would meet one of the windows lying above the buttons (which would hide them and take
// their clicks). Each free corner is equally likely.

#include "kite2d/Kite2DTypes.h"

#include <vector>

class Kite2DDevice;

class ScatterArea {
public:
    // Corners from (left, top) to (right, bottom) of `range`, both ends included, of buttons of
    // `side` pixels that meet none of `covers`.
    ScatterArea(const Kite2DRect& range, int side, const std::vector<Kite2DRect>& covers);

    // A free corner drawn with the device's generator. Nothing covered: the range's own draw,
    // x then y. Everything covered: a corner of the whole range, as there is no better one.
    Kite2DPoint Pick(Kite2DDevice& device) const;

private:
    Kite2DRect m_range;
    // Free corners as right- and bottom-exclusive rectangles that do not overlap.
    std::vector<Kite2DRect> m_free;
};
