/*
 * Answers the room's gift and goods requests and advances its clock. A request enters through
 * Handle, is routed by one table to a member, and comes back as a RoomAnswer that carries the
 * asker's reply together with notices for the room or for single accounts. Paid, free and timed
 * gifts differ in what they take from the giver, but all meet in Contribute, which raises the
 * totals and builds the notices. Per-account state is reached through Of, which creates it on
 * first use, while coins stay in m_book. The request handlers take no lock themselves; the entry
 * points Gift, Tick, Award, Contribution and Givers lock m_mutex.
 */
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

constexpr int32_t kTimedGiftEvery = 30;  // seconds of progress per timed gift

}  // namespace

// Counts how many thresholds (1,000, 5,000, 25,000 and so on) the contribution has reached,
// stopping at level 30. Below 1,000 the level is 0. For 6,000 the loop passes 1,000 and 5,000 and
// stops at 25,000, which gives level 2.
LevelStep LevelOf(int64_t contribution) {
    // Each level needs five times the one before: 1,000 coins for level 1.
    uint32_t level = 0;
    int64_t need = 1000;
    while (contribution >= need && level < 30) {
        ++level;
        need *= 5;
    }
    // The value is the whole contribution, not the part above the current level, and need is
    // likewise a total. For 6,000 the step is {2, 6000, 25000}, so progress is to be read as 6,000
    // of 25,000.
    return LevelStep{level, contribution, need};
}

RoomPlay::RoomPlay(AccountBook& book, std::string web, uint32_t seed)
    : m_book(book), m_web(std::move(web)), m_random(seed) {
    // Seat 0 is held from the start, so that the row shows a take-over.
    m_seats[0] = Holder{"BOB", "鲍勃", 300};
    // Every member owns one car; the scripted viewers' stand in the car park, one with open seats.
    // A car's type is its category's, and names its pictures: the client has them for types 1 to 40.
    m_cars.push_back(Car{101, 1, 1, "CAROL", true, std::vector<Holder>(kCarSeats)});
    m_cars.push_back(Car{102, 2, 2, "DAVE", false, std::vector<Holder>(kCarSeats)});
}

// The table is built once, on first use, and serves both Handle and Served. A request added here
// is therefore routed and listed by the same entry.
const RoomHandlers<RoomPlay>& RoomPlay::Handlers() {
    static const RoomHandlers<RoomPlay> handlers = {
        {kqid::KQAVRoomGiftReq, &RoomPlay::PaidGift},
        {kqid::KQAVRoomFreeGiftReq, &RoomPlay::FreeGift},
        {kqid::KQAVRoomRQGiftReq, &RoomPlay::TimedGift},
        {kqid::KQAVRoomRQGiftStatExReq, &RoomPlay::TimedGiftState},
        {kqid::KQAVRoomPropsListReq, &RoomPlay::Props},
        {kqid::KQAVRoomPropsCfgReq, &RoomPlay::Shelf},
        {kqid::KQAVRoomCardCfgReq, &RoomPlay::Cards},
        {kqid::KQAVRoomCollectAnchorReq, &RoomPlay::Favourites},
        {kqid::KQAVRoomGetFeipingStatReq, &RoomPlay::FlyTerms},
        {kqid::KQAVRoomDoFeipingReq, &RoomPlay::DoFly},
        {kqid::KQAVRoomGetFollowerStatReq, &RoomPlay::FollowerTerms},
        {kqid::KQAVRoomFollowerChatReq, &RoomPlay::FollowerLine},
        {kqid::KQAVRoomRedEnvelopsRuleReq, &RoomPlay::PacketRule},
        {kqid::KQAVRoomRedEnvelopsGiveReq, &RoomPlay::MakePackets},
        {kqid::KQAVRoomRedEnvelopsGrabReq, &RoomPlay::GrabPacket},
        {kqid::KQAVRoomSysGiftBoxGrabReq, &RoomPlay::GrabBox},
        {kqid::KQAVRoomSofaStatExReq, &RoomPlay::Seats},
        {kqid::KQAVRoomSofaKickoffExReq, &RoomPlay::TakeSeat},
        {kqid::KQAVRoomMountsCategoryReq, &RoomPlay::CarKinds},
        {kqid::KQAVRoomMountsListReq, &RoomPlay::OwnCars},
        {kqid::KQAVRoomSetDefaultMountsReq, &RoomPlay::DefaultCar},
        {kqid::KQAVRoomMountsSofaOpenReq, &RoomPlay::OpenCar},
        {kqid::KQAVRoomMountsSofaCloseReq, &RoomPlay::CloseCar},
        {kqid::KQAVRoomMountsSofaKickoffReq, &RoomPlay::TakeCarSeat},
        {kqid::KQAVRoomVIPRoomStatusReq, &RoomPlay::VipState},
        {kqid::KQAVRoomJoinTableExReq, &RoomPlay::JoinTable},
        {kqid::KQAVRoomPKStartReq, &RoomPlay::PkStart},
        {kqid::KQAVRoomPKPauseReq, &RoomPlay::PkPause},
        {kqid::KQAVRoomPKContinueReq, &RoomPlay::PkContinue},
        {kqid::KQAVRoomPKToBeEndReq, &RoomPlay::PkToBeEnd},
        {kqid::KQAVRoomChatCtrlReq, &RoomPlay::ChatBan},
        {kqid::KQAVRoomStartAVReq, &RoomPlay::StartLive},
        {kqid::KQAVRoomStopAVReq, &RoomPlay::StopLive},
        {kqid::KQAVRoomRefreshAnchorStatReq, &RoomPlay::RefreshAnchor},
        {kqid::KQAVRoomGetDispatchListReq, &RoomPlay::DispatchList},
        {kqid::KQAVRoomDoDispatchReq, &RoomPlay::Dispatch},
        {kqid::KQAVRoomDispatchFinishReq, &RoomPlay::DispatchEnd},
    };
    return handlers;
}

std::vector<uint32_t> RoomPlay::Served() { return RequestIds(Handlers()); }

// The mutex goes to DispatchRequest with the table, and an answer of kRefused for this id goes
// along as the last argument. Handlers must build on GiftLocked rather than Gift, which takes
// m_mutex itself.
RoomAnswer RoomPlay::Handle(const std::string& account, bool guest, uint32_t id, const std::string& body) {
    return DispatchRequest(*this, m_mutex, Handlers(), account, guest, id, body, Result(id, kRefused));
}

// Finds the account's state or creates it with its starting goods. Asking is enough to create it,
// also for a gift's receiver, so code that must not add entries has to search m_accounts directly,
// as Givers does.
RoomPlay::Account& RoomPlay::Of(const std::string& account) {
    const auto [entry, added] = m_accounts.try_emplace(account);
    if (added) {
        // What a member holds when first seen: roses, timed gifts, VIP tickets and one car.
        entry->second.held = {{3001, 7}, {kTimedGift, 2}, {kVipTicket, 3}};
        entry->second.favourites = {{"ANCHOR002", 2}};
        // A member starts with a contribution of a quarter of its coins, so that levels differ.
        const std::optional<CannedAccount> known = m_book.Lookup(account);
        // An account the book does not know starts at 0. The division drops the remainder: 10,003
        // coins give 2,500.
        entry->second.contribution = known ? known->coins / 4 : 0;
    }
    return entry->second;
}

std::string RoomPlay::Nickname(const std::string& account) const {
    const std::optional<CannedAccount> known = m_book.Lookup(account);
    return known ? known->nickname : account;
}

int32_t RoomPlay::UserType(const std::string& account) const {
    const std::optional<CannedAccount> known = m_book.Lookup(account);
    return known ? known->userType : 0;
}

// Returns -1 for a gift that is not on the shelf, so callers must test the sign before
// multiplying. GiftLocked refuses such a gift, while FreeGift values it at 1.
int32_t RoomPlay::PriceOf(int32_t giftId) const {
    if (giftId == kCoinsGift) return 1;
    for (const ShelfGift& gift : PlatformGifts()) {
        if (gift.id == giftId) return gift.price;
    }
    return -1;
}

// ---- gifts ----

void RoomPlay::Contribute(const std::string& from, const std::string& to, int64_t coins, int32_t giftId, int32_t count,
                          RoomAnswer* answer) {
    // Giver and receiver both gain contribution, but only the giver's `given` grows, which is the
    // figure Givers reports. No coins move here: the caller has already settled stock and balances
    // and checked the receiver.
    Of(from).contribution += coins;
    Of(from).given += coins;
    Of(to).contribution += coins;
    KQAVRoomGiftNtf gift;
    gift.set_from_username(from);
    gift.set_from_nickname(Nickname(from));
    gift.set_gift_id(giftId);
    gift.set_gift_count(count);
    gift.set_to_username(to);
    gift.set_to_nickname(Nickname(to));
    gift.set_curtime(Now());
    gift.set_upt_stores(false);
    answer->toAll.push_back(Framed(kqid::KQAVRoomGiftNtf, gift));
    answer->toAll.push_back(Ranking());
    // The listener gets the number of gifts, not their worth, and can add its own notices to the
    // same answer. When the gift came through Gift, m_mutex is held here, so a listener calling
    // Award or Contribution would try to take it a second time.
    if (m_onGift) m_onGift(from, count, answer);
    for (const CannedAnchor& anchor : PlatformAnchors()) {
        if (anchor.account != to) continue;
        KQAVRoomAnchorLevelInfoNtf level;
        // Read after the coins were added above, so the notice already shows the level this gift
        // brought. A receiver who is not an anchor matches nothing in the loop and causes no level
        // notice.
        const LevelStep step = LevelOf(Of(to).contribution);
        level.set_tableseq(anchor.tableSeq);
        level.set_level(step.level);
        level.set_next_level_value(static_cast<uint64_t>(step.value));
        level.set_next_level_need(static_cast<uint64_t>(step.need));
        answer->toAll.push_back(Framed(kqid::KQAVRoomAnchorLevelInfoNtf, level));
    }
    // Only a contest in status 1 counts gifts, and only those of the kind set for the receiving
    // actor. The score is a number of gifts, not coins: five matching gifts add 5 whatever their
    // price. The state is sent out even when this gift scored nothing.
    if (m_pk.status == 1) {
        for (const auto& [actor, goods] : m_pk.actors) {
            if (actor == to && static_cast<int32_t>(goods) == giftId)
                m_pk.values[actor] += static_cast<uint32_t>(count);
        }
        answer->toAll.push_back(PkState());
    }
}

// Checks, charges, credits and announces one paid gift, in that order, so a refusal at either
// check leaves no credit and no notice behind. The caller learns the outcome from `result`; the
// answer's reply is left for the caller to fill.
RoomAnswer RoomPlay::GiftLocked(const std::string& from, const std::string& to, int32_t giftId, int32_t count,
                                int64_t* left, int32_t* result) {
    RoomAnswer answer;
    const int32_t price = PriceOf(giftId);
    // A spend of 0 takes nothing and is there for `left`: the refusal just below returns without
    // another call to the book, and PaidGift still reports the balance to the giver.
    m_book.Spend(from, 0, left);
    if (price < 0 || count <= 0 || count > 9999 || !m_book.Lookup(to) || from == to) {
        *result = kRefused;
        return answer;
    }
    // Widened before multiplying, as the product can pass 32 bits: 9,999 gifts at 1,000,000 coins
    // would cost 9,999,000,000.
    const int64_t cost = static_cast<int64_t>(price) * count;
    if (!m_book.Spend(from, cost, left)) {
        *result = kNotEnoughCoins;
        return answer;
    }
    // The receiver gets the full cost, with no share held back. This must follow the successful
    // Spend, or coins would appear that nobody paid.
    m_book.Credit(to, cost);
    *result = 0;
    Contribute(from, to, cost, giftId, count, &answer);
    return answer;
}

// Gives without a client's request, so it locks for itself and drops both the balance and the
// result code. A refused gift shows only as an answer without notices.
RoomAnswer RoomPlay::Gift(const std::string& from, const std::string& to, int32_t giftId, int32_t count) {
    std::lock_guard lock(m_mutex);
    int64_t left = 0;
    int32_t result = 0;
    return GiftLocked(from, to, giftId, count, &left, &result);
}

RoomAnswer RoomPlay::PaidGift(const std::string& account, bool guest, const std::string& body) {
    KQAVRoomGiftReq request;
    // The guest test comes first, so a guest is told kGuest whether or not the body can be parsed.
    if (guest || !request.ParseFromString(body))
        return RoomAnswer{Result(kqid::KQAVRoomGiftReq, guest ? kGuest : kRefused)};
    int64_t left = 0;
    int32_t result = 0;
    RoomAnswer answer =
        GiftLocked(account, request.to_username(), request.giftid(), request.giftcount(), &left, &result);
    KQAVRoomGiftAck reply = Ok<KQAVRoomGiftAck>();
    reply.set_result(result);
    reply.set_giftid(request.giftid());
    reply.set_giftcount(request.giftcount());
    reply.set_leftcoins(left);
    // Taken after GiftLocked, so the level in the reply already includes this gift.
    SetLevel(reply.add_levelinfo(), Of(account).contribution);
    answer.reply = reply.SerializeAsString();
    return answer;
}

RoomAnswer RoomPlay::FreeGift(const std::string& account, bool guest, const std::string& body) {
    KQAVRoomFreeGiftReq request;
    if (guest || !request.ParseFromString(body))
        return RoomAnswer{Result(kqid::KQAVRoomFreeGiftReq, guest ? kGuest : kRefused)};
    // Looking up a gift never held adds it with a count of 0, and the check below then refuses it.
    // The reference stays in use across Contribute, which can add accounts, so the containers
    // behind Of must keep references valid when they grow.
    int32_t& held = Of(account).held[request.giftid()];
    RoomAnswer answer;
    KQAVRoomFreeGiftAck reply = Ok<KQAVRoomFreeGiftAck>();
    reply.set_giftid(request.giftid());
    if (request.giftcount() <= 0 || request.giftcount() > held || !m_book.Lookup(request.to_username())) {
        reply.set_result(kRefused);
    } else {
        held -= request.giftcount();
        // The giver pays from stock, not coins, yet the receiver is credited with the gift's
        // price. Goods without a price (-1) count as 1 coin each, so three of them bring 3 coins.
        const int32_t price = std::max(PriceOf(request.giftid()), 1);
        m_book.Credit(request.to_username(), static_cast<int64_t>(price) * request.giftcount());
        Contribute(account, request.to_username(), static_cast<int64_t>(price) * request.giftcount(), request.giftid(),
                   request.giftcount(), &answer);
    }
    reply.set_gift_leftcount(held);
    answer.reply = reply.SerializeAsString();
    return answer;
}

RoomAnswer RoomPlay::TimedGift(const std::string& account, bool guest, const std::string& body) {
    KQAVRoomRQGiftReq request;
    if (guest || !request.ParseFromString(body))
        return RoomAnswer{Result(kqid::KQAVRoomRQGiftReq, guest ? kGuest : kRefused)};
    int32_t& held = Of(account).held[kTimedGift];
    RoomAnswer answer;
    KQAVRoomRQGiftAck reply = Ok<KQAVRoomRQGiftAck>();
    reply.set_giftid(request.giftid());
    reply.set_giftcount(request.giftcount());
    if (request.giftid() != kTimedGift || request.giftcount() <= 0 || request.giftcount() > held ||
        !m_book.Lookup(request.to_username())) {
        reply.set_result(kRefused);
    } else {
        held -= request.giftcount();
        // Each timed gift counts as one coin of contribution for both sides, but the book is not
        // touched: the receiver gets no coins for it.
        Contribute(account, request.to_username(), request.giftcount(), kTimedGift, request.giftcount(), &answer);
        KQAVRoomRQGiftNtf stock;
        stock.set_gift_id(kTimedGift);
        // The change is negative because the same notice also reports gains in Tick. A giver with
        // 5 who sends 2 is told -2 and a total of 3.
        stock.set_increcount(-request.giftcount());
        stock.set_totalcount(held);
        stock.set_bcontinue(true);
        answer.toAccount.emplace_back(account, Framed(kqid::KQAVRoomRQGiftNtf, stock));
    }
    SetLevel(reply.add_levelinfo(), Of(account).contribution);
    answer.reply = reply.SerializeAsString();
    return answer;
}

RoomAnswer RoomPlay::TimedGiftState(const std::string& account, bool, const std::string&) {
    KQAVRoomRQGiftStatExAck reply = Ok<KQAVRoomRQGiftStatExAck>();
    // Progress in whole percent, rounded down: 12 of 30 seconds give 40. The highest value is 96,
    // at 29 seconds, since Tick resets the count on reaching 30.
    reply.set_current_process(Of(account).timedProgress * 100 / kTimedGiftEvery);
    reply.set_speedup_val(1);
    reply.set_bcontinue(true);
    return RoomAnswer{reply.SerializeAsString()};
}

RoomAnswer RoomPlay::Props(const std::string& account, bool, const std::string& body) {
    KQAVRoomPropsListReq request;
    request.ParseFromString(body);
    KQAVRoomPropsListAck reply = Ok<KQAVRoomPropsListAck>();
    // Type 4 asks for the card parts: one of each of the first category's cards.
    if (request.type() == 4) {
        for (int32_t card = 1; card <= 3; ++card) {
            KQAVRoomPropsListAck::PropsInfo* info = reply.add_infos();
            info->set_goods_id(card);
            info->set_goods_count(1);
        }
        return RoomAnswer{reply.SerializeAsString()};
    }
    // Giving goods away lowers their count without erasing the entry, so goods that are used up
    // can still be listed with 0.
    for (const auto& [goods, count] : Of(account).held) {
        KQAVRoomPropsListAck::PropsInfo* info = reply.add_infos();
        info->set_goods_id(goods);
        info->set_goods_count(count);
    }
    return RoomAnswer{reply.SerializeAsString()};
}

RoomAnswer RoomPlay::Shelf(const std::string&, bool, const std::string&) {
    KQAVRoomPropsCfgAck reply = Ok<KQAVRoomPropsCfgAck>();
    for (const ShelfGift& gift : PlatformGifts()) {
        KQAVRoomPropsCfgAck::PropsCfg* prop = reply.add_config();
        prop->set_name(gift.name);
        prop->set_goods_id(gift.id);
        prop->set_goods_unit(gift.unit);
        prop->set_display(0x101);  // shown to viewers and to the anchor
        prop->set_expire_time(0);
        prop->set_imageurl(m_web + GiftPicturePath(gift.id));
        prop->set_goods_type(1);
        prop->set_detail(std::string(gift.name) + " " + std::to_string(gift.price) + "金币");
        prop->set_unit_price(gift.price);
    }
    // Props lists a member's tickets by this id, and this entry supplies the name and unit for it.
    // It differs from the gifts above in its goods type, has no picture and costs 0.
    KQAVRoomPropsCfgAck::PropsCfg* ticket = reply.add_config();
    ticket->set_name("VIP门票");
    ticket->set_goods_id(kVipTicket);
    ticket->set_goods_unit("张");
    ticket->set_display(0);
    ticket->set_expire_time(0);
    ticket->set_imageurl("");
    ticket->set_goods_type(2);
    ticket->set_detail("");
    ticket->set_unit_price(0);
    return RoomAnswer{reply.SerializeAsString()};
}

RoomAnswer RoomPlay::Cards(const std::string&, bool, const std::string&) {
    KQAVRoomCardCfgAck reply = Ok<KQAVRoomCardCfgAck>();
    for (int32_t category : {1, 2}) {
        KQAVRoomCardCfgAck::CardInfo* info = reply.add_cards();
        info->set_category_id(category);
        // Card ids run on across the categories: category 1 gets 1 to 3 and category 2 gets 4 to
        // 6.
        for (int32_t card = 1; card <= 3; ++card) info->add_card_ids(3 * (category - 1) + card);
    }
    return RoomAnswer{reply.SerializeAsString()};
}

// ---- the clock ----

RoomAnswer RoomPlay::Tick() {
    // Every counter below moves by one per call, so the caller has to call once a second for the
    // times to hold. The lock covers the whole pass, so no gift or award falls between its steps.
    std::lock_guard lock(m_mutex);
    RoomAnswer answer;
    // The timed gift grows for everyone in the room.
    for (const std::string& account : m_present) {
        Account& own = Of(account);
        // The count is raised before the test, so the 30th call falls through to the gift and
        // restarts at 0. Until then the account gets only its progress: a count going from 14 to
        // 15 reports 50.
        if (++own.timedProgress < kTimedGiftEvery) {
            KQAVRoomRQGiftStatExNtf progress;
            progress.set_current_process(own.timedProgress * 100 / kTimedGiftEvery);
            progress.set_speedup_val(1);
            answer.toAccount.emplace_back(account, Framed(kqid::KQAVRoomRQGiftStatExNtf, progress));
            continue;
        }
        own.timedProgress = 0;
        const int32_t total = ++own.held[kTimedGift];
        KQAVRoomRQGiftNtf obtained;
        obtained.set_gift_id(kTimedGift);
        obtained.set_increcount(1);
        obtained.set_totalcount(total);
        obtained.set_bcontinue(true);
        answer.toAccount.emplace_back(account, Framed(kqid::KQAVRoomRQGiftNtf, obtained));
    }
    // Packets nobody opened go back to their giver at the end of their life.
    for (auto drop = m_drops.begin(); drop != m_drops.end();) {
        // A drop with one second left ends in this call. The iterator advances only here; for an
        // ended drop, the erase below supplies the next one.
        if (--drop->secondsLeft > 0) {
            ++drop;
            continue;
        }
        int32_t back = 0;
        // Only packets without a grabber count towards the refund: of packets worth 10, 20 and 30
        // with the 20 taken, 40 goes back. A drop without a giver is removed with no refund.
        for (const Packet& packet : drop->packets) back += packet.grabbedBy.empty() ? packet.coins : 0;
        if (back > 0 && !drop->giver.empty()) {
            KQAVRoomRedEnvelopsBackNtf returned;
            returned.set_coins(back);
            returned.set_total_coins(m_book.Credit(drop->giver, back));
            answer.toAccount.emplace_back(drop->giver, Framed(kqid::KQAVRoomRedEnvelopsBackNtf, returned));
        }
        drop = m_drops.erase(drop);
    }
    // A contest given a length runs down; its last minute is the ending countdown, as when the
    // anchor finishes it.
    if (m_pk.status == 1 && m_pk.secondsLeft > 0 && --m_pk.secondsLeft <= kPkEnding) {
        // A contest whose secondsLeft is 0 while in status 1 has no set length and is not counted
        // down. The branch below is not tried in the call that sets status 3, so the ending
        // countdown first drops on the next call.
        m_pk.status = 3;
        answer.toAll.push_back(PkState());
    } else if (m_pk.status == 3 && --m_pk.secondsLeft <= 0) {
        m_pk.status = 4;
        // Set outright because the decrement above can take it below 0, when the countdown was
        // entered with nothing left.
        m_pk.secondsLeft = 0;
        answer.toAll.push_back(PkState());
    }
    return answer;
}

// Adds the goods and returns the new count, the same signature as RoomGames::PrizeGiver. It takes
// m_mutex, so it must not be called from code that already holds it.
int32_t RoomPlay::Award(const std::string& account, int32_t goodsId, int32_t count) {
    std::lock_guard lock(m_mutex);
    return Of(account).held[goodsId] += count;
}

// Goes through Of, so asking about an account not seen before creates it and returns its starting
// contribution.
int64_t RoomPlay::Contribution(const std::string& account) {
    std::lock_guard lock(m_mutex);
    return Of(account).contribution;
}

// Lists those present whom the book knows, with what they have given. Being const, it searches
// m_accounts instead of calling Of, so a member without state yet is listed with 0 and nothing is
// created. The starting quarter of a member's coins is not part of this figure.
std::vector<std::pair<std::string, int64_t>> RoomPlay::Givers() const {
    std::lock_guard lock(m_mutex);
    std::vector<std::pair<std::string, int64_t>> givers;
    for (const std::string& account : m_present) {
        if (!m_book.Lookup(account)) continue;
        const auto own = m_accounts.find(account);
        givers.emplace_back(account, own != m_accounts.end() ? own->second.given : 0);
    }
    return givers;
}
