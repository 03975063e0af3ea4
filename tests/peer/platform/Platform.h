#pragma once
// The development platform on this machine: hall, room, jackpot, exchange and web services on
// loopback, the first three sharing one table of accounts, and the clock that sends the room's chat and the jackpot's
// notifications. Writes the product's configuration for its ports.

#include "AccountBook.h"
#include "ExchangeService.h"
#include "HallService.h"
#include "JackpotService.h"
#include "PlatformLog.h"
#include "PlatformRoom.h"
#include "RoomScript.h"
#include "WebSite.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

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

class Platform {
public:
    // Throws kqpeer::PortTaken naming the first port it could not have. `more`: accounts beyond
    // the canned ones. `scripted`: the room's scripted viewers act on every tick.
    Platform(PlatformLog& log, PlatformPorts ports, const std::vector<CannedAccount>& more = {},
             std::chrono::milliseconds tick = std::chrono::seconds(3), bool scripted = false);
    ~Platform();

    PlatformPorts Ports() const;
    std::string WebBase() const { return web_.Base(); }
    AccountBook& Book() { return book_; }
    HallService& Hall() { return hall_; }
    PlatformRoom& Room() { return room_; }
    JackpotService& Jackpot() { return jackpot_; }
    // Until then the room announces no stream.
    void AnnounceStream(const std::string& url) { room_.AnnounceStream(url); }
    // Writes "Resources/hallconfig.xml", "Resources/maintain.xml" and "config.xml" into the
    // product's program folder; false when one cannot be written.
    bool WriteProductFiles(const std::filesystem::path& bin) const;
    // The web server's /ddz/ becomes the update base of the product folder `product`, made with
    // the list tool; false with the reason when it could not be made.
    bool ServeUpdates(const std::filesystem::path& tool, const std::filesystem::path& product, std::string* why) {
        return web_.ServeUpdates(tool, product, why);
    }
    // The accounts table as printed at start.
    std::vector<std::string> AccountLines() const;

private:
    void Clock();
    void Turn(size_t turn);

    PlatformLog& log_;
    AccountBook book_;
    WebSite web_;
    PlatformRoom room_;
    JackpotService jackpot_;
    HallService hall_;
    TrafficLog exchangeTraffic_;
    kqexchange::ExchangeService exchange_;
    const std::chrono::milliseconds tick_;
    const bool scripted_;
    RoomScript script_;  // the clock's alone
    std::mutex mutex_;
    std::condition_variable stop_;
    bool stopping_ = false;
    std::thread clock_;
};
