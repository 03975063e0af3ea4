#pragma once
// The development platform on this machine: hall, room, jackpot, exchange and web services on
// loopback, the first three sharing one table of accounts, and the clock that sends the room's chat and the jackpot's
// notifications. Writes the product's configuration for its ports.

#include "AccountBook.h"
#include "ExchangeService.h"
#include "HallService.h"
#include "JackpotDraw.h"
#include "JackpotService.h"
#include "PlatformLog.h"
#include "PlatformRoom.h"
#include "RoomScript.h"
#include "WebSite.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

struct PlatformPorts {
    uint16_t hall = 0;
    uint16_t room = 0;
    uint16_t jackpot = 0;
    uint16_t http = 0;
    // The poker window's exchange service; "kardohost" names it.
    uint16_t exchange = 0;

    // From a base: hall +1, web +80, room +701, jackpot +801, exchange +901. Base 0: free ports.
    static PlatformPorts FromBase(uint16_t base);
};

constexpr uint16_t kDefaultBasePort = 20000;
// The live test stream's RTMP server beside the platform: base +935, the last port a base moves;
// base 0: a free port.
constexpr uint16_t kStreamOffset = 935;
constexpr uint16_t StreamPort(uint16_t base) { return base == 0 ? 0 : static_cast<uint16_t>(base + kStreamOffset); }

class Platform {
public:
    // The clock's usual tick: the room's chat and script take a turn at each.
    static constexpr std::chrono::seconds kTick{3};
    // The jackpot speaks once every this many ticks (21 s), its rates but on every
    // kJackpotTurnsPerDraw-th turn (about five minutes), which draws: a viewer sees a win and its
    // top three now and then, not every minute.
    static constexpr size_t kJackpotEveryTicks = 7;
    static constexpr size_t kJackpotTurnsPerDraw = 14;

    // Throws kqpeer::PortTaken naming the first port it could not have. `more`: accounts beyond
    // the canned ones. `scripted`: the room's scripted viewers act on every tick.
    Platform(PlatformLog& log, PlatformPorts ports, const std::vector<CannedAccount>& more = {},
             std::chrono::milliseconds tick = kTick, bool scripted = false);
    ~Platform();

    PlatformPorts Ports() const;
    std::string WebBase() const { return m_web.Base(); }
    AccountBook& Book() { return m_book; }
    HallService& Hall() { return m_hall; }
    PlatformRoom& Room() { return m_room; }
    JackpotService& Jackpot() { return m_jackpot; }
    // A jackpot win paid to `account` and told, outside the draws: the jackpot connections
    // reached, none for no such account.
    std::optional<size_t> AwardJackpot(const std::string& account);
    // Until then the room announces no stream.
    void AnnounceStream(const std::string& url) { m_room.AnnounceStream(url); }
    // Writes "Resources/hallconfig.xml", "Resources/maintain.xml" and "config.xml" into the
    // product's program folder, and the developer sign-in's test hall and room into its
    // "DeveloperAccounts.xml" when there is one; false when one cannot be written. What they held
    // before is kept for RestoreProductFiles.
    bool WriteProductFiles(const std::filesystem::path& bin);
    // Puts back what WriteProductFiles rewrote (and removes what it created); false when one
    // cannot be written.
    bool RestoreProductFiles();
    // The web server's /ddz/ becomes the update base of the product folder `product`, made with
    // the list tool; false with the reason when it could not be made.
    bool ServeUpdates(const std::filesystem::path& tool, const std::filesystem::path& product, std::string* why) {
        return m_web.ServeUpdates(tool, product, why);
    }
    // The accounts table as printed at start.
    std::vector<std::string> AccountLines() const;

private:
    void Clock();
    void Turn(size_t turn);

    PlatformLog& m_log;
    AccountBook m_book;
    WebSite m_web;
    PlatformRoom m_room;
    JackpotDraw m_draw;
    JackpotService m_jackpot;
    HallService m_hall;
    TrafficLog m_exchangeTraffic;
    kqexchange::ExchangeService m_exchange;
    const std::chrono::milliseconds m_tick;
    const bool m_scripted;
    RoomScript m_script;         // the clock's alone
    size_t m_scriptedGames = 0;  // the clock's alone: games the scripted anchor opened
    std::mutex m_mutex;
    std::condition_variable m_stop;
    bool m_stopping = false;
    std::thread m_clock;
    // The product files written, each with what it held before (none: it did not exist).
    std::vector<std::pair<std::filesystem::path, std::optional<std::string>>> m_rewritten;
};
