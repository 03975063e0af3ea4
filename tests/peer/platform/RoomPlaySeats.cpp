// Paid seats under the video, cars and the seats of open cars: taken for coins.
#include "RoomPlay.h"
#include "RoomPlayParts.h"

#include "Lineup.h"

#include "kqprotocol/MessageIds.h"
#include "KQPAVRoom.pb.h"

#include <algorithm>

using namespace KQAVRProtocol;
using namespace roomplay;
using kqpeer::OutFrame;

namespace {

// The lowest bid for a free seat in a car; room seats use kSeatMinimum instead.
constexpr int32_t kCarSeatMinimum = 50;
// Sent as the time left both in the seat lists and in the notice of a taking. It is a constant, so
// a held seat shows 600 however long ago it was taken.
constexpr int32_t kSeatSeconds = 600;

}  // namespace

// Fills one seat entry for both the room's seats and the car seats; the two message types share
// the same setters, hence the template. An empty account in the holder is what marks a seat as
// free, and TakeHolder tests the same thing.
template <typename Info>
void RoomPlay::FillSeat(Info* info, const Holder& holder, int32_t type, int32_t minimum) const {
    const bool free = holder.account.empty();
    info->set_stat(free ? 0 : 1);
    info->set_type(type);
    info->set_nickname(holder.nickname);
    info->set_lefttime(free ? 0 : kSeatSeconds);
    info->set_avatar(free ? "" : m_web + AvatarPath(holder.account));
    // The price of taking it: the minimum for a free seat, one more than paid for a held one.
    info->set_cost_coins(free ? minimum : holder.price + 1);
}

// The one place where a seat changes hands, used by SeatLocked and TakeCarSeat. The bid is checked
// first, then paid, then announced, and the seat is overwritten last. With a minimum of 50 a free
// seat refuses 49 and accepts 50; the notice then names 51 as the next price, and a second bid of
// 50 is refused. The former holder gets no coins back here.
template <typename Notice>
int32_t RoomPlay::TakeHolder(Holder& seat, int32_t minimum, const std::string& account, int32_t price, int64_t* left,
                             Notice* taken) {
    // Both refusals come before Spend, so a bid that is too low, or one by the present holder,
    // costs nothing and leaves left as the caller set it.
    if (price < (seat.account.empty() ? minimum : seat.price + 1) || seat.account == account) return kRefused;
    // Paying is the last step that can fail. Past it the seat is handed over without further
    // checks, so coins and seat change together.
    if (!m_book.Spend(account, price, left)) return kNotEnoughCoins;
    // The old nickname has to be read before the seat is overwritten below, or the notice would
    // name the new holder twice.
    taken->set_src_nickname(seat.nickname);
    taken->set_dst_nickname(Nickname(account));
    taken->set_lefttime(kSeatSeconds);
    taken->set_avatar(m_web + AvatarPath(account));
    // The same figure FillSeat gives for this seat from now on, so viewers who saw the notice and
    // viewers who ask for the list agree on the next price.
    taken->set_cost_coins(price + 1);
    seat = Holder{account, Nickname(account), price};
    return 0;
}

// ---- paid seats ----

RoomAnswer RoomPlay::Seats(const std::string&, bool, const std::string&) {
    KQAVRoomSofaStatExAck reply = Ok<KQAVRoomSofaStatExAck>();
    // The seat's index doubles as its type here, which tells the client the position of each
    // entry.
    for (int32_t i = 0; i < kSeats; ++i) FillSeat(reply.add_info(), m_seats[i], i, kSeatMinimum);
    return RoomAnswer{reply.SerializeAsString()};
}

// Common path of Seat and TakeSeat. It takes no lock itself; Seat locks m_mutex before calling it.
// A result of 0 means the seat was taken, and the reply is left empty for the caller to fill. The
// reason for a failure is written only if why is given, and TakeSeat does without it.
RoomAnswer RoomPlay::SeatLocked(const std::string& account, int32_t index, int32_t price, int32_t* result,
                                int64_t* left, std::string* why) {
    RoomAnswer answer;
    *left = 0;
    // Spending zero coins serves to read the balance, so that left is also filled when the bid is
    // refused before any payment.
    m_book.Spend(account, 0, left);
    if (index < 0 || index >= kSeats) {
        *result = kRefused;
        // This return also keeps a bad index away from m_seats, which is read just below.
        if (why) *why = "the seats are 0 to " + std::to_string(kSeats - 1);
        return answer;
    }
    KQAVRoomSofaKickoffExNtf taken;
    taken.set_index(index);
    // Keeps the holder as it stood before the bid, for the messages below.
    const Holder before = m_seats[index];
    *result = TakeHolder(m_seats[index], kSeatMinimum, account, price, left, &taken);
    // TakeHolder gives kRefused both for a low bid and for a bid on one's own seat, so the cause
    // is worked out again here. The unknown account is tested first, since it would otherwise pass
    // for one short of coins, and the own seat comes before the price messages. For a seat held at
    // 400, a bid of 400 by someone else is told that at least 401 is needed.
    if (*result != 0 && why) {
        const std::string seat = "seat " + std::to_string(index);
        if (!m_book.Lookup(account)) {
            *why = "no account " + account;
        } else if (*result == kNotEnoughCoins) {
            *why = account + " has " + std::to_string(*left) + " coins, fewer than " + std::to_string(price);
        } else if (before.account == account) {
            *why = account + " already holds " + seat;
        } else if (before.account.empty()) {
            *why = seat + " is free and costs at least " + std::to_string(kSeatMinimum) + " coins";
        } else {
            *why = seat + " is held by " + before.account + " for " + std::to_string(before.price) +
                   " coins; a bid must be at least " + std::to_string(before.price + 1);
        }
    }
    // A failed bid returns with no notice for the room and no change to the contribution.
    if (*result != 0) return answer;
    // Coins spent on a room seat count toward the payer's contribution, the figure CarPark turns
    // into a level.
    Of(account).contribution += price;
    answer.toAll.push_back(Framed(kqid::KQAVRoomSofaKickoffExNtf, taken));
    return answer;
}

// Entry for callers outside the message handlers, hence the lock. Result and balance are dropped;
// a caller sees success by the notice in toAll, or failure by why.
RoomAnswer RoomPlay::Seat(const std::string& account, int32_t index, int32_t price, std::string* why) {
    std::lock_guard lock(m_mutex);
    int32_t result = 0;
    int64_t left = 0;
    return SeatLocked(account, index, price, &result, &left, why);
}

RoomAnswer RoomPlay::TakeSeat(const std::string& account, bool guest, const std::string& body) {
    KQAVRoomSofaKickoffExReq request;
    // Guests and unreadable requests get the plain result message and never reach SeatLocked, so
    // they carry no balance.
    if (guest || !request.ParseFromString(body))
        return RoomAnswer{Result(kqid::KQAVRoomSofaKickoffExReq, guest ? kGuest : kRefused)};
    int32_t result = 0;
    int64_t left = 0;
    // The request's price is unsigned. Capping it at 1 << 30 before the cast keeps it from turning
    // negative and leaves room for the price + 1 in TakeHolder: 3000000000 becomes 1073741824.
    RoomAnswer answer =
        SeatLocked(account, request.index(), static_cast<int32_t>(std::min<uint32_t>(request.cost_coins(), 1 << 30)),
                   &result, &left);
    KQAVRoomSofaKickoffExAck reply = Ok<KQAVRoomSofaKickoffExAck>();
    reply.set_result(result);
    reply.set_leftcoins(left);
    answer.reply = reply.SerializeAsString();
    return answer;
}

// ---- cars and car seats ----

RoomAnswer RoomPlay::CarKinds(const std::string&, bool, const std::string&) {
    KQAVRoomMountsCategoryAck reply = Ok<KQAVRoomMountsCategoryAck>();
    for (int32_t category : {1, 2}) {
        KQAVRoomMountsCategoryAck::MountsType* type = reply.add_types();
        type->set_category_id(category);
        type->set_loads(kCarSeats);
        type->set_cost_coins(category == 1 ? 500 : 2000);
        type->add_mounts_type_ids(category);  // the category's one car type
    }
    return RoomAnswer{reply.SerializeAsString()};
}

// Lists the garage of the user named in the request, or the caller's own if no name is given.
RoomAnswer RoomPlay::OwnCars(const std::string& account, bool guest, const std::string& body) {
    KQAVRoomMountsListReq request;
    request.ParseFromString(body);
    const std::string owner = request.username().empty() ? account : request.username();
    KQAVRoomMountsListAck reply = Ok<KQAVRoomMountsListAck>();
    for (const Car& car : m_cars) {
        if (car.owner != owner) continue;
        KQAVRoomMountsListAck::MountsInfo* info = reply.add_infos();
        info->set_category_id(car.category);
        info->set_mounts_type_id(car.type);
        info->set_mounts_id(car.id);
        info->set_used(true);
    }
    // The car is made for the owner looked up, who need not be the one asking. A guest's look, an
    // account the book does not know and kCarlessViewer create nothing, and their list stays
    // empty.
    if (!guest && reply.infos_size() == 0 && m_book.Lookup(owner) && owner != kCarlessViewer) {
        // A member's first look at the garage finds one car, its default.
        const int32_t id = 200 + static_cast<int32_t>(m_cars.size());
        // The id is 200 plus the number of cars so far, which relies on m_cars never shrinking:
        // after 200, 201 and 202, removing one would make the next id 202 again. The car starts
        // closed, so its owner has to open it before TakeCarSeat accepts a bid, and it needs all
        // kCarSeats holders from the start because the seats are reached by index.
        m_cars.push_back(Car{id, 1, 1, owner, false, std::vector<Holder>(kCarSeats)});
        KQAVRoomMountsListAck::MountsInfo* info = reply.add_infos();
        info->set_category_id(1);
        info->set_mounts_type_id(1);
        info->set_mounts_id(id);
        info->set_used(true);
    }
    return RoomAnswer{reply.SerializeAsString()};
}

// Answers only whether the car exists and belongs to the caller; no state changes.
RoomAnswer RoomPlay::DefaultCar(const std::string& account, bool, const std::string& body) {
    KQAVRoomSetDefaultMountsReq request;
    const bool owned = request.ParseFromString(body) && std::any_of(m_cars.begin(), m_cars.end(), [&](const Car& c) {
                           return c.id == request.mounts_id() && c.owner == account;
                       });
    return RoomAnswer{Result(kqid::KQAVRoomSetDefaultMountsReq, owned ? 0 : kRefused)};
}

// Only the owner opens or closes a car's seats; the room hears of it.
template <typename Request, typename Notice>
RoomAnswer RoomPlay::SwitchCar(const std::string& account, const std::string& body, uint32_t requestId,
                               uint32_t noticeId, bool open) {
    Request request;
    request.ParseFromString(body);
    for (Car& car : m_cars) {
        // An unknown id and somebody else's car are passed over alike, and both end in the refusal
        // after the loop.
        if (car.id != request.mounts_id() || car.owner != account) continue;
        // Closing only stops new bids. The holders stay in their seats, and CarPark goes on
        // listing them.
        car.opened = open;
        Notice notice;
        notice.set_mounts_id(car.id);
        return RoomAnswer{Result(requestId, 0), {Framed(noticeId, notice)}};
    }
    return RoomAnswer{Result(requestId, kRefused)};
}

RoomAnswer RoomPlay::OpenCar(const std::string& account, bool, const std::string& body) {
    return SwitchCar<KQAVRoomMountsSofaOpenReq, KQAVRoomMountsSofaOpenNtf>(
        account, body, kqid::KQAVRoomMountsSofaOpenReq, kqid::KQAVRoomMountsSofaOpenNtf, true);
}

RoomAnswer RoomPlay::CloseCar(const std::string& account, bool, const std::string& body) {
    return SwitchCar<KQAVRoomMountsSofaCloseReq, KQAVRoomMountsSofaCloseNtf>(
        account, body, kqid::KQAVRoomMountsSofaCloseReq, kqid::KQAVRoomMountsSofaCloseNtf, false);
}

// The car counterpart of TakeSeat. Every answer, refusals included, is the full reply with the
// balance in it, which is why the balance is read before the first check.
RoomAnswer RoomPlay::TakeCarSeat(const std::string& account, bool guest, const std::string& body) {
    KQAVRoomMountsSofaKickoffReq request;
    KQAVRoomMountsSofaKickoffAck reply = Ok<KQAVRoomMountsSofaKickoffAck>();
    int64_t left = 0;
    m_book.Spend(account, 0, &left);
    reply.set_leftcoins(left);
    if (guest || !request.ParseFromString(body)) {
        reply.set_result(guest ? kGuest : kRefused);
        return RoomAnswer{reply.SerializeAsString()};
    }
    const auto car =
        std::find_if(m_cars.begin(), m_cars.end(), [&](const Car& c) { return c.id == request.mounts_id(); });
    // A closed car is refused like a missing one. The test for the end iterator must stay first,
    // as the next one reads the car.
    if (car == m_cars.end() || !car->opened || request.index() < 0 || request.index() >= kCarSeats) {
        reply.set_result(kRefused);
        return RoomAnswer{reply.SerializeAsString()};
    }
    // Capped for the same reason as in TakeSeat.
    const int32_t price = static_cast<int32_t>(std::min<uint32_t>(request.cost_coins(), 1 << 30));
    KQAVRoomMountsSofaKickoffNtf taken;
    taken.set_mounts_id(car->id);
    taken.set_index(request.index());
    reply.set_result(TakeHolder(car->seats[request.index()], kCarSeatMinimum, account, price, &left, &taken));
    reply.set_leftcoins(left);
    if (reply.result() != 0) return RoomAnswer{reply.SerializeAsString()};
    // The whole price goes to the car's owner. Unlike a room seat, a car seat adds nothing to the
    // payer's contribution.
    m_book.Credit(car->owner, price);
    RoomAnswer answer{reply.SerializeAsString()};
    answer.toAll.push_back(Framed(kqid::KQAVRoomMountsSofaKickoffNtf, taken));
    return answer;
}

// Builds a snapshot of every car with its seats, open or closed.
OutFrame RoomPlay::CarPark() const {
    KQAVRoomMountsSofaStatNtf park;
    for (const Car& car : m_cars) {
        KQAVRoomMountsSofaStatNtf::MountsInfo* info = park.add_mounts_info();
        info->set_category_id(car.category);
        info->set_mounts_type_id(car.type);
        info->set_mounts_id(car.id);
        info->set_loads(kCarSeats);
        info->set_username(car.owner);
        info->set_nickname(Nickname(car.owner));
        // An owner without an entry in m_accounts is given the level of a zero contribution.
        const auto own = m_accounts.find(car.owner);
        info->set_level(static_cast<int32_t>(LevelOf(own != m_accounts.end() ? own->second.contribution : 0).level));
        info->set_opened(car.opened);
        // All car seats share type 4, whereas Seats sends the index as the type.
        for (const Holder& holder : car.seats) FillSeat(info->add_info(), holder, 4, kCarSeatMinimum);
    }
    return Framed(kqid::KQAVRoomMountsSofaStatNtf, park);
}
