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

    uint16_t Port() const { return peer_.Port(); }
    // The turn's notification to every logged-in client; the number reached.
    size_t Notify(size_t turn);
    // The notification after the last one sent; the number reached.
    size_t NotifyNext();

private:
    std::atomic<size_t> turn_{0};
    Connections connections_;
    TrafficLog traffic_;
    kqpeer::FramePeer peer_;  // last: its connections end before what they call into
};
