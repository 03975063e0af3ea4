/*
 * Runs a whole client, the RoomClientRig, against local FramePeer servers that answer from a
 * CannedRoom, and checks how its worker beats, follows redirects and recovers from lost
 * connections. A test first gives the peer its answers, then starts the rig on the peer's port and
 * last starts the worker. From then on the worker acts by itself, so tests wait with a limit for a
 * frame, a connection or a panel call before they compare anything. Results are read from the
 * peer's frames and from what the rig's panel, media log and state recorded.
 */
#include "core/worker/PanelCommands.h"
#include "core/worker/GameDispatch.h"
#include "core/session/HeartBeatProof.h"

#include "RoomClientRig.h"
#include "RoomService.h"

#include "kqprotocol/MessageIds.h"
#include "KQPAVRoom.pb.h"
#include "PtInner.pb.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstdio>
#include <ctime>
#include <thread>

namespace {

// A mini-game's own command code, which the room tables pass on to the games.
constexpr uint32_t kGameCommand = 0x7777;

using kqpeer::Frame;
using kqpeer::FramePeer;
using kqpeer::OutFrame;
using kqpeer::PeerConnection;
namespace id = kqid;

// A mini-game that only notes what it was offered.
class NotingGame : public GameDispatch {
public:
    void DispatchCmd(uint32_t code, const std::string& body) override { commands.Add(std::to_string(code) + " " + body); }
    void DispatchNtf(uint32_t id, const std::string&) override { notices.Add(std::to_string(id)); }
    CallLog commands;
    CallLog notices;
};

// Gives the digest as 32 lower-case hex digits, two for each of its 16 bytes; 0x0a becomes "0a".
// Each snprintf also writes a terminating zero that the next one overwrites, and the last lands in
// hex[32], hence the 33 characters.
std::string Md5Lower(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(text.data(), text.size(), digest, &size, EVP_md5(), nullptr);
    char hex[33];
    for (int i = 0; i < 16; ++i) {
        std::snprintf(hex + 2 * i, 3, "%02x", digest[i]);
    }
    return std::string(hex, 32);
}

class RoomWorkerTest : public testing::Test {
protected:
    // A viewer of anchor001's table, in the room and looping.
    void EnterTable() {
        ServeCannedRoom(peer_, room_);
        rig_.StartUp(peer_.Port(), "alice", 0, "anchor001");
        rig_.Worker().Start();
        // The entry itself sends five beats, so the fifth marks its end.
        ASSERT_TRUE(peer_.WaitFor(id::KQAVRoomHeartBeatReq, 5));
    }

    // Waits until connection `index` has entered the room and anchor001's table again.
    void ExpectBackInTheRoom(size_t index) {
        // `index` counts from zero: for 1 this waits for the second connection and the second join
        // request in all. That total alone could be reached by an older connection joining twice,
        // so the loop below also looks for a join request that came in on this very connection.
        ASSERT_TRUE(peer_.WaitForConnection(index));
        const auto joined = peer_.WaitFor(id::KQAVRoomJoinTableExReq, index + 1);
        ASSERT_TRUE(joined);
        for (const auto& received : peer_.Frames()) {
            if (received.frame.id == id::KQAVRoomJoinTableExReq && received.connection == index) {
                return;
            }
        }
        ADD_FAILURE() << "connection " << index << " never entered the table";
    }

    FramePeer peer_;
    CannedRoom room_;
    // Declared last and so destroyed first, while the server it talks to still exists.
    RoomClientRig rig_;
};

TEST_F(RoomWorkerTest, AHeartBeatGoesEachPeriodWithItsProof) {
    ServeCannedRoom(peer_, room_);
    rig_.StartUp(peer_.Port(), "alice");
    // The quiet loop sleeps until the beat is due: five during the entry, then one per period.
    rig_.Worker().SetTiming({std::chrono::milliseconds(20), 1.0});
    // The clock is read on both sides of the run because the worker takes its starting value
    // somewhere in between.
    const int64_t before = static_cast<uint32_t>(std::time(nullptr));
    rig_.Worker().Start();
    // Eight beats are the five of the entry and three from the quiet loop, so both sources are
    // covered by one numbering.
    ASSERT_TRUE(peer_.WaitFor(id::KQAVRoomHeartBeatReq, 8, std::chrono::seconds(60)));
    const int64_t after = static_cast<uint32_t>(std::time(nullptr));
    rig_.Worker().Stop();

    std::vector<KQAVRProtocol::KQAVRoomHeartBeatReq> beats;
    for (const auto& received : peer_.Frames()) {
        if (received.frame.id == id::KQAVRoomHeartBeatReq) {
            ASSERT_TRUE(beats.emplace_back().ParseFromString(received.frame.body));
        }
    }
    ASSERT_GE(beats.size(), 8u);
    const int64_t first = std::stoll(beats[0].key1());
    // The first key is the clock's second plus one: if both readings were 1000, it must be 1001.
    EXPECT_GE(first, before + 1);
    EXPECT_LE(first, after + 1);
    for (size_t i = 0; i < beats.size(); ++i) {
        // The key goes up by one for each beat, not with the clock: at 20 ms a period, many beats
        // fall within one second and must still differ. The second key is the digest of the first
        // with a fixed suffix.
        EXPECT_EQ(std::to_string(first + static_cast<int64_t>(i)), beats[i].key1());
        EXPECT_EQ(Md5Lower(beats[i].key1() + "kQaV!r00m"), beats[i].key2());
    }
}

TEST_F(RoomWorkerTest, ARedirectDropsTheOldServersMessagesAndKeepsPanelCommandsAndStateUpdates) {
    FramePeer second;
    ServeCannedRoom(second, room_);
    ServeCannedRoom(peer_, room_);
    NotingGame game;
    rig_.commands.AddGame(&game);
    rig_.notifications.AddGame(&game);

    KQAVRProtocol::KQAVRoomJoinTableExAck moved;
    // Result 1 together with an address sends the client to another server instead of seating it
    // here.
    moved.set_result(1);
    moved.mutable_roominfo()->set_ipaddr("127.0.0.1");
    moved.mutable_roominfo()->set_port(second.Port());
    KQAVRProtocol::KQAVRoomTableCCUNtf stale;
    stale.set_tableseq("T1");
    stale.set_usercount(4242);
    // Replaces the canned join answer on the first server only; the second keeps its own and seats
    // the client. Everything is sent or posted ahead of the redirect, so it is already on its way
    // when the client changes servers.
    peer_.On(id::KQAVRoomJoinTableExReq, [&](PeerConnection& connection, const Frame& frame) {
        // Before the answer: a server message that must not be handled, and a panel command that must.
        connection.Send(OutFrame::Make(id::KQAVRoomTableCCUNtf, stale.SerializeAsString()));
        connection.Send(OutFrame::Make(0x010E0121, ""));
        rig_.queue.PostUpdate([](ClientState& state) { state.selfAvatarFile = L"kept.png"; });
        rig_.queue.PostCommand(kGameCommand, "kept");
        connection.Send(OutFrame::ReplyTo(frame.id, moved.SerializeAsString()));
    });
    rig_.StartUp(peer_.Port(), "alice", 0, "anchor001");
    rig_.Worker().Start();

    ASSERT_TRUE(second.WaitFor(id::KQAVRoomJoinTableExReq));
    ASSERT_TRUE(game.commands.WaitForCount(1));
    EXPECT_EQ((std::vector<std::string>{std::to_string(kGameCommand) + " kept"}), game.commands.Entries());
    // A state update another thread posted is no server message: the worker applied it, in order.
    EXPECT_EQ(L"kept.png", rig_.state.selfAvatarFile);
    ASSERT_TRUE(second.WaitFor(id::KQAVRoomHeartBeatReq, 1));
    // Anything the old server sent is gone: a later notice of the new server arrives alone.
    second.Push(OutFrame::Make(0x010E0121, ""));
    // The first server sent the same id before the redirect. Had that one survived, the log would
    // hold two entries here instead of one.
    ASSERT_TRUE(game.notices.WaitForCount(1));
    EXPECT_EQ((std::vector<std::string>{std::to_string(0x010E0121)}), game.notices.Entries());
    // The stale user count was for T1, the table the client ends up at, so it would have shown on
    // the panel had it been handled.
    EXPECT_EQ(0u, rig_.panel.CountOf("SetTableUserCount"));
    EXPECT_EQ("T1", rig_.state.currentTable);
    EXPECT_EQ(1u, second.ConnectionCount());
    // The game and the second server are locals and are destroyed before the fixture's rig, so the
    // worker has to stop using them first.
    rig_.Worker().Stop();
    rig_.net.NetClose();
}

TEST_F(RoomWorkerTest, RedirectsAreBounded) {
    KQAVRProtocol::KQAVRoomJoinTableExAck moved;
    moved.set_result(1);
    moved.mutable_roominfo()->set_ipaddr("127.0.0.1");
    moved.mutable_roominfo()->set_port(peer_.Port());
    ServeCannedRoom(peer_, room_);
    // The server redirects to itself, so each join leads to another join until the client gives up
    // following.
    peer_.Answer(id::KQAVRoomJoinTableExReq, {OutFrame::ReplyTo(id::KQAVRoomJoinTableExReq, moved.SerializeAsString())});
    rig_.StartUp(peer_.Port(), "alice", 0, "anchor001");
    rig_.Worker().Start();
    ASSERT_TRUE(peer_.WaitFor(id::KQAVRoomHeartBeatReq, 5));
    // One connection from the start-up and one for each redirect followed. The redirect after the
    // last permitted one opens none, and the client stays in the room without a table, still
    // beating.
    EXPECT_EQ(static_cast<size_t>(RoomEntry::kMaxRedirects) + 1, peer_.ConnectionCount());
    EXPECT_EQ("", rig_.state.currentTable);
}

TEST_F(RoomWorkerTest, ARedirectToAServerThatIsGoneReconnectsToTheStartUpServer) {
    uint16_t gone = 0;
    {
        FramePeer closed;
        // Takes a port that was just in use and closes its server at the end of the block, so that
        // nothing listens there when the redirect names it.
        gone = closed.Port();
    }
    KQAVRProtocol::KQAVRoomJoinTableExAck moved;
    moved.set_result(1);
    moved.mutable_roominfo()->set_ipaddr("127.0.0.1");
    moved.mutable_roominfo()->set_port(gone);
    ServeCannedRoom(peer_, room_);
    peer_.Answer(id::KQAVRoomJoinTableExReq, {OutFrame::ReplyTo(id::KQAVRoomJoinTableExReq, moved.SerializeAsString())});
    // No anchor is given, so the entry asks for no table and meets no redirect. The join is set
    // off later, by the AnchorSelect command.
    rig_.StartUp(peer_.Port(), "alice");
    rig_.Worker().Start();
    ASSERT_TRUE(peer_.WaitFor(id::KQAVRoomHeartBeatReq, 5));
    PtInner::AnchorSelect choice;
    choice.set_anchorname("anchor002");
    rig_.queue.PostCommand(PanelCommand::AnchorSelect, choice.SerializeAsString());
    ASSERT_TRUE(peer_.WaitForConnection(1));
    // The second room entry on the start-up server shows that the client went back there and did
    // not keep trying the address from the redirect.
    ASSERT_TRUE(peer_.WaitFor(id::KQAVRoomEnterReq, 2));
    EXPECT_TRUE(rig_.panel.WaitForCall("ShowNetConnectRetry", "1"));
}

TEST_F(RoomWorkerTest, BreakingTheConnectionByKeyLeadsBackIntoTheRoom) {
    EnterTable();
    rig_.net.CloseSocket();
    ExpectBackInTheRoom(1);
    // The loss stops the video exactly once, counts one jackpot error and leaves the user
    // unseated.
    EXPECT_EQ((std::vector<std::string>{"StopVideoRecv"}), rig_.media.log.Entries());
    EXPECT_TRUE(rig_.panel.WaitForCall("ShowNetConnectRetry", "1"));
    EXPECT_EQ(1, rig_.jackpotErrors.load());
    EXPECT_EQ("0", rig_.panel.ArgsOf("SetSelfSeated").back());
}

TEST_F(RoomWorkerTest, AServerThatDropsTheConnectionTwentyTimesGetsTheClientBackEachTime) {
    NotingGame game;
    rig_.commands.AddGame(&game);
    EnterTable();
    for (size_t drop = 0; drop < 20; ++drop) {
        // Connections count from zero, so drop 0 closes the first and expects connection 1. Twenty
        // drops therefore give 21 connections, and one jackpot error each.
        PeerConnection* connection = peer_.WaitForConnection(drop);
        ASSERT_NE(nullptr, connection);
        connection->Close();
        ExpectBackInTheRoom(drop + 1);
        // Each drop comes once the re-entry is over: the worker takes its queue again.
        rig_.queue.PostCommand(kGameCommand, "");
        ASSERT_TRUE(game.commands.WaitForCount(drop + 1));
    }
    EXPECT_EQ(21u, peer_.ConnectionCount());
    EXPECT_EQ(20, rig_.jackpotErrors.load());
}

// How the room service fails once the client is in the room, and for how long.
enum class Fault {
    Refuse,               // nothing listens
    CloseAtOnce,          // accepts and closes
    AnswerEntryAndClose,  // answers the room entry, then closes
    RefuseEntry,          // answers the room entry with a refusal
};

// One row of the outage table: what fails, how long it fails, and the notices the user must see
// from the loss until the room is back.
struct Outage {
    const char* name;
    Fault fault;
    int seconds;  // 0: until the disconnected notice shows
    std::vector<std::string> notices;
};

// Pauses and spans alike run at a tenth of their length.
constexpr double kTimeScale = 0.1;

// The connection notices the panel showed, in order, repeats folded.
std::vector<std::string> ConnectionNotices(const RecordingPanel& panel) {
    // A SetDisconnectError call adds no notice of its own; its argument is kept for the next
    // ShowNetDisconnect. Two retries, an error of -271, a disconnect and ShowRoom thus give
    // "retrying", "disconnected -271", "room".
    std::vector<std::string> shown;
    std::string error;
    for (const PanelCall& call : panel.Calls()) {
        std::string notice;
        if (call.name == "SetDisconnectError") {
            error = call.args;
        } else if (call.name == "ShowNetConnectRetry") {
            notice = "retrying";
        } else if (call.name == "ShowNetDisconnect") {
            notice = "disconnected " + error;
        } else if (call.name == "ShowRoom") {
            notice = "room";
        }
        // Only neighbours are folded, so the result does not depend on how many attempts fitted
        // into the outage, while a notice that returns after a different one still shows.
        if (!notice.empty() && (shown.empty() || shown.back() != notice)) {
            shown.push_back(notice);
        }
    }
    return shown;
}

class ServiceOutageTest : public testing::TestWithParam<Outage> {
protected:
    void Misbehave(Fault fault) {
        // The fault goes into a copy, so room_ keeps the good answers that Behave puts back.
        CannedRoom faulty = room_;
        switch (fault) {
            case Fault::Refuse:
                peer_.SetAcceptMode(FramePeer::AcceptMode::Refuse);
                break;
            case Fault::CloseAtOnce:
                peer_.SetAcceptMode(FramePeer::AcceptMode::CloseAtOnce);
                break;
            case Fault::AnswerEntryAndClose:
                faulty.closeAfter.insert(id::KQAVRoomEnterReq);
                ServeCannedRoom(peer_, faulty);
                break;
            case Fault::RefuseEntry:
                faulty.refusals[id::KQAVRoomEnterReq] = 7;
                ServeCannedRoom(peer_, faulty);
                break;
        }
    }

    void Behave() {
        // The answers are restored before the peer accepts again; the other way round, a
        // connection could still meet the faulty ones.
        ServeCannedRoom(peer_, room_);
        peer_.SetAcceptMode(FramePeer::AcceptMode::Serve);
    }

    FramePeer peer_;
    CannedRoom room_;
    RoomClientRig rig_;
};

TEST_P(ServiceOutageTest, TheClientRetriesWithAGrowingPauseTellsTheUserAndReturnsToTheRoom) {
    const Outage& outage = GetParam();
    ServeCannedRoom(peer_, room_);
    rig_.StartUp(peer_.Port(), "alice", 0, "anchor001");
    rig_.Worker().SetTiming({RoomWorker::kHeartBeatEvery, kTimeScale});
    rig_.Worker().Start();
    ASSERT_TRUE(peer_.WaitFor(id::KQAVRoomHeartBeatReq, 5));
    // Forgets the ShowRoom of the first entry, which would otherwise satisfy the wait for the
    // return.
    rig_.panel.Clear();

    // The fault is in place before the connection is closed, so the first attempt to reconnect
    // already meets it.
    Misbehave(outage.fault);
    peer_.WaitForConnection(0)->Close();
    if (outage.seconds == 0) {
        ASSERT_TRUE(rig_.panel.WaitFor("ShowNetDisconnect", 1, std::chrono::seconds(60)));
    } else {
        // Scaled like the worker's pauses: an outage of 10 seconds lasts 1,000 ms here.
        std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(outage.seconds * 1000 * kTimeScale)));
    }
    const size_t connections = peer_.ConnectionCount();
    // Attempts fall at about 0, 1, 2.5, 4.75 and 8.1 seconds, and the next pause of about 5
    // seconds runs past 10. That makes five, and the limit leaves room for one more. The original
    // connection is taken off the count.
    if (outage.fault != Fault::Refuse && outage.seconds == 10) {
        // The first, then one after each pause of 1, 1.5, 2.25 and 3.4 seconds.
        EXPECT_LE(connections - 1, 6u);
    }
    Behave();
    ASSERT_TRUE(rig_.panel.WaitFor("ShowRoom", 1, std::chrono::seconds(30)));
    // The attempt after the service behaves again brings the client back.
    EXPECT_LE(peer_.ConnectionCount(), connections + 1);
    EXPECT_EQ(outage.notices, ConnectionNotices(rig_.panel));
    EXPECT_EQ("T1", rig_.state.currentTable);
}

// The two rows with 0 seconds wait for the disconnected notice; the timed ones end before it, even
// at 40 seconds. The 7 in the last row is the refusal Misbehave sets, so the user sees the code
// the server gave.
INSTANTIATE_TEST_SUITE_P(
    Services, ServiceOutageTest,
    testing::Values(Outage{"RefusedUntilTheNotice", Fault::Refuse, 0, {"retrying", "disconnected -271", "room"}},
                    Outage{"RefusedForFiveSeconds", Fault::Refuse, 5, {"retrying", "room"}},
                    Outage{"RefusedForFortySeconds", Fault::Refuse, 40, {"retrying", "room"}},
                    Outage{"ClosedAtOnce", Fault::CloseAtOnce, 10, {"retrying", "room"}},
                    Outage{"EntryAnsweredThenClosed", Fault::AnswerEntryAndClose, 10, {"retrying", "room"}},
                    Outage{"EntryRefused", Fault::RefuseEntry, 10, {"retrying", "room"}},
                    Outage{"EntryRefusedUntilTheNotice", Fault::RefuseEntry, 0,
                           {"retrying", "disconnected 7", "room"}}),
    [](const testing::TestParamInfo<Outage>& info) { return std::string(info.param.name); });

TEST_F(RoomWorkerTest, AServiceThatStopsAnsweringIsLeftAndTheClientReturnsOnceItAnswersAgain) {
    ServeCannedRoom(peer_, room_);
    rig_.StartUp(peer_.Port(), "alice", 0, "anchor001");
    // A beat every 50 ms and, once in the room, a reply wait of a second in place of 90.
    rig_.Worker().SetTiming({std::chrono::milliseconds(50), kTimeScale});
    rig_.Worker().Start();
    ASSERT_TRUE(peer_.WaitFor(id::KQAVRoomJoinTableExReq));
    // Five beats belong to the entry, so the seventh shows that the periodic beat is running and
    // being answered before the server goes silent.
    ASSERT_TRUE(peer_.WaitFor(id::KQAVRoomHeartBeatReq, 7));
    rig_.net.SetReplyTimeout(1000);
    rig_.panel.Clear();

    // The socket stays open; the unanswered beat ends the connection, and the re-entries that
    // follow get no answer either.
    peer_.SetAnswering(false);
    // Index 2 is the third connection: the first was left over its unanswered beat and the second
    // over its unanswered entry. Answers come back only now, so one re-entry has certainly failed.
    ASSERT_TRUE(peer_.WaitForConnection(2, std::chrono::seconds(30)));
    peer_.SetAnswering(true);
    ASSERT_TRUE(rig_.panel.WaitFor("ShowRoom", 1, std::chrono::seconds(30)));
    EXPECT_EQ((std::vector<std::string>{"retrying", "room"}), ConnectionNotices(rig_.panel));
    EXPECT_EQ("T1", rig_.state.currentTable);
}

TEST_F(RoomWorkerTest, TheWindowClosingEndsAReconnectPauseAtOnce) {
    // Held by pointer so that the server can be destroyed in the middle of the test.
    auto gone = std::make_unique<FramePeer>();
    ServeCannedRoom(*gone, room_);
    rig_.StartUp(gone->Port(), "alice");
    rig_.Worker().SetTiming({RoomWorker::kHeartBeatEvery, 1000.0});
    rig_.Worker().Start();
    ASSERT_TRUE(gone->WaitFor(id::KQAVRoomHeartBeatReq, 5));
    gone.reset();
    // The room window's notice, then the worker's first attempt; its pause would last 1,000 s.
    ASSERT_TRUE(rig_.panel.WaitFor("ShowNetConnectRetry", 2));
    // No expectation follows: the test is that Stop gets the worker out of its pause and returns
    // without waiting for the pause to run out.
    rig_.Worker().Stop();
}

TEST(ReconnectPauseTest, StartsNearOneSecondAndGrowsByHalfUpToItsCap) {
    using std::chrono::milliseconds;
    // The argument is the number of the attempt, from 1, and each pause is one and a half times
    // the one before: 1000, 1500, 2250 ms.
    EXPECT_EQ(milliseconds(1000), RoomWorker::ReconnectPause(1));
    EXPECT_EQ(milliseconds(1500), RoomWorker::ReconnectPause(2));
    EXPECT_EQ(milliseconds(2250), RoomWorker::ReconnectPause(3));
    EXPECT_EQ(RoomWorker::kMaxReconnectPause, RoomWorker::ReconnectPause(40));
    // Growth by half for this many attempts leaves the range of a double, let alone a millisecond
    // count, so the cap has to hold for such input too.
    EXPECT_EQ(RoomWorker::kMaxReconnectPause, RoomWorker::ReconnectPause(1000000));
}

}  // namespace
