/*
 * Runs the game session against a scripted server on the local machine and checks three things:
 * the board state, the frames the server received and the lines in the log. A test first scripts
 * the server's replies, then enters the game, then pushes notifications and waits for their
 * effect. TestSession signals after each round of the worker and when the connection ends, so
 * waits end on a condition and not after a fixed sleep. TestLog has to be created before the
 * session, since it opens the log that the session's lines are looked up in.
 */
#include "GopherbashAPI_Impl.h"
#include "gopherbash/GopherbashAPI.h"

#include "GameServer.h"
#include "TempFolder.h"
#include "common/LogWriter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

using gopherbash::BoardState;
using kqgame::GameServer;
using kqpeer::OutFrame;

namespace {

// The upper limit for one wait. A wait returns as soon as its condition holds, so the full time is
// spent only on a failure.
constexpr std::chrono::seconds kWait{10};
// The board is 621 wide and 698 high and does not start at the top of its parent. The click tests
// derive their x from this width: half of it, in whole numbers, is 310.
constexpr RECT kBoard{0, 40, 621, 738};
const std::string kNick = "爱丽丝";  // UTF-8 on the wire

// The log of this test, read back as text.
class TestLog {
public:
    TestLog() : m_path(m_folder.Path() / "GopherbashAPI.log") { OpenLogFile(m_path.c_str()); }

    // Reads the file anew on each call, so a test can poll it while the session writes. Text after
    // the last newline is left out, so a line counts only once it is complete.
    std::vector<std::wstring> Lines() const {
        std::ifstream in(m_path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<std::wstring> lines;
        std::wstring line;
        for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
            const wchar_t unit = static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8;
            if (unit == L'\n') {
                lines.push_back(line);
                line.clear();
            } else if (unit != L'\r') {
                line += unit;  // the tests' texts are all in the basic plane
            }
        }
        return lines;
    }
    // Index of the first line from `from` that contains the text; -1 when none does.
    int Find(const std::wstring& text, size_t from = 0) const {
        // Works on one snapshot of the log. A start index past its end gives -1, the same as no
        // match.
        const std::vector<std::wstring> lines = Lines();
        for (size_t i = from; i < lines.size(); ++i) {
            if (lines[i].find(text) != std::wstring::npos) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

private:
    // Must stay above m_path: members are initialised in the order of declaration, and the path is
    // built from this folder.
    TempFolder m_folder;
    std::filesystem::path m_path;
};

// The session, with a signal after every round of the worker and at the connection's end.
class TestSession : public gopherbash::GopherbashAPI_Impl {
public:
    // Closing and stopping happen here and not in the base destructor, because Process and OnClose
    // are overridden with code that uses m_mutex and m_processed. By the time the base destructor
    // runs, those members and overrides are gone.
    ~TestSession() override {
        NetClose();
        Stop();
    }

    // Waits until `done` holds after a round of the worker or the connection's end (or already now).
    bool WaitFor(const std::function<bool()>& done) {
        // The condition is tested with m_mutex held, first at once and then after each signal.
        // Signal takes the same mutex, so a notice cannot slip in between the test and the sleep.
        // `done` must not call WaitFor itself, as the mutex is not recursive. After kWait the
        // result is whatever the condition gives at that moment.
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_processed.wait_for(lock, kWait, [&] { return done(); });
    }

    int Enter(uint16_t port, const char* table = "T1") {
        return AuthenConnect("127.0.0.1", port, "alice", kNick.c_str(), 77, table);
    }

protected:
    void Process() override {
        // The base does its work before the signal, so a woken test already sees the effect of
        // this round.
        GopherbashAPI_Impl::Process();
        Signal();
    }
    void OnClose(int error) override {
        GopherbashAPI_Impl::OnClose(error);
        Signal();
    }

private:
    void Signal() {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_processed.notify_all();
    }

    std::mutex m_mutex;
    std::condition_variable m_processed;
};

// Builds the server's list of holes from hole numbers that start at 1: Marks({1, 9, 18}) sets the
// indexes 0, 8 and 17. A number has to lie between 1 and `size`, since the index is not checked.
std::vector<int32_t> Marks(std::initializer_list<int> holes, size_t size = 18) {
    std::vector<int32_t> marks(size, 0);
    for (int hole : holes) {
        marks[hole - 1] = 1;
    }
    return marks;
}

// The state of a board without a game. Its play type is 2 and not 0, so a test that wants to see
// the reset must first enter with another type.
void ExpectReset(const BoardState& state) {
    EXPECT_TRUE(state.holes.empty());
    EXPECT_TRUE(state.topList.empty());
    EXPECT_EQ(state.status, 0);
    EXPECT_EQ(state.players, 0);
    EXPECT_EQ(state.ownHits, 0);
    EXPECT_EQ(state.playType, 2);
}

// The port number is read before the local peer is destroyed on return, so the caller gets a port
// that was free a moment ago and has no listener any more.
uint16_t ClosedPort() {
    kqpeer::FramePeer peer;
    return peer.Port();
}

TEST(GameSession, AuthenticationRequestAndHoles) {
    TestLog log;
    GameServer server;
    // Twenty entries where the board has 18 holes. The two extra ones get values of their own, 5
    // and 7, so that they can be recognised at the end of the logged list.
    std::vector<int32_t> marks = Marks({1, 9, 18}, 20);
    marks[18] = 5;  // entries past the 18th are logged but set nothing
    marks[19] = 7;
    server.SetAuth({0, 1, marks, std::nullopt});
    TestSession session;
    ASSERT_EQ(session.Enter(server.Port()), 1);
    EXPECT_TRUE(session.IsRunning());

    const std::optional<kqgame::AuthRequest> request = server.WaitAuth();
    ASSERT_TRUE(request);
    EXPECT_EQ(request->username, "alice");
    EXPECT_EQ(request->nickname, kNick);
    EXPECT_EQ(request->sessionId, 77u);
    EXPECT_EQ(request->tableSeq, "T1");
    EXPECT_EQ(server.Peer().WaitFor(gopherbash::kAuthReq)->seq, 0u);

    const BoardState state = session.State();
    std::vector<int> holes;
    for (const auto& [number, hole] : state.holes) {
        holes.push_back(number);
    }
    // The numbers are compared in the order the board yields them, so this also checks that they
    // come out ascending and that 19 and 20 are absent.
    EXPECT_EQ(holes, (std::vector<int>{1, 9, 18}));
    EXPECT_EQ(state.playType, 1);
    EXPECT_GE(log.Find(L"[AuthAck] 1,0,0,0,0,0,0,0,1,0,0,0,0,0,0,0,0,1,5,7,"), 0);
    EXPECT_GE(log.Find(L"连接并认证IP:127.0.0.1 Port:" + std::to_wstring(server.Port()) +
                       L" UName:alice SessionID:77 TableSeq:T1"),
              0);
    EXPECT_EQ(session.CursorFlag(), 1);
}

TEST(GameSession, FailuresLeaveThePlugInIdle) {
    struct Case {
        const char* name;
        kqgame::AuthScript auth;
        bool closedPort;
        const char* table;
        const wchar_t* logged;
        size_t connections;  // the server's connections in all, after the failed attempt
    };
    // An empty table name fails before any connection is made, and a refused one goes to another
    // port, so in both cases the server still counts only the first connection. The other two
    // cases get as far as the server's reply and make it two.
    const Case cases[] = {
        {"empty table", {}, false, "", L"Params Failed.", 1},
        {"refused", {}, true, "T1", L"NetworkClient::NetConnect::Err:-307", 1},
        {"unparsable reply", {0, 1, {}, kqpeer::Garbage(8)}, false, "T1", L"ParseFromString failed.", 2},
        {"result 3", {3, 1, {}, std::nullopt}, false, "T1", L"认证失败Err:3", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestLog log;
        GameServer server;
        server.SetAuth({0, 1, Marks({2, 3}), std::nullopt});
        TestSession session;
        // Each case starts with a successful entry and a filled board: holes 2 and 3, play type 1,
        // six own hits. Without that, the reset after the failure could not be told from a board
        // that was never set.
        ASSERT_EQ(session.Enter(server.Port()), 1);
        server.Push(GameServer::Status(2, 30, 4, {{kNick, 6, 1}}));
        ASSERT_TRUE(session.WaitFor([&] { return session.State().ownHits == 6; }));

        // The script is changed only after the first entry has been accepted, so it applies to the
        // second attempt alone.
        server.SetAuth(c.auth);
        EXPECT_EQ(session.Enter(c.closedPort ? ClosedPort() : server.Port(), c.table), 0);
        ExpectReset(session.State());
        EXPECT_FALSE(session.IsRunning());
        EXPECT_GE(log.Find(c.logged), 0);
        // The earlier connection was closed; a failed attempt closes its own.
        EXPECT_TRUE(server.Peer().WaitForConnection(0)->WaitClientGone(kWait));
        EXPECT_EQ(server.Peer().ConnectionCount(), c.connections);
        // Only these cases have a second connection to look at.
        if (c.connections == 2) {
            EXPECT_TRUE(server.Peer().WaitForConnection(1)->WaitClientGone(kWait));
        }
    }
}

TEST(GameSession, NotificationsReachTheBoard) {
    TestLog log;
    GameServer server;
    server.SetAuth({0, 2, Marks({4}), std::nullopt});
    TestSession session;
    ASSERT_EQ(session.Enter(server.Port()), 1);

    // The arguments are status, time left and players, then rows of nickname, hits and place. The
    // row with the session's own nickname supplies ownHits, so it is 2 here and not the leader's
    // 4.
    server.Push(GameServer::Status(1, 3, 5, {{"乙", 4, 1}, {kNick, 2, 2}}));
    ASSERT_TRUE(session.WaitFor([&] { return session.State().status == 1; }));
    BoardState state = session.State();
    EXPECT_EQ(state.leftTime, 3);
    EXPECT_EQ(state.players, 5);
    EXPECT_EQ(state.ownHits, 2);
    // Asserted, as the lines below index both rows.
    ASSERT_EQ(state.topList.size(), 2u);
    EXPECT_EQ(state.topList[0].nickName, L"乙");
    EXPECT_EQ(state.topList[1].place, 2);
    EXPECT_GE(log.Find(L"[游戏状态ntf]gamestatus:[1],lefttime:[3],topsize:[2]"), 0);

    server.Push(GameServer::Moles(Marks({7, 8})));
    // The moles reach the board before their line is logged: the line is awaited.
    ASSERT_TRUE(session.WaitFor([&] { return log.Find(L"[随机地洞ntf]holenums:[18], 0,0,0,0,0,0,1,1,0,") >= 0; }));
    EXPECT_EQ(session.State().holes.count(7), 1u);
    // The new list replaces the old one: with 7 and 8 as the only two holes, hole 4 from the
    // authentication is gone.
    EXPECT_EQ(session.State().holes.size(), 2u);

    server.Push(GameServer::Hit("乙", 8));
    // Hole 8 is on the board from the notification before; at() would throw for a hole that is not
    // there.
    ASSERT_TRUE(session.WaitFor([&] { return session.State().holes.at(8).up == 0; }));
    EXPECT_EQ(session.State().holes.at(8).hitter, L"乙");
    EXPECT_GE(log.Find(L"[击中广播ntf]holeindex:[8],nickname:乙"), 0);

    // Bodies that do not parse are logged and dropped; an unknown id leaves no line at all.
    const size_t before = log.Lines().size();
    server.Push(OutFrame::Make(gopherbash::kHitNtf, kqpeer::Garbage(6)));
    server.Push(OutFrame::Make(0x01001099, "whatever"));
    server.Push(OutFrame::Make(0x01001099, ""));
    server.Push(GameServer::GameOver());
    // The game-over frame serves as a marker. Frames are handled in the order they were sent, so
    // once its line appears the three before it are done, and exactly two new lines must exist:
    // the parse failure and the game result.
    ASSERT_TRUE(session.WaitFor([&] { return log.Find(L"游戏结果", before) >= 0; }));
    const std::vector<std::wstring> lines = log.Lines();
    ASSERT_EQ(lines.size(), before + 2);
    EXPECT_NE(lines[before].find(L"GopherbashAPI_Impl::HandleHitDs"), std::wstring::npos);
    EXPECT_NE(lines[before].find(L"ParseFromString failed."), std::wstring::npos);
    EXPECT_EQ(session.State().holes.at(8).hitter, L"乙");

    // The connection ending by itself only logs; the board keeps its state.
    server.Peer().WaitForConnection(0)->Close();
    ASSERT_TRUE(session.WaitFor([&] { return log.Find(L"[网络断开] nErr:[0] ") >= 0; }));
    EXPECT_EQ(session.State().holes.size(), 2u);
    // The end of the connection does not stop the session, so it still counts as running.
    EXPECT_TRUE(session.IsRunning());
}

// A player's click on a risen mole, as the host forwards it.
void ClickMole(TestSession& session, int xOffset, int baseY) {
    session.MoveWindow(kBoard);
    // The moles rise with the timer, so the ticks have to come before the click.
    for (int i = 0; i < 26; ++i) {
        session.OnTimer();
    }
    const int c = (kBoard.right - kBoard.left) / 2;  // no row picture loaded: its width counts 0
    // For offset 186 and base 424 the click lands at x = 310 + 186 + 12 = 508 and y = 424 - 5 =
    // 419, which the tests expect to be hole 9.
    session.Click(POINT{c + xOffset + 12, baseY - 5});
}

TEST(GameSession, NotificationDuringALateHitReplyComesAfterIt) {
    TestLog log;
    GameServer server;
    server.SetAuth({0, 1, Marks({9}), std::nullopt});
    kqgame::HitScript hit;
    hit.result = 4;
    hit.delay = std::chrono::milliseconds(300);
    // These moles go out before the hit reply, which is held back for 300 ms, so they arrive while
    // the session is still waiting for it.
    hit.before = {GameServer::Moles(Marks({1, 2}))};
    server.SetHit(hit);
    TestSession session;
    ASSERT_EQ(session.Enter(server.Port()), 1);
    ClickMole(session, 186, 424);
    EXPECT_EQ(server.WaitHit(), 9);
    // The notification's line is written just after its holes are set.
    ASSERT_TRUE(session.WaitFor([&] { return log.Find(L"[随机地洞ntf]") >= 0; }));
    EXPECT_EQ(session.State().holes.count(1), 1u);
    const int ack = log.Find(L"击中地洞:4");
    // Find gives -1 for a missing line, and any position would be greater than that, so the
    // comparison below means something only after this check. No wait is needed: the later of the
    // two lines has already been seen.
    ASSERT_GE(ack, 0);
    EXPECT_GT(log.Find(L"[随机地洞ntf]"), ack);
}

TEST(GameSession, AfterDestroyTheGameGoesOnUntilTheNextEntry) {
    TestLog log;
    GameServer server;
    server.SetAuth({0, 1, Marks({3}), std::nullopt});
    TestSession session;
    ASSERT_EQ(session.Enter(server.Port()), 1);
    session.WaitIdle();  // what the host's Destroy does

    // Hole 11 was not in the authentication, so its appearance proves that notifications still
    // reach the board after WaitIdle.
    server.Push(GameServer::Moles(Marks({11})));
    ASSERT_TRUE(session.WaitFor([&] { return session.State().holes.count(11) == 1; }));

    server.SetAuth({0, 2, Marks({12}), std::nullopt});
    ASSERT_EQ(session.Enter(server.Port(), "T2"), 1);
    // Asserted before the second connection is used. The same session object enters again, which
    // must open a new connection and close the first.
    ASSERT_NE(server.Peer().WaitForConnection(1), nullptr);
    EXPECT_TRUE(server.Peer().WaitForConnection(0)->WaitClientGone(kWait));
    const std::optional<kqgame::AuthRequest> second = server.WaitAuth(2);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->tableSeq, "T2");
    EXPECT_EQ(session.State().holes.count(12), 1u);
    EXPECT_EQ(session.State().playType, 2);
    // Pushed over the second connection, index 1, since the first one is closed by now.
    server.Push(GameServer::Hit("丙", 12), 1);
    ASSERT_TRUE(session.WaitFor([&] { return session.State().holes.at(12).up == 0; }));
}

TEST(GameSession, EnterGameReportsTheAuthenticationAndTheCursor) {
    TestLog log;
    GameServer server;
    GopherbashAPI game;
    EXPECT_EQ(game.DoSetCursor(), 0);
    struct Step {
        int32_t result;
        int32_t playerType;
        int entered;
        int cursor;
    };
    // A refused entry keeps the cursor of the last accepted one.
    const Step steps[] = {{0, 1, 1, 1}, {0, 2, 1, 0}, {0, 1, 1, 1}, {3, 2, 0, 1}};
    // All rows run on the same game object, so their order matters. The last one follows an
    // accepted type 1 and carries type 2, which would turn the cursor to 0 if the refused reply
    // were taken over.
    for (const Step& step : steps) {
        server.SetAuth({step.result, step.playerType, {}, std::nullopt});
        EXPECT_EQ(game.EnterGame("127.0.0.1", server.Port(), "alice", kNick.c_str(), 1, "T1"), step.entered);
        EXPECT_EQ(game.DoSetCursor(), step.cursor);
    }
    EXPECT_EQ(game.EnterGame("127.0.0.1", server.Port(), "alice", kNick.c_str(), 1, ""), 0);
    game.Destroy();
    EXPECT_GE(log.Find(L"delete impl"), 0);
}

// Linux lists each thread of the process as one folder under /proc/self/task, so the number of
// entries is the number of threads.
size_t ThreadCount() {
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        ++count;
    }
    return count;
}

TEST(GameSession, DestructionDuringAHitWaitLeavesNoThread) {
    TestLog log;
    GameServer server;
    server.SetAuth({0, 1, Marks({9}), std::nullopt});
    kqgame::HitScript hit;
    hit.mode = kqgame::HitScript::Mode::Withhold;
    server.SetHit(hit);
    // Counted with the server already up but before the game exists, so what remains above this
    // number at the end belongs to the game or its connection.
    const size_t threadsBefore = ThreadCount();
    {
        GopherbashAPI game;
        ASSERT_EQ(game.EnterGame("127.0.0.1", server.Port(), "alice", kNick.c_str(), 1, "T1"), 1);
        RECT board = kBoard;
        game.DoMoveWindow(&board);
        for (int i = 0; i < 26; ++i) {
            game.DoTimer(10);
        }
        POINT click{(kBoard.right - kBoard.left) / 2 + 186 + 12, 424 - 5};
        game.DoLButtonDown(&click);
        // Waiting for the hit at the server makes sure the request is really out before the scope
        // ends, so the destructor runs in the middle of the wait.
        ASSERT_EQ(server.WaitHit(), 9);
        // The worker now waits for a reply that never comes.
    }
    // The destructor has to break off the wait for the reply, and the failed wait leaves this
    // line.
    EXPECT_GE(log.Find(L"NuNetClient::NetSendAndRecvEvent failed."), 0);
    EXPECT_TRUE(server.Peer().WaitForConnection(0)->WaitClientGone(kWait));
    // The baseline was taken before this connection existed, so the server's side of it must be
    // ended too before the counts can match.
    server.Peer().WaitForConnection(0)->Stop();
    EXPECT_EQ(ThreadCount(), threadsBefore);
}

}  // namespace
