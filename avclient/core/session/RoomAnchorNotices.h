#pragma once
// An anchor's wealth level, weekly popularity and red diamonds, and red diamonds given to an
// anchor: the notifications that keep the room window's anchor records and notices current.

#include "core/session/RoomContext.h"

#include <string>

class NotificationDispatch;

class RoomAnchorNotices {
public:
    explicit RoomAnchorNotices(RoomContext context) : m_c(context) {}

    int Room_AnchorLevelInfoNtf(const std::string& body);
    int Room_AnchorRQInfoNtf(const std::string& body);
    int Room_AnchorRedInfoNtf(const std::string& body);
    int Room_AnchorRedIncreNtf(const std::string& body);

    void RegisterNotifications(NotificationDispatch& dispatch);

private:
    RoomContext m_c;
};
