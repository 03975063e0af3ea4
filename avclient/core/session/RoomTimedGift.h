#pragma once
// The timed gift the service grants as a progress completes: its state, giving it to an anchor,
// the progress and grant notices, and the service's notice of coins added to the own balance.

#include "core/session/RoomContext.h"

#include <string>

class CommandDispatch;
class NotificationDispatch;

class RoomTimedGift {
public:
    explicit RoomTimedGift(RoomContext context) : m_c(context) {}

    int Room_TimeGiftReq();
    int Room_TimeGiftPresent(const std::string& payload);
    int Room_TimeGiftCurrentProcessNtf(const std::string& body);
    int Room_TimeGiftNtf(const std::string& body);
    int Room_CoinsAccuNtf(const std::string& body);

    void RegisterCommands(CommandDispatch& dispatch);
    void RegisterNotifications(NotificationDispatch& dispatch);

private:
    RoomContext m_c;
};
