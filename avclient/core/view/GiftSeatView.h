#pragma once
// The root panel as the core sees gifts and seats: props, cards, fly-screen and follower terms, red
// packets, pay seats, cars and car seats.
// Its operations are listed in core/view/GiftSeatOperations.def; the root panel's lock rules hold
// for each (core/view/RootPanel.h).

#include <cstdint>
#include <string>

class GiftSeatView {
public:
    virtual ~GiftSeatView() = default;

#define ROOT_OP(name, params, args) virtual void name params = 0;
#include "core/view/GiftSeatOperations.def"
#undef ROOT_OP
};
