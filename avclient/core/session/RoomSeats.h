#pragma once
// The table's five pay seats: their state at table entry, taking one over for a price, and the
// notifications that light, take, hand over and leave seats and bring the own income from one.

#include "core/session/RoomContext.h"

#include <string>

class CommandDispatch;
class NotificationDispatch;

class RoomSeats {
public:
    // The pay seats of a table.
    static constexpr int kPaySeats = 5;

    explicit RoomSeats(RoomContext context) : m_c(context) {}

    int Room_PayTableStatReq(const std::string& unused);
    int Room_PayTableKickReq(const std::string& payload);
    int Room_PayTableLightenNtf(const std::string& body);
    int Room_PayTableGrabNtf(const std::string& body);
    int Room_PayTableKickNtf(const std::string& body);
    int Room_PayTableLeaveNtf(const std::string& body);
    int Room_PayTableIncomeNtf(const std::string& body);

    void RegisterCommands(CommandDispatch& dispatch);
    void RegisterNotifications(NotificationDispatch& dispatch);

private:
    void ApplyPaySeatAvatar(int seat, const std::wstring& nickname, const std::string& avatarUtf8);

    RoomContext m_c;
};
