#pragma once
// Room entry, table entry with its redirect to another room server, the re-entry after a
// reconnect and the three notifications that keep the tables' state. An entry fetches what the
// other areas keep: cards and cars after the room, red-packet rule, pay seats and timed gift
// after a table.

#include "core/session/RoomContext.h"

#include <cstdint>
#include <string>

class MediaClient;
class NotificationDispatch;
class RoomCards;
class RoomCars;
class RoomConnection;
class RoomTableGame;
class RoomRedPackets;
class RoomSeats;
class RoomTimedGift;
class WebLinks;

struct RoomEntryParts {
    RoomConnection& connection;
    const WebLinks& links;
    MediaClient& media;
    RoomCards& cards;
    RoomCars& cars;
    RoomRedPackets& redPackets;
    RoomSeats& seats;
    RoomTimedGift& timedGift;
    RoomTableGame& tableGame;
};

class RoomEntry {
public:
    // Bound on consecutive table-entry redirects to other room servers.
    static constexpr int kMaxRedirects = 3;

    RoomEntry(RoomContext context, const RoomEntryParts& parts) : m_c(context), m_parts(parts) {}

    int Room_EnterReq(const std::string& account, const std::string& certificate);
    int Room_TableEnterReq(const std::string& anchorAccount);
    int Room_EnterRetry();
    int Room_TableStatusNtf(const std::string& body);
    int Room_TableCCUNtf(const std::string& body);
    int Room_TableEnterNtf(const std::string& body);

    void RegisterNotifications(NotificationDispatch& dispatch);

private:
    int EnterAsGuest(const std::string& account);
    int EnterAsMember(const std::string& account, const std::string& certificate);
    void SetWebAddresses();
    void LogRoleAndFetchConfigs();
    int Redirect(const std::string& anchorAccount, const std::string& address, int port);
    void EnterChosenTable(const std::string& anchorAccount);

    RoomContext m_c;
    RoomEntryParts m_parts;
    int m_redirectDepth = 0;
    uint32_t m_tableStateCount = 0;
};
