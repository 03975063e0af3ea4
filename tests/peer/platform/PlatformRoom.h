#pragma once
// The platform's room service: the canned room, admitting a member only with the certificate the
// hall service issued to it and a guest only by a name the hall service handed out. A viewer
// started without an anchor is seated through the first table-state notification; every table
// entry is followed by the live test stream's start (or the anchor's own once live), the anchor
// list by the tables' states; a chat line now and then. Clients' chat lines are answered and sent
// on as the room service does; gifts, seats, cars, packets, PK and the rest are played by
// RoomPlay, and a request of the list that nothing here serves is answered with a failure result.

#include "AccountBook.h"
#include "Connections.h"
#include "RoomGames.h"
#include "RoomPlay.h"
#include "RoomService.h"
#include "TrafficLog.h"

#include "peer/FramePeer.h"

#include <cstdint>
#include <mutex>
#include <string>

class PlatformRoom {
public:
    static constexpr int32_t kNotAdmitted = 1;

    // Throws kqpeer::PortTaken.
    // `web`: the pictures' server.
    PlatformRoom(uint16_t port, AccountBook& book, PlatformLog& log, const std::string& web);

    uint16_t Port() const { return m_peer.Port(); }
    // Every table entry from now on is followed by this stream's start.
    void AnnounceStream(const std::string& url);
    // The next canned chat line to everyone in the room; the number reached.
    size_t Chat(size_t turn);
    RoomPlay& Play() { return m_play; }
    RoomGames& Games() { return m_games; }
    // Sends what the play gave to the room's clients; the number of frames sent.
    size_t Send(const RoomAnswer& answer);

private:
    using Connection = kqpeer::PeerConnection;
    using Frame = kqpeer::Frame;

    void EnterAsMember(Connection& connection, const Frame& request);
    void EnterAsGuest(Connection& connection, const Frame& request);
    void RelayPublic(Connection& connection, const Frame& request);
    void RelayPrivate(Connection& connection, const Frame& request);
    template <class Service>
    void Serve(Service& service, Connection& connection, const Frame& request);
    std::string NicknameOf(const Visitor& visitor) const;
    void Script();
    void Admit(size_t connection, const Visitor& visitor);
    void Left(size_t connection);

    AccountBook& m_book;
    std::mutex m_mutex;
    CannedRoom m_room;  // under the lock: the stream may be announced while clients enter
    RoomPlay m_play;
    TrafficLog m_moleTraffic;  // before the games: it outlives their game server's connections
    RoomGames m_games;
    Connections m_connections;
    TrafficLog m_traffic;
    kqpeer::FramePeer m_peer;  // last: its connections end before what they call into
};
