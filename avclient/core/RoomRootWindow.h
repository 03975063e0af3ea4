#pragma once
// The root of the room window's 2D tree: a window of the tree (it receives the deliveries) and
// the root panel whose operations are the only way the room client's threads change the screen.

#include "core/RootPanel.h"

#include "kite2d/Kite2DWindows.h"

class RoomRootWindow : public Kite2DWindows, public RootPanel {};
