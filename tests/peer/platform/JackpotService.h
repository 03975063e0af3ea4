#pragma once
// The platform's jackpot service: takes the room client's log-in and sends its three
// notifications, one after the other, whenever the platform's clock asks: the jackpot's rates, a
// win (drawn and paid by whoever the service asks), and the last period's top three.

#include "Connections.h"
#include "TrafficLog.h"

#include "peer/FramePeer.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

struct JackpotWin {
    std::string account;
    std::string nickname;  // UTF-8
    int32_t type = 1;      // the prize: 1 first, 2 second, 3 third
    int64_t coins = 0;
};

class JackpotService {
public:
    // The winner of a win's turn, already paid; none when no one wins this time.
    using WinDraw = std::function<std::optional<JackpotWin>()>;

    // Throws kqpeer::PortTaken.
    JackpotService(uint16_t port, PlatformLog& log, WinDraw draw = {});

    uint16_t Port() const { return m_peer.Port(); }
    // The turn's notification to every logged-in client; the number reached. A win's turn without
    // a winner tells the rates instead.
    size_t Notify(size_t turn);
    // The notification after the last one sent; the number reached.
    size_t NotifyNext();
    // A win told to every logged-in client; the number reached.
    size_t Announce(const JackpotWin& win);

private:
    size_t Push(const kqpeer::OutFrame& notice);

    std::atomic<size_t> m_turn{0};
    const WinDraw m_draw;
    Connections m_connections;
    TrafficLog m_traffic;
    kqpeer::FramePeer m_peer;  // last: its connections end before what they call into
};
