#pragma once
// The platform's jackpot service: takes the room client's log-in and sends its three
// notifications, one after the other, whenever the platform's clock asks.

#include "Connections.h"
#include "TrafficLog.h"

#include "peer/FramePeer.h"

#include <atomic>
#include <cstdint>

class JackpotService {
public:
    // Throws kqpeer::PortTaken.
    JackpotService(uint16_t port, PlatformLog& log);

    uint16_t Port() const { return m_peer.Port(); }
    // The turn's notification to every logged-in client; the number reached.
    size_t Notify(size_t turn);
    // The notification after the last one sent; the number reached.
    size_t NotifyNext();

private:
    std::atomic<size_t> m_turn{0};
    Connections m_connections;
    TrafficLog m_traffic;
    kqpeer::FramePeer m_peer;  // last: its connections end before what they call into
};
