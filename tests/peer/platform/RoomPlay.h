#pragma once
// What the platform's room keeps per account and for the room while it runs, and the answers it
// gives from it: gifts move coins from the sender to the anchor and are told to the room; paid
// seats, cars and car seats change hands for coins; fly-screen and follower lines, favourites,
// red packets, timed gifts, VIP tables, the PK contest, the coin-giving tool, live broadcasts,
// rankings and viewer lists. Each request gives the reply and the notifications that follow it;
// the caller sends them, out of this object's lock.

#include "AccountBook.h"
#include "RoomService.h"

#include "peer/OutFrame.h"

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

struct RoomAnswer {
    RoomAnswer() = default;
    RoomAnswer(std::string body, std::vector<kqpeer::OutFrame> all = {})
        : reply(std::move(body)), toAll(std::move(all)) {}

    std::string reply;                                                // the reply's body; empty: no reply
    std::vector<kqpeer::OutFrame> toAll;                              // to everyone in the room, after the reply
    std::vector<std::pair<std::string, kqpeer::OutFrame>> toAccount;  // to one account's clients
    std::vector<kqpeer::OutFrame> toRest;                             // to everyone toAccount does not name
};

// A table of request handlers of `Owner`, each taking (account, guest, body).
template <class Owner>
using RoomHandlers = std::map<uint32_t, RoomAnswer (Owner::*)(const std::string&, bool, const std::string&)>;

template <class Owner>
std::vector<uint32_t> RequestIds(const RoomHandlers<Owner>& handlers) {
    std::vector<uint32_t> ids;
    for (const auto& [id, handler] : handlers) ids.push_back(id);
    return ids;
}

// The request's handler of the table, called under the owner's lock; `refused` for no handler.
template <class Owner>
RoomAnswer DispatchRequest(Owner& owner, std::mutex& mutex, const RoomHandlers<Owner>& handlers,
                           const std::string& account, bool guest, uint32_t id, const std::string& body,
                           std::string refused) {
    const auto found = handlers.find(id);
    if (found == handlers.end()) return RoomAnswer{std::move(refused)};
    std::lock_guard lock(mutex);
    return (owner.*found->second)(account, guest, body);
}

class RoomPlay {
public:
    // Results of refused requests.
    static constexpr int32_t kRefused = 1;
    static constexpr int32_t kNotEnoughCoins = 2;
    static constexpr int32_t kNoRight = 3;
    static constexpr int32_t kGuest = 4;

    static constexpr int32_t kSeats = 5;
    static constexpr int32_t kSeatMinimum = 100;
    static constexpr int32_t kPacketLifeSeconds = 60;
    static constexpr int32_t kVipTicket = 4001;
    static constexpr int32_t kPkEnding = 60;  // the seconds of a contest's ending countdown

    // `web`: the pictures' server. `seed`: the packets' split, the same on every run.
    RoomPlay(AccountBook& book, std::string web, uint32_t seed = 20141215);

    // The room requests this object answers.
    static std::vector<uint32_t> Served();
    // `account`: who the connection entered as (a guest's name for a guest; empty before entry).
    RoomAnswer Handle(const std::string& account, bool guest, uint32_t id, const std::string& body);

    // Live stream addresses: the anchor of a table publishes to the same server under its account.
    void SetStream(const std::string& url);
    // The notifications that greet an entered table: its viewers, its ranking, its anchor's level,
    // the cars in the room, and the anchor's stream when it is live.
    RoomAnswer Entered(const std::string& account, bool guest, const std::string& tableSeq);
    RoomAnswer Left(const std::string& account);
    // The anchor whose table the account sits at; empty before its first table entry.
    std::string TableOf(const std::string& account) const;
    // Whether the room's viewer list holds the account.
    bool Listed(const std::string& account) const;
    // The state of every table, the anchor list's view: all live but the reception's, each with
    // the head count its viewers are told (the room keeps one viewer list for all its tables).
    kqpeer::OutFrame TableStates() const;

    // What the console and the room's script set off.
    RoomAnswer Gift(const std::string& from, const std::string& to, int32_t giftId, int32_t count);
    RoomAnswer RedPackets(const std::string& from, int32_t coins);
    RoomAnswer GiftBoxes(int32_t coins);
    // `why`: set to the reason when the seat is refused.
    RoomAnswer Seat(const std::string& account, int32_t index, int32_t price, std::string* why = nullptr);
    RoomAnswer Pk(const std::string& first, const std::string& second, int32_t seconds);
    RoomAnswer Line(const std::string& account, const std::string& text);
    RoomAnswer FlyScreen(const std::string& account, const std::string& text);
    RoomAnswer Arrive(const std::string& account);
    // The coin-giving tool run by `giver` for everyone in the room, as the receptionist would.
    RoomAnswer CoinGiving(const std::string& giver);
    // Told of every gift sent (sender, count), before its answer goes; set before clients come.
    using GiftObserver = std::function<void(const std::string& from, int32_t count, RoomAnswer* answer)>;
    void OnGift(GiftObserver observer) { m_onGift = std::move(observer); }
    // Goods won (a game's prize) join what the account holds; its count after it.
    int32_t Award(const std::string& account, int32_t goodsId, int32_t count);
    // Once a second: timed-gift progress, packets whose life ended, the PK countdown.
    RoomAnswer Tick();

    int64_t Contribution(const std::string& account);
    // The members in the room (not guests), each with the coins it gave in gifts while the
    // platform runs: whom the jackpot, which gifts fill, may draw.
    std::vector<std::pair<std::string, int64_t>> Givers() const;

private:
    struct Holder {
        std::string account;
        std::string nickname;
        int32_t price = 0;  // what it was taken for
    };
    struct Car {
        int32_t id = 0;
        int32_t category = 0;
        int32_t type = 0;
        std::string owner;
        bool opened = false;
        std::vector<Holder> seats;
    };
    struct Packet {
        int32_t coins = 0;
        std::string grabbedBy;
    };
    struct Drop {
        std::string giver;  // empty: the system's gift boxes
        std::vector<Packet> packets;
        int32_t secondsLeft = 0;
        std::map<std::string, int32_t> grabs;
    };
    struct PkContest {
        int32_t status = 0;  // 1 running, 2 paused, 3 ending, 4 ended
        int32_t secondsLeft = 0;
        std::vector<std::pair<std::string, uint32_t>> actors;  // account, gift that counts
        std::map<std::string, uint32_t> values;
    };
    struct Account {
        int64_t contribution = 0;
        int64_t given = 0;                // in gifts, since the platform started
        std::map<int32_t, int32_t> held;  // goods id → count
        std::vector<std::pair<std::string, int32_t>> favourites;
        int32_t flyFree = 3;
        int32_t followerFree = 1;
        int32_t timedProgress = 0;
        std::set<std::string> vipEntered;
        std::string table;
    };

    static const RoomHandlers<RoomPlay>& Handlers();

    RoomAnswer PaidGift(const std::string& account, bool guest, const std::string& body);
    RoomAnswer FreeGift(const std::string& account, bool guest, const std::string& body);
    RoomAnswer TimedGift(const std::string& account, bool guest, const std::string& body);
    RoomAnswer TimedGiftState(const std::string& account, bool guest, const std::string& body);
    RoomAnswer Props(const std::string& account, bool guest, const std::string& body);
    RoomAnswer Shelf(const std::string& account, bool guest, const std::string& body);
    RoomAnswer Cards(const std::string& account, bool guest, const std::string& body);
    RoomAnswer Favourites(const std::string& account, bool guest, const std::string& body);
    RoomAnswer FlyTerms(const std::string& account, bool guest, const std::string& body);
    RoomAnswer DoFly(const std::string& account, bool guest, const std::string& body);
    RoomAnswer FollowerTerms(const std::string& account, bool guest, const std::string& body);
    RoomAnswer FollowerLine(const std::string& account, bool guest, const std::string& body);
    RoomAnswer PacketRule(const std::string& account, bool guest, const std::string& body);
    RoomAnswer MakePackets(const std::string& account, bool guest, const std::string& body);
    RoomAnswer GrabPacket(const std::string& account, bool guest, const std::string& body);
    RoomAnswer GrabBox(const std::string& account, bool guest, const std::string& body);
    RoomAnswer Seats(const std::string& account, bool guest, const std::string& body);
    RoomAnswer TakeSeat(const std::string& account, bool guest, const std::string& body);
    RoomAnswer CarKinds(const std::string& account, bool guest, const std::string& body);
    RoomAnswer OwnCars(const std::string& account, bool guest, const std::string& body);
    RoomAnswer DefaultCar(const std::string& account, bool guest, const std::string& body);
    RoomAnswer OpenCar(const std::string& account, bool guest, const std::string& body);
    RoomAnswer CloseCar(const std::string& account, bool guest, const std::string& body);
    RoomAnswer TakeCarSeat(const std::string& account, bool guest, const std::string& body);
    RoomAnswer VipState(const std::string& account, bool guest, const std::string& body);
    RoomAnswer JoinTable(const std::string& account, bool guest, const std::string& body);
    RoomAnswer PkStart(const std::string& account, bool guest, const std::string& body);
    RoomAnswer PkPause(const std::string& account, bool guest, const std::string& body);
    RoomAnswer PkContinue(const std::string& account, bool guest, const std::string& body);
    RoomAnswer PkToBeEnd(const std::string& account, bool guest, const std::string& body);
    RoomAnswer ChatBan(const std::string& account, bool guest, const std::string& body);
    RoomAnswer StartLive(const std::string& account, bool guest, const std::string& body);
    RoomAnswer StopLive(const std::string& account, bool guest, const std::string& body);
    RoomAnswer RefreshAnchor(const std::string& account, bool guest, const std::string& body);
    RoomAnswer DispatchList(const std::string& account, bool guest, const std::string& body);
    RoomAnswer Dispatch(const std::string& account, bool guest, const std::string& body);
    RoomAnswer DispatchEnd(const std::string& account, bool guest, const std::string& body);

    // Under the lock.
    Account& Of(const std::string& account);
    std::string Nickname(const std::string& account) const;
    int32_t UserType(const std::string& account) const;
    bool Works(const std::string& account) const { return UserType(account) != 0; }
    int32_t PriceOf(int32_t giftId) const;
    RoomAnswer GiftLocked(const std::string& from, const std::string& to, int32_t giftId, int32_t count, int64_t* left,
                          int32_t* result);
    void Contribute(const std::string& from, const std::string& to, int64_t coins, int32_t giftId, int32_t count,
                    RoomAnswer* answer);
    RoomAnswer PacketsLocked(const std::string& from, int32_t coins, int32_t* result, int64_t* left);
    RoomAnswer GrabLocked(const std::string& account, bool box, int32_t index, std::string* reply);
    RoomAnswer SeatLocked(const std::string& account, int32_t index, int32_t price, int32_t* result, int64_t* left,
                          std::string* why = nullptr);
    // A seat of the row or of a car as the room lists it, priced `minimum` while free.
    template <typename Info>
    void FillSeat(Info* info, const Holder& holder, int32_t type, int32_t minimum) const;
    // `account` takes the seat for `price` coins: kRefused below its price (`minimum` while free,
    // one more than its holder paid) or from its own holder, kNotEnoughCoins, or 0 with the seat
    // changed hands and the room's notice `taken` filled.
    template <typename Notice>
    int32_t TakeHolder(Holder& seat, int32_t minimum, const std::string& account, int32_t price, int64_t* left,
                       Notice* taken);
    template <typename Request, typename Notice>
    RoomAnswer SwitchCar(const std::string& account, const std::string& body, uint32_t requestId, uint32_t noticeId,
                         bool open);
    template <typename Notice>
    Notice LineFrom(const std::string& account, int32_t type, int32_t face, const std::string& content) const;
    template <typename Notice>
    void TellTable(const std::string& anchor, uint32_t noticeId, RoomAnswer* answer) const;
    kqpeer::OutFrame PkState() const;
    kqpeer::OutFrame Ranking() const;
    kqpeer::OutFrame CarPark() const;
    kqpeer::OutFrame Viewers(int32_t type, const std::vector<std::string>& accounts) const;
    // The head count of the anchor's table as the account at it hears it: everyone its viewer list
    // shows (the room keeps one list for all its tables).
    kqpeer::OutFrame Headcount(const std::string& anchor) const;
    kqpeer::OutFrame TableStatesLocked() const;
    // Every client at a table hears the count again, and the tables' states: someone came or went.
    void Recount(RoomAnswer* answer) const;
    std::string StreamOf(const std::string& anchor) const;

    AccountBook& m_book;
    const std::string m_web;
    mutable std::mutex m_mutex;
    std::mt19937 m_random;
    std::map<std::string, Account> m_accounts;
    std::vector<std::string> m_present;  // accounts in the room, in arrival order
    Holder m_seats[kSeats];
    std::vector<Car> m_cars;
    std::vector<Drop> m_drops;
    PkContest m_pk;
    std::set<std::string> m_live;  // anchors broadcasting
    std::string m_testStream;
    std::string m_streamBase;                                  // "rtmp://127.0.0.1:port/live/"
    std::vector<std::pair<uint32_t, std::string>> m_dispatch;  // the coin-giving tool's receivers
    GiftObserver m_onGift;
};

// Level from contribution: the level reached, with the contribution and the next level's threshold.
struct LevelStep {
    uint32_t level;
    int64_t value;
    int64_t need;
};
LevelStep LevelOf(int64_t contribution);
