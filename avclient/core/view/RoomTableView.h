#pragma once
// The root panel as the core sees the room and the table: devices and volume, viewers and rankings,
// anchors, the own user, the table and connection, the video and the PK contest.
// Its operations are listed in core/view/RoomTableOperations.def; the root panel's lock rules hold
// for each (core/view/RootPanel.h).

#include <cstdint>
#include <string>

class MessageDispatch;

class RoomTableView {
public:
    virtual ~RoomTableView() = default;

#define ROOT_OP(name, params, args) virtual void name params = 0;
#include "core/view/RoomTableOperations.def"
#undef ROOT_OP
};
