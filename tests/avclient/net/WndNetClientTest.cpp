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
    void OnNetMessage(uint32_t id, std::string* body) override {
        std::lock_guard<std::mutex> guard(lock_);
        messages_.push_back({id, body != nullptr, body != nullptr ? *body : std::string()});
        changed_.notify_all();
    }
    void OnNetDisconnect(int error) override {
        std::lock_guard<std::mutex> guard(lock_);
        errors_.push_back(error);
        changed_.notify_all();
    }

    struct Message {
        uint32_t id;
        bool hasBody;
        std::string body;
    };
    bool WaitMessages(size_t count) {
        std::unique_lock<std::mutex> guard(lock_);
        return changed_.wait_for(guard, std::chrono::seconds(10), [&] { return messages_.size() >= count; });
    }
    int WaitError() {
        std::unique_lock<std::mutex> guard(lock_);
        changed_.wait_for(guard, std::chrono::seconds(10), [&] { return !errors_.empty(); });
        return errors_.empty() ? 0 : errors_.front();
    }
    std::vector<Message> Messages() {
        std::lock_guard<std::mutex> guard(lock_);
        return messages_;
    }
    size_t ErrorCount() {
        std::lock_guard<std::mutex> guard(lock_);
        return errors_.size();
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<Message> messages_;
    std::vector<int> errors_;
};

class WndNetClientTest : public testing::Test {
protected:
    void Connect() {
        int error = 1;
        ASSERT_EQ(1, client_.NetConnect(&target_, L"127.0.0.1", peer_.Port(), &error));
        EXPECT_EQ(0, error);
        ASSERT_TRUE(peer_.WaitForConnection(0));
    }

    FramePeer peer_;
    NotingTarget target_;
    WndNetClient client_;
};

TEST_F(WndNetClientTest, TheAwaitedReplyGoesToTheCallerAndEverythingElseToTheTarget) {
    peer_.On(0x000E0001, [](PeerConnection& connection, const Frame& frame) {
        connection.Send(OutFrame::Make(0x010E0104, ""));
        connection.Send(OutFrame::Make(0x010E0105, "notice"));
        connection.Send(OutFrame::ReplyTo(frame.id, "answer").SplitHeader());
    });
    Connect();
    std::string reply;
    int error = 0;
    ASSERT_EQ(1, client_.NetSendAndRecvEvent(0x000E0001, "ask", 0x080E0001, &reply, &error));
    EXPECT_EQ("answer", reply);
    ASSERT_TRUE(target_.WaitMessages(2));
    const auto messages = target_.Messages();
    EXPECT_EQ(0x010E0104u, messages[0].id);
    EXPECT_FALSE(messages[0].hasBody);
    EXPECT_EQ(0x010E0105u, messages[1].id);
    EXPECT_EQ("notice", messages[1].body);
}

TEST_F(WndNetClientTest, APlainSendsReplyArrivesAsAMessageAndTheTwoCountersAreSeparate) {
    peer_.Answer(0x000E0002, {OutFrame::ReplyTo(0x000E0002, "r")});
    peer_.Answer(0x000E0051, {OutFrame::ReplyTo(0x000E0051, std::string(3000, 'b')).SplitBody(4)});
    Connect();
    std::string reply;
    int error = 0;
    ASSERT_EQ(1, client_.NetSendEvent(0x000E0051, "x", &error));
    ASSERT_EQ(1, client_.NetSendAndRecvEvent(0x000E0002, "", 0x080E0002, &reply, &error));
    ASSERT_EQ(1, client_.NetSendAndRecvEvent(0x000E0002, "", 0x080E0002, &reply, &error));
    ASSERT_EQ(1, client_.NetSendEvent(0x000E0051, "x", &error));
    ASSERT_TRUE(target_.WaitMessages(2));
    EXPECT_EQ(0x080E0051u, target_.Messages()[0].id);
    EXPECT_EQ(std::string(3000, 'b'), target_.Messages()[0].body);
    const uint32_t plain = peer_.WaitFor(0x000E0051, 1)->seq;
    EXPECT_EQ(plain + 1, peer_.WaitFor(0x000E0051, 2)->seq);
    EXPECT_EQ(peer_.WaitFor(0x000E0002, 1)->seq + 1, peer_.WaitFor(0x000E0002, 2)->seq);
}

struct Ending {
    const char* name;
    OutFrame frame;
    int error;
};

class WndNetClientEndings : public WndNetClientTest, public testing::WithParamInterface<Ending> {};

TEST_P(WndNetClientEndings, EachEndIsReportedWithItsCode) {
    Connect();
    peer_.Push(GetParam().frame);
    EXPECT_EQ(GetParam().error, target_.WaitError());
    std::string reply;
    int error = 0;
    EXPECT_EQ(0, client_.NetSendAndRecvEvent(0x000E0001, "", 0x080E0001, &reply, &error));
    EXPECT_EQ(WndNetClient::kErrNotConnected, error);
    EXPECT_EQ(0, client_.NetSendEvent(0x000E0001, "", &error));
    EXPECT_EQ(WndNetClient::kErrSendNotConnected, error);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, WndNetClientEndings,
    testing::Values(Ending{"closed in a header", OutFrame::Make(0x010E0104, "abc").CloseMidHeader(),
                           WndNetClient::kErrClosedInHeader},
                    Ending{"closed in a body", OutFrame::Make(0x010E0104, "abcdef").CloseMidBody(),
                           WndNetClient::kErrClosedInBody},
                    Ending{"body too long", OutFrame::Make(0x010E0104, "").Announce(102401),
                           WndNetClient::kErrBodyTooLong},
                    Ending{"length with the top bit", OutFrame::Make(0x010E0104, "").Announce(0x80000000u),
                           WndNetClient::kErrBodyTooLong}),
    [](const testing::TestParamInfo<Ending>& info) {
        std::string name = info.param.name;
        for (char& c : name) {
            c = c == ' ' ? '_' : c;
        }
        return name;
    });

TEST_F(WndNetClientTest, TheLongestBodyIsAccepted) {
    Connect();
    peer_.Push(OutFrame::Make(0x010E0104, std::string(102400, 'z')));
    ASSERT_TRUE(target_.WaitMessages(1));
    EXPECT_EQ(102400u, target_.Messages()[0].body.size());
}

TEST_F(WndNetClientTest, BreakingTheSocketIsReportedAsASelectFailureAndClosingIsNot) {
    Connect();
    client_.CloseSocket();
    EXPECT_EQ(WndNetClient::kErrSelect, target_.WaitError());
    Connect();
    client_.NetClose();
    EXPECT_TRUE(peer_.WaitForConnection(1)->WaitClientGone(std::chrono::seconds(10)));
    EXPECT_EQ(1u, target_.ErrorCount());
}

TEST_F(WndNetClientTest, AWaitEndsWithTheTimeOutOrWithTheConnection) {
    Connect();
    client_.SetReplyTimeout(50);
    std::string reply;
    int error = 0;
    EXPECT_EQ(0, client_.NetSendAndRecvEvent(0x000E0003, "", 0x080E0003, &reply, &error));
    EXPECT_EQ(WndNetClient::kErrReplyTimeout, error);

    client_.SetReplyTimeout(60000);
    peer_.On(0x000E0004, [](PeerConnection& connection, const Frame&) { connection.Close(); });
    error = 0;
    EXPECT_EQ(0, client_.NetSendAndRecvEvent(0x000E0004, "", 0x080E0004, &reply, &error));
    EXPECT_EQ(WndNetClient::kErrClosedInHeader, error);
}

TEST_F(WndNetClientTest, ConnectFailuresHaveTheirCodes) {
    uint16_t port = 0;
    {
        FramePeer gone;
        port = gone.Port();
    }
    for (const auto& [address, where] : {std::pair<std::wstring, int>{L"127.0.0.1", port},
                                         {L"not an address", peer_.Port()},
                                         {L"127.0.0.1", 0}}) {
        int error = 0;
        EXPECT_EQ(0, client_.NetConnect(&target_, address, where, &error));
        EXPECT_EQ(WndNetClient::kErrConnectFailed, error);
    }
    EXPECT_EQ(0u, target_.ErrorCount());
}

TEST(WndNetClientMacTest, TheAdapterAddressNeedsEighteenBytes) {
    char text[18];
    std::memset(text, 'x', sizeof text);
    EXPECT_EQ(0, WndNetClient::GetMacAddress(text, 17));
    EXPECT_EQ('x', text[0]);
    EXPECT_EQ(0, WndNetClient::GetMacAddress(nullptr, 18));
    if (WndNetClient::GetMacAddress(text, 18)) {
        EXPECT_EQ(17u, std::strlen(text));
        EXPECT_EQ('-', text[2]);
    }
}

}  // namespace
