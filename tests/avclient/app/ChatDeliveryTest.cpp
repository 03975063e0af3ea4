// Every chat line the user sends ends one of two ways: the room echoes it back and it shows, or the
// chat tells it unsent once, and then it never shows: "消息未发出:" and its text when it never left
// the client, "消息可能未发出:" when it had (the service may yet deliver it). Each case takes the
// room service away one way while a line is under way or written, brings it back, and reads the
// lines' ends at the socket and in the chat.

#include "core/worker/PanelCommands.h"

#include "RoomClientRig.h"
#include "LogFile.h"
#include "RoomService.h"
#include "TempFolder.h"

#include "common/LogWriter.h"
#include "kqprotocol/MessageIds.h"
#include "KQPAVRoom.pb.h"
#include "PtInner.pb.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <future>
#include <iostream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using kqpeer::FramePeer;
using kqpeer::OutFrame;
using kqpeer::PeerConnection;
namespace id = kqid;
using namespace KQAVRProtocol;

// The client's clock runs a hundred times fast: its 90 s reply wait takes 0.9 s. A sanitized build
// answers slower, so there the clock and the waits give the service as much more time as the
// peers' waits do.
constexpr double kClock = 0.01 * kqpeer::kPeerWaitFactor;
// Long enough for the slowest case: ten re-entries that each wait out a reply.
constexpr std::chrono::seconds kLong{60 * kqpeer::kPeerWaitFactor};

std::string Line(const std::string& text) {
    PtInner::ChatMsgContent line;
    line.set_username_src("alice");
    line.set_username_dst("");
    line.set_fontcolor("FF0000");
    line.set_fontsize(12);
    PtInner::ChatMsgItem* item = line.add_listmsg();
    item->set_type(0);
    item->set_content(text);
    return line.SerializeAsString();
}

// A listener whose queue of connections not yet accepted is full: the host drops every further
// attempt, so a connect is never answered, as over a network path that lets nothing through.
class DeadPath {
public:
    explicit DeadPath(uint16_t port) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        const int one = 1;
        m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        m_ready =
            bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && listen(m_listener, 0) == 0;
        // The one connection a queue of length 0 holds fills it.
        m_filler = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        m_ready = m_ready && connect(m_filler, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~DeadPath() {
        close(m_filler);
        close(m_listener);
    }
    DeadPath(const DeadPath&) = delete;
    DeadPath& operator=(const DeadPath&) = delete;

    bool Ready() const { return m_ready; }

private:
    int m_listener = -1;
    int m_filler = -1;
    bool m_ready = false;
};

enum class Outage {
    Refusing,  // the service is gone: the connection closes and connects are refused
    Hung,      // the service reads and never answers, on this connection and on new ones
    DeadPath,  // nothing gets through: the connection fails under the line, connects never complete
};

// When the service is back.
enum class Back {
    WhenTheLineArrives,   // before the line's wait ends (after 60 s of a 90 s wait)
    WhenTheLineIsTold,    // once the line's wait has ended (after 180 s)
    AfterAFailedReEntry,  // once a re-entry attempt has failed
    AfterTheNotice,       // once the disconnected notice shows, ten attempts on
};

enum class End { None, Shown, Told };

struct Case {
    const char* name;
    Outage outage;
    Back back;
    End underWay;  // the line under way when the service fails; None: no line is under way
    End written;   // the line written after: behind the one under way, or while re-entering
};

// Keeps the worker busy in one of its turns while it lives.
class WorkerHeld {
public:
    explicit WorkerHeld(RoomQueue& queue) {
        auto holding = std::make_shared<std::promise<void>>();
        std::future<void> started = holding->get_future();
        queue.PostUpdate([holding, released = m_release.get_future().share()](ClientState&) {
            holding->set_value();
            released.wait();
        });
        m_holding = started.wait_for(kLong) == std::future_status::ready;
    }
    ~WorkerHeld() { m_release.set_value(); }
    WorkerHeld(const WorkerHeld&) = delete;
    WorkerHeld& operator=(const WorkerHeld&) = delete;

    bool Holding() const { return m_holding; }

private:
    std::promise<void> m_release;
    bool m_holding = false;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class ChatDeliveryTest : public testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        // The client's log tells each attempt and what ended it: a failed case shows it.
        OpenLogFile((m_logFolder.Path() / "room.log").c_str());
        ServeCannedRoom(m_peer, m_room);
        // The room echoes a line to the connection it came from, after its answer.
        m_peer.On(id::KQAVRoomPubChatReq, [this](PeerConnection& connection, const kqpeer::Frame& frame) {
            if (!m_holdNextLine.exchange(false)) {
                Echo(connection.Index(), frame.body);
            }
        });
        m_rig.StartUp(m_peer.Port(), "alice", 0, "anchor001");
        m_rig.RunClockAt(kClock);
        m_rig.Worker().Start();
        ASSERT_TRUE(m_rig.panel.WaitFor("ShowRoom"));
        ASSERT_TRUE(m_peer.WaitFor(id::KQAVRoomHeartBeatReq, 6));
        m_rig.panel.Clear();
    }

    void TearDown() override {
        if (HasFailure()) {
            std::cout << "the service had " << m_peer.ConnectionCount() << " connections; the client's log:\n"
                      << kqtest::ReadLogFile(m_logFolder.Path() / "room.log");
        }
    }

    void Echo(size_t connection, const std::string& request) {
        KQAVRoomPubChatReq line;
        line.ParseFromString(request);
        KQAVRoomPubChatNtf echo;
        echo.set_from_username("alice");
        echo.set_from_nickname("爱丽丝");
        echo.set_type(0);
        echo.set_faceid(0);
        echo.set_content(line.content());
        echo.set_curtime(1700000000);
        m_peer.Push(OutFrame::ReplyTo(id::KQAVRoomPubChatReq, ResultOnly(id::KQAVRoomPubChatAck, 0)), connection);
        m_peer.Push(OutFrame::Make(id::KQAVRoomPubChatNtf, echo.SerializeAsString()), connection);
    }

    // The requests carrying `text`, with the connection each came on.
    std::vector<FramePeer::Received> Sent(const std::string& text) const {
        std::vector<FramePeer::Received> sent;
        for (const FramePeer::Received& received : m_peer.Frames()) {
            KQAVRoomPubChatReq line;
            if (received.frame.id == id::KQAVRoomPubChatReq && line.ParseFromString(received.frame.body) &&
                line.content() == Line(text)) {
                sent.push_back(received);
            }
        }
        return sent;
    }

    size_t Shown(const std::string& text) const {
        const std::vector<std::string> rows = m_rig.panel.ArgsOf("AddChatPublic");
        return std::count_if(rows.begin(), rows.end(),
                             [&](const std::string& row) { return row.find(text) != std::string::npos; });
    }

    bool WaitShown(const std::string& text) {
        for (;;) {
            const size_t rows = m_rig.panel.CountOf("AddChatPublic");
            if (Shown(text) > 0) {
                return true;
            }
            if (!m_rig.panel.WaitFor("AddChatPublic", rows + 1, kLong)) {
                return false;
            }
        }
    }

    // The notices telling this line unsent, as told.
    std::vector<std::string> Told(const std::string& text) const {
        std::vector<std::string> told;
        for (const std::string& notice : m_rig.panel.ArgsOf("AddChatKeptNotice")) {
            if (notice.ends_with(":" + text)) {
                told.push_back(notice);
            }
        }
        return told;
    }

    void TakeAway(Outage outage) {
        if (outage == Outage::Refusing) {
            m_peer.SetAcceptMode(FramePeer::AcceptMode::Refuse);
            m_peer.WaitForConnection(0)->Close();
            return;
        }
        m_peer.SetAnswering(false);
        if (outage == Outage::DeadPath) {
            m_peer.SetAcceptMode(FramePeer::AcceptMode::Refuse);
            m_deadPath = std::make_unique<DeadPath>(m_peer.Port());
            ASSERT_TRUE(m_deadPath->Ready());
            // The client's host gives up on what it cannot deliver and ends the connection on an
            // error (after 30 s without an acknowledgement); a reset stands in for that here.
            m_peer.WaitForConnection(0)->Reset();
        }
    }

    // The service reads what waited for it and answers it, the line under way too; over a dead path
    // that line never reached it.
    void BringBack(Outage outage, const std::optional<FramePeer::Received>& underWay) {
        m_deadPath.reset();
        m_peer.SetAcceptMode(FramePeer::AcceptMode::Serve);
        m_peer.SetAnswering(true);
        if (underWay && outage != Outage::DeadPath) {
            Echo(underWay->connection, underWay->frame.body);
        }
    }

    TempFolder m_logFolder;
    FramePeer m_peer;
    CannedRoom m_room;
    RoomClientRig m_rig;
    std::atomic<bool> m_holdNextLine{false};
    std::unique_ptr<DeadPath> m_deadPath;
};

TEST_P(ChatDeliveryTest, EachLineEndsShownOrToldOnce) {
    const Case& c = GetParam();
    std::optional<FramePeer::Received> underWay;
    if (c.underWay != End::None) {
        // Both lines are written while the worker is busy, so it takes them together: the second
        // waits behind the first in the worker's hands, not in the queue.
        {
            WorkerHeld held(m_rig.queue);
            ASSERT_TRUE(held.Holding());
            m_holdNextLine = true;
            m_rig.queue.PostCommand(PanelCommand::PublicChat, Line("under way"));
            m_rig.queue.PostCommand(PanelCommand::PublicChat, Line("written"));
        }
        // The service fails with the first line under way, and holds it.
        ASSERT_TRUE(m_peer.WaitFor(id::KQAVRoomPubChatReq));
        underWay = Sent("under way").front();
        TakeAway(c.outage);
    } else {
        TakeAway(c.outage);
        ASSERT_TRUE(m_rig.panel.WaitFor("ShowNetConnectRetry", 2));  // the loss, then the first attempt
        m_rig.queue.PostCommand(PanelCommand::PublicChat, Line("written"));
    }

    switch (c.back) {
    case Back::WhenTheLineArrives: break;
    case Back::WhenTheLineIsTold: ASSERT_TRUE(m_rig.panel.WaitFor("AddChatKeptNotice", 1, kLong)); break;
    case Back::AfterAFailedReEntry: ASSERT_TRUE(m_rig.panel.WaitForCall("ShowNetConnectRetry", "2", kLong)); break;
    case Back::AfterTheNotice: ASSERT_TRUE(m_rig.panel.WaitFor("ShowNetDisconnect", 1, kLong)); break;
    }
    BringBack(c.outage, underWay);
    // A last line, sent once everything before it has ended, is shown after all of them.
    m_rig.queue.PostCommand(PanelCommand::PublicChat, Line("last"));
    ASSERT_TRUE(WaitShown("last"));

    const struct {
        const char* text;
        End end;
    } lines[] = {{"under way", c.underWay}, {"written", c.written}, {"last", End::Shown}};
    for (const auto& line : lines) {
        if (line.end == End::None) {
            continue;
        }
        SCOPED_TRACE(line.text);
        EXPECT_EQ(line.end == End::Shown ? 1u : 0u, Shown(line.text));
        // A line told unsent went out only if it was under way.
        const bool wentOut = line.end == End::Shown || std::string(line.text) == "under way";
        EXPECT_EQ(wentOut ? 1u : 0u, Sent(line.text).size());
        const std::string told = (wentOut ? "消息可能未发出:" : "消息未发出:") + std::string(line.text);
        EXPECT_EQ(line.end == End::Told ? std::vector<std::string>{told} : std::vector<std::string>{}, Told(line.text));
    }
    if (c.underWay == End::Told) {
        // The line's own wait noticed the silence: nothing more went on its connection.
        std::vector<uint32_t> after;
        bool seen = false;
        for (const FramePeer::Received& received : m_peer.Frames()) {
            if (received.connection != underWay->connection) {
                continue;
            }
            if (seen) {
                after.push_back(received.frame.id);
            }
            seen = seen || received.frame.body == underWay->frame.body;
        }
        EXPECT_EQ(std::vector<uint32_t>{}, after);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Outages, ChatDeliveryTest,
    testing::Values(Case{"RefusedWhileReEntering", Outage::Refusing, Back::AfterAFailedReEntry, End::None, End::Shown},
                    Case{"RefusedUntilTheNotice", Outage::Refusing, Back::AfterTheNotice, End::None, End::Told},
                    Case{"HungAnswersBeforeTheWaitEnds", Outage::Hung, Back::WhenTheLineArrives, End::Shown,
                         End::Shown},
                    Case{"HungAnswersAfterTheWaitEnded", Outage::Hung, Back::WhenTheLineIsTold, End::Told, End::Shown},
                    Case{"HungUntilTheNotice", Outage::Hung, Back::AfterTheNotice, End::Told, End::Told},
                    Case{"DeadPath", Outage::DeadPath, Back::AfterAFailedReEntry, End::Told, End::Shown}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
