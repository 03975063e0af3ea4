#pragma once
// Whether what the room shows reads, measured from the pixels a paint leaves as the tour's
// contrast list measures them: a text's colour against what lies behind the box its glyphs ink.

#include "RoomUiRig.h"

#include "kite2d/Kite2DWindows.h"

namespace legibility {

constexpr double kReadable = 4.5;
// A text still reads when at most this share of what lies behind it falls under the ratio (the rims
// of pictures and the gaps between glyphs over a border).
constexpr double kUnreadableShare = 0.1;

// The share (0 to 1) of what lies behind `label`'s text that its colour reaches under 4.5:1
// against. The room is painted with the label shown and hidden: the pixels its showing changes
// are its ink, and the hidden paint over their box is what lies behind. -1 when the room drew no
// text of the label's.
double ShareUnder(RoomUiRig& rig, Kite2DWindows& label);

// The contrast a text's glyphs reach as drawn, against what lies behind them: the tenth strongest
// of the pixels its showing changes, each against the same pixel with the text hidden. Thin strokes
// that never reach the text's colour read worse than the colour does.
double GlyphContrast(RoomUiRig& rig, Kite2DWindows& label);

// The strongest contrast the words drawn in a control's picture reach against its surface: between
// the colour most of its rectangle shows and the pixel that differs most from it.
double WordsContrast(RoomUiRig& rig, const Kite2DWindows& control);

// How many pixels of `label`'s ink lie on the words or marks drawn in `control`'s picture: the
// pixels of the control, away from its rim, that contrast with the colour most of it shows at 3:1
// or more with the label hidden.
int InkOverWords(RoomUiRig& rig, Kite2DWindows& label, const Kite2DWindows& control);

}  // namespace legibility
