// What the platform tells its users holds at their own clients: a jackpot win is paid into the
// winner's balance, wins and their top three come at a live room's pace, a ban reaches the banned
// alone, the script leaves the accounts users hold alone, and the anchor list counts the viewers
// the room lists.
#include "Console.h"
#include "Platform.h"
#include "PlatformClients.h"

#include "KQPGame_9Point.pb.h"
#include "KQPGame_DanShuang.pb.h"
#include "KQPGame_FingerGuess.pb.h"
#include "KQPPrize2Client.pb.h"
#include "KQPRoom2Client_Dishu.pb.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace KQAVRProtocol;
using namespace KQPReturnsPrize2Client;
namespace id = kqid;

// A platform whose clock turns only when the test says so (its room's seconds still run).
class PlatformScriptTest : public testing::Test {
protected:
    PlatformScriptTest() : m_log(m_folder.Path() / "platform.log", false) {}

    int64_t CoinsOf(const std::string& account) { return m_platform.Book().Lookup(account)->coins; }

    TempFolder m_folder;
    PlatformLog m_log;
    Platform m_platform{m_log, PlatformPorts::FromBase(0), {}, std::chrono::hours(1)};
    PlatformPorts m_ports = m_platform.Ports();
};

// The anchor list's viewer counts are the room's: the head count each member is told, which is the
// length of the one viewer list the room keeps for all its tables, told again as people come and go.
TEST_F(PlatformScriptTest, TheAnchorListCountsTheViewersTheRoomLists) {
    RoomMember alice(m_ports.hall, m_ports.room, "ALICE", "alice123", "T1");
    const auto counted = [&](uint32_t expected, const char* when) {
        std::optional<KQAVRoomTableCCUNtf> count;
        std::optional<KQAVRoomStatusNtf> states;
        // Both at the figure; the room's second ticks send other frames meanwhile.
        for (int read = 0; !(count && states && static_cast<uint32_t>(count->usercount()) == expected &&
                             states->ccu_size() > 0 && static_cast<uint32_t>(states->ccu(0).usercount()) == expected);
             ++read) {
            const std::optional<kqpeer::Frame> frame = alice.room.ReadFrame();
            ASSERT_TRUE(frame && read < 100) << when;
            if (frame->id == id::KQAVRoomTableCCUNtf) {
                ASSERT_TRUE(count.emplace().ParseFromString(frame->body));
            }
            if (frame->id == id::KQAVRoomStatusNtf) {
                ASSERT_TRUE(states.emplace().ParseFromString(frame->body));
            }
        }
        ASSERT_GE(states->ccu_size(), 10) << when;
        for (const auto& table : states->ccu()) {
            EXPECT_EQ(static_cast<uint32_t>(table.usercount()), expected) << when << " " << table.tableseq();
        }
    };
    KQAVRoomGetAnchorListReq list;
    list.set_pageno(1);
    list.set_pagesize(50);
    ASSERT_TRUE(alice.room.SendFrame(id::KQAVRoomGetAnchorListReq, list.SerializeAsString()));
    counted(1, "the anchor list");
    RoomPlay& play = m_platform.Room().Play();
    m_platform.Room().Send(play.Arrive("CAROL"));
    counted(2, "a viewer comes");
    m_platform.Room().Send(play.Left("CAROL"));
    counted(1, "the viewer goes");
}

// Whether a frame the room sent shows the account (by name or nickname) acting.
bool ActsAs(const kqpeer::Frame& frame, const std::string& account, const std::string& nickname) {
    switch (frame.id) {
    case id::KQAVRoomPubChatNtf: {
        KQAVRoomPubChatNtf line;
        return line.ParseFromString(frame.body) && line.from_username() == account;
    }
    case id::KQAVRoomGiftNtf: {
        KQAVRoomGiftNtf gift;
        return gift.ParseFromString(frame.body) && gift.from_username() == account;
    }
    case id::KQAVRoomDoFeipingNtf: {
        KQAVRoomDoFeipingNtf line;
        return line.ParseFromString(frame.body) && line.from_nickname() == nickname;
    }
    case id::KQAVRoomRedEnvelopsGiveNtf: {
        KQAVRoomRedEnvelopsGiveNtf packets;
        return packets.ParseFromString(frame.body) && packets.nickname() == nickname;
    }
    case id::KQAVRoomSofaKickoffExNtf: {
        KQAVRoomSofaKickoffExNtf seat;
        return seat.ParseFromString(frame.body) && seat.dst_nickname() == nickname;
    }
    case id::KQFingerGuessStartNtf: {
        KQPGame_FingerGuess::KQFingerGuessStartNtf start;
        return start.ParseFromString(frame.body) &&
               (start.player1().nickname() == nickname || start.player2().nickname() == nickname);
    }
    case id::KQDishuStatusNtf: {
        KQRoom_Dishu::KQDishuStatusNtf status;
        if (!status.ParseFromString(frame.body)) return false;
        for (const auto& player : status.players()) {
            if (player.nickname() == nickname) return true;
        }
        return false;
    }
    default: return false;
    }
}

constexpr const char* kTheEnd = "the end";

bool IsTheEnd(const kqpeer::Frame& frame) {
    KQAVRoomPubChatNtf line;
    return frame.id == id::KQAVRoomPubChatNtf && line.ParseFromString(frame.body) &&
           line.content().find(kTheEnd) != std::string::npos;
}

// The frames a client reads up to the console's last line (its content wraps the text), or up to a
// silence.
std::vector<kqpeer::Frame> FramesUntilTheEnd(TestClient& client) {
    std::vector<kqpeer::Frame> frames;
    while ((frames.empty() || !IsTheEnd(frames.back())) && frames.size() < 1000000) {
        std::optional<kqpeer::Frame> frame = client.ReadFrame();
        if (!frame) break;
        frames.push_back(std::move(*frame));
    }
    return frames;
}

// While a user holds BOB, through the hall alone or through a room client alone, the script's
// viewers, its canned chat and the games' scripted players act without him: no line, gift,
// fly-screen line, red packet, seat, bet, sign-up or finger-guessing hand of his, and his balance
// stays as it was. The others play on.
TEST_F(PlatformScriptTest, TheScriptLeavesAloneAnAccountAUserHolds) {
    struct Case {
        const char* how;
        bool hall;
    };
    for (const Case& c : {Case{"through the hall", true}, Case{"through a room client", false}}) {
        TempFolder folder;
        PlatformLog log(folder.Path() / "platform.log", false);
        Platform platform(log, PlatformPorts::FromBase(0), {}, std::chrono::hours(1));
        const PlatformPorts ports = platform.Ports();
        RoomMember alice(ports.hall, ports.room, "ALICE", "alice123", "T1");
        // BOB's hall stays logged in, or his room client enters with a login whose hall has gone.
        auto hall = std::make_unique<TestClient>(ports.hall);
        const std::string certificate = LogIn(*hall, "BOB", "bob123").cert();
        auto room = std::make_unique<TestClient>(ports.room);
        if (!c.hall) {
            hall.reset();
            KQAVRoomEnterReq enter;
            enter.set_username("BOB");
            enter.set_certstream(certificate);
            ASSERT_EQ(Ask<KQAVRoomEnterAck>(*room, id::KQAVRoomEnterReq, enter).result(), 0) << c.how;
            KQAVRoomJoinTableExReq join;
            join.set_tableseq("T1");
            ASSERT_EQ(Ask<KQAVRoomJoinTableExAck>(*room, id::KQAVRoomJoinTableExReq, join).result(), 0) << c.how;
        }
        const int64_t bobCoins = platform.Book().Lookup("BOB")->coins;
        // Both clients read as the room plays, so that the room never waits for them.
        std::vector<kqpeer::Frame> seen;
        std::thread aliceReads([&] { seen = FramesUntilTheEnd(alice.room); });
        std::thread bobReads([&] {
            if (!c.hall) FramesUntilTheEnd(*room);
        });

        PlatformRoom& platformRoom = platform.Room();
        RoomScript script(platform.Book());
        platformRoom.Send(script.Begin(platformRoom.Play()));
        for (size_t turn = 0; turn < 400; ++turn) {
            platformRoom.Chat(turn);
            platformRoom.Send(script.Turn(platformRoom.Play()));
        }
        for (const char* game : {"game dice 3", "game ninepoint 3", "game finger", "game mole 3"}) {
            EXPECT_EQ(RunConsoleCommand(platform, game).text.rfind("sent ", 0), 0u) << c.how << " " << game;
            for (int second = 0; second < 200 && platformRoom.Games().RoundRuns(); ++second)
                platformRoom.Send(platformRoom.Games().Tick());
            EXPECT_FALSE(platformRoom.Games().RoundRuns()) << c.how << " " << game;
        }
        RunConsoleCommand(platform, std::string("say CAROL ") + kTheEnd);
        aliceReads.join();
        bobReads.join();

        std::set<uint32_t> othersActed;
        size_t bobActed = 0;
        for (const kqpeer::Frame& frame : seen) {
            if (ActsAs(frame, "BOB", "鲍勃")) ++bobActed;
            for (const char* other : {"CAROL", "DAVE", "ERIN"}) {
                if (ActsAs(frame, other, platform.Book().Lookup(other)->nickname)) othersActed.insert(frame.id);
            }
        }
        const bool ended = !seen.empty() && IsTheEnd(seen.back());
        ASSERT_TRUE(ended) << c.how;
        EXPECT_EQ(bobActed, 0u) << c.how;
        EXPECT_EQ(platform.Book().Lookup("BOB")->coins, bobCoins) << c.how << ": no bet, sign-up or gift of his";
        for (uint32_t kind :
             {id::KQAVRoomPubChatNtf, id::KQAVRoomGiftNtf, id::KQFingerGuessStartNtf, id::KQDishuStatusNtf}) {
            EXPECT_EQ(othersActed.count(kind), 1u) << c.how << " " << std::hex << kind << ": the others play on";
        }

        // Once BOB's user has gone, the script's BOB is in the viewer list before he acts again:
        // the script's next turn brings him back. The room has told his leaving before it lets the
        // account go.
        room.reset();
        hall.reset();
        ASSERT_TRUE(platform.Book().AwaitFree("BOB", std::chrono::seconds(10))) << c.how << ": his connections end";
        platformRoom.Send(script.Turn(platformRoom.Play()));
        RunConsoleCommand(platform, std::string("say CAROL ") + kTheEnd);
        std::vector<int32_t> bobListed;  // the list notices naming him, in order: 1 came, 2 left
        for (const kqpeer::Frame& frame : FramesUntilTheEnd(alice.room)) {
            KQAVRoomUserListNtf list;
            if (frame.id != id::KQAVRoomUserListNtf || !list.ParseFromString(frame.body)) continue;
            for (const auto& user : list.users()) {
                if (user.username() == "BOB") bobListed.push_back(list.type());
            }
        }
        const std::vector<int32_t> expected = c.hall ? std::vector<int32_t>{1} : std::vector<int32_t>{2, 1};
        EXPECT_EQ(bobListed, expected) << c.how;
    }
}

// A client takes every ban notice it hears as its own, so only the banned account's clients hear
// one: not the anchor who gave it, not the others at its table or elsewhere. A viewer may not ban.
TEST_F(PlatformScriptTest, ABanReachesOnlyTheBannedAccountsClients) {
    RoomMember anchor(m_ports.hall, m_ports.room, "ANCHOR001", "anchor123", "T1");
    RoomMember alice(m_ports.hall, m_ports.room, "ALICE", "alice123", "T1");
    RoomMember bob(m_ports.hall, m_ports.room, "BOB", "bob123", "T2");
    const std::pair<RoomMember*, std::string> everyone[] = {{&anchor, "ANCHOR001"}, {&alice, "ALICE"}, {&bob, "BOB"}};
    struct Case {
        RoomMember* asks;
        const char* banned;
        int32_t result;
    };
    for (const Case& c :
         {Case{&anchor, "ALICE", 0}, Case{&anchor, "BOB", 0}, Case{&alice, "BOB", RoomPlay::kNoRight}}) {
        KQAVRoomChatCtrlReq ban;
        ban.set_username(c.banned);
        ban.set_seconds(1800);
        EXPECT_EQ(Ask<KQAVRoomChatCtrlAck>(c.asks->room, id::KQAVRoomChatCtrlReq, ban).result(), c.result) << c.banned;
        // Up to a line everyone hears after it, each hears the bans meant for it. The asker's own
        // line: its connection's requests are served in turn, so the ban has gone out before it.
        KQAVRoomPubChatReq end;
        end.set_type(0);
        end.set_faceid(0);
        end.set_content(kTheEnd);
        ASSERT_TRUE(c.asks->room.SendFrame(id::KQAVRoomPubChatReq, end.SerializeAsString()));
        for (const auto& [member, account] : everyone) {
            const std::vector<kqpeer::Frame> frames = FramesUntilTheEnd(member->room);
            ASSERT_TRUE(!frames.empty() && IsTheEnd(frames.back())) << account;
            using Heard = std::vector<std::pair<std::string, int32_t>>;
            Heard heard;
            for (const kqpeer::Frame& frame : frames) {
                KQAVRoomChatCtrlNtf notice;
                if (frame.id == id::KQAVRoomChatCtrlNtf && notice.ParseFromString(frame.body))
                    heard.emplace_back(notice.username(), notice.seconds());
            }
            const Heard meant = c.result == 0 && account == c.banned ? Heard{{account, 1800}} : Heard{};
            EXPECT_EQ(heard, meant) << c.banned << " banned, heard by " << account;
        }
    }
}

// A jackpot connection logged in as the account.
struct JackpotClient {
    // The log-in is followed by the top three the client is taken to know already.
    JackpotClient(uint16_t port, const std::string& account) : connection(port) {
        KQPlayerEnterReq enter;
        enter.set_username(account);
        EXPECT_EQ(Ask<KQPlayerEnterAck>(connection, id::KQPlayerEnterReq, enter).result(), 0);
        const std::optional<kqpeer::Frame> known = connection.ReadFrame();
        EXPECT_TRUE(known && known->id == id::KQPTopThreeWinnerNtf) << "the top three follows the log-in";
    }
    // The id of the next notice; for a win, its winner's nickname and coins are kept, for a top
    // three the nicknames of its places.
    uint32_t Next() {
        const std::optional<kqpeer::Frame> notice = connection.ReadFrame();
        EXPECT_TRUE(notice);
        if (!notice) return 0;
        winner.clear();
        places.clear();
        KQPUserReturnsPrizeNtf win;
        KQPTopThreeWinnerNtf top;
        if (notice->id == id::KQPUserReturnsPrizeNtf) {
            EXPECT_TRUE(win.ParseFromString(notice->body));
            winner = win.nickname();
            coins = win.coins();
        } else if (notice->id == id::KQPTopThreeWinnerNtf) {
            EXPECT_TRUE(top.ParseFromString(notice->body));
            for (const auto& placed : top.winner_list()) {
                EXPECT_EQ(placed.type(), static_cast<int32_t>(places.size() + 1)) << "each winner's type is its place";
                places.push_back(placed.nickname());
            }
        }
        return notice->id;
    }
    // The nickname of the next notice's winner; empty for a notice of another kind.
    std::string NextWinner() {
        Next();
        return winner;
    }

    TestClient connection;
    std::string winner;               // of the last notice read, when a win
    uint32_t coins = 0;               // of the last win read
    std::vector<std::string> places;  // of the last notice read, when a top three
};

void SendGift(RoomMember& member, int32_t giftId) {
    KQAVRoomGiftReq gift;
    gift.set_to_username("ANCHOR001");
    gift.set_to_nickname("主播一");
    gift.set_giftid(giftId);
    gift.set_giftcount(1);
    ASSERT_EQ(Ask<KQAVRoomGiftAck>(member.room, id::KQAVRoomGiftReq, gift).result(), 0);
}

// The jackpot's draws go to members who gave a ring's worth of gifts (not a rose) since their last
// win, each account at most once in ten draws, and every win told is paid: the winner's room hears
// the new balance, which is the account's.
TEST_F(PlatformScriptTest, AJackpotWinIsPaidAndTheSameAccountWinsAtALiveRoomsPace) {
    RoomMember alice(m_ports.hall, m_ports.room, "ALICE", "alice123", "T1");
    RoomMember bob(m_ports.hall, m_ports.room, "BOB", "bob123", "T1");
    JackpotClient aliceJackpot(m_ports.jackpot, "ALICE");
    JackpotClient bobJackpot(m_ports.jackpot, "BOB");
    struct Member {
        RoomMember* member;
        const char* account;
        const char* nickname;
    };
    const Member members[] = {{&alice, "ALICE", "爱丽丝"}, {&bob, "BOB", "鲍勃"}};
    std::vector<std::string> winners;
    for (size_t draw = 0; draw < 14; ++draw) {
        // Both give a rose before every draw, and a ring before the second and the fourth.
        for (const Member& m : members) {
            SendGift(*m.member, 3001);
            if (draw == 1 || draw == 3) SendGift(*m.member, 3004);
        }
        std::map<std::string, int64_t> before;
        for (const Member& m : members) before[m.account] = CoinsOf(m.account);
        m_platform.Jackpot().Notify(true);
        const std::string winner = aliceJackpot.NextWinner();
        EXPECT_EQ(bobJackpot.NextWinner(), winner) << "everyone hears of a win";
        winners.push_back(winner);
        // The next turn tells a paid draw's top three, before the next draw.
        m_platform.Jackpot().Notify(false);
        aliceJackpot.Next();
        bobJackpot.Next();
        for (const Member& m : members) {
            if (winner != m.nickname) {
                EXPECT_EQ(CoinsOf(m.account), before[m.account]) << draw << " " << m.account;
                continue;
            }
            EXPECT_EQ(CoinsOf(m.account), before[m.account] + aliceJackpot.coins) << draw;
            const auto paid =
                m.member->Await<KQAVRoomCoinsAccuNtf>(id::KQAVRoomCoinsAccuNtf, [](auto&) { return true; });
            ASSERT_TRUE(paid) << draw << ": the room tells the winner its balance";
            EXPECT_EQ(static_cast<uint32_t>(paid->increcount()), aliceJackpot.coins) << draw;
            EXPECT_EQ(paid->totalcount(), CoinsOf(m.account)) << draw;
        }
    }
    // A rose wins nothing; a ring lets each win once, and again ten draws after its last win.
    const std::vector<std::string> expected = {"", "爱丽丝", "鲍勃", "", "",       "",     "",
                                               "", "",       "",     "", "爱丽丝", "鲍勃", ""};
    EXPECT_EQ(winners, expected);
}

// The console pays the account it names, as a draw would.
TEST_F(PlatformScriptTest, TheConsolePaysTheJackpotWinItTells) {
    RoomMember alice(m_ports.hall, m_ports.room, "ALICE", "alice123", "T1");
    JackpotClient jackpot(m_ports.jackpot, "ALICE");
    const int64_t before = CoinsOf("ALICE");
    EXPECT_EQ(RunConsoleCommand(m_platform, "jackpot alice").text, "paid alice and told 1 jackpot connection(s)");
    EXPECT_EQ(jackpot.NextWinner(), "爱丽丝");
    EXPECT_EQ(CoinsOf("ALICE"), before + jackpot.coins);
    const auto paid = alice.Await<KQAVRoomCoinsAccuNtf>(id::KQAVRoomCoinsAccuNtf, [](auto&) { return true; });
    ASSERT_TRUE(paid);
    EXPECT_EQ(paid->totalcount(), CoinsOf("ALICE"));
    EXPECT_EQ(RunConsoleCommand(m_platform, "jackpot NOBODY").text, "refused: no account NOBODY");
}

// A draw's top three, its winner first and each account in one place, follows the draw that paid,
// once; a turn without a draw, or a draw that found no one, tells the rates. The console's notices
// take the same order, a draw after any notice but a draw.
TEST_F(PlatformScriptTest, TheTopThreeFollowsOnlyADrawThatPaid) {
    RoomMember alice(m_ports.hall, m_ports.room, "ALICE", "alice123", "T1");
    RoomMember bob(m_ports.hall, m_ports.room, "BOB", "bob123", "T1");
    JackpotClient jackpot(m_ports.jackpot, "ALICE");
    using Places = std::vector<std::string>;
    EXPECT_EQ(jackpot.places, Places{}) << "nothing read yet";
    struct Case {
        const char* what;
        RoomMember* ring;  // gives a ring first
        const char* turn;  // "draw", "rates" or the console's command
        uint32_t notice;
        Places places;
    };
    const Case cases[] = {
        {"a turn without a draw", nullptr, "rates", id::KQPReturnsPrizeStatNtf, {}},
        {"a draw that finds no one", nullptr, "draw", id::KQPReturnsPrizeStatNtf, {}},
        {"the turn after it", nullptr, "rates", id::KQPReturnsPrizeStatNtf, {}},
        {"a draw that pays her", &alice, "draw", id::KQPUserReturnsPrizeNtf, {}},
        {"the turn after it", nullptr, "rates", id::KQPTopThreeWinnerNtf, {"爱丽丝", "鲍勃", "卡罗"}},
        {"the turn after that", nullptr, "rates", id::KQPReturnsPrizeStatNtf, {}},
        {"the console's draw that pays him", &bob, "jackpot", id::KQPUserReturnsPrizeNtf, {}},
        {"the console's next", nullptr, "jackpot", id::KQPTopThreeWinnerNtf, {"鲍勃", "爱丽丝", "卡罗"}},
        {"the console's draw that finds no one", nullptr, "jackpot", id::KQPReturnsPrizeStatNtf, {}},
        {"the console's next after it", nullptr, "jackpot", id::KQPReturnsPrizeStatNtf, {}},
    };
    for (const Case& c : cases) {
        if (c.ring != nullptr) SendGift(*c.ring, 3004);
        if (c.turn == std::string("jackpot")) {
            EXPECT_EQ(RunConsoleCommand(m_platform, c.turn).text, "sent to 1 jackpot connection(s)") << c.what;
        } else {
            EXPECT_EQ(m_platform.Jackpot().Notify(c.turn == std::string("draw")), 1u) << c.what;
        }
        EXPECT_EQ(jackpot.Next(), c.notice) << c.what;
        EXPECT_EQ(jackpot.places, c.places) << c.what;
    }
}

// At the platform's own pace a viewer sees a win and its top three now and then, not every minute:
// from one win to the next, the top three and then the rates alone, for turns that at the usual
// tick last minutes. The clock's ticks run fast here; what is counted is turns.
TEST_F(PlatformScriptTest, TheClockDrawsOnOneJackpotTurnInSeveral) {
    TempFolder folder;
    PlatformLog log(folder.Path() / "platform.log", false);
    Platform platform(log, PlatformPorts::FromBase(0), {}, std::chrono::milliseconds(10));
    const PlatformPorts ports = platform.Ports();
    RoomMember alice(ports.hall, ports.room, "ALICE", "alice123", "T1");
    RoomMember bob(ports.hall, ports.room, "BOB", "bob123", "T1");
    JackpotClient jackpot(ports.jackpot, "ALICE");
    SendGift(alice, 3004);
    SendGift(bob, 3004);
    // Up to the first win: the rates alone. A draw before the gifts finds no one.
    uint32_t notice = 0;
    for (int read = 0; notice != id::KQPUserReturnsPrizeNtf; ++read) {
        ASSERT_LT(read, 100) << "a draw pays one of them";
        notice = jackpot.Next();
        ASSERT_TRUE(notice == id::KQPReturnsPrizeStatNtf || notice == id::KQPUserReturnsPrizeNtf) << std::hex << notice;
    }
    const std::string first = jackpot.winner;
    std::vector<uint32_t> between;
    for (notice = jackpot.Next(); notice != id::KQPUserReturnsPrizeNtf; notice = jackpot.Next()) {
        ASSERT_NE(notice, 0u) << "the jackpot went quiet";
        ASSERT_LT(between.size(), 100u) << "a draw pays the other";
        between.push_back(notice);
    }
    EXPECT_NE(jackpot.winner, first);
    ASSERT_FALSE(between.empty());
    const auto apart = static_cast<int64_t>((between.size() + 1) * Platform::kJackpotEveryTicks) * Platform::kTick;
    EXPECT_GE(apart, std::chrono::minutes(4)) << between.size() << " notices between two wins";
    EXPECT_EQ(between.front(), id::KQPTopThreeWinnerNtf);
    EXPECT_EQ(std::count(between.begin() + 1, between.end(), id::KQPReturnsPrizeStatNtf),
              static_cast<std::ptrdiff_t>(between.size() - 1))
        << "the rates alone until the next draw";
}

}  // namespace
