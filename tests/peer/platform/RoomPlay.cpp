#include "RoomPlay.h"

#include "Lineup.h"
#include "Unserved.h"

#include "kqprotocol/MessageIds.h"
#include "KQPAVRoom.pb.h"
#include "PtInner.pb.h"

#include <algorithm>
#include <ctime>

using namespace KQAVRProtocol;
using kqpeer::OutFrame;

namespace {

constexpr int32_t kFlyPrice = 100;
constexpr int32_t kFollowerPrice = 50;
constexpr int32_t kPacketsPerDrop = 5;
constexpr int32_t kPacketMinimum = 100;
constexpr int32_t kGrabsPerDrop = 3;
constexpr int32_t kTimedGiftEvery = 30;  // seconds of progress per timed gift
constexpr const char* kVipTable = "T3";
constexpr int32_t kVipDemand = 1;
constexpr int32_t kCarSeats = 4;
constexpr int32_t kCarSeatMinimum = 50;
constexpr int32_t kSeatSeconds = 600;
constexpr int32_t kDispatchCoins = 88;
constexpr int32_t kCoinGivingGame = 5;  // the finger-guessing game's winners are its receivers

int32_t Now() { return static_cast<int32_t>(std::time(nullptr)); }

template <typename Message>
OutFrame Framed(uint32_t id, const Message& message) {
    return OutFrame::Make(id, message.SerializeAsString());
}

std::string Result(uint32_t requestId, int32_t result) { return FilledMessage(kqid::ReplyIdOf(requestId), result); }

template <typename Reply>
Reply Ok() {
    Reply reply;
    reply.set_result(0);
    return reply;
}

template <typename LevelInfo>
void SetLevel(LevelInfo* info, int64_t contribution) {
    const LevelStep step = LevelOf(contribution);
    info->set_type(1);
    info->set_level(step.level);
    info->set_next_level_value(step.value);
    info->set_next_level_need(step.need);
}

}  // namespace

LevelStep LevelOf(int64_t contribution) {
    // Each level needs five times the one before: 1,000 coins for level 1.
    uint32_t level = 0;
    int64_t need = 1000;
    while (contribution >= need && level < 30) {
        ++level;
        need *= 5;
    }
    return LevelStep{level, contribution, need};
}

RoomPlay::RoomPlay(AccountBook& book, std::string web, uint32_t seed) : book_(book), web_(std::move(web)), random_(seed) {
    // Seat 0 is held from the start, so that the row shows a take-over.
    seats_[0] = Holder{"BOB", "鲍勃", 300};
    // Every member owns one car; the scripted viewers' stand in the car park, one with open seats.
    cars_.push_back(Car{101, 1, 301, "CAROL", true, std::vector<Holder>(kCarSeats)});
    cars_.push_back(Car{102, 2, 302, "DAVE", false, std::vector<Holder>(kCarSeats)});
}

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

RoomAnswer RoomPlay::Handle(const std::string& account, bool guest, uint32_t id, const std::string& body) {
    return DispatchRequest(*this, mutex_, Handlers(), account, guest, id, body, Result(id, kRefused));
}

RoomPlay::Account& RoomPlay::Of(const std::string& account) {
    const auto [entry, added] = accounts_.try_emplace(account);
    if (added) {
        // What a member holds when first seen: roses, timed gifts, VIP tickets and one car.
        entry->second.held = {{3001, 7}, {kTimedGift, 2}, {kVipTicket, 3}};
        entry->second.favourites = {{"ANCHOR002", 2}};
        // A member starts with a contribution of a quarter of its coins, so that levels differ.
        const std::optional<CannedAccount> known = book_.Lookup(account);
        entry->second.contribution = known ? known->coins / 4 : 0;
    }
    return entry->second;
}

std::string RoomPlay::Nickname(const std::string& account) const {
    const std::optional<CannedAccount> known = book_.Lookup(account);
    return known ? known->nickname : account;
}

int32_t RoomPlay::UserType(const std::string& account) const {
    const std::optional<CannedAccount> known = book_.Lookup(account);
    return known ? known->userType : 0;
}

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
    Of(from).contribution += coins;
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
    if (onGift_) onGift_(from, count, answer);
    for (const CannedAnchor& anchor : PlatformAnchors()) {
        if (anchor.account != to) continue;
        KQAVRoomAnchorLevelInfoNtf level;
        const LevelStep step = LevelOf(Of(to).contribution);
        level.set_tableseq(anchor.tableSeq);
        level.set_level(step.level);
        level.set_next_level_value(static_cast<uint64_t>(step.value));
        level.set_next_level_need(static_cast<uint64_t>(step.need));
        answer->toAll.push_back(Framed(kqid::KQAVRoomAnchorLevelInfoNtf, level));
    }
    if (pk_.status == 1) {
        for (const auto& [actor, goods] : pk_.actors) {
            if (actor == to && static_cast<int32_t>(goods) == giftId) pk_.values[actor] += static_cast<uint32_t>(count);
        }
        answer->toAll.push_back(PkState());
    }
}

RoomAnswer RoomPlay::GiftLocked(const std::string& from, const std::string& to, int32_t giftId, int32_t count,
                                int64_t* left, int32_t* result) {
    RoomAnswer answer;
    const int32_t price = PriceOf(giftId);
    book_.Spend(from, 0, left);
    if (price < 0 || count <= 0 || count > 9999 || !book_.Lookup(to) || from == to) {
        *result = kRefused;
        return answer;
    }
    const int64_t cost = static_cast<int64_t>(price) * count;
    if (!book_.Spend(from, cost, left)) {
        *result = kNotEnoughCoins;
        return answer;
    }
    book_.Credit(to, cost);
    *result = 0;
    Contribute(from, to, cost, giftId, count, &answer);
    return answer;
}

RoomAnswer RoomPlay::Gift(const std::string& from, const std::string& to, int32_t giftId, int32_t count) {
    std::lock_guard lock(mutex_);
    int64_t left = 0;
    int32_t result = 0;
    return GiftLocked(from, to, giftId, count, &left, &result);
}

RoomAnswer RoomPlay::PaidGift(const std::string& account, bool guest, const std::string& body) {
    KQAVRoomGiftReq request;
    if (guest || !request.ParseFromString(body)) return RoomAnswer{Result(kqid::KQAVRoomGiftReq, guest ? kGuest : kRefused)};
    int64_t left = 0;
    int32_t result = 0;
    RoomAnswer answer = GiftLocked(account, request.to_username(), request.giftid(), request.giftcount(), &left, &result);
    KQAVRoomGiftAck reply = Ok<KQAVRoomGiftAck>();
    reply.set_result(result);
    reply.set_giftid(request.giftid());
    reply.set_giftcount(request.giftcount());
    reply.set_leftcoins(left);
    SetLevel(reply.add_levelinfo(), Of(account).contribution);
    answer.reply = reply.SerializeAsString();
    return answer;
}

RoomAnswer RoomPlay::FreeGift(const std::string& account, bool guest, const std::string& body) {
    KQAVRoomFreeGiftReq request;
    if (guest || !request.ParseFromString(body)) return RoomAnswer{Result(kqid::KQAVRoomFreeGiftReq, guest ? kGuest : kRefused)};
    int32_t& held = Of(account).held[request.giftid()];
    RoomAnswer answer;
    KQAVRoomFreeGiftAck reply = Ok<KQAVRoomFreeGiftAck>();
    reply.set_giftid(request.giftid());
    if (request.giftcount() <= 0 || request.giftcount() > held || !book_.Lookup(request.to_username())) {
        reply.set_result(kRefused);
    } else {
        held -= request.giftcount();
        const int32_t price = std::max(PriceOf(request.giftid()), 1);
        book_.Credit(request.to_username(), static_cast<int64_t>(price) * request.giftcount());
        Contribute(account, request.to_username(), static_cast<int64_t>(price) * request.giftcount(), request.giftid(),
                   request.giftcount(), &answer);
    }
    reply.set_gift_leftcount(held);
    answer.reply = reply.SerializeAsString();
    return answer;
}

RoomAnswer RoomPlay::TimedGift(const std::string& account, bool guest, const std::string& body) {
    KQAVRoomRQGiftReq request;
    if (guest || !request.ParseFromString(body)) return RoomAnswer{Result(kqid::KQAVRoomRQGiftReq, guest ? kGuest : kRefused)};
    int32_t& held = Of(account).held[kTimedGift];
    RoomAnswer answer;
    KQAVRoomRQGiftAck reply = Ok<KQAVRoomRQGiftAck>();
    reply.set_giftid(request.giftid());
    reply.set_giftcount(request.giftcount());
    if (request.giftid() != kTimedGift || request.giftcount() <= 0 || request.giftcount() > held ||
        !book_.Lookup(request.to_username())) {
        reply.set_result(kRefused);
    } else {
        held -= request.giftcount();
        Contribute(account, request.to_username(), request.giftcount(), kTimedGift, request.giftcount(), &answer);
        KQAVRoomRQGiftNtf stock;
        stock.set_gift_id(kTimedGift);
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
        prop->set_imageurl(web_ + GiftPicturePath(gift.id));
        prop->set_goods_type(1);
        prop->set_detail(std::string(gift.name) + " " + std::to_string(gift.price) + "金币");
        prop->set_unit_price(gift.price);
    }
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
        for (int32_t card = 1; card <= 3; ++card) info->add_card_ids(3 * (category - 1) + card);
    }
    return RoomAnswer{reply.SerializeAsString()};
}

// ---- favourites, VIP, tables ----

RoomAnswer RoomPlay::Favourites(const std::string& account, bool guest, const std::string& body) {
    KQAVRoomCollectAnchorReq request;
    if (!request.ParseFromString(body)) return RoomAnswer{Result(kqid::KQAVRoomCollectAnchorReq, kRefused)};
    auto& list = Of(account).favourites;
    const auto entry = std::find_if(list.begin(), list.end(), [&](const auto& f) { return f.first == request.anchor(); });
    KQAVRoomCollectAnchorAck reply = Ok<KQAVRoomCollectAnchorAck>();
    switch (request.act()) {
        case 1:
            for (const auto& [anchor, flag] : list) {
                KQAVRoomCollectAnchorAck::AnchorInfo* info = reply.add_info();
                info->set_anchor(anchor);
                info->set_flag(flag);
            }
            break;
        case 2:
            if (guest || request.anchor().empty()) reply.set_result(kRefused);
            else if (entry == list.end()) list.emplace_back(request.anchor(), request.flag());
            else entry->second = request.flag();
            break;
        case 4:
            // Flag 0 takes the anchor off the list.
            if (entry == list.end()) reply.set_result(kRefused);
            else if (request.flag() == 0) list.erase(entry);
            else entry->second = request.flag();
            break;
        default:
            reply.set_result(kRefused);
    }
    return RoomAnswer{reply.SerializeAsString()};
}

RoomAnswer RoomPlay::VipState(const std::string& account, bool guest, const std::string& body) {
    KQAVRoomVIPRoomStatusReq request;
    if (guest || !request.ParseFromString(body)) return RoomAnswer{Result(kqid::KQAVRoomVIPRoomStatusReq, guest ? kGuest : kRefused)};
    Account& own = Of(account);
    KQAVRoomVIPRoomStatusAck reply = Ok<KQAVRoomVIPRoomStatusAck>();
    KQAVRoomVIPRoomStatusAck::VIPRoomInfo* info = reply.mutable_info();
    const bool vip = request.tableseq() == kVipTable;
    info->set_status(!vip || own.vipEntered.count(request.tableseq()) != 0 ? 1 : 0);
    info->set_ticket_id(kVipTicket);
    info->set_ticket_demands(vip ? kVipDemand : 0);
    info->set_ticket_holding(own.held[kVipTicket]);
    return RoomAnswer{reply.SerializeAsString()};
}

RoomAnswer RoomPlay::JoinTable(const std::string& account, bool guest, const std::string& body) {
    KQAVRoomJoinTableExReq request;
    if (!request.ParseFromString(body)) return RoomAnswer{Result(kqid::KQAVRoomJoinTableExReq, kRefused)};
    Account& own = Of(account);
    KQAVRoomJoinTableExAck reply = Ok<KQAVRoomJoinTableExAck>();
    std::string anchorAccount;
    for (const CannedAnchor& anchor : PlatformAnchors()) {
        if (anchor.tableSeq == request.tableseq() || anchor.account == request.tableseq()) anchorAccount = anchor.account;
    }
    if (anchorAccount.empty()) {
        reply.set_result(kRefused);
        return RoomAnswer{reply.SerializeAsString()};
    }
    // A first visit to the VIP table costs its tickets.
    if (request.tableseq() == kVipTable && !guest && own.vipEntered.insert(kVipTable).second) {
        int32_t& tickets = own.held[kVipTicket];
        tickets = std::max(0, tickets - kVipDemand);
    }
    reply.set_is_anchor(anchorAccount == account);
    reply.set_status(live_.count(anchorAccount) != 0 ? 1 : 0);
    own.table = anchorAccount;
    RoomAnswer answer{reply.SerializeAsString()};
    // A live anchor's own stream (the anchor publishes it, a viewer plays it); at the table of an
    // anchor who is not live, the test stream stands in for the viewers.
    const bool live = live_.count(anchorAccount) != 0;
    if (live || (anchorAccount != account && !testStream_.empty())) {
        KQAVRoomStartRtmpNtf stream;
        stream.set_rtmp_url(live ? StreamOf(anchorAccount) : testStream_);
        stream.set_is_anchor(anchorAccount == account);
        answer.toAccount.emplace_back(account, Framed(kqid::KQAVRoomStartRtmpNtf, stream));
    }
    // Everyone hears the table's new head count.
    KQAVRoomTableCCUNtf count;
    count.set_tableseq(request.tableseq());
    count.set_usercount(static_cast<int32_t>(std::count_if(accounts_.begin(), accounts_.end(),
                                                           [&](const auto& a) { return a.second.table == anchorAccount; })));
    answer.toAll.push_back(Framed(kqid::KQAVRoomTableCCUNtf, count));
    answer.toAccount.emplace_back(account, Viewers(1, present_));
    answer.toAccount.emplace_back(account, Ranking());
    answer.toAccount.emplace_back(account, CarPark());
    return answer;
}

RoomAnswer RoomPlay::RefreshAnchor(const std::string&, bool, const std::string&) {
    return RoomAnswer{Result(kqid::KQAVRoomRefreshAnchorStatReq, 0)};
}

// ---- lines that cost ----

RoomAnswer RoomPlay::FlyTerms(const std::string& account, bool, const std::string&) {
    KQAVRoomGetFeipingStatAck reply = Ok<KQAVRoomGetFeipingStatAck>();
    reply.set_free_times(Of(account).flyFree);
    reply.set_unit_price(kFlyPrice);
    reply.set_limit_level(0);
    return RoomAnswer{reply.SerializeAsString()};
}

RoomAnswer RoomPlay::FollowerTerms(const std::string& account, bool, const std::string&) {
    KQAVRoomGetFollowerStatAck reply = Ok<KQAVRoomGetFollowerStatAck>();
    reply.set_free_times(Of(account).followerFree);
    reply.set_unit_price(kFollowerPrice);
    reply.set_limit_level(0);
    reply.set_followers(3);
    return RoomAnswer{reply.SerializeAsString()};
}

namespace {

// A line's reply: a free use when one is left, else the price from the balance.
template <typename Reply>
Reply PayForLine(AccountBook& book, const std::string& account, int32_t* free, int32_t price) {
    int64_t left = 0;
    Reply reply = Ok<Reply>();
    if (*free > 0) {
        --*free;
        book.Spend(account, 0, &left);
    } else if (!book.Spend(account, price, &left)) {
        reply.set_result(RoomPlay::kNotEnoughCoins);
    }
    reply.set_left_times(*free);
    reply.set_left_coins(left);
    return reply;
}

}  // namespace

RoomAnswer RoomPlay::DoFly(const std::string& account, bool guest, const std::string& body) {
    KQAVRoomDoFeipingReq request;
    if (guest || !request.ParseFromString(body)) return RoomAnswer{Result(kqid::KQAVRoomDoFeipingReq, guest ? kGuest : kRefused)};
    const auto reply = PayForLine<KQAVRoomDoFeipingAck>(book_, account, &Of(account).flyFree, kFlyPrice);
    RoomAnswer answer{reply.SerializeAsString()};
    if (reply.result() == 0) {
        auto line = LineFrom<KQAVRoomDoFeipingNtf>(account, request.type(), request.faceid(), request.content());
        line.set_from_avatar(web_ + AvatarPath(account));
        answer.toAll.push_back(Framed(kqid::KQAVRoomDoFeipingNtf, line));
    }
    return answer;
}

RoomAnswer RoomPlay::FollowerLine(const std::string& account, bool guest, const std::string& body) {
    KQAVRoomFollowerChatReq request;
    if (guest || !request.ParseFromString(body)) return RoomAnswer{Result(kqid::KQAVRoomFollowerChatReq, guest ? kGuest : kRefused)};
    Account& own = Of(account);
    const auto reply = PayForLine<KQAVRoomFollowerChatAck>(book_, account, &own.followerFree, kFollowerPrice);
    RoomAnswer answer{reply.SerializeAsString()};
    if (reply.result() == 0) {
        KQAVRoomFollowerChatNtf line;
        line.set_from_username(account);
        line.set_from_nickname(Nickname(account));
        line.set_from_level(static_cast<int32_t>(LevelOf(own.contribution).level));
        for (auto [from, to] : {std::pair{&request.user_content(), line.mutable_user_content()},
                                std::pair{&request.follower_content(), line.mutable_follower_content()}}) {
            to->set_type(from->type());
            to->set_faceid(from->faceid());
            to->set_content(from->content());
        }
        line.set_curtime(Now());
        answer.toAll.push_back(Framed(kqid::KQAVRoomFollowerChatNtf, line));
    }
    return answer;
}

RoomAnswer RoomPlay::ChatBan(const std::string& account, bool, const std::string& body) {
    KQAVRoomChatCtrlReq request;
    if (!Works(account) || !request.ParseFromString(body)) return RoomAnswer{Result(kqid::KQAVRoomChatCtrlReq, kNoRight)};
    KQAVRoomChatCtrlNtf ban;
    ban.set_username(request.username());
    ban.set_nickname(Nickname(request.username()));
    ban.set_seconds(request.seconds());
    RoomAnswer answer{Result(kqid::KQAVRoomChatCtrlReq, 0)};
    answer.toAll.push_back(Framed(kqid::KQAVRoomChatCtrlNtf, ban));
    return answer;
}

// ---- red packets and gift boxes ----

RoomAnswer RoomPlay::PacketRule(const std::string&, bool, const std::string&) {
    KQAVRoomRedEnvelopsRuleAck reply = Ok<KQAVRoomRedEnvelopsRuleAck>();
    reply.set_count(kPacketsPerDrop);
    reply.set_min_coins(kPacketMinimum);
    reply.set_max_coins(1000000);
    reply.set_max_grab_times(kGrabsPerDrop);
    return RoomAnswer{reply.SerializeAsString()};
}

RoomAnswer RoomPlay::PacketsLocked(const std::string& from, int32_t coins, int32_t* result, int64_t* left) {
    RoomAnswer answer;
    *left = 0;
    if (coins < kPacketMinimum) {
        book_.Spend(from, 0, left);
        *result = kRefused;
        return answer;
    }
    if (!from.empty() && !book_.Spend(from, coins, left)) {
        *result = kNotEnoughCoins;
        return answer;
    }
    *result = 0;
    // A random split, each packet at least one coin.
    Drop drop{from, std::vector<Packet>(kPacketsPerDrop, Packet{1, ""}), kPacketLifeSeconds, {}};
    for (int32_t rest = coins - kPacketsPerDrop; rest > 0; --rest) {
        ++drop.packets[random_() % kPacketsPerDrop].coins;
    }
    const std::string nickname = from.empty() ? "系统" : Nickname(from);
    const bool box = from.empty();
    KQAVRoomRedEnvelopsPrevNtf coming;
    coming.set_nickname(nickname);
    coming.set_count(kPacketsPerDrop);
    coming.set_total_coins(static_cast<uint32_t>(coins));
    coming.set_stime(static_cast<uint32_t>(Now()));
    KQAVRoomRedEnvelopsGiveNtf given;
    for (int32_t i = 0; i < kPacketsPerDrop; ++i) {
        KQAVRoomRedEnvelopsGiveNtf::RedEnvelopsInfo* info = given.add_infos();
        info->set_index(i);
        info->set_coins(drop.packets[i].coins);
    }
    given.set_total_coins(static_cast<uint32_t>(coins));
    given.set_livetime(kPacketLifeSeconds);
    given.set_nickname(nickname);
    // The gift boxes' messages have the same fields in the same order.
    answer.toAll.push_back(OutFrame::Make(box ? kqid::KQAVRoomSysGiftBoxPrevNtf : kqid::KQAVRoomRedEnvelopsPrevNtf,
                                          coming.SerializeAsString()));
    answer.toAll.push_back(OutFrame::Make(box ? kqid::KQAVRoomSysGiftBoxGiveNtf : kqid::KQAVRoomRedEnvelopsGiveNtf,
                                          given.SerializeAsString()));
    drops_.push_back(std::move(drop));
    return answer;
}

RoomAnswer RoomPlay::RedPackets(const std::string& from, int32_t coins) {
    std::lock_guard lock(mutex_);
    int32_t result = 0;
    int64_t left = 0;
    return PacketsLocked(from, coins, &result, &left);
}

RoomAnswer RoomPlay::GiftBoxes(int32_t coins) { return RedPackets("", coins); }

RoomAnswer RoomPlay::MakePackets(const std::string& account, bool guest, const std::string& body) {
    KQAVRoomRedEnvelopsGiveReq request;
    if (guest || !request.ParseFromString(body)) return RoomAnswer{Result(kqid::KQAVRoomRedEnvelopsGiveReq, guest ? kGuest : kRefused)};
    int32_t result = 0;
    int64_t left = 0;
    RoomAnswer answer = PacketsLocked(account, request.coins(), &result, &left);
    KQAVRoomRedEnvelopsGiveAck reply = Ok<KQAVRoomRedEnvelopsGiveAck>();
    reply.set_result(result);
    reply.set_left_coins(left);
    answer.reply = reply.SerializeAsString();
    return answer;
}

// The latest drop of the kind that is still alive: its packet at `index` when nobody took it and
// the account may grab once more.
RoomAnswer RoomPlay::GrabLocked(const std::string& account, bool box, int32_t index, std::string* reply) {
    RoomAnswer answer;
    KQAVRoomRedEnvelopsGrabAck grab = Ok<KQAVRoomRedEnvelopsGrabAck>();
    Drop* drop = nullptr;
    for (auto it = drops_.rbegin(); it != drops_.rend() && drop == nullptr; ++it) {
        if (it->giver.empty() == box) drop = &*it;
    }
    int64_t total = 0;
    book_.Spend(account, 0, &total);
    if (drop == nullptr || index < 0 || index >= static_cast<int32_t>(drop->packets.size()) ||
        !drop->packets[index].grabbedBy.empty() || drop->grabs[account] >= kGrabsPerDrop || !book_.Lookup(account)) {
        grab.set_result(kRefused);
        grab.set_total_coins(total);
        grab.set_left_times(drop != nullptr ? kGrabsPerDrop - drop->grabs[account] : 0);
        *reply = grab.SerializeAsString();
        return answer;
    }
    Packet& packet = drop->packets[index];
    packet.grabbedBy = account;
    const int32_t grabs = ++drop->grabs[account];
    grab.set_coins(packet.coins);
    grab.set_total_coins(book_.Credit(account, packet.coins));
    grab.set_left_times(kGrabsPerDrop - grabs);
    *reply = grab.SerializeAsString();
    KQAVRoomRedEnvelopsGrabNtf taken;
    taken.set_nickname(Nickname(account));
    taken.set_index(index);
    taken.set_coins(packet.coins);
    answer.toAll.push_back(OutFrame::Make(box ? kqid::KQAVRoomSysGiftBoxGrabNtf : kqid::KQAVRoomRedEnvelopsGrabNtf,
                                          taken.SerializeAsString()));
    return answer;
}

RoomAnswer RoomPlay::GrabPacket(const std::string& account, bool guest, const std::string& body) {
    KQAVRoomRedEnvelopsGrabReq request;
    if (guest || !request.ParseFromString(body)) return RoomAnswer{Result(kqid::KQAVRoomRedEnvelopsGrabReq, guest ? kGuest : kRefused)};
    std::string reply;
    RoomAnswer answer = GrabLocked(account, false, request.index(), &reply);
    answer.reply = reply;
    return answer;
}

RoomAnswer RoomPlay::GrabBox(const std::string& account, bool, const std::string& body) {
    KQAVRoomSysGiftBoxGrabReq request;
    if (!request.ParseFromString(body)) return RoomAnswer{Result(kqid::KQAVRoomSysGiftBoxGrabReq, kRefused)};
    std::string reply;
    RoomAnswer answer = GrabLocked(account, true, request.index(), &reply);
    answer.reply = reply;  // the gift box's reply has the red packet's fields
    return answer;
}

// ---- paid seats ----

RoomAnswer RoomPlay::Seats(const std::string&, bool, const std::string&) {
    KQAVRoomSofaStatExAck reply = Ok<KQAVRoomSofaStatExAck>();
    for (int32_t i = 0; i < kSeats; ++i) {
        KQAVRoomSofaStatExAck::SofaInfo* seat = reply.add_info();
        const Holder& holder = seats_[i];
        seat->set_stat(holder.account.empty() ? 0 : 1);
        seat->set_type(i);
        seat->set_nickname(holder.nickname);
        seat->set_lefttime(holder.account.empty() ? 0 : kSeatSeconds);
        seat->set_avatar(holder.account.empty() ? "" : web_ + AvatarPath(holder.account));
        // The price of taking it: the minimum for a free seat, one more than paid for a held one.
        seat->set_cost_coins(holder.account.empty() ? kSeatMinimum : holder.price + 1);
    }
    return RoomAnswer{reply.SerializeAsString()};
}

RoomAnswer RoomPlay::SeatLocked(const std::string& account, int32_t index, int32_t price, int32_t* result, int64_t* left) {
    RoomAnswer answer;
    *left = 0;
    book_.Spend(account, 0, left);
    if (index < 0 || index >= kSeats) {
        *result = kRefused;
        return answer;
    }
    Holder& seat = seats_[index];
    const int32_t minimum = seat.account.empty() ? kSeatMinimum : seat.price + 1;
    if (price < minimum || seat.account == account) {
        *result = kRefused;
        return answer;
    }
    if (!book_.Spend(account, price, left)) {
        *result = kNotEnoughCoins;
        return answer;
    }
    *result = 0;
    KQAVRoomSofaKickoffExNtf taken;
    taken.set_index(index);
    taken.set_src_nickname(seat.nickname);
    taken.set_dst_nickname(Nickname(account));
    taken.set_lefttime(kSeatSeconds);
    taken.set_avatar(web_ + AvatarPath(account));
    taken.set_cost_coins(price + 1);
    seat = Holder{account, Nickname(account), price};
    Of(account).contribution += price;
    answer.toAll.push_back(Framed(kqid::KQAVRoomSofaKickoffExNtf, taken));
    return answer;
}

RoomAnswer RoomPlay::Seat(const std::string& account, int32_t index, int32_t price) {
    std::lock_guard lock(mutex_);
    int32_t result = 0;
    int64_t left = 0;
    return SeatLocked(account, index, price, &result, &left);
}

RoomAnswer RoomPlay::TakeSeat(const std::string& account, bool guest, const std::string& body) {
    KQAVRoomSofaKickoffExReq request;
    if (guest || !request.ParseFromString(body)) return RoomAnswer{Result(kqid::KQAVRoomSofaKickoffExReq, guest ? kGuest : kRefused)};
    int32_t result = 0;
    int64_t left = 0;
    RoomAnswer answer = SeatLocked(account, request.index(), static_cast<int32_t>(std::min<uint32_t>(request.cost_coins(), 1 << 30)),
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
        type->add_mounts_type_ids(category == 1 ? 301 : 302);
    }
    return RoomAnswer{reply.SerializeAsString()};
}

RoomAnswer RoomPlay::OwnCars(const std::string& account, bool guest, const std::string& body) {
    KQAVRoomMountsListReq request;
    request.ParseFromString(body);
    const std::string owner = request.username().empty() ? account : request.username();
    KQAVRoomMountsListAck reply = Ok<KQAVRoomMountsListAck>();
    for (const Car& car : cars_) {
        if (car.owner != owner) continue;
        KQAVRoomMountsListAck::MountsInfo* info = reply.add_infos();
        info->set_category_id(car.category);
        info->set_mounts_type_id(car.type);
        info->set_mounts_id(car.id);
        info->set_used(true);
    }
    if (!guest && reply.infos_size() == 0 && book_.Lookup(owner)) {
        // A member's first look at the garage finds one car, its default.
        const int32_t id = 200 + static_cast<int32_t>(cars_.size());
        cars_.push_back(Car{id, 1, 301, owner, false, std::vector<Holder>(kCarSeats)});
        KQAVRoomMountsListAck::MountsInfo* info = reply.add_infos();
        info->set_category_id(1);
        info->set_mounts_type_id(301);
        info->set_mounts_id(id);
        info->set_used(true);
    }
    return RoomAnswer{reply.SerializeAsString()};
}

RoomAnswer RoomPlay::DefaultCar(const std::string& account, bool, const std::string& body) {
    KQAVRoomSetDefaultMountsReq request;
    const bool owned = request.ParseFromString(body) &&
                       std::any_of(cars_.begin(), cars_.end(), [&](const Car& c) { return c.id == request.mounts_id() && c.owner == account; });
    return RoomAnswer{Result(kqid::KQAVRoomSetDefaultMountsReq, owned ? 0 : kRefused)};
}

// Only the owner opens or closes a car's seats; the room hears of it.
template <typename Request, typename Notice>
RoomAnswer RoomPlay::SwitchCar(const std::string& account, const std::string& body, uint32_t requestId, uint32_t noticeId,
                               bool open) {
    Request request;
    request.ParseFromString(body);
    for (Car& car : cars_) {
        if (car.id != request.mounts_id() || car.owner != account) continue;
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

RoomAnswer RoomPlay::TakeCarSeat(const std::string& account, bool guest, const std::string& body) {
    KQAVRoomMountsSofaKickoffReq request;
    KQAVRoomMountsSofaKickoffAck reply = Ok<KQAVRoomMountsSofaKickoffAck>();
    int64_t left = 0;
    book_.Spend(account, 0, &left);
    reply.set_leftcoins(left);
    if (guest || !request.ParseFromString(body)) {
        reply.set_result(guest ? kGuest : kRefused);
        return RoomAnswer{reply.SerializeAsString()};
    }
    const auto car = std::find_if(cars_.begin(), cars_.end(), [&](const Car& c) { return c.id == request.mounts_id(); });
    if (car == cars_.end() || !car->opened || request.index() < 0 || request.index() >= kCarSeats) {
        reply.set_result(kRefused);
        return RoomAnswer{reply.SerializeAsString()};
    }
    Holder& seat = car->seats[request.index()];
    const int32_t minimum = seat.account.empty() ? kCarSeatMinimum : seat.price + 1;
    const int32_t price = static_cast<int32_t>(std::min<uint32_t>(request.cost_coins(), 1 << 30));
    if (price < minimum || seat.account == account) {
        reply.set_result(kRefused);
        return RoomAnswer{reply.SerializeAsString()};
    }
    if (!book_.Spend(account, price, &left)) {
        reply.set_result(kNotEnoughCoins);
        return RoomAnswer{reply.SerializeAsString()};
    }
    book_.Credit(car->owner, price);
    reply.set_leftcoins(left);
    KQAVRoomMountsSofaKickoffNtf taken;
    taken.set_mounts_id(car->id);
    taken.set_index(request.index());
    taken.set_src_nickname(seat.nickname);
    taken.set_dst_nickname(Nickname(account));
    taken.set_lefttime(kSeatSeconds);
    taken.set_avatar(web_ + AvatarPath(account));
    taken.set_cost_coins(price + 1);
    seat = Holder{account, Nickname(account), price};
    RoomAnswer answer{reply.SerializeAsString()};
    answer.toAll.push_back(Framed(kqid::KQAVRoomMountsSofaKickoffNtf, taken));
    return answer;
}

OutFrame RoomPlay::CarPark() const {
    KQAVRoomMountsSofaStatNtf park;
    for (const Car& car : cars_) {
        KQAVRoomMountsSofaStatNtf::MountsInfo* info = park.add_mounts_info();
        info->set_category_id(car.category);
        info->set_mounts_type_id(car.type);
        info->set_mounts_id(car.id);
        info->set_loads(kCarSeats);
        info->set_username(car.owner);
        info->set_nickname(Nickname(car.owner));
        const auto own = accounts_.find(car.owner);
        info->set_level(static_cast<int32_t>(LevelOf(own != accounts_.end() ? own->second.contribution : 0).level));
        info->set_opened(car.opened);
        for (const Holder& holder : car.seats) {
            KQAVRoomMountsSofaStatNtf::MountsInfo::SofaInfo* seat = info->add_info();
            seat->set_stat(holder.account.empty() ? 0 : 1);
            seat->set_type(4);
            seat->set_nickname(holder.nickname);
            seat->set_lefttime(holder.account.empty() ? 0 : kSeatSeconds);
            seat->set_avatar(holder.account.empty() ? "" : web_ + AvatarPath(holder.account));
            seat->set_cost_coins(holder.account.empty() ? kCarSeatMinimum : holder.price + 1);
        }
    }
    return Framed(kqid::KQAVRoomMountsSofaStatNtf, park);
}

// ---- PK ----

OutFrame RoomPlay::PkState() const {
    KQAVRoomPKStatusNtf state;
    state.set_status(pk_.status);
    state.set_left_seconds(pk_.secondsLeft);
    for (const auto& [actor, goods] : pk_.actors) {
        KQAVRoomPKStatusNtf::PKStat* stat = state.add_users();
        stat->set_username(actor);
        stat->set_nickname(Nickname(actor));
        stat->set_goodsid(goods);
        const auto value = pk_.values.find(actor);
        stat->set_goodsval(value != pk_.values.end() ? value->second : 0);
    }
    return Framed(kqid::KQAVRoomPKStatusNtf, state);
}

namespace {

template <typename Reply>
std::string PkReply(int32_t result, int32_t status) {
    Reply reply;
    reply.set_result(result);
    reply.set_status(status);
    return reply.SerializeAsString();
}

}  // namespace

RoomAnswer RoomPlay::Pk(const std::string& first, const std::string& second, int32_t seconds) {
    std::lock_guard lock(mutex_);
    pk_ = PkContest{1, seconds, {{first, 3001}, {second, 3001}}, {}};
    return RoomAnswer{"", {PkState()}};
}

RoomAnswer RoomPlay::PkStart(const std::string& account, bool, const std::string& body) {
    KQAVRoomPKStartReq request;
    if (!Works(account) || !request.ParseFromString(body) || request.users_size() < 2 || pk_.status == 1) {
        return RoomAnswer{PkReply<KQAVRoomPKStartAck>(Works(account) ? kRefused : kNoRight, pk_.status)};
    }
    pk_ = PkContest{1, 0, {}, {}};
    for (const auto& user : request.users()) pk_.actors.emplace_back(user.username(), user.goodsid());
    return RoomAnswer{PkReply<KQAVRoomPKStartAck>(0, pk_.status), {PkState()}};
}

RoomAnswer RoomPlay::PkPause(const std::string& account, bool, const std::string&) {
    if (!Works(account) || pk_.status != 1) return RoomAnswer{PkReply<KQAVRoomPKPauseAck>(kRefused, pk_.status)};
    pk_.status = 2;
    return RoomAnswer{PkReply<KQAVRoomPKPauseAck>(0, pk_.status), {PkState()}};
}

RoomAnswer RoomPlay::PkContinue(const std::string& account, bool, const std::string&) {
    if (!Works(account) || pk_.status != 2) return RoomAnswer{PkReply<KQAVRoomPKContinueAck>(kRefused, pk_.status)};
    pk_.status = 1;
    return RoomAnswer{PkReply<KQAVRoomPKContinueAck>(0, pk_.status), {PkState()}};
}

RoomAnswer RoomPlay::PkToBeEnd(const std::string& account, bool, const std::string& body) {
    KQAVRoomPKToBeEndReq request;
    if (!Works(account) || !request.ParseFromString(body) || (pk_.status != 1 && pk_.status != 2)) {
        return RoomAnswer{PkReply<KQAVRoomPKToBeEndAck>(kRefused, pk_.status)};
    }
    pk_.status = 3;
    pk_.secondsLeft = static_cast<int32_t>(std::min<uint32_t>(request.left_seconds(), 3600));
    return RoomAnswer{PkReply<KQAVRoomPKToBeEndAck>(0, pk_.status), {PkState()}};
}

// ---- live broadcast ----

void RoomPlay::SetStream(const std::string& url) {
    std::lock_guard lock(mutex_);
    testStream_ = url;
    streamBase_ = url.substr(0, url.rfind('/') + 1);
}

// Without a stream server (the platform's --no-stream) an anchor still goes live, at the address a
// local RTMP server would have.
std::string RoomPlay::StreamOf(const std::string& anchor) const {
    return (streamBase_.empty() ? std::string("rtmp://127.0.0.1:1935/live/") : streamBase_) + anchor;
}

// The stream's start or stop to everyone at the anchor's table, the anchor told it is its own.
template <typename Notice>
void RoomPlay::TellTable(const std::string& anchor, uint32_t noticeId, RoomAnswer* answer) const {
    for (const auto& [viewer, state] : accounts_) {
        if (state.table != anchor) continue;
        Notice stream;
        stream.set_rtmp_url(StreamOf(anchor));
        stream.set_is_anchor(viewer == anchor);
        answer->toAccount.emplace_back(viewer, Framed(noticeId, stream));
    }
}

RoomAnswer RoomPlay::StartLive(const std::string& account, bool, const std::string&) {
    if (!Works(account)) return RoomAnswer{Result(kqid::KQAVRoomStartAVReq, kNoRight)};
    live_.insert(account);
    RoomAnswer answer{Result(kqid::KQAVRoomStartAVReq, 0)};
    TellTable<KQAVRoomStartRtmpNtf>(account, kqid::KQAVRoomStartRtmpNtf, &answer);
    return answer;
}

RoomAnswer RoomPlay::StopLive(const std::string& account, bool, const std::string&) {
    if (live_.erase(account) == 0) return RoomAnswer{Result(kqid::KQAVRoomStopAVReq, kRefused)};
    RoomAnswer answer{Result(kqid::KQAVRoomStopAVReq, 0)};
    TellTable<KQAVRoomStopRtmpNtf>(account, kqid::KQAVRoomStopRtmpNtf, &answer);
    return answer;
}

// ---- the coin-giving tool ----

RoomAnswer RoomPlay::DispatchList(const std::string& account, bool, const std::string& body) {
    KQAVRoomGetDispatchListReq request;
    KQAVRoomGetDispatchListAck reply = Ok<KQAVRoomGetDispatchListAck>();
    reply.set_total_coins(0);
    if (!Works(account) || !request.ParseFromString(body)) {
        reply.set_result(kNoRight);
        return RoomAnswer{reply.SerializeAsString()};
    }
    dispatch_.clear();
    int64_t total = 0;
    for (const std::string& viewer : present_) {
        if (viewer == account || !book_.Lookup(viewer)) continue;
        dispatch_.emplace_back(static_cast<uint32_t>(dispatch_.size() + 1), viewer);
        KQAVRoomGetDispatchListAck::DispatchInfo* info = reply.add_infos();
        info->set_id(dispatch_.back().first);
        info->set_username(viewer);
        info->set_nickname(Nickname(viewer));
        info->set_coins(kDispatchCoins);
        total += kDispatchCoins;
    }
    reply.set_total_coins(total);
    return RoomAnswer{reply.SerializeAsString()};
}

RoomAnswer RoomPlay::Dispatch(const std::string& account, bool, const std::string& body) {
    KQAVRoomDoDispatchReq request;
    if (!Works(account) || !request.ParseFromString(body)) return RoomAnswer{Result(kqid::KQAVRoomDoDispatchReq, kNoRight)};
    const auto receiver = std::find_if(dispatch_.begin(), dispatch_.end(), [&](const auto& d) { return d.first == request.id(); });
    int64_t left = 0;
    if (receiver == dispatch_.end() || !book_.Spend(account, kDispatchCoins, &left)) {
        return RoomAnswer{Result(kqid::KQAVRoomDoDispatchReq, receiver == dispatch_.end() ? kRefused : kNotEnoughCoins)};
    }
    book_.Credit(receiver->second, kDispatchCoins);
    KQAVRoomDoDispatchNtf given;
    given.set_nickname(Nickname(receiver->second));
    given.set_coins(kDispatchCoins);
    given.set_gametype(kCoinGivingGame);
    dispatch_.erase(receiver);
    RoomAnswer answer{Result(kqid::KQAVRoomDoDispatchReq, 0)};
    answer.toAll.push_back(Framed(kqid::KQAVRoomDoDispatchNtf, given));
    return answer;
}

RoomAnswer RoomPlay::CoinGiving(const std::string& giver) {
    std::lock_guard lock(mutex_);
    RoomAnswer answer;
    for (const std::string& viewer : present_) {
        int64_t left = 0;
        if (viewer == giver || Works(viewer) || !book_.Lookup(viewer) || !book_.Spend(giver, kDispatchCoins, &left)) continue;
        book_.Credit(viewer, kDispatchCoins);
        KQAVRoomDoDispatchNtf given;
        given.set_nickname(Nickname(viewer));
        given.set_coins(kDispatchCoins);
        given.set_gametype(kCoinGivingGame);
        answer.toAll.push_back(Framed(kqid::KQAVRoomDoDispatchNtf, given));
    }
    return answer;
}

RoomAnswer RoomPlay::DispatchEnd(const std::string& account, bool, const std::string&) {
    dispatch_.clear();
    return RoomAnswer{Result(kqid::KQAVRoomDispatchFinishReq, Works(account) ? 0 : kNoRight)};
}

// ---- who is here ----

OutFrame RoomPlay::Viewers(int32_t type, const std::vector<std::string>& accounts) const {
    KQAVRoomUserListNtf list;
    list.set_type(type);
    for (const std::string& account : accounts) {
        KQAVRoomUserListNtf::UserInfo* user = list.add_users();
        user->set_username(account);
        user->set_nickname(Nickname(account));
        const auto own = accounts_.find(account);
        KQAVRoomUserListNtf::UserInfo::LevelInfo* level = user->add_levels();
        level->set_type(1);
        level->set_level(static_cast<int32_t>(LevelOf(own != accounts_.end() ? own->second.contribution : 0).level));
    }
    return Framed(kqid::KQAVRoomUserListNtf, list);
}

OutFrame RoomPlay::Ranking() const {
    std::vector<std::pair<int64_t, std::string>> ranked;
    for (const auto& [account, state] : accounts_) {
        if (state.contribution > 0 && !Works(account)) ranked.emplace_back(state.contribution, account);
    }
    std::sort(ranked.rbegin(), ranked.rend());
    KQAVRoomUserContributionNtf ranking;
    for (size_t i = 0; i < ranked.size() && i < 10; ++i) {
        for (auto* list : {ranking.add_current_ranking(), ranking.add_global_ranking()}) {
            list->set_username(ranked[i].second);
            list->set_nickname(Nickname(ranked[i].second));
            list->set_level(LevelOf(ranked[i].first).level);
            list->set_contributions(static_cast<uint64_t>(ranked[i].first));
        }
    }
    return Framed(kqid::KQAVRoomUserContributionNtf, ranking);
}

RoomAnswer RoomPlay::Entered(const std::string& account, bool, const std::string&) {
    std::lock_guard lock(mutex_);
    RoomAnswer answer;
    if (std::find(present_.begin(), present_.end(), account) == present_.end()) {
        present_.push_back(account);
        answer.toAll.push_back(Viewers(1, {account}));
    }
    Of(account);
    return answer;
}

RoomAnswer RoomPlay::Arrive(const std::string& account) {
    RoomAnswer answer = Entered(account, false, "");
    std::lock_guard lock(mutex_);
    for (const Car& car : cars_) {
        if (car.owner != account) continue;
        KQAVRoomRideMountsNtf ride;
        ride.set_nickname(Nickname(account));
        KQAVRoomRideMountsNtf::MountsInfo* info = ride.add_info();
        info->set_category_id(car.category);
        info->set_mounts_type_id(car.type);
        ride.set_cost_all_coins(0);
        answer.toAll.push_back(Framed(kqid::KQAVRoomRideMountsNtf, ride));
    }
    return answer;
}

RoomAnswer RoomPlay::Left(const std::string& account) {
    std::lock_guard lock(mutex_);
    RoomAnswer answer;
    const auto found = std::find(present_.begin(), present_.end(), account);
    if (found != present_.end()) {
        present_.erase(found);
        answer.toAll.push_back(Viewers(2, {account}));
    }
    return answer;
}

// A line as the room sends it: from the account, written now, with the content's bytes.
template <typename Notice>
Notice RoomPlay::LineFrom(const std::string& account, int32_t type, int32_t face, const std::string& content) const {
    Notice line;
    line.set_from_username(account);
    line.set_from_nickname(Nickname(account));
    line.set_type(type);
    line.set_faceid(face);
    line.set_content(content);
    line.set_curtime(Now());
    return line;
}

RoomAnswer RoomPlay::Line(const std::string& account, const std::string& text) {
    PtInner::ChatMsgContent line;
    line.set_username_src(account);
    line.set_username_dst("");
    line.set_fontcolor("FFFFFFFF");
    line.set_fontsize(20);
    PtInner::ChatMsgItem* item = line.add_listmsg();
    item->set_type(0);
    item->set_content(text);
    const auto chat = LineFrom<KQAVRoomPubChatNtf>(account, 0, 0, line.SerializeAsString());
    return RoomAnswer{"", {Framed(kqid::KQAVRoomPubChatNtf, chat)}};
}

RoomAnswer RoomPlay::FlyScreen(const std::string& account, const std::string& text) {
    PtInner::RichEditContent rich;
    PtInner::ChatMsgItem* item = rich.add_listmsg();
    item->set_type(0);
    item->set_content(text);
    auto line = LineFrom<KQAVRoomDoFeipingNtf>(account, 0, 0, rich.SerializeAsString());
    line.set_from_avatar(web_ + AvatarPath(account));
    return RoomAnswer{"", {Framed(kqid::KQAVRoomDoFeipingNtf, line)}};
}

RoomAnswer RoomPlay::Tick() {
    std::lock_guard lock(mutex_);
    RoomAnswer answer;
    // The timed gift grows for everyone in the room.
    for (const std::string& account : present_) {
        Account& own = Of(account);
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
    for (auto drop = drops_.begin(); drop != drops_.end();) {
        if (--drop->secondsLeft > 0) {
            ++drop;
            continue;
        }
        int32_t back = 0;
        for (const Packet& packet : drop->packets) back += packet.grabbedBy.empty() ? packet.coins : 0;
        if (back > 0 && !drop->giver.empty()) {
            KQAVRoomRedEnvelopsBackNtf returned;
            returned.set_coins(back);
            returned.set_total_coins(book_.Credit(drop->giver, back));
            answer.toAccount.emplace_back(drop->giver, Framed(kqid::KQAVRoomRedEnvelopsBackNtf, returned));
        }
        drop = drops_.erase(drop);
    }
    if (pk_.status == 3 && --pk_.secondsLeft <= 0) {
        pk_.status = 4;
        pk_.secondsLeft = 0;
        answer.toAll.push_back(PkState());
    }
    return answer;
}

int32_t RoomPlay::Award(const std::string& account, int32_t goodsId, int32_t count) {
    std::lock_guard lock(mutex_);
    return Of(account).held[goodsId] += count;
}

int64_t RoomPlay::Contribution(const std::string& account) {
    std::lock_guard lock(mutex_);
    return Of(account).contribution;
}
