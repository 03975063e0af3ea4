#pragma once
// The two paid kinds of message: a fly-screen message crossing the video area and a follower
// message, in which a user's line is answered by his follower's. Their prices and free uses,
// sending one and showing the table's.

#include "core/session/RoomContext.h"

#include <string>

class CommandDispatch;
class NotificationDispatch;

class RoomFlyScreen {
public:
    explicit RoomFlyScreen(RoomContext context) : m_c(context) {}

    int Room_FeipingStatReq();
    int Room_FollowerStatReq();
    int Room_FeipingShowReq(const std::string& payload);
    int Room_FeipingShowNtf(const std::string& body);
    int Room_FollowerShowReq(const std::string& payload);
    int Room_FollowerShowNtf(const std::string& body);

    void RegisterCommands(CommandDispatch& dispatch);
    void RegisterNotifications(NotificationDispatch& dispatch);

private:
    RoomContext m_c;
};
