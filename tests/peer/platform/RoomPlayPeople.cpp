// Who is in the room and what they say: viewer lists and rankings, chat, fly-screen and follower
// lines, favourites, the VIP table and table entry.
#include "RoomPlay.h"
#include "RoomPlayParts.h"

#include "Lineup.h"

#include "kqprotocol/MessageIds.h"
#include "KQPAVRoom.pb.h"
#include "PtInner.pb.h"

#include <algorithm>

using namespace KQAVRProtocol;
using namespace roomplay;
using kqpeer::OutFrame;

namespace {

constexpr int32_t kFlyPrice = 100;
constexpr int32_t kFollowerPrice = 50;
constexpr const char* kVipTable = "T3";
constexpr int32_t kVipDemand = 1;

}  // namespace

// ---- favourites, VIP, tables ----

RoomAnswer RoomPlay::Favourites(const std::string& account, bool guest, const std::string& body) {
    // The request's act picks the operation: 1 lists, 2 adds an anchor or changes its flag, 4
    // changes the flag or removes the anchor. Another act is refused.
    KQAVRoomCollectAnchorReq request;
    if (!request.ParseFromString(body)) return RoomAnswer{Result(kqid::KQAVRoomCollectAnchorReq, kRefused)};
    // A reference into the account's record, so the changes below are kept. `entry` points into
    // the same vector and must not be used after an insertion or erasure; each case changes the
    // list at most once.
    auto& list = Of(account).favourites;
    const auto entry =
        std::find_if(list.begin(), list.end(), [&](const auto& f) { return f.first == request.anchor(); });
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
        // An anchor already listed gets the new flag instead of a second entry, which keeps one
        // entry per anchor. Guests can list but not add.
        if (guest || request.anchor().empty())
            reply.set_result(kRefused);
        else if (entry == list.end())
            list.emplace_back(request.anchor(), request.flag());
        else
            entry->second = request.flag();
        break;
    case 4:
        // Flag 0 takes the anchor off the list.
        if (entry == list.end())
            reply.set_result(kRefused);
        else if (request.flag() == 0)
            list.erase(entry);
        else
            entry->second = request.flag();
        break;
    default: reply.set_result(kRefused);
    }
    return RoomAnswer{reply.SerializeAsString()};
}

RoomAnswer RoomPlay::VipState(const std::string& account, bool guest, const std::string& body) {
    KQAVRoomVIPRoomStatusReq request;
    if (guest || !request.ParseFromString(body))
        return RoomAnswer{Result(kqid::KQAVRoomVIPRoomStatusReq, guest ? kGuest : kRefused)};
    Account& own = Of(account);
    KQAVRoomVIPRoomStatusAck reply = Ok<KQAVRoomVIPRoomStatusAck>();
    KQAVRoomVIPRoomStatusAck::VIPRoomInfo* info = reply.mutable_info();
    const bool vip = request.tableseq() == kVipTable;
    // The condition groups as (not VIP, or already entered) ? 1 : 0. Tables other than the VIP one
    // report 1 at once; the VIP table does so after JoinTable has noted a first visit.
    info->set_status(!vip || own.vipEntered.count(request.tableseq()) != 0 ? 1 : 0);
    info->set_ticket_id(kVipTicket);
    info->set_ticket_demands(vip ? kVipDemand : 0);
    // Indexing the map yields 0 for an account that holds no tickets.
    info->set_ticket_holding(own.held[kVipTicket]);
    return RoomAnswer{reply.SerializeAsString()};
}

RoomAnswer RoomPlay::JoinTable(const std::string& account, bool guest, const std::string& body) {
    KQAVRoomJoinTableExReq request;
    if (!request.ParseFromString(body)) return RoomAnswer{Result(kqid::KQAVRoomJoinTableExReq, kRefused)};
    Account& own = Of(account);
    KQAVRoomJoinTableExAck reply = Ok<KQAVRoomJoinTableExAck>();
    std::string anchorAccount;
    // The request may name the table by its number or by its anchor's account. Both end as the
    // anchor's account, which the code below uses for the live state, the stream and the head
    // count.
    for (const CannedAnchor& anchor : PlatformAnchors()) {
        if (anchor.tableSeq == request.tableseq() || anchor.account == request.tableseq())
            anchorAccount = anchor.account;
    }
    // An unknown table is refused before the account's table, VIP visits or tickets change, so it
    // stays at the table it had.
    if (anchorAccount.empty()) {
        reply.set_result(kRefused);
        return RoomAnswer{reply.SerializeAsString()};
    }
    // A first visit to the VIP table costs its tickets.
    if (request.tableseq() == kVipTable && !guest && own.vipEntered.insert(kVipTable).second) {
        // The insertion above succeeds once per account, so later visits leave the tickets alone:
        // 3 tickets become 2 on the first entry and stay 2. The max keeps the count from going
        // below zero.
        int32_t& tickets = own.held[kVipTicket];
        tickets = std::max(0, tickets - kVipDemand);
    }
    reply.set_is_anchor(anchorAccount == account);
    reply.set_status(m_live.count(anchorAccount) != 0 ? 1 : 0);
    // Moves the account to this table. TableOf answers from it, and Recount begins to include the
    // account once this is set.
    own.table = anchorAccount;
    RoomAnswer answer{reply.SerializeAsString()};
    // A live anchor's own stream (the anchor publishes it, a viewer plays it); at the table of an
    // anchor who is not live, the test stream stands in for the viewers.
    const bool live = m_live.count(anchorAccount) != 0;
    // An anchor who is not live gets no stream notice at its own table.
    if (live || (anchorAccount != account && !m_testStream.empty())) {
        KQAVRoomStartRtmpNtf stream;
        stream.set_rtmp_url(live ? StreamOf(anchorAccount) : m_testStream);
        stream.set_is_anchor(anchorAccount == account);
        answer.toAccount.emplace_back(account, Framed(kqid::KQAVRoomStartRtmpNtf, stream));
    }
    // The newcomer alone gets the whole list here; later arrivals and departures reach it one by
    // one from Entered and Left.
    answer.toAccount.emplace_back(account, Viewers(1, m_present));
    answer.toAccount.emplace_back(account, Headcount(anchorAccount));
    answer.toAccount.emplace_back(account, Ranking());
    answer.toAccount.emplace_back(account, CarPark());
    return answer;
}

RoomAnswer RoomPlay::RefreshAnchor(const std::string&, bool, const std::string&) {
    // Acknowledges with result 0; no state is read or changed.
    return RoomAnswer{Result(kqid::KQAVRoomRefreshAnchorStatReq, 0)};
}

// ---- lines that cost ----

RoomAnswer RoomPlay::FlyTerms(const std::string& account, bool, const std::string&) {
    KQAVRoomGetFeipingStatAck reply = Ok<KQAVRoomGetFeipingStatAck>();
    // Free uses and price are the same values DoFly hands to PayForLine, so the terms shown match
    // what the next line costs.
    reply.set_free_times(Of(account).flyFree);
    reply.set_unit_price(kFlyPrice);
    reply.set_limit_level(0);
    return RoomAnswer{reply.SerializeAsString()};
}

RoomAnswer RoomPlay::FollowerTerms(const std::string& account, bool, const std::string&) {
    KQAVRoomGetFollowerStatAck reply = Ok<KQAVRoomGetFollowerStatAck>();
    // A separate allowance from the fly-screen's: an account starts with 1 free follower line and
    // 3 free fly-screens.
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
    // `free` points at the account's own counter, which is lowered in place. With 1 free follower
    // line left, the first line lowers it to 0 and costs nothing; the next one takes 50 coins.
    int64_t left = 0;
    Reply reply = Ok<Reply>();
    if (*free > 0) {
        --*free;
        // Nothing is charged on a free use; the call fetches the balance for the reply.
        book.Spend(account, 0, &left);
    } else if (!book.Spend(account, price, &left)) {
        // The reply still carries the free uses and `left`, and the caller reads this result to
        // decide whether the room hears the line.
        reply.set_result(RoomPlay::kNotEnoughCoins);
    }
    reply.set_left_times(*free);
    reply.set_left_coins(left);
    return reply;
}

}  // namespace

RoomAnswer RoomPlay::DoFly(const std::string& account, bool guest, const std::string& body) {
    KQAVRoomDoFeipingReq request;
    if (guest || !request.ParseFromString(body))
        return RoomAnswer{Result(kqid::KQAVRoomDoFeipingReq, guest ? kGuest : kRefused)};
    const auto reply = PayForLine<KQAVRoomDoFeipingAck>(m_book, account, &Of(account).flyFree, kFlyPrice);
    RoomAnswer answer{reply.SerializeAsString()};
    // A line that could not be paid for gets its reply but no notice to the room.
    if (reply.result() == 0) {
        auto line = LineFrom<KQAVRoomDoFeipingNtf>(account, request.type(), request.faceid(), request.content());
        // LineFrom leaves the avatar out, as not each kind of line it fills is given one.
        line.set_from_avatar(m_web + AvatarPath(account));
        answer.toAll.push_back(Framed(kqid::KQAVRoomDoFeipingNtf, line));
    }
    return answer;
}

RoomAnswer RoomPlay::FollowerLine(const std::string& account, bool guest, const std::string& body) {
    KQAVRoomFollowerChatReq request;
    if (guest || !request.ParseFromString(body))
        return RoomAnswer{Result(kqid::KQAVRoomFollowerChatReq, guest ? kGuest : kRefused)};
    // The record serves twice: its free counter for the payment and its contribution for the level
    // shown beside the line.
    Account& own = Of(account);
    const auto reply = PayForLine<KQAVRoomFollowerChatAck>(m_book, account, &own.followerFree, kFollowerPrice);
    RoomAnswer answer{reply.SerializeAsString()};
    if (reply.result() == 0) {
        KQAVRoomFollowerChatNtf line;
        line.set_from_username(account);
        line.set_from_nickname(Nickname(account));
        line.set_from_level(static_cast<int32_t>(LevelOf(own.contribution).level));
        // Each pair holds pointers, `from` into the request and `to` into `line` itself, so the
        // notice is filled in place even though the loop copies the pairs.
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
    // The right comes from the account's user type, not the guest flag. An unreadable body gets
    // the same kNoRight.
    if (!Works(account) || !request.ParseFromString(body))
        return RoomAnswer{Result(kqid::KQAVRoomChatCtrlReq, kNoRight)};
    KQAVRoomChatCtrlNtf ban;
    ban.set_username(request.username());
    ban.set_nickname(Nickname(request.username()));
    ban.set_seconds(request.seconds());
    RoomAnswer answer{Result(kqid::KQAVRoomChatCtrlReq, 0)};
    // A client takes every ban notice it hears as its own, so the banned account's clients alone
    // hear it: told to the room, it would ban the anchor who gave it and every viewer.
    answer.toAccount.emplace_back(request.username(), Framed(kqid::KQAVRoomChatCtrlNtf, ban));
    return answer;
}

// ---- who is here ----

OutFrame RoomPlay::Viewers(int32_t type, const std::vector<std::string>& accounts) const {
    KQAVRoomUserListNtf list;
    // Type 1 is passed for accounts that are present or have just come, type 2 by Left for one
    // that has gone.
    list.set_type(type);
    for (const std::string& account : accounts) {
        KQAVRoomUserListNtf::UserInfo* user = list.add_users();
        user->set_username(account);
        user->set_nickname(Nickname(account));
        // Looks the record up without creating it, as the method is const. Entered builds this
        // list before it calls Of, so a record may be absent; the level is then that of
        // contribution 0.
        const auto own = m_accounts.find(account);
        KQAVRoomUserListNtf::UserInfo::LevelInfo* level = user->add_levels();
        level->set_type(1);
        level->set_level(static_cast<int32_t>(LevelOf(own != m_accounts.end() ? own->second.contribution : 0).level));
    }
    return Framed(kqid::KQAVRoomUserListNtf, list);
}

OutFrame RoomPlay::Headcount(const std::string& anchor) const {
    KQAVRoomTableCCUNtf count;
    for (const CannedAnchor& canned : PlatformAnchors()) {
        // If no anchor matches, the table number stays unset and the count is still sent.
        if (canned.account == anchor) count.set_tableseq(canned.tableSeq);
    }
    count.set_usercount(static_cast<int32_t>(m_present.size()));
    return Framed(kqid::KQAVRoomTableCCUNtf, count);
}

OutFrame RoomPlay::TableStates() const {
    // Locks for callers outside. Code that already holds m_mutex, such as Recount, uses
    // TableStatesLocked, since locking a std::mutex twice on one thread is undefined.
    std::lock_guard lock(m_mutex);
    return TableStatesLocked();
}

OutFrame RoomPlay::TableStatesLocked() const {
    KQAVRoomStatusNtf notice;
    const std::vector<CannedAnchor> anchors = PlatformAnchors();
    // The total equals the number of entries added below, one per anchor.
    notice.set_total(static_cast<int32_t>(anchors.size()));
    for (const CannedAnchor& anchor : anchors) {
        KQAVRoomStatusNtf::TableStatus* table = notice.add_ccu();
        table->set_tableseq(anchor.tableSeq);
        // With 12 accounts in the room, each table reports 12.
        table->set_usercount(static_cast<int32_t>(m_present.size()));
        // Decided by the anchor's type alone; m_live plays no part, so starting or stopping a
        // broadcast does not alter this status.
        table->set_status(anchor.anchorType == 2 ? 0 : 1);
        table->set_anchor_level(1);
    }
    return Framed(kqid::KQAVRoomStatusNtf, notice);
}

// Only to those at a table: the room client shows any table's count as its own, and one who has
// not yet had its anchor list would take the tables' states for the first ones, which seat it.
void RoomPlay::Recount(RoomAnswer* answer) const {
    // Built once because it is the same for all receivers, while the head count depends on each
    // one's table. With three accounts present and one of them at no table, four frames result.
    // Callers change m_present first, so the new count goes out.
    const OutFrame states = TableStatesLocked();
    for (const std::string& account : m_present) {
        const auto own = m_accounts.find(account);
        if (own == m_accounts.end() || own->second.table.empty()) continue;
        answer->toAccount.emplace_back(account, Headcount(own->second.table));
        answer->toAccount.emplace_back(account, states);
    }
}

// Takes the lock itself, so code already under it searches m_present directly, as Entered and Left
// do.
bool RoomPlay::Listed(const std::string& account) const {
    std::lock_guard lock(m_mutex);
    return std::find(m_present.begin(), m_present.end(), account) != m_present.end();
}

// Returns a copy made under the lock, which stays valid when the record changes later.
std::string RoomPlay::TableOf(const std::string& account) const {
    std::lock_guard lock(m_mutex);
    const auto own = m_accounts.find(account);
    return own != m_accounts.end() ? own->second.table : std::string();
}

OutFrame RoomPlay::Ranking() const {
    std::vector<std::pair<int64_t, std::string>> ranked;
    for (const auto& [account, state] : m_accounts) {
        // Accounts with a nonzero user type are left out, as are those that have contributed
        // nothing.
        if (state.contribution > 0 && !Works(account)) ranked.emplace_back(state.contribution, account);
    }
    // Sorting through reverse iterators puts the largest contribution first. Equal sums fall back
    // to the account name, also descending: (500, a), (500, b), (900, c) come out as c, b, a.
    std::sort(ranked.rbegin(), ranked.rend());
    KQAVRoomUserContributionNtf ranking;
    for (size_t i = 0; i < ranked.size() && i < 10; ++i) {
        // Each pass appends one row to both rankings and fills the two alike, so the current and
        // the global list are identical, with ten rows at most.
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
    std::lock_guard lock(m_mutex);
    RoomAnswer answer;
    // A second entry of an account already present adds nothing and sends nothing. This keeps the
    // list free of duplicates, so its size can serve as the head count.
    if (std::find(m_present.begin(), m_present.end(), account) == m_present.end()) {
        // Added before Recount runs, so the count sent out includes the newcomer.
        m_present.push_back(account);
        answer.toAll.push_back(Viewers(1, {account}));
        Recount(&answer);
    }
    Of(account);
    return answer;
}

RoomAnswer RoomPlay::Arrive(const std::string& account) {
    // Entered takes and releases the lock itself, so it has to run before the lock below; the
    // other order would lock the mutex twice.
    RoomAnswer answer = Entered(account, false, "");
    std::lock_guard lock(m_mutex);
    for (const Car& car : m_cars) {
        // Each car the account owns gives its own notice, also when the account was already in the
        // room and Entered had nothing to tell.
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
    std::lock_guard lock(m_mutex);
    RoomAnswer answer;
    const auto found = std::find(m_present.begin(), m_present.end(), account);
    // An account that is not listed gives an empty answer, so a repeated departure is told once.
    if (found != m_present.end()) {
        // Erased before Recount, so the count leaves the account out and no recount is addressed
        // to it. Its record stays, table included, so TableOf still answers afterwards.
        m_present.erase(found);
        answer.toAll.push_back(Viewers(2, {account}));
        Recount(&answer);
    }
    return answer;
}

// A line as the room sends it: from the account, written now, with the content's bytes.
template <typename Notice>
Notice RoomPlay::LineFrom(const std::string& account, int32_t type, int32_t face, const std::string& content) const {
    // Serves notices with a single content and a type and face of their own. FollowerLine fills
    // its notice by hand because that one carries two contents.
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
    // The text is wrapped twice: as an item of a ChatMsgContent, whose serialized bytes then
    // become the notice's content.
    const auto chat = LineFrom<KQAVRoomPubChatNtf>(account, 0, 0, line.SerializeAsString());
    // The reply is empty since no client asked; the line goes out as a notice to the room.
    return RoomAnswer{"", {Framed(kqid::KQAVRoomPubChatNtf, chat)}};
}

RoomAnswer RoomPlay::FlyScreen(const std::string& account, const std::string& text) {
    PtInner::RichEditContent rich;
    PtInner::ChatMsgItem* item = rich.add_listmsg();
    item->set_type(0);
    item->set_content(text);
    // Unlike DoFly, this path uses up no free line and charges no coins. The text is packed as a
    // RichEditContent, not the ChatMsgContent of Line.
    auto line = LineFrom<KQAVRoomDoFeipingNtf>(account, 0, 0, rich.SerializeAsString());
    line.set_from_avatar(m_web + AvatarPath(account));
    return RoomAnswer{"", {Framed(kqid::KQAVRoomDoFeipingNtf, line)}};
}
