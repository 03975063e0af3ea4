#pragma once
// Props and gifts: the prop dictionary and the own props fetched at room entry, sending a gift
// from the gift dialog, paid or from the own stock as the dictionary says, and the room-wide
// notice of a sent gift.

#include "core/session/RoomContext.h"

#include <string>

class CommandDispatch;
class NotificationDispatch;

class RoomGifts {
public:
    explicit RoomGifts(RoomContext context) : m_c(context) {}

    int Room_PropDictReq();
    int Room_PropListReq(const std::string& account);
    int Room_PresentGiftReq(const std::string& payload);
    int Room_PresentGiftNtf(const std::string& body);

    void RegisterCommands(CommandDispatch& dispatch);
    void RegisterNotifications(NotificationDispatch& dispatch);

private:
    RoomContext m_c;
};
