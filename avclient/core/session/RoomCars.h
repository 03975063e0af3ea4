#pragma once
// Cars: the configuration and the own cars fetched at every room entry, the default car the
// garage sets, and the ride notification that drives a user's cars into the room.

#include "core/session/RoomContext.h"

#include <string>

class CommandDispatch;
class NotificationDispatch;

class RoomCars {
public:
    explicit RoomCars(RoomContext context) : m_c(context) {}

    int Room_GetMotoringConfig();
    int Room_GetMotoringList();
    void Room_SetMotoringDefault(const std::string& payload);
    void Room_MountsEnterNtf(const std::string& body);

    void RegisterCommands(CommandDispatch& dispatch);
    void RegisterNotifications(NotificationDispatch& dispatch);

private:
    RoomContext m_c;
};
