#include "PlatformRoom.h"

#include "Lineup.h"
#include "LiveStream.h"

#include "kqprotocol/MessageIds.h"
#include "KQPAVRoom.pb.h"
#include "PtInner.pb.h"

#include <ctime>

using namespace KQAVRProtocol;
using kqpeer::OutFrame;

namespace {

struct ChatLine {
    const char* account;
    const char* nickname;
    const char* text;
};

constexpr ChatLine kChat[] = {
    {"bob", "鲍勃", "大家好!"},
    {"carol", "卡罗", "主播今天唱什么?"},
    {"dave", "大卫", "来了来了"},
    {"erin", "艾琳", "声音很清楚"},
};

// A line as a room client writes it: one text item in white at the smallest size.
std::string LineBytes(const std::string& account, const std::string& text) {
    PtInner::ChatMsgContent line;
    line.set_username_src(account);
    line.set_username_dst("");
    line.set_fontcolor("FFFFFFFF");
    line.set_fontsize(20);
    PtInner::ChatMsgItem* item = line.add_listmsg();
    item->set_type(0);
    item->set_content(text);
    return line.SerializeAsString();
}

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

PlatformRoom::PlatformRoom(uint16_t port, AccountBook& book, PlatformLog& log)
    : book_(book),
      traffic_(log, "room", {[this](size_t c) { connections_.Opened(c); }, [this](size_t c) { Left(c); }}),
      peer_(port) {
    peer_.Observe(&traffic_);
    room_.anchors = PlatformAnchors();
    room_.favourites = {{room_.anchors[1].account, 2}};
    room_.followUps[kqid::KQAVRoomGetAnchorListReq] = {TableStates(room_.anchors)};
    Script();
}

void PlatformRoom::AnnounceStream(const std::string& url) {
    {
        std::lock_guard lock(mutex_);
        room_.followUps[kqid::KQAVRoomJoinTableExReq] = {LiveStartNotice(url)};
    }
    Script();
}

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
    // Counted in before the reply goes, so an exchange right after it is refused.
    Admit(connection.Index(), Visitor{account->name, false});
    connection.Send(OutFrame::ReplyTo(frame.id, MemberEnterBody(self)));
}

void PlatformRoom::EnterAsGuest(Connection& connection, const Frame& frame) {
    KQAVRoomGuestEnterReq request;
    if (!request.ParseFromString(frame.body) || !book_.AdmitGuest(request.username())) {
        connection.Send(OutFrame::ReplyTo(frame.id, ResultOnly(kqid::KQAVRoomGuestEnterAck, kNotAdmitted)));
        return;
    }
    Admit(connection.Index(), Visitor{request.username(), true});
    connection.Send(OutFrame::ReplyTo(frame.id, ResultOnly(kqid::KQAVRoomGuestEnterAck, 0)));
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
    }
}

size_t PlatformRoom::Chat(size_t turn) {
    const ChatLine& line = kChat[turn % (sizeof kChat / sizeof kChat[0])];
    KQAVRoomPubChatNtf chat;
    chat.set_from_username(line.account);
    chat.set_from_nickname(line.nickname);
    chat.set_type(0);
    chat.set_faceid(0);
    chat.set_content(LineBytes(line.account, line.text));
    chat.set_curtime(static_cast<int32_t>(std::time(nullptr)));
    size_t reached = 0;
    for (size_t connection : connections_.Known()) {
        reached += peer_.Push(OutFrame::Make(kqid::KQAVRoomPubChatNtf, chat.SerializeAsString()), connection) ? 1 : 0;
    }
    return reached;
}
