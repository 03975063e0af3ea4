#pragma once
// The room connection's heart-beat: a counter that starts at the clock's seconds and its proof,
// every beat a request whose silence, like any request's, ends the connection.

#include "core/session/RoomContext.h"

#include <cstdint>

class RoomHeartBeat {
public:
    explicit RoomHeartBeat(RoomContext context) : m_c(context) {}

    int Room_HeartBeat();

private:
    RoomContext m_c;
    int32_t m_counter = 0;
    bool m_started = false;
};
