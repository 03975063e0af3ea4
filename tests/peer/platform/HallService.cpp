/*
 * Answers the hall's requests and pushes notices to its connections. The constructor ties each
 * served message id to a method, which parses the frame, asks the account book or the lineup, and
 * replies under the request's id. Login and Guest record who a connection belongs to; PropBag and
 * Exchange rely on that record, so they succeed only after a member's login. The connection record
 * is kept in step by the traffic observer's opened and closed callbacks. Notices take another
 * path: they are serialized once and pushed to every live connection, and the count of those
 * reached goes back to the caller.
 */
#include "HallService.h"

#include "Lineup.h"

#include "Unserved.h"

#include "kqprotocol/MessageIds.h"
#include "KQPHall2Client.pb.h"

using namespace KQPHall2Client;
using kqpeer::OutFrame;

namespace {

constexpr int32_t kFailed = 1;
constexpr int32_t kBroadcastType = 1;
constexpr int32_t kGoodsCoins = 1;
constexpr int32_t kGoodsBeans = 2;
constexpr int32_t kCardGameField = 2;

struct FieldLevel {
    int32_t level;
    int32_t basicScore;
    int64_t minimum;
    int32_t players;
};
// Novice first, then advanced: the constructor takes its starting player counts by position, while
// FieldState tells the entries apart by level 0. The other columns are the basic score and the
// minimum coins, from which AddCardGameField derives the remaining limits.
constexpr FieldLevel kFieldLevels[] = {{0, 10, 1000, 36}, {1, 100, 20000, 8}};

void ReplyTo(kqpeer::PeerConnection& connection, uint32_t requestId, const google::protobuf::MessageLite& reply) {
    connection.Send(OutFrame::ReplyTo(requestId, reply.SerializeAsString()));
}

// Gives a refusal in the reply type the request expects, with nothing but the result set. It works
// for any message that has a `result` field.
template <typename Ack>
void Refuse(kqpeer::PeerConnection& connection, uint32_t requestId, int32_t result = kFailed) {
    Ack reply;
    reply.set_result(result);
    ReplyTo(connection, requestId, reply);
}

void AddCardGameField(KQPUserLoginAck* reply) {
    KQPFieldInitInfo* field = reply->add_fields();
    field->set_type(kCardGameField);
    for (const FieldLevel& value : kFieldLevels) {
        KQPLevelInitInfo* level = field->add_levels();
        level->set_imageurl("");
        level->set_dispatchtype(0);
        level->set_status(1);
        level->set_start_time(0);
        level->set_stop_time(0);
        level->set_players(value.players);
        level->set_level(value.level);
        level->set_tablecount(20);
        level->set_tableperpage(10);
        level->set_mincoins(value.minimum);
        // The limits scale with the level's minimum and the cost with its basic score. Novice,
        // with 1000 and 10, gets at most 100000 coins, kick-off bounds of 500 and 200000 and a
        // cost of 5; advanced, with 20000 and 100, gets 2000000, then 10000 and 4000000, and 50.
        level->set_maxcoins(value.minimum * 100);
        level->set_kickoffmin(value.minimum / 2);
        level->set_kickoffmax(value.minimum * 200);
        level->set_basicscore(value.basicScore);
        level->set_servicecost(value.basicScore / 2);
        level->set_winnerexp(2);
        level->set_loserexp(1);
    }
}

}  // namespace

// The callbacks and handlers capture `this`, so the service must stay at its address while the
// peer lives. Members are initialized in the order of their declaration, which puts the book, the
// connections and the log before the peer that uses them.
HallService::HallService(uint16_t port, AccountBook& book, PlatformLog& log, HallAddresses where)
    : m_book(book),
      m_where(std::move(where)),
      m_traffic(log, "hall", {[this](size_t c) { m_connections.Opened(c); }, [this](size_t c) { Gone(c); }}),
      m_novicePlayers(kFieldLevels[0].players),
      m_advancedPlayers(kFieldLevels[1].players),
      m_peer(port) {
    m_peer.Observe(&m_traffic);
    m_peer.OnAny(AnswerUnserved(log, "hall"));
    m_peer.On(kqid::KQPUserLoginReq, [this](Connection& c, const Frame& f) { Login(c, f); });
    m_peer.On(kqid::KQPGetVisitorInfoReq, [this](Connection& c, const Frame& f) { Guest(c, f); });
    m_peer.On(kqid::KQPNewUserPropBagReq, [this](Connection& c, const Frame& f) { PropBag(c, f); });
    m_peer.On(kqid::KQPFamilyInfoListReq, [this](Connection& c, const Frame& f) { Families(c, f); });
    m_peer.On(kqid::KQPGetRecommendAnchorReq, [this](Connection& c, const Frame& f) { Recommended(c, f); });
    m_peer.On(kqid::KQPGetPreviewAnchorReq, [this](Connection& c, const Frame& f) { Preview(c, f); });
    m_peer.On(kqid::KQPUserGetRoomInfoReq, [this](Connection& c, const Frame& f) { RoomAddress(c, f); });
    m_peer.On(kqid::KQPYXB2YXDReq, [this](Connection& c, const Frame& f) { Exchange(c, f, true); });
    m_peer.On(kqid::KQPYXD2YXBReq, [this](Connection& c, const Frame& f) { Exchange(c, f, false); });
}

// A failed login still gets a normal reply, but one with only the result code in it, and the
// connection keeps whatever identity it had before.
void HallService::Login(Connection& connection, const Frame& frame) {
    KQPUserLoginReq request;
    if (!request.ParseFromString(frame.body)) {
        Refuse<KQPUserLoginAck>(connection, frame.id);
        return;
    }
    const AccountBook::Login login = m_book.LogIn(request.username(), request.password());
    KQPUserLoginAck reply;
    reply.set_result(login.result);
    if (login.result == AccountBook::kLoggedIn) {
        reply.set_cert(login.certificate);
        reply.set_nickname(login.account.nickname);
        reply.set_avatar_url(m_where.web + AvatarPath(login.account.name));
        reply.set_vir_currency(100);
        reply.set_sex(login.account.name == "ALICE" ? 2 : 1);
        KQPUserGameInfo* game = reply.mutable_gameinfo();
        game->set_games(20);
        game->set_wingames(12);
        game->set_exp(340);
        game->set_level(3);
        AddCardGameField(&reply);
        // Done before the reply goes out, so that a prop bag request sent as soon as the client
        // has its answer already finds the member.
        Identify(connection.Index(), Visitor{login.account.name, false});
    }
    ReplyTo(connection, frame.id, reply);
    // The players online are told apart from the login, as they change: the card-game dialog
    // shows the last ones told.
    if (login.result == AccountBook::kLoggedIn)
        connection.Send(OutFrame::Make(kqid::KQPFieldInfoUpdateNotify, FieldState()));
}

// Keeps the book's sign-ins balanced when one connection changes its visitor. If ALICE is logged
// in and BOB logs in over the same connection, ALICE is signed out before BOB is signed in. Guests
// and connections without a visitor yet have nothing to sign out.
void HallService::Identify(size_t connection, const Visitor& visitor) {
    const Visitor before = m_connections.Of(connection);
    if (!before.guest && !before.account.empty()) m_book.SignOut(before.account);
    if (!visitor.guest) m_book.SignIn(visitor.account);
    m_connections.Identify(connection, visitor);
}

void HallService::Gone(size_t connection) {
    const Visitor visitor = m_connections.Gone(connection);
    // An empty account means that the connection closed before anyone logged in, so the book has
    // no sign-in to undo.
    if (!visitor.guest && !visitor.account.empty()) m_book.SignOut(visitor.account);
}

void HallService::Guest(Connection& connection, const Frame& frame) {
    KQPGetVisitorInfoReq request;
    if (!request.ParseFromString(frame.body)) {
        Refuse<KQPGetVisitorInfoAck>(connection, frame.id);
        return;
    }
    const AccountBook::Guest guest = m_book.NewGuest();
    // A guest takes the connection over from a member, who is signed out by this; the guest itself
    // is not signed in to the book.
    Identify(connection.Index(), Visitor{guest.name, true});
    KQPGetVisitorInfoAck reply;
    reply.set_result(0);
    reply.set_username(guest.name);
    reply.set_nickname(guest.nickname);
    ReplyTo(connection, frame.id, reply);
}

void HallService::PropBag(Connection& connection, const Frame& frame) {
    const Visitor visitor = m_connections.Of(connection.Index());
    // The account comes from the connection's login and not from the request, so a client sees
    // only its own balance. Guests are refused without a lookup.
    const std::optional<CannedAccount> account = visitor.guest ? std::nullopt : m_book.Lookup(visitor.account);
    if (!account) {
        Refuse<KQPNewUserPropBagAck>(connection, frame.id);
        return;
    }
    KQPNewUserPropBagAck reply;
    reply.set_result(0);
    KQPUserPropInfo* coins = reply.add_user_props();
    coins->set_goods_id(kGoodsCoins);
    coins->set_goods_count(static_cast<int32_t>(account->coins));
    // An account without beans gets no entry for them at all, which differs from an entry with a
    // count of zero.
    if (account->hasBeans) {
        KQPUserPropInfo* beans = reply.add_user_props();
        beans->set_goods_id(kGoodsBeans);
        beans->set_goods_count(static_cast<int32_t>(account->beans));
    }
    ReplyTo(connection, frame.id, reply);
}

// The request's body is not read and no login is needed: every caller gets the whole list.
void HallService::Families(Connection& connection, const Frame& frame) {
    KQPFamilyInfoListAck reply;
    reply.set_result(0);
    for (const CannedFamily& family : PlatformFamilies()) {
        KQPFamilyInfo* info = reply.add_familys();
        info->set_familyid(family.id);
        info->set_roomid(family.roomId);
        info->set_fname(family.name);
        info->set_brokerid(family.brokerId);
        info->set_manager(family.manager);
        info->set_createtime(family.created);
        info->set_picture(m_where.web + FamilyPicturePath(family.id));
        info->set_intro(family.intro);
        info->set_rectime(family.recommended);
    }
    ReplyTo(connection, frame.id, reply);
}

void HallService::Recommended(Connection& connection, const Frame& frame) {
    const std::vector<CannedAnchor> anchors = PlatformAnchors();
    KQPGetRecommendAnchorAck reply;
    reply.set_result(0);
    // Takes the first anchors of the lineup, which must hold at least kRecommendedAnchors. The
    // position also decides the picture, level and family, so reordering the lineup changes all of
    // them.
    for (size_t i = 0; i < kRecommendedAnchors; ++i) {
        KQPGetRecommendAnchorAck::RecommendAnchor* anchor = reply.add_anchor();
        anchor->set_username(anchors[i].account);
        anchor->set_nickname(anchors[i].nickname);
        anchor->set_url(m_where.web + RecommendedPicturePath(i));
        anchor->set_level(AnchorLevel(i));
        anchor->set_familyid(AnchorFamily(i));
    }
    ReplyTo(connection, frame.id, reply);
}

void HallService::Preview(Connection& connection, const Frame& frame) {
    const std::vector<CannedAnchor> anchors = PlatformAnchors();
    KQPGetPreviewAnchorAck reply;
    reply.set_result(0);
    // Counts from the lineup's start as well, so an anchor may be both recommended and previewed;
    // only the picture's path differs by list.
    for (size_t i = 0; i < kPreviewAnchors; ++i) {
        KQPGetPreviewAnchorAck::PreviewAnchor* anchor = reply.add_anchor();
        anchor->set_username(anchors[i].account);
        anchor->set_nickname(anchors[i].nickname);
        anchor->set_url(m_where.web + PreviewPicturePath(i));
        anchor->set_intro(anchors[i].nickname + "今晚八点开播");
        anchor->set_familyid(AnchorFamily(i));
    }
    ReplyTo(connection, frame.id, reply);
}

void HallService::RoomAddress(Connection& connection, const Frame& frame) {
    KQPUserGetRoomInfoReq request;
    // The type is looked at only after a successful parse. A broken request and one for the card
    // game get the same answer, kNoSuchRoom.
    if (!request.ParseFromString(frame.body) || request.type() == kCardGameRoom) {
        Refuse<KQPUserGetRoomInfoAck>(connection, frame.id, kNoSuchRoom);
        return;
    }
    KQPUserGetRoomInfoAck reply;
    reply.set_result(0);
    // Every other request is sent to the one room service on this machine, whichever room it
    // names.
    reply.set_ipaddr("127.0.0.1");
    reply.set_port(m_where.roomPort);
    ReplyTo(connection, frame.id, reply);
}

// Both exchanges share their fields' numbers: the request's account and amount, the reply's
// result and the two totals (in each message's own order).
void HallService::Exchange(Connection& connection, const Frame& frame, bool coinsToBeans) {
    KQPYXB2YXDReq request;  // the same fields as KQPYXD2YXBReq
    const Visitor visitor = m_connections.Of(connection.Index());
    int64_t coins = 0;
    int64_t beans = 0;
    // Refused until the book says otherwise: a broken request, a guest or someone else's account
    // leaves this result and both totals at zero.
    int32_t result = AccountBook::kExchangeRefused;
    const bool parsed = request.ParseFromString(frame.body);
    const std::optional<CannedAccount> asked = parsed ? m_book.Lookup(request.username()) : std::nullopt;
    // Only the logged-in member's own balances move.
    if (asked && !visitor.guest && asked->name == visitor.account) {
        result = m_book.Exchange(visitor.account, coinsToBeans, request.exchange_count(), &coins, &beans);
    }
    // Only the reply's type depends on the direction here. The totals are set by name because the
    // two messages number them in opposite order.
    if (coinsToBeans) {
        KQPYXB2YXDAck reply;
        reply.set_result(result);
        reply.set_total_yxb(coins);
        reply.set_total_yxd(beans);
        ReplyTo(connection, frame.id, reply);
    } else {
        KQPYXD2YXBAck reply;
        reply.set_result(result);
        reply.set_total_yxd(beans);
        reply.set_total_yxb(coins);
        ReplyTo(connection, frame.id, reply);
    }
}

size_t HallService::PushToLive(uint32_t id, const std::string& body) {
    size_t reached = 0;
    for (size_t connection : m_connections.Live()) {
        // Push says whether the frame went out, so a connection that has closed in the meantime is
        // not counted.
        reached += m_peer.Push(OutFrame::Make(id, body), connection) ? 1 : 0;
    }
    return reached;
}

size_t HallService::Broadcast(int32_t seconds, const std::string& text) {
    KQPBroadCastMsg notice;
    notice.set_type(kBroadcastType);
    notice.set_display_time(seconds);
    notice.set_content(text);
    return PushToLive(kqid::KQPBroadCastMsg, notice.SerializeAsString());
}

// Only tells the halls to go; their connections stay open on this side. Drop is the one that
// closes them.
size_t HallService::Offline(int32_t reason) {
    KQPForceOfflineNotify notice;
    notice.set_reason(reason);
    return PushToLive(kqid::KQPForceOfflineNotify, notice.SerializeAsString());
}

size_t HallService::Field(int32_t novicePlayers, int32_t advancedPlayers) {
    // Stored before the push because FieldState reads these members. They also stay for later
    // logins, which are told the same numbers.
    m_novicePlayers = novicePlayers;
    m_advancedPlayers = advancedPlayers;
    return PushToLive(kqid::KQPFieldInfoUpdateNotify, FieldState());
}

std::string HallService::FieldState() const {
    KQPFieldInfoUpdateNotify notice;
    KQPFieldUpdateInfo* field = notice.add_fields();
    field->set_type(kCardGameField);
    for (const FieldLevel& value : kFieldLevels) {
        KQPLevelUpdateInfo* level = field->add_levels();
        level->set_level(value.level);
        level->set_status(1);
        level->set_start_time(0);
        level->set_stop_time(0);
        // Every level but 0 takes the advanced count, so a third entry in kFieldLevels would need
        // a counter of its own.
        level->set_players(value.level == 0 ? m_novicePlayers : m_advancedPlayers);
    }
    return notice.SerializeAsString();
}

size_t HallService::Drop() {
    size_t dropped = 0;
    for (size_t connection : m_connections.Live()) {
        // A wait of zero only looks the connection up; null means it is already gone, and it is
        // then left out of the count.
        kqpeer::PeerConnection* peerConnection = m_peer.WaitForConnection(connection, std::chrono::milliseconds(0));
        if (peerConnection != nullptr) {
            peerConnection->Close();
            ++dropped;
        }
    }
    return dropped;
}
