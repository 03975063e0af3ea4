#pragma once
// Cards: their configuration and the own cards fetched at every room entry, cards obtained by
// users of the room and card parts obtained by the own user.

#include "core/session/RoomContext.h"

#include <string>

class NotificationDispatch;

class RoomCards {
public:
    explicit RoomCards(RoomContext context) : m_c(context) {}

    int Room_CardConfigGet();
    int Room_CardObtainNtf(const std::string& body);
    void Room_CardPartNtf(const std::string& body);

    void RegisterNotifications(NotificationDispatch& dispatch);

private:
    RoomContext m_c;
};
