#pragma once
// Red packets a user wraps for the table and gift boxes the system drops: the table's rule,
// making, grabbing, and the notifications that announce, drop, report and give back packets.

#include "core/session/RoomContext.h"

#include <string>

class CommandDispatch;
class NotificationDispatch;

class RoomRedPackets {
public:
    explicit RoomRedPackets(RoomContext context) : m_c(context) {}

    int Room_RedPacketRule();
    int Room_RedPacketMake(const std::string& payload);
    int Room_RedPacketGrab(const std::string& payload);
    int Room_GiftBoxGrab(const std::string& payload);
    int Room_RedPacketNewTipNtf(const std::string& body);
    int Room_RedPacketGenerateNtf(const std::string& body);
    int Room_RedPacketGrabNtf(const std::string& body);
    int Room_RedPacketBackNtf(const std::string& body);
    int Room_GiftBoxNewTipNtf(const std::string& body);
    int Room_GiftBoxGenerateNtf(const std::string& body);
    int Room_GiftBoxGrabNtf(const std::string& body);

    void RegisterCommands(CommandDispatch& dispatch);
    void RegisterNotifications(NotificationDispatch& dispatch);

private:
    RoomContext m_c;
};
