#pragma once
// The platform's jackpot service: takes the room client's log-in and sends its three
// notifications whenever the platform's clock or its console asks: the jackpot's rates, a draw's
// win (drawn and paid by whoever the service asks), and the top three of the draw that paid.

#include "Connections.h"
#include "TrafficLog.h"

#include "peer/FramePeer.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct JackpotWin {
    std::string account;
    std::string nickname;  // UTF-8
    int32_t type = 1;      // the prize: 1 first, 2 second, 3 third
    int64_t coins = 0;
};

class JackpotService {
public:
    // The winner of a draw, already paid; none when no one wins this time.
    using WinDraw = std::function<std::optional<JackpotWin>()>;

    // Throws kqpeer::PortTaken.
    JackpotService(uint16_t port, PlatformLog& log, WinDraw draw = {});

    uint16_t Port() const { return m_peer.Port(); }
    // The next notice to every logged-in client; the number reached. After a draw that paid, its
    // top three; otherwise a draw when `draw` is set (its win, or the rates when no one wins), or
    // the rates.
    size_t Notify(bool draw);
    // The console's next notice: a draw, unless the last notice was one.
    size_t NotifyNext();
    // A win told to every logged-in client, outside the draws; the number reached.
    size_t Announce(const JackpotWin& win);

private:
    // Under the lock.
    size_t Push(const kqpeer::OutFrame& notice);

    const WinDraw m_draw;
    std::mutex m_mutex;  // the notices' order: a log-in's top three after its reply, a draw's after its win
    size_t m_notices = 0;
    bool m_lastDrew = false;
    bool m_topThreeDue = false;
    std::vector<JackpotWin> m_topThree;  // the latest winners of draws, newest first, one place each
    Connections m_connections;
    TrafficLog m_traffic;
    kqpeer::FramePeer m_peer;  // last: its connections end before what they call into
};
