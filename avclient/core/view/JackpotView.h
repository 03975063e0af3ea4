#pragma once
// The root panel as the core sees the jackpot.
// Its operations are listed in core/view/JackpotOperations.def; the root panel's lock rules hold
// for each (core/view/RootPanel.h).

#include <string>

class JackpotView {
public:
    virtual ~JackpotView() = default;

#define ROOT_OP(name, params, args) virtual void name params = 0;
#include "core/view/JackpotOperations.def"
#undef ROOT_OP
};
