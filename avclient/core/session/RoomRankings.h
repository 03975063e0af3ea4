#pragma once
// Who is at the table and how the table's users rank by contribution: the notifications that
// keep the player list and both rankings of the root panel current.

#include "core/session/RoomContext.h"

#include <string>

class NotificationDispatch;

class RoomRankings {
public:
    explicit RoomRankings(RoomContext context) : m_c(context) {}

    int Room_PlayerListNtf(const std::string& body);
    int Room_UserContrListNtf(const std::string& body);

    void RegisterNotifications(NotificationDispatch& dispatch);

private:
    RoomContext m_c;
};
