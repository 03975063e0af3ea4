/*
 * Runs the room connection over the loopback address against a peer that the tests script, and
 * checks where each frame, failure and ending is reported. A reply that a call waits for comes
 * back through that call; other frames and the connection's end go to a target that notes them.
 * The reports come from the connection's receive thread, so the target keeps its notes under a
 * lock and signals each one. Tests script the peer, connect, and then wait on a condition with a
 * limit of ten seconds instead of sleeping.
 */
#include "core/net/NetEventTarget.h"
#include "core/net/WndNetClient.h"

#include "RoomService.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <mutex>

namespace {

using kqpeer::Frame;
using kqpeer::FramePeer;
using kqpeer::OutFrame;
using kqpeer::PeerConnection;

// Notes what the connection reports, as the room window's two messages would.
class NotingTarget : public NetEventTarget {
public:
    // The body pointer may be null, and hasBody notes that apart from the text, since a null body
    // and an empty one would otherwise both read as an empty string.
    void OnNetMessage(uint32_t id, std::string* body) override {
        std::lock_guard<std::mutex> guard(m_lock);
        m_messages.push_back({id, body != nullptr, body != nullptr ? *body : std::string()});
        m_changed.notify_all();
    }
    void OnNetDisconnect(int error) override {
        std::lock_guard<std::mutex> guard(m_lock);
        m_errors.push_back(error);
        m_changed.notify_all();
    }

    struct Message {
        uint32_t id;
        bool hasBody;
        std::string body;
    };
    // Returns true once at least this many messages are noted, so more may be there already; false
    // means ten seconds passed first.
    bool WaitMessages(size_t count) {
        std::unique_lock<std::mutex> guard(m_lock);
        return m_changed.wait_for(guard, std::chrono::seconds(10), [&] { return m_messages.size() >= count; });
    }
    // Gives the first error noted, however many follow, or 0 when none came within ten seconds.
    int WaitError() {
        std::unique_lock<std::mutex> guard(m_lock);
        m_changed.wait_for(guard, std::chrono::seconds(10), [&] { return !m_errors.empty(); });
        return m_errors.empty() ? 0 : m_errors.front();
    }
    // Returns a copy, so the test can read it without the lock while the receive thread may still
    // be adding messages.
    std::vector<Message> Messages() {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_messages;
    }
    size_t ErrorCount() {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_errors.size();
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<Message> m_messages;
    std::vector<int> m_errors;
};

class WndNetClientTest : public testing::Test {
protected:
    // The error starts at 1, so the check for 0 proves that a successful connect writes it. The
    // wait is for the peer's first connection; a test that connects twice must itself wait for
    // index 1.
    void Connect() {
        int error = 1;
        ASSERT_EQ(1, m_client.NetConnect(&m_target, L"127.0.0.1", m_peer.Port(), &error));
        EXPECT_EQ(0, error);
        ASSERT_TRUE(m_peer.WaitForConnection(0));
    }

    // Members are destroyed in reverse order: the client goes first, while the target it reports
    // to and the peer it talks to still exist. Keep the client last.
    FramePeer m_peer;
    NotingTarget m_target;
    WndNetClient m_client;
};

TEST_F(WndNetClientTest, TheAwaitedReplyGoesToTheCallerAndEverythingElseToTheTarget) {
    // Two unrelated frames go out ahead of the reply, so the waiting call has to pass them to the
    // target and go on waiting. A reply's id is the request's plus 0x08000000: 0x000E0001 is
    // answered by 0x080E0001.
    m_peer.On(0x000E0001, [](PeerConnection& connection, const Frame& frame) {
        connection.Send(OutFrame::Make(0x010E0104, ""));
        connection.Send(OutFrame::Make(0x010E0105, "notice"));
        connection.Send(OutFrame::ReplyTo(frame.id, "answer").SplitHeader());
    });
    Connect();
    std::string reply;
    int error = 0;
    ASSERT_EQ(1, m_client.NetSendAndRecvEvent(0x000E0001, "ask", 0x080E0001, &reply, &error));
    EXPECT_EQ("answer", reply);
    ASSERT_TRUE(m_target.WaitMessages(2));
    const auto messages = m_target.Messages();
    EXPECT_EQ(0x010E0104u, messages[0].id);
    // A frame with an empty body is reported with a null pointer.
    EXPECT_FALSE(messages[0].hasBody);
    EXPECT_EQ(0x010E0105u, messages[1].id);
    EXPECT_EQ("notice", messages[1].body);
}

TEST_F(WndNetClientTest, APlainSendsReplyArrivesAsAMessageAndTheTwoCountersAreSeparate) {
    m_peer.Answer(0x000E0002, {OutFrame::ReplyTo(0x000E0002, "r")});
    m_peer.Answer(0x000E0051, {OutFrame::ReplyTo(0x000E0051, std::string(3000, 'b')).SplitBody(4)});
    Connect();
    std::string reply;
    int error = 0;
    // Nothing waits for this reply, so it arrives at the target as message 0x080E0051, its split
    // body joined again.
    ASSERT_EQ(1, m_client.NetSendEvent(0x000E0051, "x", &error));
    ASSERT_EQ(1, m_client.NetSendAndRecvEvent(0x000E0002, "", 0x080E0002, &reply, &error));
    ASSERT_EQ(1, m_client.NetSendAndRecvEvent(0x000E0002, "", 0x080E0002, &reply, &error));
    ASSERT_EQ(1, m_client.NetSendEvent(0x000E0051, "x", &error));
    ASSERT_TRUE(m_target.WaitMessages(2));
    EXPECT_EQ(0x080E0051u, m_target.Messages()[0].id);
    EXPECT_EQ(std::string(3000, 'b'), m_target.Messages()[0].body);
    // The awaited sends ran between the two plain ones. With one shared counter the second plain
    // number would be plain + 3, not plain + 1.
    const uint32_t plain = m_peer.WaitFor(0x000E0051, 1)->seq;
    EXPECT_EQ(plain + 1, m_peer.WaitFor(0x000E0051, 2)->seq);
    EXPECT_EQ(m_peer.WaitFor(0x000E0002, 1)->seq + 1, m_peer.WaitFor(0x000E0002, 2)->seq);
}

struct Ending {
    const char* name;
    OutFrame frame;
    int error;
};

class WndNetClientEndings : public WndNetClientTest, public testing::WithParamInterface<Ending> {};

TEST_P(WndNetClientEndings, EachEndIsReportedWithItsCode) {
    Connect();
    m_peer.Push(GetParam().frame);
    // Waiting for the end first matters: until the client has noticed it, the sends below could
    // still go out. Afterwards the two kinds of send fail with different codes.
    EXPECT_EQ(GetParam().error, m_target.WaitError());
    std::string reply;
    int error = 0;
    EXPECT_EQ(0, m_client.NetSendAndRecvEvent(0x000E0001, "", 0x080E0001, &reply, &error));
    EXPECT_EQ(WndNetClient::kErrNotConnected, error);
    EXPECT_EQ(0, m_client.NetSendEvent(0x000E0001, "", &error));
    EXPECT_EQ(WndNetClient::kErrSendNotConnected, error);
}

// 102401 is one byte over the longest body accepted. 0x80000000 would be negative as a signed
// 32-bit number and slip under a signed comparison with that limit, so it has its own case.
INSTANTIATE_TEST_SUITE_P(
    Frames, WndNetClientEndings,
    testing::Values(
        Ending{"closed in a header", OutFrame::Make(0x010E0104, "abc").CloseMidHeader(),
               WndNetClient::kErrClosedInHeader},
        Ending{"closed in a body", OutFrame::Make(0x010E0104, "abcdef").CloseMidBody(), WndNetClient::kErrClosedInBody},
        Ending{"body too long", OutFrame::Make(0x010E0104, "").Announce(102401), WndNetClient::kErrBodyTooLong},
        Ending{"length with the top bit", OutFrame::Make(0x010E0104, "").Announce(0x80000000u),
               WndNetClient::kErrBodyTooLong}),
    [](const testing::TestParamInfo<Ending>& info) {
        // GoogleTest takes only letters, digits and underscores in these names, so "closed in a
        // body" becomes "closed_in_a_body".
        std::string name = info.param.name;
        for (char& c : name) {
            c = c == ' ' ? '_' : c;
        }
        return name;
    });

TEST_F(WndNetClientTest, TheLongestBodyIsAccepted) {
    Connect();
    m_peer.Push(OutFrame::Make(0x010E0104, std::string(102400, 'z')));
    ASSERT_TRUE(m_target.WaitMessages(1));
    EXPECT_EQ(102400u, m_target.Messages()[0].body.size());
}

TEST_F(WndNetClientTest, BreakingTheSocketIsReportedAsASelectFailureAndClosingIsNot) {
    Connect();
    m_client.CloseSocket();
    EXPECT_EQ(WndNetClient::kErrSelect, m_target.WaitError());
    // The same client can connect again after its socket broke. This is the peer's second
    // connection, hence index 1 below, and the error count staying at 1 shows that NetClose
    // reported nothing.
    Connect();
    m_client.NetClose();
    EXPECT_TRUE(m_peer.WaitForConnection(1)->WaitClientGone(std::chrono::seconds(10)));
    EXPECT_EQ(1u, m_target.ErrorCount());
}

TEST_F(WndNetClientTest, AWaitEndsWithTheTimeOutOrWithTheConnection) {
    Connect();
    m_client.SetReplyTimeout(50);
    std::string reply;
    int error = 0;
    // The peer has no answer for this id, so the wait can only run out. The connection survives
    // that: the next request uses it without connecting again.
    EXPECT_EQ(0, m_client.NetSendAndRecvEvent(0x000E0003, "", 0x080E0003, &reply, &error));
    EXPECT_EQ(WndNetClient::kErrReplyTimeout, error);

    // The limit is now long enough that the peer's close must be what ends the wait, and the
    // caller gets the connection's own code.
    m_client.SetReplyTimeout(60000);
    m_peer.On(0x000E0004, [](PeerConnection& connection, const Frame&) { connection.Close(); });
    error = 0;
    EXPECT_EQ(0, m_client.NetSendAndRecvEvent(0x000E0004, "", 0x080E0004, &reply, &error));
    EXPECT_EQ(WndNetClient::kErrClosedInHeader, error);
}

TEST_F(WndNetClientTest, ConnectFailuresHaveTheirCodes) {
    uint16_t port = 0;
    {
        // The inner scope yields a port number that was just in use but has no listener any more.
        FramePeer gone;
        port = gone.Port();
    }
    for (const auto& [address, where] :
         {std::pair<std::wstring, int>{L"127.0.0.1", port}, {L"not an address", m_peer.Port()}, {L"127.0.0.1", 0}}) {
        int error = 0;
        EXPECT_EQ(0, m_client.NetConnect(&m_target, address, where, &error));
        EXPECT_EQ(WndNetClient::kErrConnectFailed, error);
    }
    // A failed connect is told to its caller alone; the target hears nothing.
    EXPECT_EQ(0u, m_target.ErrorCount());
}

TEST(WndNetClientMacTest, TheAdapterAddressNeedsEighteenBytes) {
    char text[18];
    std::memset(text, 'x', sizeof text);
    // The text is 17 characters, six pairs of digits with five dashes, and the closing null makes
    // 18. A shorter buffer is refused and left untouched.
    EXPECT_EQ(0, WndNetClient::GetMacAddress(text, 17));
    EXPECT_EQ('x', text[0]);
    EXPECT_EQ(0, WndNetClient::GetMacAddress(nullptr, 18));
    // A machine may have no adapter to name, so the form is checked only when the call succeeds.
    if (WndNetClient::GetMacAddress(text, 18)) {
        EXPECT_EQ(17u, std::strlen(text));
        EXPECT_EQ('-', text[2]);
    }
}

}  // namespace
