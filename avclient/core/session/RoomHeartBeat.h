#pragma once
// The room connection's heart-beat: a counter that starts at the clock's seconds and its proof,
// every beat a request whose silence ends the connection.

#include "core/session/RoomContext.h"

#include <cstdint>

class RoomHeartBeat {
public:
    explicit RoomHeartBeat(RoomContext context) : c_(context) {}

    int Room_HeartBeat();

private:
    RoomContext c_;
    int32_t counter_ = 0;
    bool started_ = false;
};
