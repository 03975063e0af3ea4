#pragma once
// The root panel as the core sees the mini-games' panels.
// Its operations are listed in core/view/GameOperations.def; the root panel's lock rules hold
// for each (core/view/RootPanel.h).

#include "core/view/GameRecords.h"

#include <cstdint>
#include <string>
#include <vector>

class GameView {
public:
    virtual ~GameView() = default;

#define ROOT_OP(name, params, args) virtual void name params = 0;
#include "core/view/GameOperations.def"
#undef ROOT_OP
};
