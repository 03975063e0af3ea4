// The platform's room as its clients use it: every request of the message-id list answered, and
// what gifts, seats, packets, favourites, PK, live broadcasts, the coin-giving tool and the
// console change for everyone in the room.
#include "Console.h"
#include "Lineup.h"
#include "Platform.h"
#include "PlatformClients.h"
#include "Unserved.h"

#include "gopherbash/GameMessageIds.h"
#include "gopherbash/KQPGame_Dartvole_Client.pb.h"
#include "KQPGame_9Point.pb.h"
#include "KQPGame_DanShuang.pb.h"
#include "KQPGame_GiftAccu.pb.h"
#include "KQPGame_FingerGuess.pb.h"
#include "KQPRoom2Client_Dishu.pb.h"

#include "TempFolder.h"

#include "kqprotocol/Schemas.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <numeric>
#include <set>
#include <tuple>

namespace {

using namespace KQAVRProtocol;
namespace id = kqid;

// Runs a whole platform inside the test process, so a test can act as a client over sockets and
// also reach the account book, the room, the play and the games directly. The member order
// matters: the platform is destroyed before the log it writes to, and the log before the folder
// that holds its file.
class PlatformRoomTest : public testing::Test {
protected:
    // With `false` the log stays off standard output, so the platform's lines do not mix with the
    // test report.
    PlatformRoomTest() : m_log(m_folder.Path() / "platform.log", false) {}

    // Reads the balance straight from the book that the services change, so a test can hold a
    // reply's figure against it. The lookup is dereferenced unchecked: ask only for an account the
    // book knows.
    int64_t CoinsOf(const std::string& account) { return m_platform.Book().Lookup(account)->coins; }

    TempFolder m_folder;
    PlatformLog m_log;
    // The short tick makes the room's clock run fast, so a test that waits for a countdown is done
    // in a fraction of the seconds the countdown names.
    Platform m_platform{m_log, PlatformPorts::FromBase(0), {}, std::chrono::milliseconds(20)};
    // Read back from the platform because the base given is 0: clients must connect to the ports
    // the platform reports, not to ones computed from a base.
    PlatformPorts m_ports = m_platform.Ports();

    // Announced before a member enters, since only table entries from then on are followed by the
    // stream's start. The PK test relies on this text: an anchor who goes live gets the same
    // address with its own account as the last part.
    void SetUp() override { m_platform.AnnounceStream("rtmp://127.0.0.1:1935/live/live"); }
};

// Maps a request to the connection it belongs on. An id of a service not named here goes to the
// room, so a service that gets a port of its own needs a case, or its requests are sent to the
// wrong place.
uint16_t PortOfService(const PlatformPorts& ports, uint32_t requestId) {
    switch (id::ServiceOf(requestId)) {
    case id::kServiceHall: return ports.hall;
    case id::kServicePrize: return ports.jackpot;
    default: return ports.room;  // the room service and its mini-games share the room connection
    }
}

// Walks the whole table of request and reply ids, so an id added there is covered without a change
// here. Only the arrival and the parsing of the reply are checked, not its result: a refusal is an
// answer too, and a request nobody plays gets its failure result from AnswerUnserved.
TEST_F(PlatformRoomTest, EveryRequestOfTheListIsAnsweredWithItsReply) {
    // A member in the room asks everything once, in the list's order, on one connection per service.
    RoomMember alice(m_ports.hall, m_ports.room, "ALICE", "alice123", "T1");
    // A RoomMember holds only a hall and a room connection, so the jackpot service needs one of
    // its own.
    TestClient jackpot(m_ports.jackpot);
    for (const id::RequestPair& pair : id::kRequestPairs) {
        const uint16_t port = PortOfService(m_ports, pair.request);
        // The connection is picked by comparing ports, which works because the three services
        // listen on different ones.
        TestClient& client = port == m_ports.hall ? alice.hall : port == m_ports.jackpot ? jackpot : alice.room;
        // The body carries a filled message of the request's own type. What one request changes
        // stays for the next, since all of them act on the same platform.
        const std::string body = FilledMessage(pair.request, 0);
        ASSERT_TRUE(client.SendFrame(pair.request, body)) << id::FindMessageId(pair.request)->name;
        // Earlier requests set off notifications on the same connection, so the reply is searched
        // for by id and not expected as the next frame.
        const std::optional<kqpeer::Frame> reply = NextOf(client, pair.reply);
        ASSERT_TRUE(reply) << id::FindMessageId(pair.request)->name << " got no answer";
        // The message type is looked up by the reply's id, which lets one loop parse replies of
        // every schema in the table.
        std::unique_ptr<google::protobuf::Message> parsed = kqprotocol::NewMessageForId(pair.reply);
        EXPECT_TRUE(parsed->ParseFromString(reply->body)) << id::FindMessageId(pair.reply)->name << " does not parse";
    }
}

// Sends good and bad gifts one after another and follows both balances through them. ALICE starts
// with 5000: three of gift 3001 cost 30 and leave 4970, two of 3004 cost 2000 and leave 2970, and
// the three refused gifts leave both balances as they were.
TEST_F(PlatformRoomTest, AGiftMovesCoinsToTheAnchorAndEveryoneInTheRoomSeesIt) {
    RoomMember alice(m_ports.hall, m_ports.room, "ALICE", "alice123", "T1");
    RoomMember bob(m_ports.hall, m_ports.room, "BOB", "bob123", "T1");
    struct Case {
        int32_t gift;
        int32_t count;
        int32_t result;
        int64_t cost;
    };
    // Read and not written out as a number, so the test holds whatever the anchor starts with.
    // Only the change matters on this side.
    const int64_t anchorBefore = CoinsOf("ANCHOR001");
    int64_t aliceCoins = 5000;
    int64_t anchorCoins = anchorBefore;
    for (const Case& c : {Case{3001, 3, 0, 30}, Case{3004, 2, 0, 2000}, Case{3005, 1, RoomPlay::kNotEnoughCoins, 0},
                          Case{9999, 1, RoomPlay::kRefused, 0}, Case{3001, 0, RoomPlay::kRefused, 0}}) {
        KQAVRoomGiftReq gift;
        gift.set_to_username("ANCHOR001");
        gift.set_to_nickname("主播一");
        gift.set_giftid(c.gift);
        gift.set_giftcount(c.count);
        // Ask reads up to the reply and drops the notifications it passes. The gift's own notice
        // is still there afterwards because the room answers the sender first and tells the room
        // after that.
        const auto reply = Ask<KQAVRoomGiftAck>(alice.room, id::KQAVRoomGiftReq, gift);
        aliceCoins -= c.cost;
        anchorCoins += c.cost;
        EXPECT_EQ(reply.result(), c.result) << c.gift;
        // A refused gift also reports the coins left, so the figure is checked for every case and
        // not just for the paid ones.
        EXPECT_EQ(reply.leftcoins(), aliceCoins) << c.gift;
        EXPECT_EQ(CoinsOf("ALICE"), aliceCoins) << c.gift;
        EXPECT_EQ(CoinsOf("ANCHOR001"), anchorCoins) << c.gift;
        ASSERT_EQ(reply.levelinfo_size(), 1);
        // The level's progress must stay below what the next level needs: on reaching it the
        // account moves up a level and the progress starts over. The size check above keeps the
        // index valid.
        EXPECT_LT(reply.levelinfo(0).next_level_value(), reply.levelinfo(0).next_level_need())
            << "below the next level";
        if (c.result == 0) {
            // The sender is among the receivers, as a gift is shown to everyone, its giver
            // included. Matching on sender and gift id steps over notices of other gifts that may
            // come in between.
            for (RoomMember* viewer : {&alice, &bob}) {
                const auto seen = viewer->Await<KQAVRoomGiftNtf>(id::KQAVRoomGiftNtf, [&](const KQAVRoomGiftNtf& n) {
                    return n.from_username() == "ALICE" && n.gift_id() == c.gift;
                });
                ASSERT_TRUE(seen) << c.gift;
                EXPECT_EQ(seen->gift_count(), c.count);
                EXPECT_EQ(seen->to_username(), "ANCHOR001");
                EXPECT_EQ(seen->from_nickname(), "爱丽丝");
            }
        }
    }
    // And the other way round: Bob's chat line reaches Alice.
    KQAVRoomPubChatReq line;
    line.set_type(0);
    line.set_content("hello from bob");
    // The room answers the sender before it passes the line on, so this reply does not mean that
    // ALICE has the line yet. Her Await below does the waiting.
    ASSERT_EQ(Ask<KQAVRoomPubChatAck>(bob.room, id::KQAVRoomPubChatReq, line).result(), 0);
    EXPECT_TRUE(alice.Await<KQAVRoomPubChatNtf>(id::KQAVRoomPubChatNtf, [](const KQAVRoomPubChatNtf& n) {
        return n.from_username() == "BOB" && n.content() == "hello from bob";
    }));
}

// The price a seat shows is the lowest bid it takes: the minimum while it is free, and one coin
// more than its holder paid once it is taken. Seat 0 shows 301, so 300 is refused and 301 takes
// it.
TEST_F(PlatformRoomTest, APaidSeatGoesToWhoeverPaysTheMinimumOrMoreThanItsHolder) {
    RoomMember alice(m_ports.hall, m_ports.room, "ALICE", "alice123", "T1");
    RoomMember bob(m_ports.hall, m_ports.room, "BOB", "bob123", "T1");
    const auto seats = Ask<KQAVRoomSofaStatExAck>(alice.room, id::KQAVRoomSofaStatExReq, KQAVRoomSofaStatExReq());
    ASSERT_EQ(seats.info_size(), RoomPlay::kSeats);
    EXPECT_EQ(seats.info(0).stat(), 1) << "seat 0 is held from the start";
    EXPECT_EQ(seats.info(0).cost_coins(), 301);
    EXPECT_EQ(seats.info(1).stat(), 0);
    EXPECT_EQ(seats.info(1).cost_coins(), RoomPlay::kSeatMinimum);
    // `displaced` is the nickname the notice must name as the one who lost the seat: empty when
    // the seat was free, and null in the refused cases, where no notice is awaited.
    struct Case {
        RoomMember* who;
        int32_t index;
        uint32_t price;
        int32_t result;
        const char* displaced;
    };
    // The bids build on one another and must keep their order. ALICE's 100 takes the free seat 1,
    // which makes BOB's 100 too low and his 101 enough; his notice then names her as displaced.
    const Case cases[] = {
        {&alice, 1, 99, RoomPlay::kRefused, nullptr},  // below the minimum
        {&alice, 1, 100, 0, ""},
        {&bob, 1, 100, RoomPlay::kRefused, nullptr},  // no more than its holder paid
        {&bob, 1, 101, 0, "爱丽丝"},
        {&alice, 0, 300, RoomPlay::kRefused, nullptr},
        {&alice, 0, 301, 0, "鲍勃"},
        {&alice, 5, 1000, RoomPlay::kRefused, nullptr},  // no such seat
        {&alice, 2, 999999, RoomPlay::kNotEnoughCoins, nullptr},
    };
    for (const Case& c : cases) {
        const std::string name = c.who == &alice ? "ALICE" : "BOB";
        // Read anew for each bid, because earlier bids have already changed the balances of both
        // members.
        const int64_t before = CoinsOf(name);
        KQAVRoomSofaKickoffExReq take;
        take.set_index(c.index);
        take.set_cost_coins(c.price);
        const auto reply = Ask<KQAVRoomSofaKickoffExAck>(c.who->room, id::KQAVRoomSofaKickoffExReq, take);
        EXPECT_EQ(reply.result(), c.result) << name << " " << c.index << " " << c.price;
        // The bidder pays the full price and not the difference to the last one; a refused bid
        // costs nothing.
        EXPECT_EQ(CoinsOf(name), before - (c.result == 0 ? c.price : 0)) << name << " " << c.price;
        EXPECT_EQ(reply.leftcoins(), CoinsOf(name));
        if (c.result == 0) {
            // The member who did not bid does the waiting, which shows that the notice goes to the
            // room and not just to the bidder.
            const RoomMember* other = c.who == &alice ? &bob : &alice;
            // Await reads from the connection and so cannot be const. The cast is allowed because
            // the members themselves are not const; only the pointer type is. Matching on price
            // plus one finds this bid's notice: a bid of 101 is told as 102, the next bid the seat
            // takes.
            const auto taken = const_cast<RoomMember*>(other)->Await<KQAVRoomSofaKickoffExNtf>(
                id::KQAVRoomSofaKickoffExNtf, [&](const KQAVRoomSofaKickoffExNtf& n) {
                    return n.index() == c.index && n.cost_coins() == static_cast<int32_t>(c.price) + 1;
                });
            ASSERT_TRUE(taken) << c.index;
            EXPECT_EQ(taken->src_nickname(), c.displaced);
            EXPECT_EQ(taken->dst_nickname(), c.who == &alice ? "爱丽丝" : "鲍勃");
        }
    }
}

// A car's owner is refused a car seat, so one account of the table has an empty garage: it takes a
// seat on CAROL's car, whose seats are open, and CAROL is paid for it.
TEST_F(PlatformRoomTest, AViewerWithoutACarTakesASeatOnCarolsCar) {
    // Logs in as the one viewer set up without a car. A failed entry is caught here, as it would
    // otherwise show up further down as an empty garage, which is just what the test expects to
    // see.
    RoomMember frank(m_ports.hall, m_ports.room, kCarlessViewer, "frank123", "T1");
    ASSERT_EQ(frank.entered.result(), 0);
    KQAVRoomMountsListReq garage;
    // The request names no account and is answered with the sender's own garage. The same request
    // from ALICE below returns one car, so the empty list belongs to this viewer and is not simply
    // what everybody gets.
    EXPECT_EQ(Ask<KQAVRoomMountsListAck>(frank.room, id::KQAVRoomMountsListReq, garage).infos_size(), 0);
    RoomMember alice(m_ports.hall, m_ports.room, "ALICE", "alice123", "T1");
    EXPECT_EQ(Ask<KQAVRoomMountsListAck>(alice.room, id::KQAVRoomMountsListReq, garage).infos_size(), 1)
        << "the garage row's own car";
    // CAROL is not connected in this test; her balance comes from the book, before the seat is
    // paid.
    const int64_t carol = CoinsOf("CAROL");
    // Car 101 is CAROL's. The 500 coins go over in full: the viewer falls from 50000 to 49500 and
    // she gains 500.
    KQAVRoomMountsSofaKickoffReq seat;
    seat.set_mounts_id(101);
    seat.set_index(0);
    seat.set_cost_coins(500);
    const auto taken = Ask<KQAVRoomMountsSofaKickoffAck>(frank.room, id::KQAVRoomMountsSofaKickoffReq, seat);
    EXPECT_EQ(taken.result(), 0);
    EXPECT_EQ(CoinsOf(kCarlessViewer), 50000 - 500);
    EXPECT_EQ(CoinsOf("CAROL"), carol + 500);
}

TEST_F(PlatformRoomTest, EveryCarIsOfATypeItsCategoryOffersAndThatTheClientHasPicturesFor) {
    // The client draws a car by its type id, from its pictures of types 1 to 40: the car park, the
    // garage and the categories name the same types, and only such.
    RoomMember alice(m_ports.hall, m_ports.room, "ALICE", "alice123", "T1");
    // The car park comes unasked after the table entry. It has to be awaited before the next Ask,
    // because Ask throws away every notification it reads on the way to its reply, this one
    // included.
    const auto park = alice.Await<KQAVRoomMountsSofaStatNtf>(id::KQAVRoomMountsSofaStatNtf, [](auto&) { return true; });
    ASSERT_TRUE(park);
    const auto kinds =
        Ask<KQAVRoomMountsCategoryAck>(alice.room, id::KQAVRoomMountsCategoryReq, KQAVRoomMountsCategoryReq());
    KQAVRoomMountsListReq own;
    own.set_username("ALICE");
    const auto garage = Ask<KQAVRoomMountsListAck>(alice.room, id::KQAVRoomMountsListReq, own);
    // The types each category offers, keyed by category id. The park and the garage are checked
    // against this map below.
    std::map<int32_t, std::set<int32_t>> offered;
    for (const auto& kind : kinds.types()) {
        offered[kind.category_id()].insert(kind.mounts_type_ids().begin(), kind.mounts_type_ids().end());
    }
    ASSERT_EQ(offered.size(), 2u);
    // Collects the cars of all three sources into one list, so the same checks run on each and a
    // failure says where the car came from. The entries taken from the categories can only fail
    // the range check, since they are what `offered` was built from.
    std::vector<std::tuple<std::string, int32_t, int32_t>> cars;  // where, category, type
    for (const auto& [category, types] : offered) {
        for (int32_t type : types) cars.emplace_back("category", category, type);
    }
    ASSERT_EQ(park->mounts_info_size(), 2) << "CAROL's and DAVE's";
    for (const auto& car : park->mounts_info()) cars.emplace_back("park", car.category_id(), car.mounts_type_id());
    ASSERT_EQ(garage.infos_size(), 1) << "her default car";
    for (const auto& car : garage.infos()) cars.emplace_back("garage", car.category_id(), car.mounts_type_id());
    for (const auto& [where, category, type] : cars) {
        EXPECT_GE(type, 1) << where;
        EXPECT_LE(type, 40) << where;
        // A category that was not offered yields an empty set here and so a count of 0, which
        // fails the check without a special case.
        EXPECT_EQ(offered[category].count(type), 1u) << where << " " << category << " " << type;
    }
}

// Follows one packet from the rule through the giving to the grabbing. ALICE's 500 coins are split
// into five parts that add up to 500 again, and a part can be taken once.
TEST_F(PlatformRoomTest, RedPacketsAreSplitAndGrabbedOnceEach) {
    RoomMember alice(m_ports.hall, m_ports.room, "ALICE", "alice123", "T1");
    RoomMember bob(m_ports.hall, m_ports.room, "BOB", "bob123", "T1");
    const auto rule =
        Ask<KQAVRoomRedEnvelopsRuleAck>(bob.room, id::KQAVRoomRedEnvelopsRuleReq, KQAVRoomRedEnvelopsRuleReq());
    EXPECT_EQ(rule.count(), 5);
    // The same request is sent twice, first with 50 coins and then with 500. The 4500 left after
    // the second shows that the refused first one cost nothing.
    KQAVRoomRedEnvelopsGiveReq make;
    make.set_coins(50);
    EXPECT_EQ(Ask<KQAVRoomRedEnvelopsGiveAck>(alice.room, id::KQAVRoomRedEnvelopsGiveReq, make).result(),
              RoomPlay::kRefused)
        << "below the rule's minimum";
    make.set_coins(500);
    const auto made = Ask<KQAVRoomRedEnvelopsGiveAck>(alice.room, id::KQAVRoomRedEnvelopsGiveReq, make);
    EXPECT_EQ(made.result(), 0);
    EXPECT_EQ(made.left_coins(), 4500);
    // The preview comes before the packets themselves. The two must be awaited in that order, as
    // waiting for the packets first would read past the preview and lose it.
    ASSERT_TRUE(bob.Await<KQAVRoomRedEnvelopsPrevNtf>(id::KQAVRoomRedEnvelopsPrevNtf,
                                                      [](auto& n) { return n.total_coins() == 500; }));
    const auto dropped =
        bob.Await<KQAVRoomRedEnvelopsGiveNtf>(id::KQAVRoomRedEnvelopsGiveNtf, [](auto&) { return true; });
    ASSERT_TRUE(dropped);
    ASSERT_EQ(dropped->infos_size(), 5);
    // The sizes of the parts are not fixed by the test; only their sum is, so no coin is lost or
    // made by the split.
    EXPECT_EQ(std::accumulate(dropped->infos().begin(), dropped->infos().end(), 0,
                              [](int sum, const auto& packet) { return sum + packet.coins(); }),
              500);
    EXPECT_EQ(dropped->nickname(), "爱丽丝");

    KQAVRoomRedEnvelopsGrabReq grab;
    // Indexes count from 0, so 2 is the third of the five packets, and its amount must be the one
    // the room was shown.
    grab.set_index(2);
    const int64_t bobBefore = CoinsOf("BOB");
    const auto got = Ask<KQAVRoomRedEnvelopsGrabAck>(bob.room, id::KQAVRoomRedEnvelopsGrabReq, grab);
    EXPECT_EQ(got.result(), 0);
    EXPECT_EQ(got.coins(), dropped->infos(2).coins());
    EXPECT_EQ(got.total_coins(), bobBefore + got.coins());
    // One grab leaves two, so the limit is three per viewer.
    EXPECT_EQ(got.left_times(), 2);
    EXPECT_EQ(CoinsOf("BOB"), got.total_coins());
    EXPECT_TRUE(alice.Await<KQAVRoomRedEnvelopsGrabNtf>(
        id::KQAVRoomRedEnvelopsGrabNtf, [](auto& n) { return n.index() == 2 && n.nickname() == "鲍勃"; }));
    // Packet 2 has already gone to BOB, and 5 and -1 lie just outside the valid range of 0 to 4.
    for (int32_t index : {2, 5, -1}) {
        grab.set_index(index);
        EXPECT_NE(Ask<KQAVRoomRedEnvelopsGrabAck>(alice.room, id::KQAVRoomRedEnvelopsGrabReq, grab).result(), 0)
            << index;
    }
}

// Two accounts start with the same single favourite, one of them edits its list, and the other's
// must come out unchanged.
TEST_F(PlatformRoomTest, FavouritesAreKeptPerAccount) {
    RoomMember alice(m_ports.hall, m_ports.room, "ALICE", "alice123");
    RoomMember bob(m_ports.hall, m_ports.room, "BOB", "bob123");
    // One request does all the work, chosen by `act`: 1 returns the list, 2 adds an anchor with a
    // flag, 4 changes the flag of one already listed. The anchor stays unset when the list is
    // asked for.
    auto edit = [](RoomMember& who, int32_t act, const char* anchor, int32_t flag) {
        KQAVRoomCollectAnchorReq request;
        request.set_act(act);
        if (anchor != nullptr) request.set_anchor(anchor);
        request.set_flag(flag);
        return Ask<KQAVRoomCollectAnchorAck>(who.room, id::KQAVRoomCollectAnchorReq, request);
    };
    // Reduces the reply to pairs of anchor and flag, so a whole list can be compared at once, its
    // order included.
    auto list = [&](RoomMember& who) {
        std::vector<std::pair<std::string, int32_t>> favourites;
        const KQAVRoomCollectAnchorAck listed = edit(who, 1, nullptr, 0);
        for (const auto& info : listed.info()) favourites.emplace_back(info.anchor(), info.flag());
        return favourites;
    };
    using List = std::vector<std::pair<std::string, int32_t>>;
    EXPECT_EQ(list(alice), (List{{"ANCHOR002", 2}}));
    EXPECT_EQ(edit(alice, 2, "ANCHOR005", 1).result(), 0);
    EXPECT_EQ(edit(alice, 4, "ANCHOR002", 0).result(), 0) << "flag 0 takes it off";
    // Changing a flag does not add an entry: an anchor that is not listed is refused, and the next
    // list shows that it stayed out.
    EXPECT_EQ(edit(alice, 4, "ANCHOR009", 1).result(), RoomPlay::kRefused) << "not on the list";
    EXPECT_EQ(list(alice), (List{{"ANCHOR005", 1}}));
    EXPECT_EQ(list(bob), (List{{"ANCHOR002", 2}}));
}

// Covers the rights as well as the course of a contest. The account's type decides: the anchor
// enters as type 1 and may go live and start a PK, while ALICE enters as type 0 and gets kNoRight
// for both requests.
TEST_F(PlatformRoomTest, AnAnchorGoesLiveAndRunsAPkThatViewersGiftsCount) {
    RoomMember anchor(m_ports.hall, m_ports.room, "ANCHOR001", kAnchorPassword, "T1");
    RoomMember alice(m_ports.hall, m_ports.room, "ALICE", "alice123", "T1");
    EXPECT_EQ(anchor.entered.playerinfo().type(), 1u);
    EXPECT_EQ(alice.entered.playerinfo().type(), 0u);
    EXPECT_EQ(Ask<KQAVRoomStartAVAck>(alice.room, id::KQAVRoomStartAVReq, KQAVRoomStartAVReq()).result(),
              RoomPlay::kNoRight);
    EXPECT_EQ(Ask<KQAVRoomStartAVAck>(anchor.room, id::KQAVRoomStartAVReq, KQAVRoomStartAVReq()).result(), 0);
    for (RoomMember* who : {&anchor, &alice}) {
        const bool own = who == &anchor;
        // Both members were already sent the start of the announced test stream when they took
        // their table. Matching on the anchor's own address steps over that earlier notice.
        const auto stream = who->Await<KQAVRoomStartRtmpNtf>(
            id::KQAVRoomStartRtmpNtf,
            [&](const KQAVRoomStartRtmpNtf& n) { return n.rtmp_url() == "rtmp://127.0.0.1:1935/live/ANCHOR001"; });
        ASSERT_TRUE(stream) << own;
        EXPECT_EQ(stream->is_anchor(), own) << "the anchor publishes, the viewer plays";
    }

    // Names two anchors and the goods id that ALICE's gift carries below. The order in which they
    // are added is the order of `users` in the status notices, so index 1 is ANCHOR002. That
    // anchor has no client here and can still take part.
    KQAVRoomPKStartReq start;
    for (const char* actor : {"ANCHOR001", "ANCHOR002"}) {
        KQAVRoomPKStartReq::PKActor* user = start.add_users();
        user->set_username(actor);
        user->set_nickname(actor);
        user->set_goodsid(3001);
    }
    EXPECT_EQ(Ask<KQAVRoomPKStartAck>(alice.room, id::KQAVRoomPKStartReq, start).result(), RoomPlay::kNoRight);
    // The reply's status follows the contest: 1 while it runs, 2 when paused, 3 during the ending
    // countdown and 4 once it is over, as the steps below show.
    const auto started = Ask<KQAVRoomPKStartAck>(anchor.room, id::KQAVRoomPKStartReq, start);
    EXPECT_EQ(started.result(), 0);
    EXPECT_EQ(started.status(), 1);
    KQAVRoomGiftReq gift;
    gift.set_to_username("ANCHOR002");
    gift.set_to_nickname("主播二");
    gift.set_giftid(3001);
    gift.set_giftcount(4);
    ASSERT_EQ(Ask<KQAVRoomGiftAck>(alice.room, id::KQAVRoomGiftReq, gift).result(), 0);
    // The score is the number of gifts and not their price: four of gift 3001 count as 4. Notices
    // sent before the gift was counted do not match and are passed over.
    const auto scored = anchor.Await<KQAVRoomPKStatusNtf>(id::KQAVRoomPKStatusNtf, [](const KQAVRoomPKStatusNtf& n) {
        return n.users_size() == 2 && n.users(1).goodsval() == 4;
    });
    ASSERT_TRUE(scored);
    EXPECT_EQ(scored->status(), 1);
    EXPECT_EQ(scored->users(0).goodsval(), 0u);
    EXPECT_EQ(Ask<KQAVRoomPKPauseAck>(anchor.room, id::KQAVRoomPKPauseReq, KQAVRoomPKPauseReq()).status(), 2);
    EXPECT_EQ(Ask<KQAVRoomPKContinueAck>(anchor.room, id::KQAVRoomPKContinueReq, KQAVRoomPKContinueReq()).status(), 1);
    // One second is left, so the room's own clock has to finish the contest. No further request is
    // sent; status 4 reaches ALICE by itself.
    KQAVRoomPKToBeEndReq end;
    end.set_left_seconds(1);
    EXPECT_EQ(Ask<KQAVRoomPKToBeEndAck>(anchor.room, id::KQAVRoomPKToBeEndReq, end).status(), 3);
    EXPECT_TRUE(alice.Await<KQAVRoomPKStatusNtf>(id::KQAVRoomPKStatusNtf, [](auto& n) { return n.status() == 4; }))
        << "the countdown ends the contest";
}

// The same contest started from the console with a length, and with nobody ending it. It has to
// pass through running, the ending countdown and its end on the clock alone.
TEST_F(PlatformRoomTest, AConsolePkRunsDownItsLengthAndEndsWithItsResult) {
    RoomMember alice(m_ports.hall, m_ports.room, "ALICE", "alice123", "T1");
    // Two seconds: the first one runs, the last one is the ending countdown.
    ASSERT_EQ(RunConsoleCommand(m_platform, "pk ANCHOR001 ANCHOR002 2").text.rfind("sent ", 0), 0u);
    // The first status is taken before anything else is read, so the test sees the contest running
    // and does not start in the middle of its countdown.
    const auto running = alice.Await<KQAVRoomPKStatusNtf>(id::KQAVRoomPKStatusNtf, [](auto&) { return true; });
    ASSERT_TRUE(running);
    EXPECT_EQ(running->status(), 1);
    // BOB has no client here. The console plays the gift in his name, and the final score of 2
    // proves that it was counted.
    RunConsoleCommand(m_platform, "gift BOB ANCHOR002 3001 2");
    // Waits for the first notice that is no longer status 1, which steps over any number of
    // running ones within Await's limit. The wait for the end below steps over status 3 in the
    // same way.
    const auto ending =
        alice.Await<KQAVRoomPKStatusNtf>(id::KQAVRoomPKStatusNtf, [](auto& n) { return n.status() != 1; });
    ASSERT_TRUE(ending) << "the contest runs down to its ending countdown";
    EXPECT_EQ(ending->status(), 3);
    EXPECT_EQ(ending->left_seconds(), 1);
    const auto over =
        alice.Await<KQAVRoomPKStatusNtf>(id::KQAVRoomPKStatusNtf, [](auto& n) { return n.status() != 3; });
    ASSERT_TRUE(over) << "and ends when its time is up";
    EXPECT_EQ(over->status(), 4);
    EXPECT_EQ(over->left_seconds(), 0);
    ASSERT_EQ(over->users_size(), 2);
    EXPECT_EQ(over->users(1).goodsval(), 2u) << "with the gifts counted";
}

// Only the receptionist's account, type 2, may list the receivers and pay them. ALICE is refused
// the very request that the receptionist is then answered.
TEST_F(PlatformRoomTest, TheReceptionistGivesCoinsWithTheCoinGivingTool) {
    RoomMember alice(m_ports.hall, m_ports.room, "ALICE", "alice123", "T99");
    RoomMember reception(m_ports.hall, m_ports.room, "RECEPT01", kReceptionPassword, "T99");
    EXPECT_EQ(reception.entered.playerinfo().type(), 2u);
    KQAVRoomGetDispatchListReq ask;
    ask.set_gametype(6);
    EXPECT_EQ(Ask<KQAVRoomGetDispatchListAck>(alice.room, id::KQAVRoomGetDispatchListReq, ask).result(),
              RoomPlay::kNoRight);
    const auto receivers = Ask<KQAVRoomGetDispatchListAck>(reception.room, id::KQAVRoomGetDispatchListReq, ask);
    ASSERT_EQ(receivers.result(), 0);
    // Two members are in the room and one is listed: the receptionist is not among its own
    // receivers.
    ASSERT_EQ(receivers.infos_size(), 1);
    EXPECT_EQ(receivers.infos(0).username(), "ALICE");
    EXPECT_EQ(receivers.total_coins(), receivers.infos(0).coins());
    // The receiver is named by the id from the list, not by its account. The same request is sent
    // again below and must fail, so a second click cannot pay twice.
    KQAVRoomDoDispatchReq give;
    give.set_id(receivers.infos(0).id());
    EXPECT_EQ(Ask<KQAVRoomDoDispatchAck>(reception.room, id::KQAVRoomDoDispatchReq, give).result(), 0);
    // The amount is taken from the list and added to the 5000 she starts with, so what was
    // announced is what is paid.
    EXPECT_EQ(CoinsOf("ALICE"), 5000 + receivers.infos(0).coins());
    EXPECT_TRUE(alice.Await<KQAVRoomDoDispatchNtf>(id::KQAVRoomDoDispatchNtf,
                                                   [](auto& n) { return n.nickname() == "爱丽丝"; }));
    EXPECT_NE(Ask<KQAVRoomDoDispatchAck>(reception.room, id::KQAVRoomDoDispatchReq, give).result(), 0)
        << "once per receiver";
    KQAVRoomDispatchFinishReq finish;
    finish.set_gametype(6);
    EXPECT_EQ(Ask<KQAVRoomDispatchFinishAck>(reception.room, id::KQAVRoomDispatchFinishReq, finish).result(), 0);
}

// Reads the member's frames up to the next head count of its table, keeping the viewer list it was
// sent up to date on the way.
std::optional<KQAVRoomTableCCUNtf> NextCount(TestClient& room, std::set<std::string>* listed) {
    // Reads raw frames and not through NextOf, which would drop the list changes this has to
    // record. For the same reason nothing else may read from this connection between two calls.
    // The number of frames is bounded, so a count that never comes ends the search.
    for (int i = 0; i < 500; ++i) {
        const std::optional<kqpeer::Frame> frame = room.ReadFrame();
        if (!frame) return std::nullopt;
        if (frame->id == id::KQAVRoomUserListNtf) {
            KQAVRoomUserListNtf list;
            EXPECT_TRUE(list.ParseFromString(frame->body));
            for (const auto& user : list.users()) {
                // Type 1 puts the users on the list and type 2 takes them off. A set holds a name
                // once however often it is told.
                if (list.type() == 1) listed->insert(user.username());
                if (list.type() == 2) listed->erase(user.username());
            }
        } else if (frame->id == id::KQAVRoomTableCCUNtf) {
            KQAVRoomTableCCUNtf count;
            EXPECT_TRUE(count.ParseFromString(frame->body));
            return count;
        }
    }
    return std::nullopt;
}

// The count a client at a table is told is the length of the viewer list it is sent, scripted
// viewers and members at other tables included, told again whenever someone comes or goes, and
// always of its own table (the client shows any table's count as its own).
TEST_F(PlatformRoomTest, TheViewerCountIsTheViewerListsLengthAsPeopleComeAndGo) {
    RoomMember alice(m_ports.hall, m_ports.room, "ALICE", "alice123", "T1");
    std::set<std::string> listed;
    // The scripted viewer comes and goes through the play itself, and Send passes the resulting
    // notices on as it does for clients. CAROL needs no connection for that.
    RoomPlay& play = m_platform.Room().Play();
    const auto comes = [&] { return m_platform.Room().Send(play.Arrive("CAROL")); };
    const auto goes = [&] { return m_platform.Room().Send(play.Left("CAROL")); };
    // Held by pointer so that one step can create the member and a later one destroy it;
    // destroying it closes his connections, and the room takes him off its list.
    std::unique_ptr<RoomMember> bob;
    struct Step {
        const char* what;
        std::function<void()> act;
        std::set<std::string> expected;
    };
    // The steps build on one another, and `expected` is the complete list after a step, not the
    // change. Its length differs from step to step (1, 2, 3, 2, 1), which is what lets the loop
    // below tell an old count from the new one.
    const Step steps[] = {
        {"her table entry", [] {}, {"ALICE"}},
        {"a scripted viewer comes", [&] { comes(); }, {"ALICE", "CAROL"}},
        {"a member enters another table",
         [&] { bob = std::make_unique<RoomMember>(m_ports.hall, m_ports.room, "BOB", "bob123", "T2"); },
         {"ALICE", "BOB", "CAROL"}},
        {"the scripted viewer goes", [&] { goes(); }, {"ALICE", "BOB"}},
        {"the member's client closes", [&] { bob.reset(); }, {"ALICE"}},
    };
    for (const Step& step : steps) {
        step.act();
        // The member's own entry sends its counts too; hers are the last of the step.
        std::optional<KQAVRoomTableCCUNtf> count = NextCount(alice.room, &listed);
        // One step can send several counts, so reading goes on until one has the expected number.
        // If it never comes, NextCount returns nothing, the loop stops and the assertion below
        // names the step.
        while (count && static_cast<size_t>(count->usercount()) != step.expected.size())
            count = NextCount(alice.room, &listed);
        ASSERT_TRUE(count) << step.what;
        // Still T1 when BOB sits down at T2: his arrival changes her number but not the table it
        // is told for.
        EXPECT_EQ(count->tableseq(), "T1") << step.what;
        EXPECT_EQ(listed, step.expected) << step.what;
        EXPECT_EQ(static_cast<size_t>(count->usercount()), listed.size()) << step.what;
    }
}

// An anchor's game is heard at the anchor's table; the scripted anchor's and the console's at the
// tables of the anchors on duty. The reception's table hears neither, so the receptionist's
// coin-giving tool opens (the room client offers it only outside a game) while a round runs.
TEST_F(PlatformRoomTest, AGameIsHeardAtItsTablesAndTheReceptionistGivesCoinsMeanwhile) {
    RoomMember alice(m_ports.hall, m_ports.room, "ALICE", "alice123", "T1");
    RoomMember reception(m_ports.hall, m_ports.room, "RECEPT01", kReceptionPassword, "T99");
    RoomMember anchor(m_ports.hall, m_ports.room, "ANCHOR002", kAnchorPassword, "T2");
    // Whether the member hears a game notice before the console's chat line that follows it.
    const auto hearsGame = [&](TestClient& room, const std::string& marker) {
        // The console's chat line serves as an end mark. It reaches everyone in the room after the
        // game's notices, so reading up to it shows whether a notice came without waiting for
        // silence.
        EXPECT_EQ(RunConsoleCommand(m_platform, "say BOB " + marker).text.rfind("sent ", 0), 0u);
        for (int i = 0; i < 500; ++i) {
            const std::optional<kqpeer::Frame> frame = room.ReadFrame();
            if (!frame) break;
            // Returns with the mark still unread, and every mark goes to all members anyway. The
            // marks must therefore differ: the receptionist's connection first yields "two", meant
            // for ALICE, before it comes to "three".
            if (RoomGames::IsGameNotice(frame->id)) return true;
            KQAVRoomPubChatNtf line;
            if (frame->id == id::KQAVRoomPubChatNtf && line.ParseFromString(frame->body) &&
                line.content().find(marker) != std::string::npos)
                return false;
        }
        ADD_FAILURE() << "the marker " << marker << " never came";
        return false;
    };
    // The anchor's next answer comes once the room has been told of the last request.
    const auto told = [&] {
        // The room answers a request before it sends out the notices that follow from it. Without
        // this second request the chat mark could overtake the game's notice, and a check that
        // nothing was heard would pass for the wrong reason.
        Ask<KQAVRoomRefreshAnchorStatAck>(anchor.room, id::KQAVRoomRefreshAnchorStatReq,
                                          KQAVRoomRefreshAnchorStatReq());
    };
    KQAVRoomCreateGameReq create;
    create.set_gametype(RoomGames::kDice);
    ASSERT_EQ(Ask<KQAVRoomCreateGameAck>(anchor.room, id::KQAVRoomCreateGameReq, create).result(), 0);
    EXPECT_TRUE(NextOf(anchor.room, id::KQAVRoomCreateGameNtf)) << "at the anchor's own table";
    told();
    EXPECT_FALSE(hearsGame(alice.room, "two")) << "another anchor's table";
    EXPECT_FALSE(hearsGame(reception.room, "three"));
    // The anchor's game has to be closed before the console opens one, since a second game is
    // refused while a round runs.
    ASSERT_EQ(Ask<KQAVRoomDestroyGameAck>(anchor.room, id::KQAVRoomDestroyGameReq, KQAVRoomDestroyGameReq()).result(),
              0);
    told();

    // Sixty seconds of the room's clock keep the round open while the three members are checked
    // and the coins are given.
    EXPECT_EQ(RunConsoleCommand(m_platform, "game dice 60").text.rfind("sent ", 0), 0u);
    EXPECT_TRUE(hearsGame(alice.room, "four"));
    EXPECT_TRUE(hearsGame(anchor.room, "five"));
    EXPECT_FALSE(hearsGame(reception.room, "six"));
    // Makes sure that the round has not ended by now; otherwise the payout below would not show
    // that coins can be given during a game.
    ASSERT_TRUE(m_platform.Room().Games().RoundRuns());
    KQAVRoomGetDispatchListReq ask;
    ask.set_gametype(RoomGames::kFingerGuess);
    const auto receivers = Ask<KQAVRoomGetDispatchListAck>(reception.room, id::KQAVRoomGetDispatchListReq, ask);
    ASSERT_EQ(receivers.result(), 0);
    ASSERT_GT(receivers.infos_size(), 0);
    KQAVRoomDoDispatchReq give;
    give.set_id(receivers.infos(0).id());
    EXPECT_EQ(Ask<KQAVRoomDoDispatchAck>(reception.room, id::KQAVRoomDoDispatchReq, give).result(), 0);
    EXPECT_TRUE(alice.Await<KQAVRoomDoDispatchNtf>(id::KQAVRoomDoDispatchNtf, [](auto&) { return true; }))
        << "a payout is told to the whole room";
}

TEST_F(PlatformRoomTest, ConsoleCommandsReachTheRoom) {
    RoomMember alice(m_ports.hall, m_ports.room, "ALICE", "alice123", "T1");
    struct Case {
        const char* line;
        uint32_t notice;
    };
    // Pairs a command with the notice that proves it reached the room. The actors other than ALICE
    // have no client, so these commands play for accounts that are not connected.
    const Case cases[] = {
        {"gift BOB ANCHOR001 3001 2", id::KQAVRoomGiftNtf},
        {"redpacket BOB 500", id::KQAVRoomRedEnvelopsGiveNtf},
        {"giftbox 300", id::KQAVRoomSysGiftBoxGiveNtf},
        {"seat BOB 3 200", id::KQAVRoomSofaKickoffExNtf},
        {"pk ANCHOR001 ANCHOR002 60", id::KQAVRoomPKStatusNtf},
        {"say BOB 大家好", id::KQAVRoomPubChatNtf},
        {"fly BOB 主播加油", id::KQAVRoomDoFeipingNtf},
        {"game dice", id::KQAVRoomCreateGameNtf},
        {"game coins", id::KQAVRoomDoDispatchNtf},
    };
    // Run in order on one room, as later checks use what these leave behind, such as BOB's seat.
    // Each notice is awaited before the next command, because waiting for one discards the others
    // read on the way.
    for (const Case& c : cases) {
        const ConsoleReply reply = RunConsoleCommand(m_platform, c.line);
        EXPECT_EQ(reply.text.rfind("sent ", 0), 0u) << c.line << ": " << reply.text;
        EXPECT_TRUE(NextOf(alice.room, c.notice)) << c.line;
    }
    // Commands with missing words, a count that is not a number, or an unknown game. All of them
    // get the help text, which sets a mistyped command apart from a well-formed one that the room
    // refuses.
    for (const char* wrong :
         {"gift BOB", "gift BOB ANCHOR001 x 1", "redpacket", "seat BOB 1", "pk A", "say BOB", "game", "game chess"}) {
        EXPECT_EQ(RunConsoleCommand(m_platform, wrong).text, kConsoleHelp) << wrong;
    }
    // Well formed but far too expensive, so the answer is a refusal and not the help text.
    EXPECT_EQ(RunConsoleCommand(m_platform, "gift ALICE ANCHOR001 3005 100").text.rfind("refused", 0), 0u);
    // A refused seat says why. BOB holds seat 3 for 200 coins from the cases above.
    const std::pair<std::string, std::string> seats[] = {
        {"seat BOB 3 300", "refused: BOB already holds seat 3"},
        {"seat CAROL 3 200", "refused: seat 3 is held by BOB for 200 coins; a bid must be at least 201"},
        {"seat CAROL 1 50", "refused: seat 1 is free and costs at least 100 coins"},
        {"seat CAROL 5 500", "refused: the seats are 0 to 4"},
        {"seat NOBODY 1 500", "refused: no account NOBODY"},
        {"seat ALICE 1 900000", "refused: ALICE has " + std::to_string(CoinsOf("ALICE")) + " coins, fewer than 900000"},
    };
    // Compared as whole texts, since the numbers in them are the point: BOB paid 200, so the least
    // bid named is 201. ALICE's balance is read when the table is built, as the refused commands
    // do not change it.
    for (const auto& [line, why] : seats) EXPECT_EQ(RunConsoleCommand(m_platform, line).text, why) << line;
    const std::string help = RunConsoleCommand(m_platform, "help").text;
    for (const char* command : {"broadcast", "offline", "field", "drop", "say", "fly", "gift", "redpacket", "giftbox",
                                "seat", "pk", "game", "jackpot", "quit"}) {
        // The search includes the line break, the indent and a blank after the word, so "gift" is
        // not found by way of "giftbox".
        EXPECT_NE(help.find(std::string("\n  ") + command + " "), std::string::npos) << command;
    }
}

TEST_F(PlatformRoomTest, OnlyTheAnchorsOnDutyAreOfferedAsPkOpponents) {
    // The PK chooser offers every entry on duty that is no VIP room: here the anchors but T3's.
    RoomMember alice(m_ports.hall, m_ports.room, "ALICE", "alice123");
    KQAVRoomGetAnchorListReq ask;
    ask.set_pageno(1);
    ask.set_pagesize(30);
    const auto list = Ask<KQAVRoomGetAnchorListAck>(alice.room, id::KQAVRoomGetAnchorListReq, ask);
    std::vector<std::string> offered, vip;
    for (const KQAVAnchorBaseInfo& anchor : list.anchors()) {
        // `bcurrent` marks an entry on duty and anchor type 3 a VIP room. An entry has to be the
        // first and not the second to be offered.
        if (anchor.bcurrent() && anchor.anchortype() != 3) offered.push_back(anchor.username());
        if (anchor.anchortype() == 3) vip.push_back(anchor.tableseq());
    }
    // One fewer than the recommended anchors, because the VIP room at T3 is one of them.
    ASSERT_EQ(offered.size(), kRecommendedAnchors - 1);
    EXPECT_EQ(vip, std::vector<std::string>{"T3"}) << "the VIP room the list marks, whose first visit costs a ticket";
    // Whoever is offered must also be an anchor in the account book, type 1, or a PK against that
    // name could not be played.
    for (const std::string& account : offered) EXPECT_EQ(m_platform.Book().Lookup(account)->userType, 1) << account;
}

TEST_F(PlatformRoomTest, ScriptedViewersComeChatAndSendGiftsWithTheSameSeedEachRun) {
    // Two rooms with the same script play the same turns.
    AccountBook books[2];
    // Every run gets its own book and play, so the first one's gifts and seats cannot influence
    // the second. Both scripts are built without a seed argument and therefore start from the same
    // default.
    RoomPlay first(books[0], "http://127.0.0.1:1"), second(books[1], "http://127.0.0.1:1");
    RoomScript one(books[0]), other(books[1]);
    std::vector<uint32_t> played[2];
    std::set<uint32_t> kinds;
    // Two hundred turns give the rarer events room to happen; the check below needs every kind of
    // notice to have come up at least once.
    for (int turn = 0; turn < 200; ++turn) {
        for (auto [play, script, ids] :
             {std::tuple{&first, &one, &played[0]}, std::tuple{&second, &other, &played[1]}}) {
            // The tuple holds pointers, so both passes work on the objects above and not on
            // copies. Only the frame ids are compared, since a body can carry the time of day.
            for (const kqpeer::OutFrame& frame : script->Turn(*play).toAll) {
                ids->push_back(frame.id);
                kinds.insert(frame.id);
            }
        }
    }
    // Equal sequences mean that the same events came in the same order, which makes a scripted run
    // repeatable.
    EXPECT_EQ(played[0], played[1]);
    for (uint32_t kind : {id::KQAVRoomGiftNtf, id::KQAVRoomPubChatNtf, id::KQAVRoomUserListNtf,
                          id::KQAVRoomDoFeipingNtf, id::KQAVRoomRedEnvelopsGiveNtf, id::KQAVRoomSofaKickoffExNtf}) {
        EXPECT_EQ(kinds.count(kind), 1u) << std::hex << kind;
    }
}

// Every frame an answer sends, whoever it goes to.
std::vector<kqpeer::OutFrame> FramesOf(const RoomAnswer& answer) {
    // Groups the frames by whom they go to: those for all, then those for single accounts, then
    // those for the rest. PlatformRoom::Send keeps the same order for one client. The account
    // names are lost here, so a test that needs the receiver reads `toAccount` itself.
    std::vector<kqpeer::OutFrame> frames = answer.toAll;
    for (const auto& [account, frame] : answer.toAccount) frames.push_back(frame);
    frames.insert(frames.end(), answer.toRest.begin(), answer.toRest.end());
    return frames;
}

// Ticks the games until a frame of that id goes out (at most `ticks` seconds of the room's clock).
std::optional<kqpeer::OutFrame> TickUntil(RoomGames& games, uint32_t frameId, int ticks = 120) {
    // One call of Tick is one second of the games' clock, so a round passes without real waiting.
    // Frames with other ids are dropped, as are those that follow the match within its tick; a
    // test that needs them has to run its own loop.
    for (int i = 0; i < ticks; ++i) {
        for (const kqpeer::OutFrame& frame : FramesOf(games.Tick())) {
            if (frame.id == frameId) return frame;
        }
    }
    return std::nullopt;
}

// Plays on RoomGames alone, without connections or threads. Nobody takes part, so reaching a
// result shows that the scripted players carry a round on their own.
TEST(RoomGamesTest, EachMiniGameRunsARoundToItsResultWithScriptedPlayers) {
    struct Case {
        int32_t type;
        uint32_t start;
        uint32_t result;
    };
    // Pairs a game with the notice that opens it and the one that ends it. The mole game opens
    // with its rules, since a sign-up comes before the play.
    for (const Case& c : {Case{RoomGames::kDice, id::KQDSStartNtf, id::KQDSResultNtf},
                          Case{RoomGames::kNinePoints, id::KQ9PointStartNtf, id::KQ9PointResultNtf},
                          Case{RoomGames::kFingerGuess, id::KQFingerGuessStartNtf, id::KQFingerGuessResultNtf},
                          Case{RoomGames::kMole, id::KQDishuRuleNtf, id::KQDishuResultNtf}}) {
        AccountBook book;
        RoomGames games(book);
        RoomAnswer opened;
        ASSERT_TRUE(games.Play(c.type, &opened));
        std::vector<uint32_t> ids;
        for (const kqpeer::OutFrame& frame : opened.toAll) ids.push_back(frame.id);
        // Guards the two indexes below. The creation notice has to come before the game's own
        // start notice.
        ASSERT_GE(ids.size(), 2u) << c.type;
        EXPECT_EQ(ids[0], id::KQAVRoomCreateGameNtf) << c.type;
        EXPECT_EQ(ids[1], c.start) << c.type;
        EXPECT_TRUE(TickUntil(games, c.result)) << c.type << " ends with its result";
    }
    AccountBook book;
    RoomGames games(book);
    RoomAnswer none;
    // No game has type 7, so Play returns false and opens nothing.
    EXPECT_FALSE(games.Play(7, &none));
    // A round of the seconds the console gives.
    ASSERT_TRUE(games.Play(RoomGames::kNinePoints, &none, 2));
    // The third argument of Play was the round's length of two seconds, so two ticks must be
    // enough for the result.
    EXPECT_TRUE(TickUntil(games, id::KQ9PointResultNtf, 2));
}

// One game at a time: while a round runs (a whack-a-mole round through its sign-up and its moles)
// nothing opens another one, the console says so, and the quiet time counts from the round's end.
TEST(RoomGamesTest, ARoundRunsToItsEndBeforeAnotherGameOpens) {
    struct Case {
        const char* console;
        int32_t type;
        uint32_t result;
    };
    for (const Case& c : {Case{"game mole", RoomGames::kMole, id::KQDishuResultNtf},
                          Case{"game dice", RoomGames::kDice, id::KQDSResultNtf},
                          Case{"game finger", RoomGames::kFingerGuess, id::KQFingerGuessResultNtf}}) {
        AccountBook book;
        RoomGames games(book);
        RoomAnswer opened;
        ASSERT_TRUE(games.Play(c.type, &opened)) << c.console;
        EXPECT_TRUE(games.RoundRuns()) << c.console;
        // The quiet time is how long no game has been running, so it stays 0 during a round.
        EXPECT_EQ(games.QuietSeconds(), 0) << c.console;
        // Every second until the result: no other game cuts in.
        bool ended = false;
        // Tries to open another game before every tick, so the refusal is checked in all phases of
        // the round and not just at its start.
        for (int second = 0; second < 120 && !ended; ++second) {
            RoomAnswer cutIn;
            EXPECT_FALSE(games.Play(RoomGames::kNinePoints, &cutIn)) << c.console << " at " << second;
            // A refused Play must leave the answer empty; a creation notice in it would show the
            // clients a game that does not exist.
            EXPECT_TRUE(cutIn.toAll.empty()) << c.console << " at " << second;
            for (const kqpeer::OutFrame& frame : FramesOf(games.Tick())) ended |= frame.id == c.result;
        }
        ASSERT_TRUE(ended) << c.console;
        if (c.type == RoomGames::kFingerGuess) {
            // A match is several games: it is over once the status says no game runs.
            for (int second = 0; second < 120 && games.RoundRuns(); ++second) games.Tick();
        }
        // The round counts as over at once after its result, without a further tick.
        EXPECT_FALSE(games.RoundRuns()) << c.console;
        // Two ticks after the end make two quiet seconds. A clock counted from the start of the
        // round would show more.
        games.Tick();
        games.Tick();
        EXPECT_EQ(games.QuietSeconds(), 2) << c.console;
        RoomAnswer next;
        // The same call that was refused every second of the round now succeeds.
        EXPECT_TRUE(games.Play(RoomGames::kNinePoints, &next)) << c.console;
    }
}

TEST_F(PlatformRoomTest, TheConsoleRefusesAGameWhileARoundRuns) {
    RoomMember alice(m_ports.hall, m_ports.room, "ALICE", "alice123", "T1");
    EXPECT_EQ(RunConsoleCommand(m_platform, "game mole").text.rfind("sent ", 0), 0u);
    // The notice shows that the mole round is open before the next command is tried.
    ASSERT_TRUE(NextOf(alice.room, id::KQDishuRuleNtf));
    EXPECT_EQ(RunConsoleCommand(m_platform, "game ninepoint").text.rfind("refused: a game round is running", 0), 0u);
    // An unknown game gets the help text even while a round runs, so the name is checked before
    // the running round is.
    EXPECT_EQ(RunConsoleCommand(m_platform, "game chess").text, kConsoleHelp);
}

// Bets 300 of ALICE's 5000 coins, which leaves 4700 at once. Bet type 1 wins on an odd sum and
// pays twice the stake: 3 and 4 make 7 and bring her to 5300, while 3 and 5 make 8 and leave her
// at 4700.
TEST(RoomGamesTest, ADiceBetIsPaidOutByTheResult) {
    AccountBook book;
    RoomGames games(book);
    RoomAnswer opened;
    ASSERT_TRUE(games.Play(RoomGames::kDice, &opened));
    KQGame_ds::KQDSBetReq bet;
    bet.set_bet_type(1);
    bet.set_coins(300);
    KQGame_ds::KQDSBetAck placed;
    // The second argument of Handle tells whether the sender is a guest; in the running room
    // PlatformRoom::Serve derives it from the connection's visitor.
    ASSERT_TRUE(placed.ParseFromString(games.Handle("ALICE", false, id::KQDSBetReq, bet.SerializeAsString()).reply));
    EXPECT_EQ(placed.result(), 0);
    EXPECT_EQ(placed.bet_total(), 300u);
    EXPECT_EQ(placed.coins_left(), 4700u);
    // The same message is reused with the other side. It is refused for ALICE, who has already
    // chosen, and then for a guest, who has not.
    bet.set_bet_type(2);
    ASSERT_TRUE(placed.ParseFromString(games.Handle("ALICE", false, id::KQDSBetReq, bet.SerializeAsString()).reply));
    EXPECT_NE(placed.result(), 0) << "the side is locked for the round";
    ASSERT_TRUE(placed.ParseFromString(games.Handle("GUEST0001", true, id::KQDSBetReq, bet.SerializeAsString()).reply));
    EXPECT_NE(placed.result(), 0) << "a guest does not bet";
    const std::optional<kqpeer::OutFrame> result = TickUntil(games, id::KQDSResultNtf);
    ASSERT_TRUE(result);
    KQGame_ds::KQDSResultNtf dice;
    ASSERT_TRUE(dice.ParseFromString(result->body));
    ASSERT_EQ(dice.dice_point_size(), 2) << "the two dice the room client shows";
    const uint32_t sum = dice.dice_point(0) + dice.dice_point(1);
    // The dice are not fixed by the test, so the expected balance is worked out from those shown.
    // The two refused bets must not have moved it.
    EXPECT_EQ(book.Lookup("ALICE")->coins, sum % 2 == 1 ? 5300 : 4700) << sum;
}

// The bettor's summary reads returned, lost, won and total from the result: lost and won are the
// sums of the stacks' changes, and must add up to the total, whichever way the cards fall.
TEST(RoomGamesTest, ANinePointsBettorsResultAddsUp) {
    std::set<int32_t> outcomes;
    // Twelve seeds deal different cards, and `seed % 3` moves the bet over the three stacks: seed
    // 1 bets on stack 1, seed 2 on stack 2, seed 3 on stack 0.
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        AccountBook book;
        RoomGames games(book, seed);
        RoomAnswer opened;
        ASSERT_TRUE(games.Play(RoomGames::kNinePoints, &opened));
        KQGame_9point::KQ9PointBetReq bet;
        bet.set_poker_index(seed % 3);
        bet.set_coins(1000);
        KQGame_9point::KQ9PointBetAck placed;
        ASSERT_TRUE(
            placed.ParseFromString(games.Handle("ALICE", false, id::KQ9PointBetReq, bet.SerializeAsString()).reply));
        ASSERT_EQ(placed.result(), 0);
        std::optional<kqpeer::OutFrame> own;
        for (int i = 0; i < 30 && !own; ++i) {
            // Looks only at frames addressed to an account, because the bettor's figures are in a
            // result of her own. The loop reads a data member of the temporary answer directly,
            // which keeps that answer alive until the loop ends.
            for (const auto& [account, frame] : games.Tick().toAccount) {
                if (account == "ALICE" && frame.id == id::KQ9PointResultNtf) own = frame;
            }
        }
        ASSERT_TRUE(own) << seed;
        KQGame_9point::KQ9PointResultNtf result;
        ASSERT_TRUE(result.ParseFromString(own->body));
        int64_t lost = 0, won = 0;
        for (const auto& stack : result.points()) {
            // The banker's stack is no stack to bet on, so its change does not belong in the
            // bettor's sums.
            if (stack.is_banker()) continue;
            (stack.change_coins() < 0 ? lost : won) += stack.change_coins();
        }
        EXPECT_EQ(lost + won, result.change_coins()) << seed;
        // The stake of 1000 was taken when the bet was placed. A negative change returns nothing
        // and leaves 4000; a change of 0 returns the stake and leaves 5000; a win of 1000 returns
        // 2000 and leaves 6000.
        EXPECT_EQ(static_cast<int64_t>(result.return_coins()),
                  result.change_coins() < 0 ? 0 : 1000 + result.change_coins())
            << seed;
        EXPECT_EQ(result.left_coins(), 4000 + static_cast<int64_t>(result.return_coins())) << seed;
        outcomes.insert(result.change_coins());
    }
    // Guards the test itself: with a single outcome for all seeds, the sums would have been
    // checked in one case only.
    EXPECT_GE(outcomes.size(), 2u) << "the seeds give more than one outcome";
}

TEST(RoomGamesTest, AFingerGuessingMatchIsPlayedByTheNamedViewerAgainstAScriptedOne) {
    AccountBook book;
    RoomGames games(book);
    RoomAnswer none;
    // The fourth argument names the viewer who is to play. An account the book does not know is
    // refused, and so is any player for a game of dice.
    EXPECT_FALSE(games.Play(RoomGames::kFingerGuess, &none, 0, "NOBODY"));
    EXPECT_FALSE(games.Play(RoomGames::kDice, &none, 0, "ALICE")) << "only finger guessing has players";
    RoomAnswer opened;
    // The name is given in lower case and still finds ALICE, whose nickname appears as the first
    // player's.
    ASSERT_TRUE(games.Play(RoomGames::kFingerGuess, &opened, 0, "alice"));
    KQPGame_FingerGuess::KQFingerGuessStartNtf start;
    for (const kqpeer::OutFrame& frame : opened.toAll) {
        if (frame.id == id::KQFingerGuessStartNtf) {
            ASSERT_TRUE(start.ParseFromString(frame.body));
        }
    }
    EXPECT_EQ(start.player1().nickname(), "爱丽丝");
    EXPECT_EQ(start.player2().nickname(), "卡罗");
    // Her hand against the scripted one's, until the match is over.
    KQPGame_FingerGuess::KQFingerGuessActionReq hand;
    hand.set_action(1);
    bool over = false;
    // At most five games: the loop must end by the match being over, which is checked after it,
    // and not by this limit.
    for (int game = 0; game < 5 && !over; ++game) {
        games.Tick();  // the scripted player shows its hand
        // The scripted player's hand is already down, so her hand completes the game and the
        // result comes with the answer to her own request.
        const RoomAnswer played = games.Handle("ALICE", false, id::KQFingerGuessActionReq, hand.SerializeAsString());
        KQPGame_FingerGuess::KQFingerGuessActionAck taken;
        ASSERT_TRUE(taken.ParseFromString(played.reply));
        ASSERT_EQ(taken.result(), 0) << game;
        for (const kqpeer::OutFrame& frame : played.toAll) {
            KQPGame_FingerGuess::KQFingerGuessResultNtf result;
            if (frame.id == id::KQFingerGuessResultNtf && result.ParseFromString(frame.body)) {
                EXPECT_EQ(result.player1().action(), 1);
                over = result.is_over();
            }
        }
    }
    EXPECT_TRUE(over);
}

// The same game over the network, with the clock running by itself. The statuses must count down a
// second at a time, and a hand sent in between must be the one in the result.
TEST_F(PlatformRoomTest, AFingerGuessingPlayerSeesTheSecondsRunAndHerHandInTimeCounts) {
    RoomMember alice(m_ports.hall, m_ports.room, "ALICE", "alice123", "T1");
    ASSERT_EQ(RunConsoleCommand(m_platform, "game finger ALICE").text.rfind("sent ", 0), 0u);
    const auto first = alice.Await<KQPGame_FingerGuess::KQFingerGuessStatusNtf>(id::KQFingerGuessStatusNtf,
                                                                                [](auto&) { return true; });
    ASSERT_TRUE(first);
    EXPECT_EQ(first->game_no(), 1);
    EXPECT_GE(first->left_time(), 10) << "time enough to see the game and choose";
    const auto later = alice.Await<KQPGame_FingerGuess::KQFingerGuessStatusNtf>(id::KQFingerGuessStatusNtf,
                                                                                [](auto&) { return true; });
    ASSERT_TRUE(later) << "the countdown is told as it runs";
    EXPECT_EQ(later->game_no(), 1);
    // Two consecutive notices differ by exactly one second, so the client can show the countdown
    // from them alone.
    EXPECT_EQ(later->left_time(), first->left_time() - 1);
    KQPGame_FingerGuess::KQFingerGuessActionReq hand;
    // Sent after the second status, while seconds are left. The result must show hand 3, so the
    // game did not choose one for her when the time ran out.
    hand.set_action(3);
    EXPECT_EQ(Ask<KQPGame_FingerGuess::KQFingerGuessActionAck>(alice.room, id::KQFingerGuessActionReq, hand).result(),
              0);
    const auto result = alice.Await<KQPGame_FingerGuess::KQFingerGuessResultNtf>(id::KQFingerGuessResultNtf,
                                                                                 [](auto&) { return true; });
    ASSERT_TRUE(result);
    EXPECT_EQ(result->player1().action(), 3) << "her own hand, not one made for her";
}

TEST(RoomGamesTest, TheFingerGuessingWinnersCoinsAreTheCoinsTheWinnerGets) {
    // Matches until she has won one: the coins the result says she won are on her balance, and the
    // room is told of the payout as the coin-giving tool tells it.
    AccountBook book;
    RoomGames games(book);
    KQPGame_FingerGuess::KQFingerGuessActionReq hand;
    bool won = false;
    // The scripted hands are not known to the test, so it plays matches until she has won one. The
    // limit of twenty keeps it from running on without end.
    for (int match = 0; match < 20 && !won; ++match) {
        RoomAnswer opened;
        ASSERT_TRUE(games.Play(RoomGames::kFingerGuess, &opened, 0, "alice")) << match;
        bool over = false;
        for (int game = 0; game < 10 && !over; ++game) {
            // Taken before every game, so the gain belongs to that game alone. Only the one that
            // wins her the match may pay.
            const int64_t before = book.Lookup("ALICE")->coins;
            games.Tick();  // the scripted player shows its hand
            // Goes through the hands 1, 2 and 3 and starts one further in each match: match 0
            // begins with 1, match 1 with 2. This way the matches do not all repeat the same
            // hands.
            hand.set_action(1 + (match + game) % 3);
            const RoomAnswer played =
                games.Handle("ALICE", false, id::KQFingerGuessActionReq, hand.SerializeAsString());
            std::optional<KQAVRProtocol::KQAVRoomDoDispatchNtf> paid;
            for (const kqpeer::OutFrame& frame : played.toAll) {
                KQPGame_FingerGuess::KQFingerGuessResultNtf result;
                // Remembers a payout notice when it comes up in the frames. Because the result is
                // examined in the same pass, `paid` is set at that point only if the payout was
                // sent first.
                if (frame.id == id::KQAVRoomDoDispatchNtf) paid.emplace().ParseFromString(frame.body);
                if (frame.id != id::KQFingerGuessResultNtf || !result.ParseFromString(frame.body)) continue;
                over = result.is_over();
                const int64_t gained = book.Lookup("ALICE")->coins - before;
                won = over && result.winner() == "爱丽丝";
                // Holds for every result: a lost match or a game that does not end the match
                // changes nothing, and a won match pays exactly the accumulated coins the result
                // names.
                EXPECT_EQ(gained, won ? result.winner_accu_coins() : 0) << match;
                EXPECT_LE(result.winner_accu_coins(), result.max_accu_coins());
                if (!won) continue;
                EXPECT_GT(gained, 0);
                ASSERT_TRUE(paid) << "the payout is told before the result";
                EXPECT_EQ(paid->nickname(), "爱丽丝");
                EXPECT_EQ(paid->coins(), gained);
                EXPECT_EQ(paid->gametype(), RoomGames::kFingerGuess);
            }
        }
        ASSERT_TRUE(over) << match;
    }
    // Without a win the payout checks above would never have run, so a test that saw none must
    // fail.
    EXPECT_TRUE(won);
}

TEST(RoomGamesTest, AFingerGuessingMatchEndsWithItsResultAndNoFurtherStatus) {
    // Each game is announced with its number; the result that ends the match is the last word, as a
    // status notice after it would show a game 0 and take the winner's icons away.
    for (const char* player : {"", "alice"}) {
        AccountBook book;
        RoomGames games(book);
        RoomAnswer opened;
        ASSERT_TRUE(games.Play(RoomGames::kFingerGuess, &opened, 0, player));
        // Keeps every frame from the opening on, in the order sent, because the numbering is
        // judged over the whole match and not tick by tick.
        std::vector<kqpeer::OutFrame> sent = opened.toAll;
        KQPGame_FingerGuess::KQFingerGuessActionReq hand;
        hand.set_action(2);
        bool over = false;
        for (int second = 0; second < 60 && !over; ++second) {
            // Runs once with two scripted players and once with ALICE. In the second case her hand
            // is offered every second, and the frames it sets off are added after those of the
            // tick.
            std::vector<kqpeer::OutFrame> frames = FramesOf(games.Tick());
            if (*player != '\0') {
                const RoomAnswer played =
                    games.Handle("ALICE", false, id::KQFingerGuessActionReq, hand.SerializeAsString());
                frames.insert(frames.end(), played.toAll.begin(), played.toAll.end());
            }
            for (const kqpeer::OutFrame& frame : frames) {
                KQPGame_FingerGuess::KQFingerGuessResultNtf result;
                if (frame.id == id::KQFingerGuessResultNtf && result.ParseFromString(frame.body))
                    over = result.is_over();
            }
            sent.insert(sent.end(), frames.begin(), frames.end());
        }
        ASSERT_TRUE(over) << player;
        // Goes three seconds past the end, so a status sent too late would land in `sent` and fail
        // the checks below.
        for (int second = 0; second < 3; ++second) {
            const std::vector<kqpeer::OutFrame> after = FramesOf(games.Tick());
            sent.insert(sent.end(), after.begin(), after.end());
        }
        int32_t lastGame = 0;
        size_t results = 0;
        // Counts the results met so far while walking through the frames. A status must carry that
        // count plus one: game 1 may be told several times, and only after its result may a status
        // say 2.
        for (const kqpeer::OutFrame& frame : sent) {
            KQPGame_FingerGuess::KQFingerGuessStatusNtf status;
            if (frame.id == id::KQFingerGuessStatusNtf) {
                ASSERT_TRUE(status.ParseFromString(frame.body));
                EXPECT_EQ(status.status(), 1) << player;
                EXPECT_GT(status.left_time(), 0) << player;
                EXPECT_EQ(status.game_no(), static_cast<int32_t>(results) + 1)
                    << player << ": the game after each result, its number told again as its seconds run";
                lastGame = status.game_no();
            }
            results += frame.id == id::KQFingerGuessResultNtf;
        }
        EXPECT_GT(lastGame, 0) << player;
        // Every game that was announced also got its result, the last one included.
        EXPECT_EQ(results, static_cast<size_t>(lastGame)) << player;
        // Searches from the back for the last frame of the finger-guessing service; frames of
        // other services do not matter. One is always found, as the match could only end by such a
        // frame.
        const auto finger = std::find_if(sent.rbegin(), sent.rend(), [](const kqpeer::OutFrame& frame) {
            return id::ServiceOf(frame.id) == id::kServiceFingerGuess;
        });
        EXPECT_EQ(finger->id, id::KQFingerGuessResultNtf) << player << ": the match's result comes last";
    }
}

TEST(RoomGamesTest, MolePrizesJoinTheWinnersRoses) {
    AccountBook book;
    RoomPlay play(book, "http://127.0.0.1:1");
    RoomGames games(book);
    // Joins the games to the play in the way PlatformRoom does: the game decides the prize, and
    // the play puts it in the winner's bag. `play` is declared first and so outlives the games
    // that call it.
    games.OnPrize(
        [&](const std::string& account, int32_t goods, int32_t count) { return play.Award(account, goods, count); });
    RoomAnswer opened;
    ASSERT_TRUE(games.Play(RoomGames::kMole, &opened));
    // The scripted players sign up and play to the podium; the first three win roses.
    std::map<std::string, KQRoom_Dishu::KQDishuPrizeNtf> won;
    bool ended = false;
    // All frames of a tick are looked through even when it brings the result, so prizes sent in
    // the same tick are still collected.
    for (int i = 0; i < 120 && !ended; ++i) {
        const RoomAnswer answer = games.Tick();
        for (const kqpeer::OutFrame& frame : answer.toAll) ended |= frame.id == id::KQDishuResultNtf;
        for (const auto& [account, frame] : answer.toAccount) {
            if (frame.id == id::KQDishuPrizeNtf) {
                ASSERT_TRUE(won[account].ParseFromString(frame.body));
            }
        }
    }
    ASSERT_TRUE(ended);
    ASSERT_EQ(won.size(), 3u);
    for (const auto& [account, prize] : won) {
        // Goods id 3001 is the rose; three of them won on top of the seven held are told as a
        // total of 10.
        EXPECT_EQ(prize.prize_id(), 3001u) << account;
        // Seven roses held before; the notice tells the new total, and the bag holds it.
        EXPECT_EQ(prize.totalcount(), 7 + static_cast<int64_t>(prize.prize_count())) << account;
        // Asks for the bag as a client would, through the play's own request, to see that the
        // prize was really stored and not just announced.
        KQAVRoomPropsListReq bag;
        bag.set_username(account);
        bag.set_type(1);
        KQAVRoomPropsListAck held;
        ASSERT_TRUE(
            held.ParseFromString(play.Handle(account, false, id::KQAVRoomPropsListReq, bag.SerializeAsString()).reply));
        int32_t roses = 0;
        // Adds up the entries for roses and ignores the other goods in the bag.
        for (const auto& info : held.infos()) roses += info.goods_id() == 3001 ? info.goods_count() : 0;
        EXPECT_EQ(roses, prize.totalcount()) << account;
    }
}

// Two gifts of 60 and 40 reach the first rule's goal of 100 exactly. ALICE gave more and leads the
// list of givers.
TEST(RoomGamesTest, GiftsFillTheAccumulationAndItsTopGivers) {
    AccountBook book;
    RoomGames games(book);
    RoomAnswer opened;
    ASSERT_TRUE(games.Play(RoomGames::kGiftAccu, &opened));
    RoomAnswer progress;
    games.Gifted("ALICE", 60, &progress);
    games.Gifted("BOB", 40, &progress);
    // The same answer collects both gifts, with one notice for each; the last one carries the sum.
    ASSERT_EQ(progress.toAll.size(), 2u);
    KQGame_GiftAccu::KQGiftAccuStatusNtf status;
    ASSERT_TRUE(status.ParseFromString(progress.toAll.back().body));
    EXPECT_EQ(status.curr_accu_count(), 100);
    EXPECT_EQ(status.accu_count(), 100);
    EXPECT_EQ(status.status(), 1) << "reached, and still running: the success picture";
    ASSERT_EQ(status.topn_size(), 2);
    EXPECT_EQ(status.topn(0).nickname(), "爱丽丝");

    // The anchor starts the next rule while the reached goal is shown: the new round runs on.
    games.Tick();
    // A tick has passed since the goal was reached, so the first round is still being shown when
    // rule 2 replaces it. The count begins again at 0, against a goal of 500.
    KQGame_GiftAccu::KQGiftAccuStartReq next;
    next.set_ruleid(2);
    const RoomAnswer restarted = games.Handle("ANCHOR001", false, id::KQGiftAccuStartReq, next.SerializeAsString());
    KQGame_GiftAccu::KQGiftAccuStartAck started;
    ASSERT_TRUE(started.ParseFromString(restarted.reply));
    ASSERT_EQ(started.result(), 0);
    ASSERT_EQ(restarted.toAll.size(), 2u) << "the start and the status";
    ASSERT_TRUE(status.ParseFromString(restarted.toAll.back().body));
    EXPECT_EQ(status.status(), 1);
    EXPECT_EQ(status.curr_accu_count(), 0);
    EXPECT_EQ(status.accu_count(), 500);
    // Thirty ticks would be enough for the first round's end to come due. That no status appears
    // shows that the restart cancelled it.
    EXPECT_FALSE(TickUntil(games, id::KQGiftAccuStatusNtf, 30)) << "not ended by the last round's goal";
}

// The status notices the room is sent, in order.
std::vector<KQGame_GiftAccu::KQGiftAccuStatusNtf> AccuStatuses(const RoomAnswer& answer) {
    // Looks through every group of receivers, so a notice counts however it is addressed.
    std::vector<KQGame_GiftAccu::KQGiftAccuStatusNtf> statuses;
    for (const kqpeer::OutFrame& frame : FramesOf(answer)) {
        if (frame.id != id::KQGiftAccuStatusNtf) continue;
        statuses.emplace_back();
        EXPECT_TRUE(statuses.back().ParseFromString(frame.body));
    }
    return statuses;
}

TEST(RoomGamesTest, AGiftAccumulationRoundShowsItsReachedGoalBeforeItEnds) {
    // The round ends (status 2, the idle picture) when the anchor stops it, or a while after the goal
    // is reached; never at the gift that reaches it, whose notice alone shows the success picture.
    struct Case {
        const char* name;
        int32_t gifts;  // the round's target is 100
        bool anchorStops;
    };
    for (const Case& c :
         {Case{"reached", 130, false}, Case{"reached, then stopped", 100, true}, Case{"stopped short", 40, true}}) {
        // A fresh book and fresh games for each case, as a round that has ended or is still being
        // shown would affect the next one.
        AccountBook book;
        RoomGames games(book);
        RoomAnswer opened;
        ASSERT_TRUE(games.Play(RoomGames::kGiftAccu, &opened));
        RoomAnswer given;
        games.Gifted("ALICE", c.gifts, &given);
        std::vector<KQGame_GiftAccu::KQGiftAccuStatusNtf> statuses = AccuStatuses(given);
        ASSERT_EQ(statuses.size(), 1u) << c.name;
        EXPECT_EQ(statuses[0].status(), 1) << c.name;
        // The count is not cut off at the goal: 130 coins are told as 130 of 100.
        EXPECT_EQ(statuses[0].curr_accu_count(), c.gifts) << c.name;
        EXPECT_EQ(statuses[0].accu_count(), 100) << c.name;
        // A tick of the clock does not end it yet.
        EXPECT_TRUE(AccuStatuses(games.Tick()).empty()) << c.name;
        RoomAnswer ended;
        if (c.anchorStops) {
            KQGame_GiftAccu::KQGiftAccuStopReq stop;
            stop.set_ruleid(1);
            // A viewer tries first and is refused; the anchor's stop that follows still ends the
            // round, so the refused one did not.
            KQGame_GiftAccu::KQGiftAccuStopAck refused;
            ASSERT_TRUE(refused.ParseFromString(
                games.Handle("ALICE", false, id::KQGiftAccuStopReq, stop.SerializeAsString()).reply));
            EXPECT_NE(refused.result(), 0) << c.name << ": a viewer does not stop it";
            ended = games.Handle("ANCHOR001", false, id::KQGiftAccuStopReq, stop.SerializeAsString());
            KQGame_GiftAccu::KQGiftAccuStopAck stopped;
            ASSERT_TRUE(stopped.ParseFromString(ended.reply));
            EXPECT_EQ(stopped.result(), 0) << c.name;
        } else {
            const std::optional<kqpeer::OutFrame> end = TickUntil(games, id::KQGiftAccuStatusNtf, 30);
            ASSERT_TRUE(end) << c.name << ": the goal is shown a while, then the round ends";
            // Puts the frame the clock sent into an answer, so the checks below are the same for a
            // round that was stopped and one that ran out.
            ended.toAll.push_back(*end);
        }
        statuses = AccuStatuses(ended);
        ASSERT_EQ(statuses.size(), 1u) << c.name;
        EXPECT_EQ(statuses[0].status(), 2) << c.name;
        // The closing notice keeps the final count, so the clients can show what was reached, 40
        // of 100 in the case stopped short.
        EXPECT_EQ(statuses[0].curr_accu_count(), c.gifts) << c.name;
        // Ended once: gifts no longer count and the clock sends nothing more.
        RoomAnswer late;
        games.Gifted("BOB", 10, &late);
        EXPECT_TRUE(AccuStatuses(late).empty()) << c.name;
        EXPECT_FALSE(TickUntil(games, id::KQGiftAccuStatusNtf, 30)) << c.name;
    }
}

// ALICE signs up for a mole round; where its game server waits for her board, once the sign-up ends.
KQRoom_Dishu::KQDishuStartNtf SignedUpForMoles(RoomGames& games, bool still = false) {
    // The checks here do not stop the calling test, since a function that returns a value cannot
    // use the fatal ones. Callers look at HasFailure before they use the result, which stays empty
    // when no start notice came.
    RoomAnswer opened;
    EXPECT_TRUE(games.Play(RoomGames::kMole, &opened, 0, "", still));
    KQRoom_Dishu::KQDishuSignupAck signed_;
    EXPECT_TRUE(signed_.ParseFromString(games.Handle("ALICE", false, id::KQDishuSignupReq, "").reply));
    EXPECT_EQ(signed_.result(), 0);
    // Signing up costs 100 of her 5000 coins.
    EXPECT_EQ(signed_.leftcoins(), 4900);
    std::optional<kqpeer::OutFrame> start;
    // The sign-up runs for some seconds before the game starts, so the clock is turned until her
    // own start notice appears, at most sixty times.
    for (int i = 0; i < 60 && !start; ++i) {
        for (const auto& [account, frame] : games.Tick().toAccount) {
            if (account == "ALICE" && frame.id == id::KQDishuStartNtf) start = frame;
        }
    }
    KQRoom_Dishu::KQDishuStartNtf where;
    EXPECT_TRUE(start && where.ParseFromString(start->body));
    return where;
}

// Her board, admitted to the session; empty when the server turned it away.
std::unique_ptr<TestClient> AdmittedBoard(RoomGames& games, uint32_t session) {
    namespace dv = KQPGame_Dartvole_Client;
    // Connects over the network to the mole game's own server, which is separate from the room.
    // The session id ties the board to the round she signed up for.
    auto board = std::make_unique<TestClient>(games.MolePort());
    dv::KQDVGamePlayerAuthReq auth;
    auth.set_username("ALICE");
    auth.set_nickname("爱丽丝");
    auth.set_table_seq("T1");
    auth.set_session_id(session);
    dv::KQDVGamePlayerAuthAck admitted;
    if (!board->SendFrame(gopherbash::kAuthReq, auth.SerializeAsString())) return nullptr;
    const std::optional<kqpeer::Frame> reply = NextOf(*board, gopherbash::kAuthAck);
    // A missing reply, an unreadable one and a refusal all end the same way: the connection is
    // closed and the caller gets null.
    if (!reply || !admitted.ParseFromString(reply->body) || admitted.result() != 0) return nullptr;
    EXPECT_EQ(admitted.holemark_size(), MoleGame::kHoles);
    return board;
}

TEST(RoomGamesTest, TheMoleGameServerAdmitsASignedUpPlayerWhoseHitsScore) {
    AccountBook book;
    RoomGames games(book);
    const KQRoom_Dishu::KQDishuStartNtf where = SignedUpForMoles(games);
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(where.ipaddr(), "127.0.0.1");
    EXPECT_EQ(where.port(), games.MolePort());

    namespace dv = KQPGame_Dartvole_Client;
    // A wrong session is turned away, and the right one is still admitted afterwards, so the
    // failed attempt does not use up her place.
    EXPECT_FALSE(AdmittedBoard(games, where.sessid() + 1)) << "another session's";
    const std::unique_ptr<TestClient> admitted = AdmittedBoard(games, where.sessid());
    ASSERT_TRUE(admitted);
    TestClient& board = *admitted;

    // Through the count-down to the first moles; a hit on one scores and is shown, a miss does not.
    games.Tick();
    games.Tick();
    games.Tick();
    dv::KQDVDartvoleRandListNtf moles;
    ASSERT_TRUE(moles.ParseFromString(NextOf(board, gopherbash::kRandListNtf)->body));
    ASSERT_EQ(moles.holemark_size(), MoleGame::kHoles);
    int32_t up = 0, down = 0;
    // Holes are numbered from 1, while their marks are stored from 0. `up` ends as the last hole
    // with a mole and `down` as the last one without; 0 means that none was found.
    for (int32_t hole = 1; hole <= MoleGame::kHoles; ++hole) (moles.holemark(hole - 1) != 0 ? up : down) = hole;
    ASSERT_NE(up, 0);
    dv::KQDVDartvoleHitReq hit;
    dv::KQDVDartvoleHitAck hitReply;
    // The clock stands still between the ticks and these clicks, so the moles are where the list
    // says. The miss goes first, because waiting for a later answer would read past the notice
    // that shows her hit.
    for (const auto& [hole, result] : {std::pair{down, MoleGame::kMiss}, std::pair{up, 0}}) {
        hit.set_click_value(hole);
        ASSERT_TRUE(board.SendFrame(gopherbash::kHitReq, hit.SerializeAsString()));
        ASSERT_TRUE(hitReply.ParseFromString(NextOf(board, gopherbash::kHitAck)->body));
        EXPECT_EQ(hitReply.result(), result) << hole;
    }
    dv::KQDVDartvoleHitNtf shown;
    ASSERT_TRUE(shown.ParseFromString(NextOf(board, gopherbash::kHitNtf)->body));
    EXPECT_EQ(shown.nickname(), "爱丽丝");
    EXPECT_EQ(shown.hole_num(), up);

    const std::optional<kqpeer::OutFrame> ended = TickUntil(games, id::KQDishuResultNtf);
    ASSERT_TRUE(ended);
    KQRoom_Dishu::KQDishuResultNtf result;
    ASSERT_TRUE(result.ParseFromString(ended->body));
    bool scored = false;
    // At least one mole must stand to her name. The scripted players are in the same result, so
    // she is searched for by nickname.
    for (const auto& player : result.players()) scored |= player.nickname() == "爱丽丝" && player.dishu_count() >= 1;
    EXPECT_TRUE(scored);
    EXPECT_GE(result.players_size(), 2) << "with the scripted players";
    EXPECT_TRUE(NextOf(board, gopherbash::kGameOverNtf)) << "the board ends with the podium";
}

// A still round: the moles stay where they came up, second after second, the scripted players
// leave them alone, and her hit on one still scores.
TEST(RoomGamesTest, AStillMoleRoundKeepsItsMolesUpUntilHit) {
    namespace dv = KQPGame_Dartvole_Client;
    AccountBook book;
    RoomGames games(book, 11);
    // The flag asks for a still round, which is otherwise signed up for and joined like an
    // ordinary one.
    const KQRoom_Dishu::KQDishuStartNtf where = SignedUpForMoles(games, true);
    ASSERT_FALSE(HasFailure());
    const std::unique_ptr<TestClient> board = AdmittedBoard(games, where.sessid());
    ASSERT_TRUE(board);
    for (int second = 0; second < 3; ++second) games.Tick();  // the count-down
    dv::KQDVDartvoleRandListNtf moles;
    ASSERT_TRUE(moles.ParseFromString(NextOf(*board, gopherbash::kRandListNtf)->body));
    int32_t up = 0;
    for (int32_t hole = 1; hole <= MoleGame::kHoles; ++hole) up = moles.holemark(hole - 1) != 0 ? hole : up;
    ASSERT_NE(up, 0);

    // Ten seconds in which the moles of an ordinary round would change; the hole noted before them
    // is clicked only afterwards.
    for (int second = 0; second < 10; ++second) games.Tick();
    dv::KQDVDartvoleHitReq hit;
    hit.set_click_value(up);
    ASSERT_TRUE(board->SendFrame(gopherbash::kHitReq, hit.SerializeAsString()));
    // What the ten seconds sent comes before the answer: no new moles, and no one else's hit.
    std::optional<kqpeer::Frame> frame;
    // Reads every frame up to the answer and not through NextOf, which would skip the very notices
    // that must not be there.
    while ((frame = board->ReadFrame()) && frame->id != gopherbash::kHitAck) {
        EXPECT_NE(frame->id, gopherbash::kRandListNtf);
        EXPECT_NE(frame->id, gopherbash::kHitNtf);
    }
    // The loop also ends when the connection yields no more frames, and without this check a lost
    // answer would go unnoticed.
    ASSERT_TRUE(frame);
    dv::KQDVDartvoleHitAck hitReply;
    ASSERT_TRUE(hitReply.ParseFromString(frame->body));
    EXPECT_EQ(hitReply.result(), 0) << "the mole she saw is still up";
}

}  // namespace
