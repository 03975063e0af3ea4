#include "PlatformRoom.h"

#include "Lineup.h"
#include "Unserved.h"

#include "kqprotocol/MessageIds.h"
#include "KQPAVRoom.pb.h"

#include <algorithm>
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

PlatformRoom::PlatformRoom(uint16_t port, AccountBook& book, PlatformLog& log, const std::string& web)
    : m_book(book),
      m_play(book, web),
      m_moleTraffic(log, "mole"),
      m_games(book),
      m_traffic(log, "room", {[this](size_t c) { m_connections.Opened(c); }, [this](size_t c) { Left(c); }}),
      m_peer(port) {
    m_peer.Observe(&m_traffic);
    m_peer.OnAny(AnswerUnserved(log, "room"));
    m_games.ObserveMoles(&m_moleTraffic, &log);
    m_play.OnGift(
        [this](const std::string& from, int32_t count, RoomAnswer* answer) { m_games.Gifted(from, count, answer); });
    m_games.OnPrize([this](const std::string& account, int32_t goodsId, int32_t count) {
        return m_play.Award(account, goodsId, count);
    });
    m_room.anchors = PlatformAnchors();
    for (size_t i = 0; i < kRecommendedAnchors; ++i) m_room.anchors[i].picture = web + RecommendedPicturePath(i);
    m_room.favourites = {{m_room.anchors[1].account, 2}};
    Script();
}

void PlatformRoom::AnnounceStream(const std::string& url) { m_play.SetStream(url); }

void PlatformRoom::Script() {
    CannedRoom room;
    {
        std::lock_guard lock(m_mutex);
        room = m_room;
    }
    ServeCannedRoom(m_peer, room);
    // The tables' states follow the list, with the viewers counted as the room lists them now.
    m_peer.On(kqid::KQAVRoomGetAnchorListReq, [this, list = AnchorListBody(room)](Connection& c, const Frame& f) {
        c.Send(OutFrame::ReplyTo(f.id, list));
        c.Send(m_play.TableStates());
    });
    m_peer.On(kqid::KQAVRoomEnterReq, [this](Connection& c, const Frame& f) { EnterAsMember(c, f); });
    m_peer.On(kqid::KQAVRoomGuestEnterReq, [this](Connection& c, const Frame& f) { EnterAsGuest(c, f); });
    m_peer.On(kqid::KQAVRoomPubChatReq, [this](Connection& c, const Frame& f) { RelayPublic(c, f); });
    m_peer.On(kqid::KQAVRoomPriChatReq, [this](Connection& c, const Frame& f) { RelayPrivate(c, f); });
    for (uint32_t id : RoomPlay::Served()) {
        m_peer.On(id, [this](Connection& c, const Frame& f) { Serve(m_play, c, f); });
    }
    for (uint32_t id : RoomGames::Served()) {
        m_peer.On(id, [this](Connection& c, const Frame& f) { Serve(m_games, c, f); });
    }
}

// The play or the games answer from the connection's visitor; the room hears what follows.
template <class Service>
void PlatformRoom::Serve(Service& service, Connection& connection, const Frame& frame) {
    const Visitor from = m_connections.Of(connection.Index());
    const RoomAnswer answer = service.Handle(from.account, from.guest || from.account.empty(), frame.id, frame.body);
    connection.Send(OutFrame::ReplyTo(frame.id, answer.reply));
    Send(answer);
}

// A game's notices reach the clients at its tables alone; what is told to an account by name
// reaches it wherever it sits.
size_t PlatformRoom::Send(const RoomAnswer& answer) {
    size_t sent = 0;
    const std::vector<std::string> gameTables = m_games.Tables();
    for (size_t connection : m_connections.Known()) {
        const std::string account = m_connections.Of(connection).account;
        const bool atGame =
            std::find(gameTables.begin(), gameTables.end(), m_play.TableOf(account)) != gameTables.end();
        const auto push = [&](const OutFrame& frame) {
            return (atGame || !RoomGames::IsGameNotice(frame.id)) && m_peer.Push(frame, connection) ? 1 : 0;
        };
        for (const OutFrame& frame : answer.toAll) sent += push(frame);
        bool named = false;
        for (const auto& [to, frame] : answer.toAccount) {
            if (to != account) continue;
            named = true;
            sent += m_peer.Push(frame, connection) ? 1 : 0;
        }
        for (const OutFrame& frame : answer.toRest) sent += named ? 0 : push(frame);
    }
    return sent;
}

std::string PlatformRoom::NicknameOf(const Visitor& visitor) const {
    const std::optional<CannedAccount> account = visitor.guest ? std::nullopt : m_book.Lookup(visitor.account);
    return account ? account->nickname : visitor.account;
}

// Everyone in the room gets the line, the sender too: its own line shows when it comes back.
void PlatformRoom::RelayPublic(Connection& connection, const Frame& frame) {
    KQAVRoomPubChatReq request;
    const Visitor from = m_connections.Of(connection.Index());
    if (!TakeLine(connection, frame, from, &request)) return;
    const std::string line = Relayed<KQAVRoomPubChatNtf>(from.account, NicknameOf(from), request).SerializeAsString();
    for (size_t other : m_connections.Known()) m_peer.Push(OutFrame::Make(kqid::KQAVRoomPubChatNtf, line), other);
}

// Only the addressed user gets a private line; the sender shows its own at once.
void PlatformRoom::RelayPrivate(Connection& connection, const Frame& frame) {
    KQAVRoomPriChatReq request;
    const Visitor from = m_connections.Of(connection.Index());
    if (!TakeLine(connection, frame, from, &request)) return;
    const std::string line = Relayed<KQAVRoomPriChatNtf>(from.account, NicknameOf(from), request).SerializeAsString();
    for (size_t other : m_connections.Known())
        if (m_connections.Of(other).account == request.touser())
            m_peer.Push(OutFrame::Make(kqid::KQAVRoomPriChatNtf, line), other);
}

void PlatformRoom::EnterAsMember(Connection& connection, const Frame& frame) {
    KQAVRoomEnterReq request;
    const std::optional<CannedAccount> account = request.ParseFromString(frame.body)
                                                     ? m_book.AdmitMember(request.username(), request.certstream())
                                                     : std::nullopt;
    if (!account) {
        connection.Send(OutFrame::ReplyTo(frame.id, ResultOnly(kqid::KQAVRoomEnterAck, kNotAdmitted)));
        return;
    }
    CannedRoom self;
    {
        std::lock_guard lock(m_mutex);
        self = m_room;
    }
    self.account = account->name;
    self.nickname = account->nickname;
    self.coins = account->coins;
    self.userType = static_cast<uint32_t>(account->userType);
    // Counted in before the reply goes, so an exchange right after it is refused.
    Admit(connection.Index(), Visitor{account->name, false});
    KQAVRoomEnterAck reply;
    reply.ParseFromString(MemberEnterBody(self));
    const LevelStep step = LevelOf(m_play.Contribution(account->name));
    KQAVPlayerBaseInfo::LevelInfo* level = reply.mutable_playerinfo()->mutable_levelinfo(0);
    level->set_level(step.level);
    level->set_next_level_value(step.value);
    level->set_next_level_need(step.need);
    connection.Send(OutFrame::ReplyTo(frame.id, reply.SerializeAsString()));
    Send(m_play.Arrive(account->name));
}

void PlatformRoom::EnterAsGuest(Connection& connection, const Frame& frame) {
    KQAVRoomGuestEnterReq request;
    if (!request.ParseFromString(frame.body) || !m_book.AdmitGuest(request.username())) {
        connection.Send(OutFrame::ReplyTo(frame.id, ResultOnly(kqid::KQAVRoomGuestEnterAck, kNotAdmitted)));
        return;
    }
    Admit(connection.Index(), Visitor{request.username(), true});
    connection.Send(OutFrame::ReplyTo(frame.id, ResultOnly(kqid::KQAVRoomGuestEnterAck, 0)));
    Send(m_play.Arrive(request.username()));
}

// A connection counts its visitor in once, whatever it enters again as.
void PlatformRoom::Admit(size_t connection, const Visitor& visitor) {
    const Visitor before = m_connections.Of(connection);
    if (before.account != visitor.account) {
        m_book.EnterRoom(visitor.account);
        if (!before.account.empty()) {
            m_book.LeaveRoom(before.account);
        }
    }
    m_connections.Identify(connection, visitor);
}

// The account is let go only once the room has taken it off its viewer list and said so: the
// script, which plays a free account, never finds it free and still listed.
void PlatformRoom::Left(size_t connection) {
    const Visitor visitor = m_connections.Gone(connection);
    if (!visitor.account.empty()) {
        Send(m_play.Left(visitor.account));
        m_book.LeaveRoom(visitor.account);
    }
}

// The canned line's speaker stays quiet while a user holds the account.
size_t PlatformRoom::Chat(size_t turn) {
    const ChatLine& line = kChat[turn % (sizeof kChat / sizeof kChat[0])];
    return m_book.InUse(line.account) ? 0 : Send(m_play.Line(line.account, line.text));
}
