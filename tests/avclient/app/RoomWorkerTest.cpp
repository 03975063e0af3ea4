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
    void DispatchCmd(uint32_t code, const std::string& body) override {
        commands.Add(std::to_string(code) + " " + body);
    }
    void DispatchNtf(uint32_t id, const std::string&) override { notices.Add(std::to_string(id)); }
    CallLog commands;
    CallLog notices;
};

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

// Pauses and spans alike run at a tenth of their length.
constexpr double kTimeScale = 0.1;

class RoomWorkerTest : public testing::Test {
protected:
    // A viewer of anchor001's table, in the room and looping.
    void EnterTable() {
        ServeCannedRoom(m_peer, m_room);
        m_rig.StartUp(m_peer.Port(), "alice", 0, "anchor001");
        m_rig.Worker().Start();
        ASSERT_TRUE(m_peer.WaitFor(id::KQAVRoomHeartBeatReq, 5));
    }

    // The same with a beat every 50 ms and, once in the room, a reply wait of a second in place
    // of 90; the panel's record starts there.
    void EnterBeatingFast() {
        m_rig.StartUp(m_peer.Port(), "alice", 0, "anchor001");
        m_rig.Worker().SetTiming({std::chrono::milliseconds(50), kTimeScale});
        m_rig.Worker().Start();
        ASSERT_TRUE(m_peer.WaitFor(id::KQAVRoomJoinTableExReq));
        ASSERT_TRUE(m_peer.WaitFor(id::KQAVRoomHeartBeatReq, 7));
        m_rig.net.SetReplyTimeout(1000);
        m_rig.panel.Clear();
    }

    // Waits until connection `index` has entered the room and anchor001's table again.
    void ExpectBackInTheRoom(size_t index) {
        ASSERT_TRUE(m_peer.WaitForConnection(index));
        const auto joined = m_peer.WaitFor(id::KQAVRoomJoinTableExReq, index + 1);
        ASSERT_TRUE(joined);
        for (const auto& received : m_peer.Frames()) {
            if (received.frame.id == id::KQAVRoomJoinTableExReq && received.connection == index) {
                return;
            }
        }
        ADD_FAILURE() << "connection " << index << " never entered the table";
    }

    FramePeer m_peer;
    CannedRoom m_room;
    RoomClientRig m_rig;
};

TEST_F(RoomWorkerTest, AHeartBeatGoesEachPeriodWithItsProof) {
    ServeCannedRoom(m_peer, m_room);
    m_rig.StartUp(m_peer.Port(), "alice");
    // The quiet loop sleeps until the beat is due: five during the entry, then one per period.
    m_rig.Worker().SetTiming({std::chrono::milliseconds(20), 1.0});
    const int64_t before = static_cast<uint32_t>(std::time(nullptr));
    m_rig.Worker().Start();
    ASSERT_TRUE(m_peer.WaitFor(id::KQAVRoomHeartBeatReq, 8, std::chrono::seconds(60)));
    const int64_t after = static_cast<uint32_t>(std::time(nullptr));
    m_rig.Worker().Stop();

    std::vector<KQAVRProtocol::KQAVRoomHeartBeatReq> beats;
    for (const auto& received : m_peer.Frames()) {
        if (received.frame.id == id::KQAVRoomHeartBeatReq) {
            ASSERT_TRUE(beats.emplace_back().ParseFromString(received.frame.body));
        }
    }
    ASSERT_GE(beats.size(), 8u);
    const int64_t first = std::stoll(beats[0].key1());
    EXPECT_GE(first, before + 1);
    EXPECT_LE(first, after + 1);
    for (size_t i = 0; i < beats.size(); ++i) {
        EXPECT_EQ(std::to_string(first + static_cast<int64_t>(i)), beats[i].key1());
        EXPECT_EQ(Md5Lower(beats[i].key1() + "kQaV!r00m"), beats[i].key2());
    }
}

TEST_F(RoomWorkerTest, ARedirectDropsTheOldServersMessagesAndKeepsPanelCommandsAndStateUpdates) {
    FramePeer second;
    ServeCannedRoom(second, m_room);
    ServeCannedRoom(m_peer, m_room);
    NotingGame game;
    m_rig.commands.AddGame(&game);
    m_rig.notifications.AddGame(&game);

    KQAVRProtocol::KQAVRoomJoinTableExAck moved;
    moved.set_result(1);
    moved.mutable_roominfo()->set_ipaddr("127.0.0.1");
    moved.mutable_roominfo()->set_port(second.Port());
    KQAVRProtocol::KQAVRoomTableCCUNtf stale;
    stale.set_tableseq("T1");
    stale.set_usercount(4242);
    m_peer.On(id::KQAVRoomJoinTableExReq, [&](PeerConnection& connection, const Frame& frame) {
        // Before the answer: a server message that must not be handled, and a panel command that must.
        connection.Send(OutFrame::Make(id::KQAVRoomTableCCUNtf, stale.SerializeAsString()));
        connection.Send(OutFrame::Make(0x010E0121, ""));
        m_rig.queue.PostUpdate([](ClientState& state) { state.selfAvatarFile = L"kept.png"; });
        m_rig.queue.PostCommand(kGameCommand, "kept");
        connection.Send(OutFrame::ReplyTo(frame.id, moved.SerializeAsString()));
    });
    m_rig.StartUp(m_peer.Port(), "alice", 0, "anchor001");
    m_rig.Worker().Start();

    ASSERT_TRUE(second.WaitFor(id::KQAVRoomJoinTableExReq));
    ASSERT_TRUE(game.commands.WaitForCount(1));
    EXPECT_EQ((std::vector<std::string>{std::to_string(kGameCommand) + " kept"}), game.commands.Entries());
    // A state update another thread posted is no server message: the worker applied it, in order.
    EXPECT_EQ(L"kept.png", m_rig.state.selfAvatarFile);
    ASSERT_TRUE(second.WaitFor(id::KQAVRoomHeartBeatReq, 1));
    // Anything the old server sent is gone: a later notice of the new server arrives alone.
    second.Push(OutFrame::Make(0x010E0121, ""));
    ASSERT_TRUE(game.notices.WaitForCount(1));
    EXPECT_EQ((std::vector<std::string>{std::to_string(0x010E0121)}), game.notices.Entries());
    EXPECT_EQ(0u, m_rig.panel.CountOf("SetTableUserCount"));
    EXPECT_EQ("T1", m_rig.state.currentTable);
    EXPECT_EQ(1u, second.ConnectionCount());
    m_rig.Worker().Stop();
    m_rig.net.NetClose();
}

TEST_F(RoomWorkerTest, RedirectsAreBounded) {
    KQAVRProtocol::KQAVRoomJoinTableExAck moved;
    moved.set_result(1);
    moved.mutable_roominfo()->set_ipaddr("127.0.0.1");
    moved.mutable_roominfo()->set_port(m_peer.Port());
    ServeCannedRoom(m_peer, m_room);
    m_peer.Answer(id::KQAVRoomJoinTableExReq,
                  {OutFrame::ReplyTo(id::KQAVRoomJoinTableExReq, moved.SerializeAsString())});
    m_rig.StartUp(m_peer.Port(), "alice", 0, "anchor001");
    m_rig.Worker().Start();
    ASSERT_TRUE(m_peer.WaitFor(id::KQAVRoomHeartBeatReq, 5));
    EXPECT_EQ(static_cast<size_t>(RoomEntry::kMaxRedirects) + 1, m_peer.ConnectionCount());
    EXPECT_EQ("", m_rig.state.currentTable);
}

TEST_F(RoomWorkerTest, ARedirectToAServerThatIsGoneReconnectsToTheStartUpServer) {
    uint16_t gone = 0;
    {
        FramePeer closed;
        gone = closed.Port();
    }
    KQAVRProtocol::KQAVRoomJoinTableExAck moved;
    moved.set_result(1);
    moved.mutable_roominfo()->set_ipaddr("127.0.0.1");
    moved.mutable_roominfo()->set_port(gone);
    ServeCannedRoom(m_peer, m_room);
    m_peer.Answer(id::KQAVRoomJoinTableExReq,
                  {OutFrame::ReplyTo(id::KQAVRoomJoinTableExReq, moved.SerializeAsString())});
    m_rig.StartUp(m_peer.Port(), "alice");
    m_rig.Worker().Start();
    ASSERT_TRUE(m_peer.WaitFor(id::KQAVRoomHeartBeatReq, 5));
    PtInner::AnchorSelect choice;
    choice.set_anchorname("anchor002");
    m_rig.queue.PostCommand(PanelCommand::AnchorSelect, choice.SerializeAsString());
    ASSERT_TRUE(m_peer.WaitForConnection(1));
    ASSERT_TRUE(m_peer.WaitFor(id::KQAVRoomEnterReq, 2));
    EXPECT_TRUE(m_rig.panel.WaitForCall("ShowNetConnectRetry", "1"));
}

TEST_F(RoomWorkerTest, BreakingTheConnectionByKeyLeadsBackIntoTheRoom) {
    EnterTable();
    m_rig.net.CloseSocket();
    ExpectBackInTheRoom(1);
    EXPECT_EQ((std::vector<std::string>{"StopVideoRecv"}), m_rig.media.log.Entries());
    EXPECT_TRUE(m_rig.panel.WaitForCall("ShowNetConnectRetry", "1"));
    EXPECT_EQ(1, m_rig.jackpotErrors.load());
    EXPECT_EQ("0", m_rig.panel.ArgsOf("SetSelfSeated").back());
}

TEST_F(RoomWorkerTest, AServerThatDropsTheConnectionTwentyTimesGetsTheClientBackEachTime) {
    NotingGame game;
    m_rig.commands.AddGame(&game);
    EnterTable();
    for (size_t drop = 0; drop < 20; ++drop) {
        PeerConnection* connection = m_peer.WaitForConnection(drop);
        ASSERT_NE(nullptr, connection);
        connection->Close();
        ExpectBackInTheRoom(drop + 1);
        // Each drop comes once the re-entry is over: the worker takes its queue again.
        m_rig.queue.PostCommand(kGameCommand, "");
        ASSERT_TRUE(game.commands.WaitForCount(drop + 1));
    }
    EXPECT_EQ(21u, m_peer.ConnectionCount());
    EXPECT_EQ(20, m_rig.jackpotErrors.load());
}

// How the room service fails once the client is in the room, and for how long.
enum class Fault {
    Refuse,               // nothing listens
    CloseAtOnce,          // accepts and closes
    AnswerEntryAndClose,  // answers the room entry, then closes
    RefuseEntry,          // answers the room entry with a refusal
};

struct Outage {
    const char* name;
    Fault fault;
    int seconds;  // 0: until the disconnected notice shows
    std::vector<std::string> notices;
};

// The connection notices the panel showed, in order, repeats folded.
std::vector<std::string> ConnectionNotices(const RecordingPanel& panel) {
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
        if (!notice.empty() && (shown.empty() || shown.back() != notice)) {
            shown.push_back(notice);
        }
    }
    return shown;
}

class ServiceOutageTest : public testing::TestWithParam<Outage> {
protected:
    void Misbehave(Fault fault) {
        CannedRoom faulty = m_room;
        switch (fault) {
        case Fault::Refuse: m_peer.SetAcceptMode(FramePeer::AcceptMode::Refuse); break;
        case Fault::CloseAtOnce: m_peer.SetAcceptMode(FramePeer::AcceptMode::CloseAtOnce); break;
        case Fault::AnswerEntryAndClose:
            faulty.closeAfter.insert(id::KQAVRoomEnterReq);
            ServeCannedRoom(m_peer, faulty);
            break;
        case Fault::RefuseEntry:
            faulty.refusals[id::KQAVRoomEnterReq] = 7;
            ServeCannedRoom(m_peer, faulty);
            break;
        }
    }

    void Behave() {
        ServeCannedRoom(m_peer, m_room);
        m_peer.SetAcceptMode(FramePeer::AcceptMode::Serve);
    }

    FramePeer m_peer;
    CannedRoom m_room;
    RoomClientRig m_rig;
};

TEST_P(ServiceOutageTest, TheClientRetriesWithAGrowingPauseTellsTheUserAndReturnsToTheRoom) {
    const Outage& outage = GetParam();
    ServeCannedRoom(m_peer, m_room);
    m_rig.StartUp(m_peer.Port(), "alice", 0, "anchor001");
    m_rig.Worker().SetTiming({RoomWorker::kHeartBeatEvery, kTimeScale});
    m_rig.Worker().Start();
    ASSERT_TRUE(m_peer.WaitFor(id::KQAVRoomHeartBeatReq, 5));
    m_rig.panel.Clear();

    Misbehave(outage.fault);
    m_peer.WaitForConnection(0)->Close();
    if (outage.seconds == 0) {
        ASSERT_TRUE(m_rig.panel.WaitFor("ShowNetDisconnect", 1, std::chrono::seconds(60)));
    } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(outage.seconds * 1000 * kTimeScale)));
    }
    const size_t connections = m_peer.ConnectionCount();
    if (outage.fault != Fault::Refuse && outage.seconds == 10) {
        // The first, then one after each pause of 1, 1.5, 2.25 and 3.4 seconds.
        EXPECT_LE(connections - 1, 6u);
    }
    Behave();
    ASSERT_TRUE(m_rig.panel.WaitFor("ShowRoom", 1, std::chrono::seconds(30)));
    // The attempt after the service behaves again brings the client back.
    EXPECT_LE(m_peer.ConnectionCount(), connections + 1);
    EXPECT_EQ(outage.notices, ConnectionNotices(m_rig.panel));
    EXPECT_EQ("T1", m_rig.state.currentTable);
}

INSTANTIATE_TEST_SUITE_P(
    Services, ServiceOutageTest,
    testing::Values(Outage{"RefusedUntilTheNotice", Fault::Refuse, 0, {"retrying", "disconnected -271", "room"}},
                    Outage{"RefusedForFiveSeconds", Fault::Refuse, 5, {"retrying", "room"}},
                    Outage{"RefusedForFortySeconds", Fault::Refuse, 40, {"retrying", "room"}},
                    Outage{"ClosedAtOnce", Fault::CloseAtOnce, 10, {"retrying", "room"}},
                    Outage{"EntryAnsweredThenClosed", Fault::AnswerEntryAndClose, 10, {"retrying", "room"}},
                    Outage{"EntryRefused", Fault::RefuseEntry, 10, {"retrying", "room"}},
                    Outage{
                        "EntryRefusedUntilTheNotice", Fault::RefuseEntry, 0, {"retrying", "disconnected 7", "room"}}),
    [](const testing::TestParamInfo<Outage>& info) { return std::string(info.param.name); });

TEST_F(RoomWorkerTest, AServiceThatStopsAnsweringIsLeftAndTheClientReturnsOnceItAnswersAgain) {
    ServeCannedRoom(m_peer, m_room);
    EnterBeatingFast();

    // The socket stays open; the unanswered beat ends the connection, and the re-entries that
    // follow get no answer either.
    m_peer.SetAnswering(false);
    ASSERT_TRUE(m_peer.WaitForConnection(2, std::chrono::seconds(30)));
    m_peer.SetAnswering(true);
    ASSERT_TRUE(m_rig.panel.WaitFor("ShowRoom", 1, std::chrono::seconds(30)));
    EXPECT_EQ((std::vector<std::string>{"retrying", "room"}), ConnectionNotices(m_rig.panel));
    EXPECT_EQ("T1", m_rig.state.currentTable);
}

// A chat line written while the service hangs (its host still takes the bytes, so the connection
// looks alive) waits behind the heart-beat the service leaves unanswered. That ends the connection,
// and the line goes out once, on the connection that brings the room back: not on the dead one,
// where it was lost.
TEST_F(RoomWorkerTest, ALineWrittenWhileTheServiceHangsGoesOutOnceTheRoomIsBack) {
    ServeCannedRoom(m_peer, m_room);
    m_peer.Answer(id::KQAVRoomPubChatReq,
                  {OutFrame::ReplyTo(id::KQAVRoomPubChatReq, ResultOnly(id::KQAVRoomPubChatAck, 0))});
    EnterBeatingFast();

    m_peer.SetAnswering(false);
    size_t beats = 0;
    for (const uint32_t received : ReceivedIds(m_peer)) beats += received == id::KQAVRoomHeartBeatReq ? 1 : 0;
    // The next beat waits in vain; the line is written behind it.
    ASSERT_TRUE(m_peer.WaitFor(id::KQAVRoomHeartBeatReq, beats + 1));
    m_rig.queue.PostCommand(PanelCommand::PublicChat, "a line");
    ASSERT_TRUE(m_peer.WaitForConnection(1, std::chrono::seconds(30)));
    m_peer.SetAnswering(true);
    ASSERT_TRUE(m_rig.panel.WaitFor("ShowRoom", 1, std::chrono::seconds(30)));
    const auto line = m_peer.WaitFor(id::KQAVRoomPubChatReq);
    ASSERT_TRUE(line);
    ASSERT_TRUE(m_rig.panel.WaitFor("SetChatLimit"));
    std::vector<size_t> sentOn;
    for (const auto& received : m_peer.Frames()) {
        if (received.frame.id == id::KQAVRoomPubChatReq) sentOn.push_back(received.connection);
    }
    ASSERT_EQ(1u, sentOn.size());
    EXPECT_GE(sentOn[0], 1u) << "sent on the connection the hang ended";
    EXPECT_EQ(0u, m_rig.panel.CountOf("AddChatNotice"));
}

TEST_F(RoomWorkerTest, TheWindowClosingEndsAReconnectPauseAtOnce) {
    auto gone = std::make_unique<FramePeer>();
    ServeCannedRoom(*gone, m_room);
    m_rig.StartUp(gone->Port(), "alice");
    m_rig.Worker().SetTiming({RoomWorker::kHeartBeatEvery, 1000.0});
    m_rig.Worker().Start();
    ASSERT_TRUE(gone->WaitFor(id::KQAVRoomHeartBeatReq, 5));
    gone.reset();
    // The room window's notice, then the worker's first attempt; its pause would last 1,000 s.
    ASSERT_TRUE(m_rig.panel.WaitFor("ShowNetConnectRetry", 2));
    m_rig.Worker().Stop();
}

TEST(ReconnectPauseTest, StartsNearOneSecondAndGrowsByHalfUpToItsCap) {
    using std::chrono::milliseconds;
    EXPECT_EQ(milliseconds(1000), RoomWorker::ReconnectPause(1));
    EXPECT_EQ(milliseconds(1500), RoomWorker::ReconnectPause(2));
    EXPECT_EQ(milliseconds(2250), RoomWorker::ReconnectPause(3));
    EXPECT_EQ(RoomWorker::kMaxReconnectPause, RoomWorker::ReconnectPause(40));
    EXPECT_EQ(RoomWorker::kMaxReconnectPause, RoomWorker::ReconnectPause(1000000));
}

}  // namespace
