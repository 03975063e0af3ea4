#pragma once
// What the room client's threads may do to the screen: the operations of the room window's root
// panel. Each takes the panel's render lock itself, works only while the panel exists and
// returns; callers hold no lock of their own. Called from the worker, the jackpot receive thread,
// the media thread and the window thread. The operations are listed in ui/RootOperations.def.

#include "games/GameRecords.h"

#include <cstdint>
#include <string>
#include <vector>

class MessageDispatch;

class RootPanel {
public:
    virtual ~RootPanel() = default;

    // One pure virtual operation per entry of the list.
#define ROOT_OP(name, params, args) virtual void name params = 0;
#include "ui/RootOperations.def"
#undef ROOT_OP
};
