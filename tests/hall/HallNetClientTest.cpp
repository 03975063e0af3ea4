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

class RecordingSink : public HallNetSink {
public:
    void OnHallConnect() override { Add({Event::Connect, 0, {}}); }
    void OnHallDisconnect(int error) override { Add({Event::Disconnect, error, {}}); }
    void OnHallReceive(int id, std::string& body) override { Add({Event::Receive, id, body}); }

    // Waits until `count` events came; false on time-out.
    bool WaitFor(size_t count, std::chrono::milliseconds timeout = 15s) {
        std::unique_lock<std::mutex> guard(lock_);
        return changed_.wait_for(guard, timeout, [&] { return events_.size() >= count; });
    }
    std::vector<Event> Events() {
        std::lock_guard<std::mutex> guard(lock_);
        return events_;
    }
    size_t Count(Event::Kind kind) {
        std::lock_guard<std::mutex> guard(lock_);
        size_t n = 0;
        for (const Event& e : events_) {
            n += e.kind == kind;
        }
        return n;
    }

private:
    void Add(Event event) {
        std::lock_guard<std::mutex> guard(lock_);
        events_.push_back(std::move(event));
        changed_.notify_all();
    }
    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<Event> events_;
};

class HallNetClientTest : public ::testing::Test {
protected:
    void SetUp() override { client_.Bind(&sink_); }
    void TearDown() override { client_.Unbind(); }

    void ConnectAndWait() {
        client_.Connect("127.0.0.1", peer_.Port());
        ASSERT_TRUE(sink_.WaitFor(1));
        ASSERT_EQ(Event::Connect, sink_.Events()[0].kind);
        ASSERT_NE(nullptr, peer_.WaitForConnection());
    }

    FramePeer peer_;
    RecordingSink sink_;
    HallNetClient client_;
};

TEST_F(HallNetClientTest, FramesOfEveryShapeArriveWholeAndInOrder) {
    ConnectAndWait();
    const std::string largest(HallNetClient::kMaxBody, 'x');
    peer_.Push(OutFrame::Make(0x08051001, ""));
    peer_.Push(OutFrame::Make(0x08051002, largest).SplitBody(5));
    peer_.Push(OutFrame::Make(0x08051003, "abc").SplitHeader());
    // Two frames in one write.
    peer_.Push(OutFrame::Raw(kqpeer::EncodeFrame(0x08051004, "one", 0) + kqpeer::EncodeFrame(0x08051005, "two", 0)));
    ASSERT_TRUE(sink_.WaitFor(6));
    const std::vector<Event> events = sink_.Events();
    const std::vector<std::pair<int, std::string>> expected = {
        {0x08051001, ""}, {0x08051002, largest}, {0x08051003, "abc"}, {0x08051004, "one"}, {0x08051005, "two"}};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(Event::Receive, events[i + 1].kind);
        EXPECT_EQ(expected[i].first, events[i + 1].value);
        EXPECT_EQ(expected[i].second, events[i + 1].body);
    }
    EXPECT_EQ(0u, sink_.Count(Event::Disconnect));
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
        client_.Bind(&sink);
        client_.Connect("127.0.0.1", peer_.Port());
        ASSERT_TRUE(sink.WaitFor(1));
        ASSERT_NE(nullptr, peer_.WaitForConnection(connection));
        peer_.Push(c.frame, connection++);
        ASSERT_TRUE(sink.WaitFor(2));
        const std::vector<Event> events = sink.Events();
        EXPECT_EQ(Event::Disconnect, events.back().kind);
        EXPECT_EQ(c.code, events.back().value);
        EXPECT_FALSE(client_.Connected());
        client_.Close();  // the connection had ended: no second report
        EXPECT_EQ(1u, sink.Count(Event::Disconnect));
        EXPECT_EQ(0u, sink.Count(Event::Receive));
    }
}

TEST_F(HallNetClientTest, ARefusedConnectionGivesMinusThree) {
    peer_.SetAcceptMode(FramePeer::AcceptMode::Refuse);
    client_.Connect("127.0.0.1", peer_.Port());
    ASSERT_TRUE(sink_.WaitFor(1));
    EXPECT_EQ(Event::Disconnect, sink_.Events()[0].kind);
    EXPECT_EQ(HallNetClient::kConnectFailed, sink_.Events()[0].value);
}

// A listener whose backlog is full never completes another connection.
TEST_F(HallNetClientTest, AConnectionThatNeverCompletesGivesMinusFour) {
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(0, bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address));
    ASSERT_EQ(0, listen(listener, 0));
    socklen_t size = sizeof address;
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
    std::vector<int> fillers;
    for (int i = 0; i < 4; ++i) {
        const int filler = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address);
        fillers.push_back(filler);
    }
    client_.Connect("127.0.0.1", ntohs(address.sin_port));
    ASSERT_TRUE(sink_.WaitFor(1, 30s));
    EXPECT_EQ(Event::Disconnect, sink_.Events()[0].kind);
    EXPECT_EQ(HallNetClient::kConnectWait, sink_.Events()[0].value);
    for (const int filler : fillers) {
        close(filler);
    }
    close(listener);
}

TEST_F(HallNetClientTest, SendNeedsAConnectionAndNumbersFramesAcrossConnections) {
    const uint32_t first = HallNetClient::NextSequence();
    EXPECT_FALSE(client_.Send(0x51001, "early"));
    EXPECT_EQ(first, HallNetClient::NextSequence());
    ConnectAndWait();
    EXPECT_TRUE(client_.Send(0x51001, "one"));
    // Received before the close: the peer records each connection's frames on its own thread.
    ASSERT_TRUE(peer_.WaitForCount(1));
    client_.Close();
    EXPECT_FALSE(client_.Send(0x51001, "closed"));
    // A new connection goes on counting.
    client_.Connect("127.0.0.1", peer_.Port());
    ASSERT_NE(nullptr, peer_.WaitForConnection(1));
    ASSERT_TRUE(sink_.WaitFor(3));
    EXPECT_TRUE(client_.Send(0x51003, "two"));
    ASSERT_TRUE(peer_.WaitForCount(2));
    const auto frames = peer_.Frames();
    EXPECT_EQ(first, frames[0].frame.seq);
    EXPECT_EQ("one", frames[0].frame.body);
    EXPECT_EQ(first + 1, frames[1].frame.seq);
    EXPECT_EQ(0x51003u, frames[1].frame.id);
}

// The counter belongs to the process, and other tests of this program may have sent before: the
// question is put to a fresh process, which sends nothing before it.
TEST_F(HallNetClientTest, TheFirstFrameOfTheProcessCarriesOne) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            client_.Connect("127.0.0.1", peer_.Port());
            const bool sent = sink_.WaitFor(1) && client_.Send(0x51014, "");
            const auto frame = peer_.WaitFor(0x51014);
            std::_Exit(sent && frame && frame->seq == 1 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(HallNetClientTest, CloseGivesExactlyOneReportAndAnUnboundSinkHearsNothing) {
    ConnectAndWait();
    client_.Close();
    ASSERT_EQ(2u, sink_.Events().size());
    EXPECT_EQ(HallNetClient::kClosed, sink_.Events()[1].value);
    client_.Close();
    EXPECT_EQ(2u, sink_.Events().size());

    client_.Connect("127.0.0.1", peer_.Port());
    ASSERT_TRUE(sink_.WaitFor(3));
    client_.Unbind();
    client_.Close();
    EXPECT_EQ(3u, sink_.Events().size());
}

// Run under ThreadSanitizer by the sanitizer build: no report reaches a later connection's sink.
TEST_F(HallNetClientTest, TwoHundredConnectCloseCyclesWhileThePeerSends) {
    peer_.OnAny([](kqpeer::PeerConnection& connection, const kqpeer::Frame& request) {
        for (int i = 0; i < 3; ++i) {
            connection.Send(OutFrame::ReplyTo(request.id, "reply"));
        }
    });
    for (int cycle = 0; cycle < 200; ++cycle) {
        RecordingSink sink;
        client_.Bind(&sink);
        client_.Connect("127.0.0.1", peer_.Port());
        ASSERT_TRUE(sink.WaitFor(1));
        ASSERT_EQ(Event::Connect, sink.Events()[0].kind);
        client_.Send(0x51001, "ping");
        if (cycle % 2 == 0) {
            sink.WaitFor(2, 2s);
        }
        client_.Close();
        client_.Unbind();
        const std::vector<Event> events = sink.Events();
        ASSERT_EQ(1u, sink.Count(Event::Connect));
        ASSERT_EQ(1u, sink.Count(Event::Disconnect));
        EXPECT_EQ(Event::Disconnect, events.back().kind);
    }
}

}  // namespace
