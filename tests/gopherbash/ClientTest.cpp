#include "NuNetClient.h"

#include "peer/FramePeer.h"

#include "platform/Win32.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

using gopherbash::NuNetClient;
using kqpeer::FramePeer;
using kqpeer::OutFrame;

namespace {

constexpr uint32_t kRequest = 0x00000002;
constexpr uint32_t kReply = 0x08000002;
constexpr uint32_t kNotice = 0x01001001;
constexpr std::chrono::seconds kWait{10};
// Put into error before a call, it shows whether the call wrote there at all, which a 0 could not.
constexpr int kUntouched = 12345;

class RecordingClient : public NuNetClient {
public:
    struct Message {
        uint32_t id;
        std::string body;
        bool operator==(const Message&) const = default;
    };

    // Has to happen here: the mutex and lists are destroyed before the base class is, and a
    // callback arriving in between would use dead members.
    ~RecordingClient() override { NetClose(); }

    // Returns once count or more messages are in, so callers still compare the list itself. A
    // count of 0 returns at once, and after 10 seconds without enough messages the result is
    // false.
    bool WaitMessages(size_t count) {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, kWait, [&] { return m_messages.size() >= count; });
    }
    bool WaitClosed() {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, kWait, [&] { return !m_closes.empty(); });
    }
    // Hands out a copy, so the caller can compare it without holding the lock while more messages
    // arrive.
    std::vector<Message> Messages() {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_messages;
    }
    std::vector<int> Closes() {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_closes;
    }

protected:
    void OnRecv(uint32_t id, const std::string& body) override {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_messages.push_back(Message{id, body});
        m_changed.notify_all();
    }
    void OnClose(int error) override {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_closes.push_back(error);
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Message> m_messages;
    std::vector<int> m_closes;
};

// A failed ASSERT in here leaves only this helper, not the calling test. Waiting for the peer's
// side ensures that it has a connection before the test pushes frames.
void Connect(RecordingClient& client, FramePeer& peer) {
    int error = kUntouched;
    ASSERT_EQ(client.NetConnect("127.0.0.1", peer.Port(), &error), 1);
    EXPECT_EQ(error, 0);
    ASSERT_NE(peer.WaitForConnection(0), nullptr);
}

// The counter is the plug-in's, one per process: this must be the process's first send.
TEST(GameClient, SequenceNumbersStartAtZero) {
    FramePeer peer;
    RecordingClient client;
    Connect(client, peer);
    int error = 0;
    ASSERT_EQ(client.NetSendEvent(kRequest, "first", &error), 1);
    ASSERT_EQ(client.NetSendEvent(kRequest, "second", &error), 1);
    EXPECT_EQ(peer.WaitFor(kRequest, 1)->seq, 0u);
    EXPECT_EQ(peer.WaitFor(kRequest, 2)->seq, 1u);
}

TEST(GameClient, NotificationsUpToTheBodyBound) {
    FramePeer peer;
    RecordingClient client;
    Connect(client, peer);
    const std::string largest(NuNetClient::kMaxBody, 'x');
    // A body of exactly kMaxBody bytes is still allowed and must arrive whole, even when it is
    // sent in pieces.
    peer.Push(OutFrame::Make(kNotice, largest).SplitBody(4));
    peer.Push(OutFrame::Make(kNotice, ""));
    // A reply that nobody awaits is a notification like any other.
    peer.Push(OutFrame::Make(kReply, "late"));
    ASSERT_TRUE(client.WaitMessages(3));
    const std::vector<RecordingClient::Message> expected = {{kNotice, largest}, {kNotice, ""}, {kReply, "late"}};
    EXPECT_EQ(client.Messages(), expected);
    EXPECT_TRUE(client.Closes().empty());

    // One byte more than the buffer ends the connection.
    peer.Push(OutFrame::Make(kNotice, "").Announce(NuNetClient::kMaxBody + 1));
    ASSERT_TRUE(client.WaitClosed());
    // OnClose comes exactly once, with error 0, though it was the client that refused the frame.
    EXPECT_EQ(client.Closes(), std::vector<int>{0});
    EXPECT_TRUE(peer.WaitForConnection(0)->WaitClientGone(kWait));
    EXPECT_EQ(client.Messages().size(), 3u);
}

TEST(GameClient, SendAndWait) {
    struct Case {
        const char* name;
        std::vector<OutFrame> answer;
        int result;
        std::string reply;
        // What must have reached OnRecv while the call was waiting for its reply, in order.
        std::vector<RecordingClient::Message> notified;
    };
    const Case cases[] = {
        {"reply", {OutFrame::ReplyTo(kRequest, "ack")}, 1, "ack", {}},
        {"empty reply", {OutFrame::ReplyTo(kRequest, "")}, 1, "", {}},
        {"other id first",
         {OutFrame::Make(0x08000001, "other"), OutFrame::Make(kNotice, ""), OutFrame::ReplyTo(kRequest, "ack")},
         1,
         "ack",
         {{0x08000001, "other"}, {kNotice, ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FramePeer peer;
        peer.Answer(kRequest, c.answer);
        RecordingClient client;
        Connect(client, peer);
        // Without this start value the empty reply case could not show that the client replaced
        // the string.
        std::string reply = "stale";
        int error = kUntouched;
        EXPECT_EQ(client.NetSendAndRecvEvent(kRequest, "hit", kReply, &reply, &error), c.result);
        EXPECT_EQ(reply, c.reply);
        // A successful call leaves error alone, so callers must go by the result and not expect a
        // 0.
        EXPECT_EQ(error, kUntouched);
        ASSERT_TRUE(client.WaitMessages(c.notified.size()));
        EXPECT_EQ(client.Messages(), c.notified);
        EXPECT_EQ(peer.WaitFor(kRequest)->body, "hit");
    }
}

TEST(GameClient, CloseDuringTheWaitFailsAtOnce) {
    FramePeer peer;
    // The peer hangs up as soon as the request arrives, so the client is already waiting for a
    // reply or about to.
    peer.On(kRequest, [](kqpeer::PeerConnection& connection, const kqpeer::Frame&) { connection.Close(); });
    RecordingClient client;
    Connect(client, peer);
    // With a reply wait far beyond the test's time-out, only the end of the connection can end it.
    int error = kUntouched;
    std::string reply;
    EXPECT_EQ(client.NetSendAndRecvEvent(kRequest, "hit", kReply, &reply, &error), 0);
    // A connection lost during the wait gives 0 without an error code, unlike a time-out, which
    // sets one.
    EXPECT_EQ(error, kUntouched);
    ASSERT_TRUE(client.WaitClosed());
    EXPECT_EQ(client.Closes(), std::vector<int>{0});

    // Nothing can be sent any more.
    EXPECT_EQ(client.NetSendAndRecvEvent(kRequest, "hit", kReply, &reply, &error), 0);
    // The same lost connection is reported differently by the two calls: kErrNotConnected when a
    // reply is wanted, kErrSendNoSocket for a plain send.
    EXPECT_EQ(error, NuNetClient::kErrNotConnected);
    EXPECT_EQ(client.NetSendEvent(kRequest, "hit", &error), 0);
    EXPECT_EQ(error, NuNetClient::kErrSendNoSocket);
}

TEST(GameClient, ReplyTimeOut) {
    FramePeer peer;
    RecordingClient client;
    Connect(client, peer);
    client.SetReplyTimeout(50);
    int error = 0;
    std::string reply;
    // The peer has no answer set for kRequest, so only the shortened time-out can end this wait.
    EXPECT_EQ(client.NetSendAndRecvEvent(kRequest, "hit", kReply, &reply, &error), 0);
    EXPECT_EQ(error, NuNetClient::kErrReplyTimeout);
    // The connection stays.
    EXPECT_EQ(client.NetSendEvent(kRequest, "again", &error), 1);
    // The request that timed out did reach the peer as the first frame, so this one is the second.
    EXPECT_EQ(peer.WaitFor(kRequest, 2)->body, "again");
}

// The peer is destroyed on return and gives up its port, which leaves a number that nobody should
// be listening on.
uint16_t ClosedPort() {
    FramePeer peer;
    return peer.Port();
}

TEST(GameClient, ConnectFailures) {
    struct Case {
        const char* address;
        int port;
        int result;
        int error;
    };
    const uint16_t closed = ClosedPort();
    // A null or empty address fails before error is written; the other cases fail with
    // kErrConnectFailed.
    const Case cases[] = {
        {nullptr, closed, 0, kUntouched},
        {"", closed, 0, kUntouched},
        {"127.0.0.1", closed, 0, NuNetClient::kErrConnectFailed},
        {"localhost", closed, 0, NuNetClient::kErrConnectFailed},  // no name lookup
        {"127.0.0.1", 0, 0, NuNetClient::kErrConnectFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address != nullptr ? c.address : "null");
        RecordingClient client;
        int error = kUntouched;
        EXPECT_EQ(client.NetConnect(c.address, c.port, &error), c.result);
        EXPECT_EQ(error, c.error);
    }
}

TEST(GameClient, NoOnCloseAfterNetClose) {
    FramePeer peer;
    RecordingClient client;
    Connect(client, peer);
    client.NetClose();
    EXPECT_TRUE(peer.WaitForConnection(0)->WaitClientGone(kWait));
    // By now both ends are closed, and neither may raise OnClose, since the client ended the
    // connection itself.
    peer.WaitForConnection(0)->Close();
    EXPECT_TRUE(client.Closes().empty());
    int error = 0;
    EXPECT_EQ(client.NetSendEvent(kRequest, "x", &error), 0);
    EXPECT_EQ(error, NuNetClient::kErrSendNoSocket);

    // A new connection of the same client works as the first.
    Connect(client, peer);
    EXPECT_EQ(client.NetSendEvent(kRequest, "y", &error), 1);
    // The first kRequest the peer gets is "y", because the send of "x" failed before anything left
    // the client.
    EXPECT_EQ(peer.WaitFor(kRequest)->body, "y");
}

}  // namespace
