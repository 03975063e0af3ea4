// The platform's services with the real protocol: a plain frame client for the hall, room and
// jackpot services, the room client's own core for a whole room entry.
#include "Console.h"
#include "DeveloperAccounts.h"
#include "Lineup.h"
#include "Platform.h"

#include "RoomClientRig.h"
#include "core/app/DeveloperSignIn.h"
#include "PlatformClients.h"
#include "update/UpdateList.h"
#include "TempFolder.h"

#include "peer/PortTaken.h"

#include "kqprotocol/MessageIds.h"
#include "KQPAVRoom.pb.h"
#include "KQPExchangeClient.pb.h"
#include "KQPHall2Client.pb.h"
#include "KQPPrize2Client.pb.h"
#include "PtInner.pb.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <fstream>
#include <sstream>

namespace {

using namespace KQPHall2Client;
namespace id = kqid;

// Only announced to the platform in SetUp: no test here brings up an RTMP server at this address,
// so nothing in these tests may depend on pictures arriving.
constexpr char kStream[] = "rtmp://127.0.0.1:1935/live/live";

// Returns the status line and the body joined by a bar, with the headers dropped: a served file
// "the hall" comes back as "HTTP/1.1 200 OK|the hall". An answer without the blank line that ends
// the headers gives an empty string. It reads until the connection ends, so it relies on the
// server closing after its answer.
std::string HttpGet(uint16_t port, const std::string& path) {
    TestClient client(port);
    client.Send("GET " + path + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n");
    const std::string answer = client.ReadToEnd().bytes;
    const size_t body = answer.find("\r\n\r\n");
    return body == std::string::npos ? "" : answer.substr(0, answer.find("\r\n")) + "|" + answer.substr(body + 4);
}

// Each test gets a fixture, and so a platform, of its own: balances, handed-out guest names and
// console settings do not carry over between tests. The order of the members matters. The folder
// is made before the log written into it, and the log before the platform that uses it; they end
// in reverse, so the platform never outlives its log.
class PlatformTest : public testing::Test {
protected:
    PlatformTest() : m_log(m_folder.Path() / "platform.log", false) {}

    TempFolder m_folder;
    PlatformLog m_log;
    Platform m_platform{m_log, PlatformPorts::FromBase(0), DeveloperAccounts(KQ_DEVELOPER_ACCOUNTS),
                        std::chrono::milliseconds(20)};
    // The ports the platform really took, asked of it after its start because base 0 names no
    // fixed ones. It must stay declared below m_platform, since members are initialised in the
    // order of declaration.
    PlatformPorts m_ports = m_platform.Ports();

    void SetUp() override { m_platform.AnnounceStream(kStream); }
};

// One hall connection is taken through the login, the bag, the family list, both picture lists and
// the way to the room. At the end the platform's log is read for what those same exchanges left in
// it.
TEST_F(PlatformTest, AMemberGoesThroughTheWholeLoginSequence) {
    TestClient hall(m_ports.hall);
    const KQPUserLoginAck login = LogIn(hall, "ALICE", "alice123");
    ASSERT_EQ(login.result(), 0);
    // The certificate holds a zero byte, so it has to travel as a counted string. Code that treats
    // it as a C string would cut it short, and the room refuses the shortened form.
    EXPECT_NE(login.cert().find('\0'), std::string::npos);
    EXPECT_EQ(login.nickname(), "爱丽丝");
    ASSERT_EQ(login.fields_size(), 1);
    EXPECT_EQ(login.fields(0).type(), 2);
    ASSERT_EQ(login.fields(0).levels_size(), 2);
    EXPECT_EQ(login.fields(0).levels(0).level(), 0);
    EXPECT_EQ(login.fields(0).levels(1).level(), 1);
    // The avatar address is cut down to its path from "/pictures" on; an address without that part
    // would make substr throw. The 24 characters compared are the 15 of the status line, the bar,
    // and the 8 bytes of the PNG signature, so a reply of another kind fails even with status 200.
    EXPECT_EQ(HttpGet(m_ports.http, login.avatar_url().substr(login.avatar_url().find("/pictures"))).substr(0, 24),
              "HTTP/1.1 200 OK|\x89PNG\r\n\x1a\n");

    KQPNewUserPropBagReq bag;
    bag.set_type(1);
    const auto props = Ask<KQPNewUserPropBagAck>(hall, id::KQPNewUserPropBagReq, bag);
    ASSERT_EQ(props.user_props_size(), 2);
    EXPECT_EQ(props.user_props(0).goods_id(), 1);
    EXPECT_EQ(props.user_props(0).goods_count(), 5000);
    EXPECT_EQ(props.user_props(1).goods_id(), 2);
    EXPECT_EQ(props.user_props(1).goods_count(), 800);

    const auto families = Ask<KQPFamilyInfoListAck>(hall, id::KQPFamilyInfoListReq, KQPFamilyInfoListReq());
    EXPECT_EQ(families.familys_size(), 2);
    KQPGetRecommendAnchorReq small;
    small.set_familyid(0);
    const auto recommended = Ask<KQPGetRecommendAnchorAck>(hall, id::KQPGetRecommendAnchorReq, small);
    ASSERT_EQ(recommended.anchor_size(), 10);
    KQPGetPreviewAnchorReq big;
    big.set_familyid(0);
    const auto preview = Ask<KQPGetPreviewAnchorAck>(hall, id::KQPGetPreviewAnchorReq, big);
    ASSERT_EQ(preview.anchor_size(), 5);
    // The last entry of each list stands for the whole list; the size checks above make indexes 9
    // and 4 valid. An rfind from position 0 matches only at the start, so the address must begin
    // with this platform's own web port before its path is fetched.
    for (const std::string& url : {recommended.anchor(9).url(), preview.anchor(4).url()}) {
        ASSERT_EQ(url.rfind("http://127.0.0.1:" + std::to_string(m_ports.http) + "/", 0), 0u) << url;
        EXPECT_EQ(HttpGet(m_ports.http, url.substr(url.find("/pictures"))).substr(0, 24),
                  "HTTP/1.1 200 OK|\x89PNG\r\n\x1a\n");
    }

    KQPUserGetRoomInfoReq video;
    video.set_username("ALICE");
    video.set_type(4);
    video.set_level(0);
    const auto room = Ask<KQPUserGetRoomInfoAck>(hall, id::KQPUserGetRoomInfoReq, video);
    EXPECT_EQ(room.result(), 0);
    EXPECT_EQ(room.ipaddr(), "127.0.0.1");
    EXPECT_EQ(room.port(), m_ports.room);
    // The same request with nothing but the type changed: the name and level that were good a
    // moment ago no longer lead to a room, so the type decides the answer.
    video.set_type(2);
    EXPECT_EQ(Ask<KQPUserGetRoomInfoAck>(hall, id::KQPUserGetRoomInfoReq, video).result(), HallService::kNoSuchRoom);

    // The log names every frame, and never the digest nor the certificate.
    std::ifstream file(m_folder.Path() / "platform.log");
    // The platform is still running and the log still open here, so the lines looked for below
    // must already have reached the file when the answers have been read. A log that held its
    // lines back until its end would fail this.
    const std::string logged((std::istreambuf_iterator<char>(file)), {});
    EXPECT_NE(
        logged.find("hall#0 in  0x00051001 KQPUserLoginReq {type: 0 username: \"ALICE\" password: \"(32 bytes)\"}"),
        std::string::npos)
        << logged;
    EXPECT_NE(logged.find("hall#0 out 0x0805100E KQPGetPreviewAnchorAck"), std::string::npos);
    EXPECT_NE(logged.find("http GET /pictures/"), std::string::npos);
    EXPECT_EQ(logged.find(PasswordDigest("alice123")), std::string::npos);
}

TEST_F(PlatformTest, TheAccountsTableDecidesEachLogin) {
    struct Case {
        const char* name;
        const char* password;
        int32_t result;
    };
    // Every case logs in over a new connection, so no result depends on an earlier attempt. 0 lets
    // the account in, 1 refuses it, and the BANNED account gets 2, a result of its own.
    for (const Case& c :
         {Case{"ALICE", "wrong", 1}, Case{"BANNED", "x", 2}, Case{"CAROL", "carol", 1}, Case{"BOB", "bob123", 0}}) {
        TestClient hall(m_ports.hall);
        EXPECT_EQ(LogIn(hall, c.name, c.password).result(), c.result) << c.name;
    }
    // Bob needs a second login because the connection from the loop closed with its round. His bag
    // lists one kind of goods only: a kind he has none of is left out rather than listed with a
    // count of 0, so readers of the bag must not count on a fixed number of entries.
    TestClient bob(m_ports.hall);
    ASSERT_EQ(LogIn(bob, "BOB", "bob123").result(), 0);
    KQPNewUserPropBagReq bag;
    bag.set_type(1);
    const auto props = Ask<KQPNewUserPropBagAck>(bob, id::KQPNewUserPropBagReq, bag);
    ASSERT_EQ(props.user_props_size(), 1) << "no beans at all";
    EXPECT_EQ(props.user_props(0).goods_count(), 1234567);

    // A guest name is used up by each request, even on the same connection: two requests give
    // GUEST0001 and then GUEST0002. Asking for a name is not a login to an account, so the bag
    // request that worked for Bob is refused here.
    TestClient guest(m_ports.hall);
    KQPGetVisitorInfoReq visitor;
    visitor.set_channel(0);
    const auto first = Ask<KQPGetVisitorInfoAck>(guest, id::KQPGetVisitorInfoReq, visitor);
    EXPECT_EQ(first.username(), "GUEST0001");
    EXPECT_EQ(Ask<KQPGetVisitorInfoAck>(guest, id::KQPGetVisitorInfoReq, visitor).username(), "GUEST0002");
    EXPECT_EQ(Ask<KQPNewUserPropBagAck>(guest, id::KQPNewUserPropBagReq, bag).result(), 1) << "a guest has no bag";
}

// The hall connection stays open through the whole test: it supplies the certificate, and later
// carries the exchanges whose outcome depends on whether the same member is in the room.
TEST_F(PlatformTest, TheRoomClientEntersWithTheHallsCertificateAndIsSeatedAndShownTheStream) {
    TestClient hall(m_ports.hall);
    const KQPUserLoginAck login = LogIn(hall, "ALICE", "alice123");
    RoomClientRig rig;
    rig.StartUp(m_ports.room, "ALICE");
    // The hall's certificate has to be in the rig's state before the worker starts, since the
    // worker then enters the room by itself.
    rig.state.certificate = login.cert();
    rig.Worker().Start();
    const std::optional<std::string> seated = rig.panel.WaitFor("SetCurrentTable");
    ASSERT_TRUE(seated) << "seated through the first table-state notification";
    EXPECT_EQ(seated->rfind("ANCHOR0", 0), 0u) << *seated;
    ASSERT_TRUE(rig.panel.WaitFor("SetSelfNickName"));
    // Waiting for one entry first makes sure that front() below has something to read; the media
    // log is filled while the room client runs.
    ASSERT_TRUE(rig.media.log.WaitForCount(1));
    EXPECT_EQ(rig.media.log.Entries().front(), "StartVideoRecv");

    // In the room, the exchange is refused; once out, it goes through.
    KQPYXB2YXDReq exchange;
    exchange.set_username("ALICE");
    exchange.set_exchange_count(100);
    // The refusal must leave the balance as it was: the total is still 5000 although 100 were
    // asked for.
    const auto refused = Ask<KQPYXB2YXDAck>(hall, id::KQPYXB2YXDReq, exchange);
    EXPECT_EQ(refused.result(), -13);
    EXPECT_EQ(refused.total_yxb(), 5000);
    // The worker is stopped before its connection is closed, so it is no longer running when the
    // connection goes. The exchange may be asked again only after the book has her out of the
    // room; asking straight after NetClose could still meet the refusal.
    rig.worker->Stop();
    rig.net.NetClose();
    // The room hears of the closed connection on a thread of its own.
    ASSERT_TRUE(m_platform.Book().AwaitOutOfRoom("ALICE", std::chrono::seconds(10))) << "the room lets her go";
    EXPECT_EQ(Ask<KQPYXB2YXDAck>(hall, id::KQPYXB2YXDReq, exchange).result(), 0) << "the room's end lets it through";
    KQPYXD2YXBReq back;
    back.set_username("ALICE");
    back.set_exchange_count(50);
    const auto returned = Ask<KQPYXD2YXBAck>(hall, id::KQPYXD2YXBReq, back);
    EXPECT_EQ(returned.result(), 0);
    // Both totals follow from the two exchanges that went through, the refused one not counting:
    // 5000 - 100 + 50 = 4950 on one side, 800 + 100 - 50 = 850 on the other.
    EXPECT_EQ(returned.total_yxb(), 4950);
    EXPECT_EQ(returned.total_yxd(), 850);
    back.set_username("BOB");
    EXPECT_EQ(Ask<KQPYXD2YXBAck>(hall, id::KQPYXD2YXBReq, back).result(), 1) << "only the logged-in account's own";
}

// The accounts come from the shipped file, but the hall port is replaced by the one this platform
// took. Both ways in are tried with the same account entry, each with a new rig, and a message
// shown by the sign-in counts as a failure through the callback.
TEST_F(PlatformTest, TheRoomClientsDeveloperSignInGetsInAsAMemberAndAsAGuest) {
    DeveloperConfig config;
    ASSERT_TRUE(ReadDeveloperConfig(KQ_DEVELOPER_ACCOUNTS, &config));
    config.testHallPort = m_ports.hall;
    for (const bool guest : {false, true}) {
        RoomClientRig rig;
        DeveloperSignIn signIn(rig.state, config, [](const std::wstring& text, const std::wstring&) {
            ADD_FAILURE() << std::string(text.begin(), text.end());
        });
        signIn.Open();
        // The guest choice is made before the account is chosen, because choosing the account is
        // what signs in. By the time it returns 1, the room's port has been filled into the state,
        // and the worker can start.
        signIn.SetGuest(guest);
        ASSERT_EQ(signIn.ChooseAccount(config.accounts.back().buttonId), 1);
        EXPECT_EQ(rig.state.roomServerPort, m_ports.room);
        rig.Worker().Start();
        EXPECT_TRUE(rig.panel.WaitFor("SetCurrentTable")) << "guest " << guest;
    }
}

TEST_F(PlatformTest, TheRoomAnswersAChatLineAndSendsItBackFromItsSender) {
    TestClient hall(m_ports.hall);
    const std::string certificate = LogIn(hall, "ALICE", "alice123").cert();
    TestClient room(m_ports.room);
    KQAVRProtocol::KQAVRoomEnterReq enter;
    enter.set_username("ALICE");
    enter.set_certstream(certificate);
    ASSERT_EQ(Ask<KQAVRProtocol::KQAVRoomEnterAck>(room, id::KQAVRoomEnterReq, enter).result(), 0);
    KQAVRProtocol::KQAVRoomPubChatReq line;
    line.set_type(0);
    line.set_faceid(0);
    line.set_content("bytes as written");
    ASSERT_TRUE(room.SendFrame(id::KQAVRoomPubChatReq, line.SerializeAsString()));
    // The room's own lines may come in between.
    bool answered = false, echoed = false;
    // The answer and the echoed line may come in either order and with other frames between them,
    // so the loop keeps reading until it has seen both. The limit of 500 frames ends the test if
    // the room goes on talking without ever sending one of them; a failed read ends it at once.
    for (int i = 0; i < 500 && !(answered && echoed); ++i) {
        const std::optional<kqpeer::Frame> frame = room.ReadFrame();
        ASSERT_TRUE(frame);
        answered |= frame->id == id::ReplyIdOf(id::KQAVRoomPubChatReq);
        KQAVRProtocol::KQAVRoomPubChatNtf notice;
        // The sender's name tells the echo from the room's own lines, which arrive under the same
        // message id. The echoed content is compared as raw bytes, since the line sent was plain
        // text and not a serialized chat message.
        if (frame->id == id::KQAVRoomPubChatNtf && notice.ParseFromString(frame->body) &&
            notice.from_username() == "ALICE") {
            EXPECT_EQ(notice.content(), "bytes as written");
            echoed = true;
        } else if (frame->id == id::KQAVRoomPubChatNtf) {
            PtInner::ChatMsgContent content;
            EXPECT_TRUE(content.ParseFromString(notice.content())) << "the room's own lines are chat content too";
        }
    }
    EXPECT_TRUE(answered);
    EXPECT_TRUE(echoed);
}

TEST_F(PlatformTest, TheRoomAdmitsOnlyTheIssuedCertificateAndHandedOutGuests) {
    TestClient hall(m_ports.hall);
    const std::string certificate = LogIn(hall, "ALICE", "alice123").cert();
    struct Case {
        const char* name;
        std::string certificate;
        int32_t result;
    };
    // The certificate must match whole and belong to the name given: cut at its zero byte, used by
    // BOB, or empty, it is refused with 1. The good case comes last, which also shows that refused
    // attempts do not use the certificate up.
    for (const Case& c : {Case{"ALICE", certificate.substr(0, certificate.find('\0')), 1}, Case{"BOB", certificate, 1},
                          Case{"ALICE", "", 1}, Case{"ALICE", certificate, 0}}) {
        TestClient room(m_ports.room);
        KQAVRProtocol::KQAVRoomEnterReq enter;
        enter.set_username(c.name);
        enter.set_certstream(c.certificate);
        const auto reply = Ask<KQAVRProtocol::KQAVRoomEnterAck>(room, id::KQAVRoomEnterReq, enter);
        EXPECT_EQ(reply.result(), c.result) << c.name << " " << c.certificate.size();
        if (c.result == 0) {
            EXPECT_EQ(reply.playerinfo().username(), "ALICE");
            EXPECT_EQ(reply.playerinfo().coins(), 5000);
            ASSERT_TRUE(NextOf(room, id::KQAVRoomPubChatNtf)) << "the room chats with whoever entered";
        }
    }
    KQAVRProtocol::KQAVRoomGuestEnterReq guest;
    guest.set_username("GUEST0001");
    guest.set_nickname("游客");
    // The same guest request is sent twice, unchanged. It is refused while the hall has not yet
    // given out GUEST0001, and accepted after one visitor request, whose first name is that one.
    // Waiting for the hall's reply in between keeps the two in order.
    TestClient early(m_ports.room);
    EXPECT_EQ(Ask<KQAVRProtocol::KQAVRoomGuestEnterAck>(early, id::KQAVRoomGuestEnterReq, guest).result(), 1);
    KQPGetVisitorInfoReq visitor;
    visitor.set_channel(0);
    Ask<KQPGetVisitorInfoAck>(hall, id::KQPGetVisitorInfoReq, visitor);
    TestClient later(m_ports.room);
    EXPECT_EQ(Ask<KQAVRProtocol::KQAVRoomGuestEnterAck>(later, id::KQAVRoomGuestEnterReq, guest).result(), 0);

    TestClient jackpot(m_ports.jackpot);
    KQPReturnsPrize2Client::KQPlayerEnterReq enter;
    enter.set_username("GUEST0001");
    EXPECT_EQ(Ask<KQPReturnsPrize2Client::KQPlayerEnterAck>(jackpot, id::KQPlayerEnterReq, enter).result(), 0);
    const std::optional<kqpeer::Frame> notice = jackpot.ReadFrame();
    ASSERT_TRUE(notice);
    EXPECT_EQ(id::ServiceOf(notice->id), id::kServicePrize);
    EXPECT_TRUE(id::IsNotification(notice->id));
}

// The jackpot's result pop-up fills its first, second and third lines by each winner's place.
TEST_F(PlatformTest, TheJackpotsTopThreeArriveWithTheirPlaces) {
    TestClient jackpot(m_ports.jackpot);
    KQPReturnsPrize2Client::KQPlayerEnterReq enter;
    enter.set_username("ALICE");
    ASSERT_EQ(Ask<KQPReturnsPrize2Client::KQPlayerEnterAck>(jackpot, id::KQPlayerEnterReq, enter).result(), 0);
    std::optional<kqpeer::Frame> notice;
    // One console command need not bring the top three, so it is repeated up to ten times. NextOf
    // may come back with nothing; the loop condition therefore tests the notice before looking at
    // its id.
    for (int i = 0; i < 10 && !(notice && notice->id == id::KQPTopThreeWinnerNtf); ++i) {
        RunConsoleCommand(m_platform, "jackpot");
        notice = NextOf(jackpot, id::KQPTopThreeWinnerNtf);
    }
    ASSERT_TRUE(notice);
    KQPReturnsPrize2Client::KQPTopThreeWinnerNtf top;
    ASSERT_TRUE(top.ParseFromString(notice->body));
    ASSERT_EQ(top.winner_list_size(), 3);
    // Places count from 1 while the list counts from 0: winner_list(0) must carry 1, and so on up
    // to winner_list(2) with 3.
    for (int place = 1; place <= 3; ++place) EXPECT_EQ(top.winner_list(place - 1).type(), place);
}

TEST_F(PlatformTest, EveryAccountsAvatarIsAPictureAndNoOneElsesIsServed) {
    for (const CannedAccount& account : m_platform.Book().Accounts()) {
        EXPECT_EQ(HttpGet(m_ports.http, AvatarPath(account.name)).substr(0, 24), "HTTP/1.1 200 OK|\x89PNG\r\n\x1a\n")
            << account.name;
    }
    // Twelve characters reach just past the status code, so the wording after 404 is left open.
    EXPECT_EQ(HttpGet(m_ports.http, AvatarPath("NOBODY")).substr(0, 12), "HTTP/1.1 404");
}

// Commands go to every hall connection, logged in or not: the stranger never logs in and still
// gets each message. The test counts on frames arriving in order, one per command, so an extra
// frame on either connection would shift all the later checks.
TEST_F(PlatformTest, ConsoleCommandsReachEveryHallConnection) {
    TestClient member(m_ports.hall);
    TestClient stranger(m_ports.hall);
    ASSERT_EQ(LogIn(member, "ALICE", "alice123").result(), 0);
    // A member is told the card game's players online after the login, the console's last ones.
    auto players = [](TestClient& client) {
        const std::optional<kqpeer::Frame> frame = client.ReadFrame();
        KQPFieldInfoUpdateNotify field;
        if (!frame || frame->id != id::KQPFieldInfoUpdateNotify || !field.ParseFromString(frame->body) ||
            field.fields_size() != 1 || field.fields(0).type() != 2 || field.fields(0).levels_size() != 2) {
            return std::pair(-1, -1);
        }
        return std::pair(field.fields(0).levels(0).players(), field.fields(0).levels(1).players());
    };
    // This frame follows the member's login, and reading it here also clears it away; left unread,
    // it would be taken for the first command's message in the loop below. The stranger has no
    // login and so no such frame.
    EXPECT_EQ(players(member), std::pair(36, 8));
    struct Case {
        const char* line;
        const char* reply;
        uint32_t notice;
    };
    const Case cases[] = {
        {"broadcast 30 今晚 有 活动", "sent to 2 hall connection(s)", id::KQPBroadCastMsg},
        {"field 12 3", "sent to 2 hall connection(s); the hall's card-game dialog (game button, 斗地主) shows them",
         id::KQPFieldInfoUpdateNotify},
        {"offline 3", "sent to 2 hall connection(s)", id::KQPForceOfflineNotify},
    };
    // The order of the cases matters after the loop too: "field 12 3" changes the players from 36
    // and 8 to 12 and 3, and the later login expects the new numbers.
    for (const Case& c : cases) {
        const ConsoleReply reply = RunConsoleCommand(m_platform, c.line);
        EXPECT_FALSE(reply.quit);
        EXPECT_EQ(reply.text, c.reply) << c.line;
        for (TestClient* client : {&member, &stranger}) {
            const std::optional<kqpeer::Frame> frame = client->ReadFrame();
            ASSERT_TRUE(frame) << c.line;
            EXPECT_EQ(frame->id, c.notice) << c.line;
            if (c.notice == id::KQPBroadCastMsg) {
                KQPBroadCastMsg broadcast;
                ASSERT_TRUE(broadcast.ParseFromString(frame->body));
                EXPECT_EQ(broadcast.display_time(), 30);
                EXPECT_EQ(broadcast.content(), "今晚 有 活动");
            }
        }
    }
    TestClient later(m_ports.hall);
    ASSERT_EQ(LogIn(later, "BOB", "bob123").result(), 0);
    EXPECT_EQ(players(later), std::pair(12, 3)) << "the console's players stand for those who come later";
    // Each of these lacks a part, has text where a number belongs, or is no command at all:
    // "broadcast 5" has no text, "field 1" only one number. All are answered with the list of
    // commands.
    for (const char* wrong : {"broadcast", "broadcast x text", "broadcast 5", "field 1", "offline", "dance"}) {
        EXPECT_EQ(RunConsoleCommand(m_platform, wrong).text.rfind("commands:", 0), 0u) << wrong;
    }
    // Three connections are open by now: member, stranger and later. The member's must end with an
    // orderly close, not a reset, which is what End::Fin stands for.
    EXPECT_EQ(RunConsoleCommand(m_platform, "drop").text, "closed 3 hall connection(s)");
    EXPECT_EQ(member.ReadToEnd().end, TestClient::End::Fin);
    EXPECT_TRUE(RunConsoleCommand(m_platform, "quit").quit);
}

TEST_F(PlatformTest, ThePokerWindowsExchangeNamesItsLoginPageOnTheWebServer) {
    TestClient exchange(m_ports.exchange);
    KQPExchangeClient::KQExchangeLoginUrlReq request;
    request.set_type(1);
    request.set_username("ALICE");
    request.set_password(PasswordDigest("alice123"));
    const auto reply = Ask<KQPExchangeClient::KQExchangeLoginUrlAck>(exchange, 8, request);
    EXPECT_EQ(reply.result(), 0);
    const std::string web = "http://127.0.0.1:" + std::to_string(m_ports.http);
    // The address must begin with this platform's web server, because its length is then cut off
    // to leave the path for HttpGet.
    ASSERT_EQ(reply.url().rfind(web, 0), 0u) << reply.url();
    EXPECT_EQ(HttpGet(m_ports.http, reply.url().substr(web.size())).substr(0, 16), "HTTP/1.1 200 OK|");
}

TEST_F(PlatformTest, ItWritesTheProductFilesForItsPortsAndATakenPortStopsIt) {
    ASSERT_TRUE(m_platform.WriteProductFiles(m_folder.Path() / "Bin"));
    tinyxml2::XMLDocument hallConfig;
    ASSERT_EQ(hallConfig.LoadFile((m_folder.Path() / "Bin/Resources/hallconfig.xml").c_str()), tinyxml2::XML_SUCCESS);
    const tinyxml2::XMLElement* host = hallConfig.FirstChildElement("config")->FirstChildElement("host");
    ASSERT_NE(host, nullptr);
    EXPECT_STREQ(host->Attribute("ip"), "127.0.0.1");
    EXPECT_EQ(host->IntAttribute("port"), m_ports.hall);
    const std::string web = "http://127.0.0.1:" + std::to_string(m_ports.http) + "/";
    // Each name serves twice, as the element in the file and as the page's path on the web server.
    // The search runs over the siblings after the host element, so an element written before it
    // would not be found.
    for (const char* name : {"account", "recharge", "dealwith", "sign", "help", "service", "personinfo", "changelogo",
                             "ranklist", "item", "ie", "feedback", "transaction", "regedit"}) {
        const tinyxml2::XMLElement* element = host->NextSiblingElement(name);
        ASSERT_NE(element, nullptr) << name;
        EXPECT_EQ(element->Attribute("url"), web + name);
        EXPECT_EQ(HttpGet(m_ports.http, std::string("/") + name).substr(0, 16), "HTTP/1.1 200 OK|") << name;
    }
    EXPECT_EQ(host->NextSiblingElement("notice")->Attribute("url"), web + "notice?s1=");
    ASSERT_NE(host->NextSiblingElement("kardohost"), nullptr);
    EXPECT_EQ(host->NextSiblingElement("kardohost")->IntAttribute("port"), m_ports.exchange);
    EXPECT_NE(host->NextSiblingElement("CompanyID")->Attribute("data"), nullptr);

    tinyxml2::XMLDocument maintain;
    ASSERT_EQ(maintain.LoadFile((m_folder.Path() / "Bin/Resources/maintain.xml").c_str()), tinyxml2::XML_SUCCESS);
    EXPECT_STREQ(maintain.FirstChildElement("config")->FirstChildElement("maintain")->Attribute("start"), "false");
    tinyxml2::XMLDocument room;
    ASSERT_EQ(room.LoadFile((m_folder.Path() / "Bin/config.xml").c_str()), tinyxml2::XML_SUCCESS);
    const tinyxml2::XMLElement* handsel = room.FirstChildElement("config")->FirstChildElement("handsel");
    EXPECT_EQ(handsel->IntAttribute("port"), m_ports.jackpot);
    EXPECT_EQ(room.FirstChildElement("config")->FirstChildElement("web")->Attribute("server"),
              web.substr(0, web.size() - 1));

    // All ports are left open except the room's, which the fixture's platform holds. The
    // constructor must throw, and the exception must name that very port, so that the user can be
    // told which one is taken.
    PlatformPorts clash = PlatformPorts::FromBase(0);
    clash.room = m_ports.room;
    try {
        Platform second(m_log, clash);
        ADD_FAILURE() << "a second platform on a taken port";
    } catch (const kqpeer::PortTaken& taken) {
        EXPECT_EQ(taken.Port(), m_ports.room);
    }
}

// Reads in binary so that comparisons are byte for byte. A file that cannot be opened gives an
// empty text, so a missing file has to be checked with exists() instead.
std::string Contents(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A second viewer through the developer sign-in finds the platform on whatever ports it was given,
// and the product folder holds its own files again once the platform ends.
TEST_F(PlatformTest, TheDeveloperSignInReachesThePlatformsPortsAndTheFilesAreRestoredAfter) {
    const std::filesystem::path bin = m_folder.Path() / "Bin";
    std::filesystem::create_directories(bin / "Resources");
    // Linked to the shipped file, as a test's scratch product links to the build's: never written through.
    std::filesystem::create_symlink(KQ_DEVELOPER_ACCOUNTS, bin / "DeveloperAccounts.xml");
    const std::string before = Contents(bin / "DeveloperAccounts.xml");
    const std::string hallConfig = "<config><host ip=\"10.0.0.1\" port=\"1\"/></config>\n";
    // The unnamed stream closes at the end of the statement, so the text is on disk before the
    // platform reads the folder.
    std::ofstream(bin / "Resources/hallconfig.xml") << hallConfig;

    ASSERT_TRUE(m_platform.WriteProductFiles(bin));
    // Were the second write to save the folder's contents afresh, it would save the platform's own
    // files, and the restore below would bring those back in place of the originals.
    ASSERT_TRUE(m_platform.WriteProductFiles(bin)) << "written twice, the first contents are kept";
    DeveloperConfig config;
    ASSERT_TRUE(ReadDeveloperConfig((bin / "DeveloperAccounts.xml").string(), &config));
    DeveloperConfig shipped;
    ASSERT_TRUE(ReadDeveloperConfig(KQ_DEVELOPER_ACCOUNTS, &shipped));
    EXPECT_EQ(Contents(KQ_DEVELOPER_ACCOUNTS), before) << "the linked file is left alone";
    EXPECT_EQ(config.testHallPort, m_ports.hall);
    EXPECT_EQ(config.testRoomPort, m_ports.room);
    // Only the test ports are changed in the written file; the production port and the list of
    // accounts must come through from the shipped one.
    EXPECT_EQ(config.productionHallPort, shipped.productionHallPort);
    EXPECT_EQ(config.accounts.size(), shipped.accounts.size());
    RoomClientRig rig;
    DeveloperSignIn signIn(rig.state, config, [](const std::wstring& text, const std::wstring&) {
        ADD_FAILURE() << std::string(text.begin(), text.end());
    });
    signIn.Open();
    ASSERT_EQ(signIn.ChooseAccount(config.accounts.front().buttonId), 1);
    rig.Worker().Start();
    EXPECT_TRUE(rig.panel.WaitFor("SetCurrentTable"));

    // Restoring has two sides: files that were there get their old bytes back, and files that the
    // platform added are removed.
    ASSERT_TRUE(m_platform.RestoreProductFiles());
    EXPECT_EQ(Contents(bin / "DeveloperAccounts.xml"), before);
    EXPECT_EQ(Contents(bin / "Resources/hallconfig.xml"), hallConfig);
    EXPECT_FALSE(std::filesystem::exists(bin / "Resources/maintain.xml")) << "it was not there before";
    EXPECT_FALSE(std::filesystem::exists(bin / "config.xml"));
}

TEST_F(PlatformTest, TheWebServerShowsTheUpdateBaseOfTheProductFolder) {
    const std::filesystem::path product = m_folder.Path() / "product";
    std::filesystem::create_directories(product / "Bin");
    std::ofstream(product / "KQUpdate.exe") << "updater";
    std::ofstream(product / "Bin" / "KQClientHall.exe") << "the hall";
    std::string why;
    // The failed try comes first on purpose: it must name the missing tool in its message, and
    // must not keep the second call on the same platform from working.
    EXPECT_FALSE(m_platform.ServeUpdates(m_folder.Path() / "no-tool", product, &why));
    EXPECT_NE(why.find("no-tool"), std::string::npos) << why;
    ASSERT_TRUE(m_platform.ServeUpdates(KQ_UPDATE_LIST_TOOL, product, &why)) << why;

    const std::string list = HttpGet(m_ports.http, "/ddz/update.xml");
    ASSERT_EQ(list.rfind("HTTP/1.1 200 OK|", 0), 0u) << list;
    UpdateList parsed;
    // HttpGet's bar is the first one in the text, as the status line has none, so everything after
    // it is the list itself.
    ASSERT_TRUE(ReadUpdateList(list.substr(list.find('|') + 1), &parsed));
    ASSERT_EQ(parsed.files.size(), 2u);
    EXPECT_EQ(parsed.files[0].path + parsed.files[0].name, "Bin/KQClientHall.exe");
    // Where the updater asks for a file: base + version + path + name.
    const std::string url = ListedFileUrl("/ddz/", parsed, parsed.files[0]);
    // Fetching the file through the address built from the list ties the two together: the list
    // must name it where the server really serves it, with its contents unchanged.
    EXPECT_EQ(HttpGet(m_ports.http, url), "HTTP/1.1 200 OK|the hall") << url;
}

}  // namespace
