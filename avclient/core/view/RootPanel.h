#pragma once
// What the room client's threads may do to the screen: the operations of the room window's root
// panel, one view per area of the screen. Each takes the panel's render lock itself, works only
// while the panel exists and returns; callers hold no lock of their own. Called from the worker,
// the jackpot receive thread, the media thread and the window thread. The operations are listed
// by area in core/view/RootOperations.def; a core class that drives one area takes that view.

#include "core/view/ChatView.h"
#include "core/view/GameView.h"
#include "core/view/GiftSeatView.h"
#include "core/view/JackpotView.h"
#include "core/view/RoomTableView.h"

class RootPanel : public RoomTableView, public ChatView, public GiftSeatView, public GameView, public JackpotView {};
