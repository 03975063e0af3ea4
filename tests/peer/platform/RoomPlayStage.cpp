// The anchors' part: live broadcasts, the PK contest and the coin-giving tool.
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

// One fixed sum per receiver. DispatchList announces it, and Dispatch and CoinGiving pay it, so
// all three have to use the same constant.
constexpr int32_t kDispatchCoins = 88;
constexpr int32_t kCoinGivingGame = 5;  // the finger-guessing game's winners are its receivers

}  // namespace

// ---- PK ----

OutFrame RoomPlay::PkState() const {
    // The status moves as the handlers below set it: 1 while running, 2 when paused, 3 once the
    // end is announced. Pausing needs 1, continuing needs 2, and announcing the end needs 1 or 2.
    // Each successful change sends this whole state to the room.
    KQAVRoomPKStatusNtf state;
    state.set_status(m_pk.status);
    state.set_left_seconds(m_pk.secondsLeft);
    for (const auto& [actor, goods] : m_pk.actors) {
        KQAVRoomPKStatusNtf::PKStat* stat = state.add_users();
        stat->set_username(actor);
        stat->set_nickname(Nickname(actor));
        stat->set_goodsid(goods);
        const auto value = m_pk.values.find(actor);
        // An actor who has no entry in the values yet is shown with 0, so a new contest can start
        // with an empty map.
        stat->set_goodsval(value != m_pk.values.end() ? value->second : 0);
    }
    return Framed(kqid::KQAVRoomPKStatusNtf, state);
}

namespace {

// The PK replies carry the current status beside the result, so a refused caller still learns
// where the contest stands.
template <typename Reply>
std::string PkReply(int32_t result, int32_t status) {
    Reply reply;
    reply.set_result(result);
    reply.set_status(status);
    return reply.SerializeAsString();
}

}  // namespace

// Starts a contest directly, without the right and status checks of PkStart, and replaces one that
// is already running. It locks for itself and has no reply to give, only the notice.
RoomAnswer RoomPlay::Pk(const std::string& first, const std::string& second, int32_t seconds) {
    std::lock_guard lock(m_mutex);
    m_pk = PkContest{1, seconds, {{first, 3001}, {second, 3001}}, {}};
    return RoomAnswer{"", {PkState()}};
}

RoomAnswer RoomPlay::PkStart(const std::string& account, bool, const std::string& body) {
    KQAVRoomPKStartReq request;
    // Only a running contest blocks a new one; a paused or ending one is replaced. A contest needs
    // at least two users.
    if (!Works(account) || !request.ParseFromString(body) || request.users_size() < 2 || m_pk.status == 1) {
        return RoomAnswer{PkReply<KQAVRoomPKStartAck>(Works(account) ? kRefused : kNoRight, m_pk.status)};
    }
    // Assigning a whole new contest also drops the values of the last one. The time left stays 0
    // until PkToBeEnd sets it.
    m_pk = PkContest{1, 0, {}, {}};
    for (const auto& user : request.users()) m_pk.actors.emplace_back(user.username(), user.goodsid());
    // The state is built after the actors are in place, since PkState reads m_pk.
    return RoomAnswer{PkReply<KQAVRoomPKStartAck>(0, m_pk.status), {PkState()}};
}

RoomAnswer RoomPlay::PkPause(const std::string& account, bool, const std::string&) {
    // A missing right and a wrong status both give kRefused here, unlike PkStart, which tells them
    // apart.
    if (!Works(account) || m_pk.status != 1) return RoomAnswer{PkReply<KQAVRoomPKPauseAck>(kRefused, m_pk.status)};
    m_pk.status = 2;
    return RoomAnswer{PkReply<KQAVRoomPKPauseAck>(0, m_pk.status), {PkState()}};
}

RoomAnswer RoomPlay::PkContinue(const std::string& account, bool, const std::string&) {
    if (!Works(account) || m_pk.status != 2) return RoomAnswer{PkReply<KQAVRoomPKContinueAck>(kRefused, m_pk.status)};
    m_pk.status = 1;
    return RoomAnswer{PkReply<KQAVRoomPKContinueAck>(0, m_pk.status), {PkState()}};
}

RoomAnswer RoomPlay::PkToBeEnd(const std::string& account, bool, const std::string& body) {
    KQAVRoomPKToBeEndReq request;
    // Status 3 is not accepted again, so a second announcement cannot change the time left. Pause
    // and continue refuse it too, which leaves a new start as the way on.
    if (!Works(account) || !request.ParseFromString(body) || (m_pk.status != 1 && m_pk.status != 2)) {
        return RoomAnswer{PkReply<KQAVRoomPKToBeEndAck>(kRefused, m_pk.status)};
    }
    m_pk.status = 3;
    // The cap of one hour is applied while the value is still unsigned, so the cast cannot go
    // negative: 7200 becomes 3600.
    m_pk.secondsLeft = static_cast<int32_t>(std::min<uint32_t>(request.left_seconds(), 3600));
    return RoomAnswer{PkReply<KQAVRoomPKToBeEndAck>(0, m_pk.status), {PkState()}};
}

// ---- live broadcast ----

void RoomPlay::SetStream(const std::string& url) {
    std::lock_guard lock(m_mutex);
    m_testStream = url;
    // Keeps everything up to the last slash, so that StreamOf can append an anchor's name:
    // a/live/test gives a/live/. Without a slash, rfind returns npos, adding 1 wraps to 0, and the
    // base is empty, which makes StreamOf use its local address.
    m_streamBase = url.substr(0, url.rfind('/') + 1);
}

// Without a stream server (the platform's --no-stream) an anchor still goes live, at the address a
// local RTMP server would have.
std::string RoomPlay::StreamOf(const std::string& anchor) const {
    return (m_streamBase.empty() ? std::string("rtmp://127.0.0.1:1935/live/") : m_streamBase) + anchor;
}

// The stream's start or stop to everyone at the anchor's table, the anchor told it is its own.
template <typename Notice>
void RoomPlay::TellTable(const std::string& anchor, uint32_t noticeId, RoomAnswer* answer) const {
    for (const auto& [viewer, state] : m_accounts) {
        // A table goes by its anchor's account. The anchor gets the notice through the same test,
        // so only while its own entry names its own table.
        if (state.table != anchor) continue;
        Notice stream;
        stream.set_rtmp_url(StreamOf(anchor));
        stream.set_is_anchor(viewer == anchor);
        answer->toAccount.emplace_back(viewer, Framed(noticeId, stream));
    }
}

RoomAnswer RoomPlay::StartLive(const std::string& account, bool, const std::string&) {
    if (!Works(account)) return RoomAnswer{Result(kqid::KQAVRoomStartAVReq, kNoRight)};
    // Going live twice is accepted: the set keeps one entry, and the table is told again.
    m_live.insert(account);
    RoomAnswer answer{Result(kqid::KQAVRoomStartAVReq, 0)};
    TellTable<KQAVRoomStartRtmpNtf>(account, kqid::KQAVRoomStartRtmpNtf, &answer);
    return answer;
}

RoomAnswer RoomPlay::StopLive(const std::string& account, bool, const std::string&) {
    // The erase is test and removal in one: a count of 0 means the account was not live, and
    // nobody is told.
    if (m_live.erase(account) == 0) return RoomAnswer{Result(kqid::KQAVRoomStopAVReq, kRefused)};
    RoomAnswer answer{Result(kqid::KQAVRoomStopAVReq, 0)};
    TellTable<KQAVRoomStopRtmpNtf>(account, kqid::KQAVRoomStopRtmpNtf, &answer);
    return answer;
}

// ---- the coin-giving tool ----

RoomAnswer RoomPlay::DispatchList(const std::string& account, bool, const std::string& body) {
    // Makes the numbered list that Dispatch later pays from. There is one list for the whole room,
    // so each successful call replaces the last one, whoever asked for it.
    KQAVRoomGetDispatchListReq request;
    KQAVRoomGetDispatchListAck reply = Ok<KQAVRoomGetDispatchListAck>();
    // Set ahead of the checks so that a refusal carries a total as well.
    reply.set_total_coins(0);
    if (!Works(account) || !request.ParseFromString(body)) {
        reply.set_result(kNoRight);
        return RoomAnswer{reply.SerializeAsString()};
    }
    m_dispatch.clear();
    int64_t total = 0;
    for (const std::string& viewer : m_present) {
        // The caller is not its own receiver, and names without an account in the book could not
        // be credited.
        if (viewer == account || !m_book.Lookup(viewer)) continue;
        // Ids count from 1 in each new list, so an id is good only for the latest one. Three
        // receivers get 1, 2 and 3, and the total is 264.
        m_dispatch.emplace_back(static_cast<uint32_t>(m_dispatch.size() + 1), viewer);
        KQAVRoomGetDispatchListAck::DispatchInfo* info = reply.add_infos();
        info->set_id(m_dispatch.back().first);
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
    if (!Works(account) || !request.ParseFromString(body))
        return RoomAnswer{Result(kqid::KQAVRoomDoDispatchReq, kNoRight)};
    // Searched by the stored id, not by position: once receiver 2 is paid and erased, 1 and 3 keep
    // their ids.
    const auto receiver =
        std::find_if(m_dispatch.begin(), m_dispatch.end(), [&](const auto& d) { return d.first == request.id(); });
    int64_t left = 0;
    // The order matters: with an unknown id the right side is not evaluated, so no coins are
    // spent. The same test below then tells the two failures apart.
    if (receiver == m_dispatch.end() || !m_book.Spend(account, kDispatchCoins, &left)) {
        return RoomAnswer{
            Result(kqid::KQAVRoomDoDispatchReq, receiver == m_dispatch.end() ? kRefused : kNotEnoughCoins)};
    }
    m_book.Credit(receiver->second, kDispatchCoins);
    KQAVRoomDoDispatchNtf given;
    given.set_nickname(Nickname(receiver->second));
    given.set_coins(kDispatchCoins);
    given.set_gametype(kCoinGivingGame);
    // Erased so that a receiver is paid once per list, and only after the last use of the
    // iterator, which the erase invalidates.
    m_dispatch.erase(receiver);
    RoomAnswer answer{Result(kqid::KQAVRoomDoDispatchReq, 0)};
    answer.toAll.push_back(Framed(kqid::KQAVRoomDoDispatchNtf, given));
    return answer;
}

// Pays all suitable viewers in the room in one go, without the numbered list, which stays as it
// is.
RoomAnswer RoomPlay::CoinGiving(const std::string& giver) {
    std::lock_guard lock(m_mutex);
    RoomAnswer answer;
    for (const std::string& viewer : m_present) {
        int64_t left = 0;
        // Spend stands last, so the giver pays only for a viewer who passed the other tests. Once
        // the coins run short the remaining viewers are skipped: a giver with 200 pays two of them
        // and keeps 24.
        if (viewer == giver || Works(viewer) || !m_book.Lookup(viewer) || !m_book.Spend(giver, kDispatchCoins, &left))
            continue;
        m_book.Credit(viewer, kDispatchCoins);
        KQAVRoomDoDispatchNtf given;
        given.set_nickname(Nickname(viewer));
        given.set_coins(kDispatchCoins);
        given.set_gametype(kCoinGivingGame);
        answer.toAll.push_back(Framed(kqid::KQAVRoomDoDispatchNtf, given));
    }
    return answer;
}

RoomAnswer RoomPlay::DispatchEnd(const std::string& account, bool, const std::string&) {
    // From here on Dispatch refuses every id until DispatchList makes a new list.
    m_dispatch.clear();
    return RoomAnswer{Result(kqid::KQAVRoomDispatchFinishReq, Works(account) ? 0 : kNoRight)};
}
