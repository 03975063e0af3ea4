#include "PlatformRoom.h"

#include "Lineup.h"
#include "Unserved.h"

#include "kqprotocol/MessageIds.h"
#include "KQPAVRoom.pb.h"

#include <ctime>

using namespace KQAVRProtocol;
using kqpeer::OutFrame;

namespace {

struct ChatLine {
    const char* account;
    const char* text;
};

constexpr ChatLine kChat[] = {
    {"BOB", "大家好!"},
    {"CAROL", "主播今天唱什么?"},
    {"DAVE", "来了来了"},
    {"ERIN", "声音很清楚"},
};

// A client's chat line as the room sends it on: from the sender, with the bytes it wrote.
template <class Notice, class Request>
Notice Relayed(const std::string& account, const std::string& nickname, const Request& request) {
    Notice line;
    line.set_from_username(account);
    line.set_from_nickname(nickname);
    line.set_type(request.type());
    line.set_faceid(request.faceid());
    line.set_content(request.content());
    line.set_curtime(static_cast<int32_t>(std::time(nullptr)));
    return line;
}

// Answers a client's chat request: taken (result 0) when it parses and comes from someone who
// entered.
template <class Request>
bool TakeLine(kqpeer::PeerConnection& connection, const kqpeer::Frame& frame, const Visitor& from, Request* request) {
    const bool taken = request->ParseFromString(frame.body) && !from.account.empty();
    connection.Send(OutFrame::ReplyTo(frame.id, ResultOnly(kqid::ReplyIdOf(frame.id), taken ? 0 : 1)));
    return taken;
}

}  // namespace

OutFrame TableStates(const std::vector<CannedAnchor>& anchors) {
    KQAVRoomStatusNtf notice;
    notice.set_total(static_cast<int32_t>(anchors.size()));
    int32_t viewers = 90;
    for (const CannedAnchor& anchor : anchors) {
        KQAVRoomStatusNtf::TableStatus* table = notice.add_ccu();
        table->set_tableseq(anchor.tableSeq);
        table->set_usercount(viewers);
        table->set_status(anchor.anchorType == 2 ? 0 : 1);
        table->set_anchor_level(1);
        viewers -= 7;
    }
    return OutFrame::Make(kqid::KQAVRoomStatusNtf, notice.SerializeAsString());
}

PlatformRoom::PlatformRoom(uint16_t port, AccountBook& book, PlatformLog& log, const std::string& web)
    : book_(book),
      play_(book, web),
      moleTraffic_(log, "mole"),
      games_(book),
      traffic_(log, "room", {[this](size_t c) { connections_.Opened(c); }, [this](size_t c) { Left(c); }}),
      peer_(port) {
    peer_.Observe(&traffic_);
    peer_.OnAny(AnswerUnserved(log, "room"));
    games_.ObserveMoles(&moleTraffic_, &log);
    play_.OnGift([this](const std::string& from, int32_t count, RoomAnswer* answer) { games_.Gifted(from, count, answer); });
    games_.OnPrize([this](const std::string& account, int32_t goodsId, int32_t count) { return play_.Award(account, goodsId, count); });
    room_.anchors = PlatformAnchors();
    for (size_t i = 0; i < kRecommendedAnchors; ++i) room_.anchors[i].picture = web + RecommendedPicturePath(i);
    room_.favourites = {{room_.anchors[1].account, 2}};
    room_.followUps[kqid::KQAVRoomGetAnchorListReq] = {TableStates(room_.anchors)};
    Script();
}

void PlatformRoom::AnnounceStream(const std::string& url) { play_.SetStream(url); }

void PlatformRoom::Script() {
    CannedRoom room;
    {
        std::lock_guard lock(mutex_);
        room = room_;
    }
    ServeCannedRoom(peer_, room);
    peer_.On(kqid::KQAVRoomEnterReq, [this](Connection& c, const Frame& f) { EnterAsMember(c, f); });
    peer_.On(kqid::KQAVRoomGuestEnterReq, [this](Connection& c, const Frame& f) { EnterAsGuest(c, f); });
    peer_.On(kqid::KQAVRoomPubChatReq, [this](Connection& c, const Frame& f) { RelayPublic(c, f); });
    peer_.On(kqid::KQAVRoomPriChatReq, [this](Connection& c, const Frame& f) { RelayPrivate(c, f); });
    for (uint32_t id : RoomPlay::Served()) {
        peer_.On(id, [this](Connection& c, const Frame& f) { Serve(play_, c, f); });
    }
    for (uint32_t id : RoomGames::Served()) {
        peer_.On(id, [this](Connection& c, const Frame& f) { Serve(games_, c, f); });
    }
}

// The play or the games answer from the connection's visitor; the room hears what follows.
template <class Service>
void PlatformRoom::Serve(Service& service, Connection& connection, const Frame& frame) {
    const Visitor from = connections_.Of(connection.Index());
    const RoomAnswer answer = service.Handle(from.account, from.guest || from.account.empty(), frame.id, frame.body);
    connection.Send(OutFrame::ReplyTo(frame.id, answer.reply));
    Send(answer);
}

size_t PlatformRoom::Send(const RoomAnswer& answer) {
    size_t sent = 0;
    for (size_t connection : connections_.Known()) {
        const std::string account = connections_.Of(connection).account;
        for (const OutFrame& frame : answer.toAll) sent += peer_.Push(frame, connection) ? 1 : 0;
        bool named = false;
        for (const auto& [to, frame] : answer.toAccount) {
            if (to != account) continue;
            named = true;
            sent += peer_.Push(frame, connection) ? 1 : 0;
        }
        for (const OutFrame& frame : answer.toRest) sent += named ? 0 : peer_.Push(frame, connection) ? 1 : 0;
    }
    return sent;
}

std::string PlatformRoom::NicknameOf(const Visitor& visitor) const {
    const std::optional<CannedAccount> account = visitor.guest ? std::nullopt : book_.Lookup(visitor.account);
    return account ? account->nickname : visitor.account;
}

// Everyone in the room gets the line, the sender too: its own line shows when it comes back.
void PlatformRoom::RelayPublic(Connection& connection, const Frame& frame) {
    KQAVRoomPubChatReq request;
    const Visitor from = connections_.Of(connection.Index());
    if (!TakeLine(connection, frame, from, &request)) return;
    const std::string line =
        Relayed<KQAVRoomPubChatNtf>(from.account, NicknameOf(from), request).SerializeAsString();
    for (size_t other : connections_.Known()) peer_.Push(OutFrame::Make(kqid::KQAVRoomPubChatNtf, line), other);
}

// Only the addressed user gets a private line; the sender shows its own at once.
void PlatformRoom::RelayPrivate(Connection& connection, const Frame& frame) {
    KQAVRoomPriChatReq request;
    const Visitor from = connections_.Of(connection.Index());
    if (!TakeLine(connection, frame, from, &request)) return;
    const std::string line =
        Relayed<KQAVRoomPriChatNtf>(from.account, NicknameOf(from), request).SerializeAsString();
    for (size_t other : connections_.Known())
        if (connections_.Of(other).account == request.touser())
            peer_.Push(OutFrame::Make(kqid::KQAVRoomPriChatNtf, line), other);
}

void PlatformRoom::EnterAsMember(Connection& connection, const Frame& frame) {
    KQAVRoomEnterReq request;
    const std::optional<CannedAccount> account =
        request.ParseFromString(frame.body) ? book_.AdmitMember(request.username(), request.certstream()) : std::nullopt;
    if (!account) {
        connection.Send(OutFrame::ReplyTo(frame.id, ResultOnly(kqid::KQAVRoomEnterAck, kNotAdmitted)));
        return;
    }
    CannedRoom self;
    {
        std::lock_guard lock(mutex_);
        self = room_;
    }
    self.account = account->name;
    self.nickname = account->nickname;
    self.coins = account->coins;
    self.userType = static_cast<uint32_t>(account->userType);
    // Counted in before the reply goes, so an exchange right after it is refused.
    Admit(connection.Index(), Visitor{account->name, false});
    KQAVRoomEnterAck reply;
    reply.ParseFromString(MemberEnterBody(self));
    const LevelStep step = LevelOf(play_.Contribution(account->name));
    KQAVPlayerBaseInfo::LevelInfo* level = reply.mutable_playerinfo()->mutable_levelinfo(0);
    level->set_level(step.level);
    level->set_next_level_value(step.value);
    level->set_next_level_need(step.need);
    connection.Send(OutFrame::ReplyTo(frame.id, reply.SerializeAsString()));
    Send(play_.Arrive(account->name));
}

void PlatformRoom::EnterAsGuest(Connection& connection, const Frame& frame) {
    KQAVRoomGuestEnterReq request;
    if (!request.ParseFromString(frame.body) || !book_.AdmitGuest(request.username())) {
        connection.Send(OutFrame::ReplyTo(frame.id, ResultOnly(kqid::KQAVRoomGuestEnterAck, kNotAdmitted)));
        return;
    }
    Admit(connection.Index(), Visitor{request.username(), true});
    connection.Send(OutFrame::ReplyTo(frame.id, ResultOnly(kqid::KQAVRoomGuestEnterAck, 0)));
    Send(play_.Arrive(request.username()));
}

// A connection counts its visitor in once, whatever it enters again as.
void PlatformRoom::Admit(size_t connection, const Visitor& visitor) {
    const Visitor before = connections_.Of(connection);
    if (before.account != visitor.account) {
        book_.EnterRoom(visitor.account);
        if (!before.account.empty()) {
            book_.LeaveRoom(before.account);
        }
    }
    connections_.Identify(connection, visitor);
}

void PlatformRoom::Left(size_t connection) {
    const Visitor visitor = connections_.Gone(connection);
    if (!visitor.account.empty()) {
        book_.LeaveRoom(visitor.account);
        Send(play_.Left(visitor.account));
    }
}

size_t PlatformRoom::Chat(size_t turn) {
    const ChatLine& line = kChat[turn % (sizeof kChat / sizeof kChat[0])];
    return Send(play_.Line(line.account, line.text));
}
