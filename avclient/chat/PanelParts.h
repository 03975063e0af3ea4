#pragma once
// Small pieces the chat, anchor and contest panels share: making a member button or picture, and
// the order in which anchors are offered.

#include "kite2d/Kite2DButton.h"
#include "kite2d/Kite2DStatic.h"

#include <string>
#include <utility>
#include <vector>

struct AnchorEntry;

namespace chat {

void MakeButton(Kite2DButton* button, Kite2DWindows* parent, const wchar_t* normal, const wchar_t* hover,
                const wchar_t* pressed);
void MakePicture(Kite2DStatic* picture, Kite2DWindows* parent, const wchar_t* name);

using OrderedAnchor = std::pair<const std::string*, const AnchorEntry*>;  // key, entry
// The anchors on duty but those of type `left`: type `first` ones, then the live ones, then the
// rest, each group by viewers, most first (unsigned; equal counts keep key order).
std::vector<OrderedAnchor> OrderedAnchors(int first, int left);

}  // namespace chat
