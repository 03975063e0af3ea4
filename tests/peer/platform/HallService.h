#pragma once
// The platform's hall service: the login sequence (login, prop bag, families, recommended and
// preview anchors), guests, room addresses and the two exchanges, and the notifications the
// console sends (broadcast, forced offline, field state) to every live hall connection.

#include "AccountBook.h"
#include "Connections.h"
#include "TrafficLog.h"

#include "peer/FramePeer.h"

#include <atomic>
#include <cstdint>
#include <string>

struct HallAddresses {
    uint16_t roomPort = 0;
    std::string web;  // "http://127.0.0.1:<port>": the pictures' server
};

class HallService {
public:
    // The room type the card-game dialog asks for: no card-game server here.
    static constexpr int32_t kCardGameRoom = 2;
    static constexpr int32_t kNoSuchRoom = 1;

    // Throws kqpeer::PortTaken when `port` cannot be had.
    HallService(uint16_t port, AccountBook& book, PlatformLog& log, HallAddresses where);

    uint16_t Port() const { return m_peer.Port(); }

    // Each gives the number of connections it reached.
    size_t Broadcast(int32_t seconds, const std::string& text);
    size_t Offline(int32_t reason);
    size_t Field(int32_t novicePlayers, int32_t advancedPlayers);
    size_t Drop();

private:
    using Connection = kqpeer::PeerConnection;
    using Frame = kqpeer::Frame;

    void Login(Connection& connection, const Frame& request);
    // Who the connection is from now on; a member's account counts as signed in while it lasts.
    void Identify(size_t connection, const Visitor& visitor);
    void Gone(size_t connection);
    void Guest(Connection& connection, const Frame& request);
    void PropBag(Connection& connection, const Frame& request);
    void Families(Connection& connection, const Frame& request);
    void Recommended(Connection& connection, const Frame& request);
    void Preview(Connection& connection, const Frame& request);
    void RoomAddress(Connection& connection, const Frame& request);
    void Exchange(Connection& connection, const Frame& request, bool coinsToBeans);
    size_t PushToLive(uint32_t id, const std::string& body);
    std::string FieldState() const;

    AccountBook& m_book;
    const HallAddresses m_where;
    Connections m_connections;
    TrafficLog m_traffic;
    // The card game's players online per level, told after each login and by the console.
    std::atomic<int32_t> m_novicePlayers;
    std::atomic<int32_t> m_advancedPlayers;
    kqpeer::FramePeer m_peer;  // last: its connections end before what they call into
};
