// The hall client against the scripted frame peer on loopback.
#include "HallNetClient.h"

#include "peer/FramePeer.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <netinet/in.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using kqpeer::FramePeer;
using kqpeer::OutFrame;

struct Event {
    enum Kind { Connect, Disconnect, Receive } kind;
    int value;  // the error, or the message id
    std::string body;
};

// Keeps the callbacks in the order they came, so a test can check sequence as well as content. The
// lock guards m_events because the test's thread reads and waits while callbacks arrive on
// another.
class RecordingSink : public HallNetSink {
public:
    void OnHallConnect() override { Add({Event::Connect, 0, {}}); }
    void OnHallDisconnect(int error) override { Add({Event::Disconnect, error, {}}); }
    void OnHallReceive(int id, std::string& body) override { Add({Event::Receive, id, body}); }

    // Waits until `count` events came; false on time-out.
    bool WaitFor(size_t count, std::chrono::milliseconds timeout = 15s) {
        std::unique_lock<std::mutex> guard(m_lock);
        // The count is a total since the sink was made, not of new events, and the predicate is
        // tested before sleeping, so events already there satisfy it at once. After connect, close
        // and connect again a test waits for 3.
        return m_changed.wait_for(guard, timeout, [&] { return m_events.size() >= count; });
    }
    std::vector<Event> Events() {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_events;
    }
    size_t Count(Event::Kind kind) {
        std::lock_guard<std::mutex> guard(m_lock);
        size_t n = 0;
        for (const Event& e : m_events) {
            n += e.kind == kind;
        }
        return n;
    }

private:
    void Add(Event event) {
        std::lock_guard<std::mutex> guard(m_lock);
        m_events.push_back(std::move(event));
        // Notified under the lock: no waiter can see the event and go on before the notification
        // is made.
        m_changed.notify_all();
    }
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<Event> m_events;
};

class HallNetClientTest : public ::testing::Test {
protected:
    void SetUp() override { m_client.Bind(&m_sink); }
    void TearDown() override { m_client.Unbind(); }

    // Needs an m_sink without events, since it looks at event 0. A failed assertion here leaves
    // only this helper, not the test that called it.
    void ConnectAndWait() {
        m_client.Connect("127.0.0.1", m_peer.Port());
        ASSERT_TRUE(m_sink.WaitFor(1));
        ASSERT_EQ(Event::Connect, m_sink.Events()[0].kind);
        // TCP can complete the client's connect before the peer has accepted it, so the peer's
        // side is awaited before frames are pushed.
        ASSERT_NE(nullptr, m_peer.WaitForConnection());
    }

    // Members are destroyed in reverse order, so the client goes first, while its sink and the
    // peer still exist.
    FramePeer m_peer;
    RecordingSink m_sink;
    HallNetClient m_client;
};

TEST_F(HallNetClientTest, FramesOfEveryShapeArriveWholeAndInOrder) {
    ConnectAndWait();
    // Exactly kMaxBody is the longest body that must still arrive; the next test announces one
    // byte more and expects kBodyTooLong.
    const std::string largest(HallNetClient::kMaxBody, 'x');
    m_peer.Push(OutFrame::Make(0x08051001, ""));
    m_peer.Push(OutFrame::Make(0x08051002, largest).SplitBody(5));
    m_peer.Push(OutFrame::Make(0x08051003, "abc").SplitHeader());
    // Two frames in one write.
    m_peer.Push(OutFrame::Raw(kqpeer::EncodeFrame(0x08051004, "one", 0) + kqpeer::EncodeFrame(0x08051005, "two", 0)));
    ASSERT_TRUE(m_sink.WaitFor(6));
    const std::vector<Event> events = m_sink.Events();
    const std::vector<std::pair<int, std::string>> expected = {
        {0x08051001, ""}, {0x08051002, largest}, {0x08051003, "abc"}, {0x08051004, "one"}, {0x08051005, "two"}};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(Event::Receive, events[i + 1].kind);
        EXPECT_EQ(expected[i].first, events[i + 1].value);
        EXPECT_EQ(expected[i].second, events[i + 1].body);
    }
    EXPECT_EQ(0u, m_sink.Count(Event::Disconnect));
}

TEST_F(HallNetClientTest, EachFailureEndsTheConnectionWithItsCodeAndOneReport) {
    const struct {
        const char* name;
        OutFrame frame;
        int code;
    } cases[] = {
        {"body too long", OutFrame::Make(1, "").Announce(HallNetClient::kMaxBody + 1), HallNetClient::kBodyTooLong},
        {"close mid-header", OutFrame::Make(1, "body").CloseMidHeader(), HallNetClient::kClosedInHeader},
        {"close mid-body", OutFrame::Make(1, "body").CloseMidBody(), HallNetClient::kClosedInBody},
    };
    size_t connection = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingSink sink;
        // Takes the place of the fixture's sink, so each case counts from zero, while the client
        // itself is carried over and must connect again after each failure.
        m_client.Bind(&sink);
        m_client.Connect("127.0.0.1", m_peer.Port());
        ASSERT_TRUE(sink.WaitFor(1));
        ASSERT_NE(nullptr, m_peer.WaitForConnection(connection));
        // The index rises after use: the first case pushes on the peer's connection 0, and the
        // second waits for and pushes on 1.
        m_peer.Push(c.frame, connection++);
        ASSERT_TRUE(sink.WaitFor(2));
        const std::vector<Event> events = sink.Events();
        EXPECT_EQ(Event::Disconnect, events.back().kind);
        EXPECT_EQ(c.code, events.back().value);
        EXPECT_FALSE(m_client.Connected());
        m_client.Close();  // the connection had ended: no second report
        EXPECT_EQ(1u, sink.Count(Event::Disconnect));
        EXPECT_EQ(0u, sink.Count(Event::Receive));
    }
}

TEST_F(HallNetClientTest, ARefusedConnectionGivesMinusThree) {
    m_peer.SetAcceptMode(FramePeer::AcceptMode::Refuse);
    m_client.Connect("127.0.0.1", m_peer.Port());
    ASSERT_TRUE(m_sink.WaitFor(1));
    EXPECT_EQ(Event::Disconnect, m_sink.Events()[0].kind);
    EXPECT_EQ(HallNetClient::kConnectFailed, m_sink.Events()[0].value);
}

// A listener whose backlog is full never completes another connection.
TEST_F(HallNetClientTest, AConnectionThatNeverCompletesGivesMinusFour) {
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    // Zeroed, so bind asks for port 0 and the system picks a free one, which getsockname writes
    // back for the fillers and the client.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(0, bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address));
    ASSERT_EQ(0, listen(listener, 0));
    socklen_t size = sizeof address;
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
    std::vector<int> fillers;
    for (int i = 0; i < 4; ++i) {
        // Non-blocking, so connect returns at once even for a filler that finds the queue full.
        // Linux still queues a connection at a backlog of 0, hence several fillers.
        const int filler = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address);
        fillers.push_back(filler);
    }
    m_client.Connect("127.0.0.1", ntohs(address.sin_port));
    // The report comes only once the client gives up waiting, so this wait is twice the default 15
    // seconds.
    ASSERT_TRUE(m_sink.WaitFor(1, 30s));
    EXPECT_EQ(Event::Disconnect, m_sink.Events()[0].kind);
    EXPECT_EQ(HallNetClient::kConnectWait, m_sink.Events()[0].value);
    for (const int filler : fillers) {
        close(filler);
    }
    close(listener);
}

TEST_F(HallNetClientTest, SendNeedsAConnectionAndNumbersFramesAcrossConnections) {
    // Reads the coming number without using it up: asked again after the refused Send, it is the
    // same. Other tests may have moved the counter, so the checks are relative to this value.
    const uint32_t first = HallNetClient::NextSequence();
    EXPECT_FALSE(m_client.Send(0x51001, "early"));
    EXPECT_EQ(first, HallNetClient::NextSequence());
    ConnectAndWait();
    EXPECT_TRUE(m_client.Send(0x51001, "one"));
    // Received before the close: the peer records each connection's frames on its own thread.
    ASSERT_TRUE(m_peer.WaitForCount(1));
    m_client.Close();
    EXPECT_FALSE(m_client.Send(0x51001, "closed"));
    // A new connection goes on counting.
    m_client.Connect("127.0.0.1", m_peer.Port());
    ASSERT_NE(nullptr, m_peer.WaitForConnection(1));
    // Connect, the Close's Disconnect, then the second Connect.
    ASSERT_TRUE(m_sink.WaitFor(3));
    EXPECT_TRUE(m_client.Send(0x51003, "two"));
    ASSERT_TRUE(m_peer.WaitForCount(2));
    const auto frames = m_peer.Frames();
    EXPECT_EQ(first, frames[0].frame.seq);
    EXPECT_EQ("one", frames[0].frame.body);
    // Consecutive although a Send was refused between the two, so a refused Send takes no number.
    EXPECT_EQ(first + 1, frames[1].frame.seq);
    EXPECT_EQ(0x51003u, frames[1].frame.id);
}

// The counter belongs to the process, and other tests of this program may have sent before: the
// question is put to a fresh process, which sends nothing before it.
TEST_F(HallNetClientTest, TheFirstFrameOfTheProcessCarriesOne) {
    // In this style googletest runs the statement in a newly started copy of the test program, so
    // its counter is fresh; the fast style only forks and would inherit the current count.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            m_client.Connect("127.0.0.1", m_peer.Port());
            const bool sent = m_sink.WaitFor(1) && m_client.Send(0x51014, "");
            const auto frame = m_peer.WaitFor(0x51014);
            std::_Exit(sent && frame && frame->seq == 1 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(HallNetClientTest, CloseGivesExactlyOneReportAndAnUnboundSinkHearsNothing) {
    ConnectAndWait();
    m_client.Close();
    // Checked without waiting: the report must have been made by the time Close returns.
    ASSERT_EQ(2u, m_sink.Events().size());
    EXPECT_EQ(HallNetClient::kClosed, m_sink.Events()[1].value);
    m_client.Close();
    EXPECT_EQ(2u, m_sink.Events().size());

    m_client.Connect("127.0.0.1", m_peer.Port());
    ASSERT_TRUE(m_sink.WaitFor(3));
    // Unbound before Close, so the disconnect that Close would report leaves the count at 3.
    m_client.Unbind();
    m_client.Close();
    EXPECT_EQ(3u, m_sink.Events().size());
}

// Run under ThreadSanitizer by the sanitizer build: no report reaches a later connection's sink.
TEST_F(HallNetClientTest, TwoHundredConnectCloseCyclesWhileThePeerSends) {
    m_peer.OnAny([](kqpeer::PeerConnection& connection, const kqpeer::Frame& request) {
        for (int i = 0; i < 3; ++i) {
            connection.Send(OutFrame::ReplyTo(request.id, "reply"));
        }
    });
    for (int cycle = 0; cycle < 200; ++cycle) {
        // Lives for one cycle only, so a callback that came after the cycle would reach a
        // destroyed object.
        RecordingSink sink;
        m_client.Bind(&sink);
        m_client.Connect("127.0.0.1", m_peer.Port());
        ASSERT_TRUE(sink.WaitFor(1));
        ASSERT_EQ(Event::Connect, sink.Events()[0].kind);
        m_client.Send(0x51001, "ping");
        // Even cycles close once a reply has come, or after 2 seconds; odd ones close straight
        // after sending.
        if (cycle % 2 == 0) {
            sink.WaitFor(2, 2s);
        }
        m_client.Close();
        m_client.Unbind();
        const std::vector<Event> events = sink.Events();
        ASSERT_EQ(1u, sink.Count(Event::Connect));
        ASSERT_EQ(1u, sink.Count(Event::Disconnect));
        EXPECT_EQ(Event::Disconnect, events.back().kind);
    }
}

}  // namespace
