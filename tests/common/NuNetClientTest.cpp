/*
 * Runs the network client against a scripted peer on the loopback address. The test thread
 * connects and makes send-and-wait calls, while the client's receive thread hands the awaited
 * reply to the blocked caller, other frames to OnRecv and the error that ends a connection to
 * OnError. RecordingClient keeps what those callbacks bring under a mutex, with timed waits
 * through which a test can follow the other thread. The cases cover split, late and missing
 * replies, lost connections, failed connects, partial sends and the shared sequence counter, and a
 * last test reads the options ConnectSocket sets.
 */
#include "common/NuNetClient.h"

#include "common/MessageFrame.h"
#include "common/SocketIo.h"
#include "peer/FramePeer.h"
#include "ThreadNames.h"
#include "platform/Win32.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <sstream>
#include <thread>
#include <mutex>
#include <string>
#include <vector>

using kqpeer::FramePeer;
using kqpeer::OutFrame;
using kqpeer::PeerConnection;
using kqtest::FindThread;

namespace {

constexpr uint32_t kLoginReq = 0x00271001;
// The reply's id is the request's plus 0x08000000, here 0x08271001. Replies the peer makes with
// ReplyTo carry this id, as the late reply below shows.
constexpr uint32_t kLoginAck = kLoginReq + 0x08000000;
constexpr uint32_t kProgressNtf = 0x01271011;
// An upper limit and not a delay: the waits return as soon as their condition holds, so a generous
// value costs time only when a test fails.
constexpr std::chrono::seconds kWait{10};

// Records what the receive thread hands over.
class RecordingClient : public NuNetClient {
public:
    struct Message {
        uint32_t id;
        std::string body;
        bool operator==(const Message&) const = default;
    };

    // Ends the connection while the overrides, the mutex and the vectors still exist. Once the
    // base destructor runs they are gone, and a callback from the receive thread would have
    // nothing valid to work on.
    ~RecordingClient() override { NetClose(); }

    int Reserved() override { return 1; }
    // Called on the receive thread, so the record is made under the mutex that the test thread's
    // waits and getters also take.
    int OnRecv(uint32_t id, const std::string& body) override {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_messages.push_back(Message{id, body});
        m_changed.notify_all();
        return 1;
    }
    int OnError(int error) override {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_errors.push_back(error);
        m_changed.notify_all();
        return 1;
    }

    // The predicate is tested before sleeping too, so messages that came in before the call count.
    // The result is false when fewer than count have arrived by the deadline.
    bool WaitMessages(size_t count) {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, kWait, [&] { return m_messages.size() >= count; });
    }
    // The error the receive thread ended with, or 0 when it did not end in time.
    int WaitError() {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait_for(lock, kWait, [&] { return !m_errors.empty(); });
        return m_errors.empty() ? 0 : m_errors.front();
    }
    // Returns a copy made under the lock, so a test can go through it while the receive thread
    // adds more.
    std::vector<Message> Messages() {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_messages;
    }
    std::vector<int> Errors() {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_errors;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Message> m_messages;
    std::vector<int> m_errors;
};

class NuNetClientTest : public ::testing::Test {
protected:
    // connectionIndex is the peer's number for the connection, in order from 0. The peer is waited
    // for because a client's connect can succeed before the other side has accepted. A failed
    // ASSERT leaves this helper but not the test that called it.
    void Connect(RecordingClient& target, size_t connectionIndex = 0) {
        // Starts at a value that is not success, so the check for 0 shows that NetConnect wrote to
        // it.
        int error = 99;
        ASSERT_EQ(target.NetConnect("127.0.0.1", peer.Port(), &error), 1);
        EXPECT_EQ(error, 0);
        ASSERT_NE(peer.WaitForConnection(connectionIndex), nullptr);
    }
    // A send-and-wait of the login request; returns the result and fills reply and error.
    int Login(RecordingClient& target, const std::string& body, std::string* reply, int* error) {
        return target.NetSendAndRecvEvent(kLoginReq, body, kLoginAck, reply, error);
    }

    // The peer is declared before the client, so the client is destroyed first and closes its
    // connection while the peer still exists.
    FramePeer peer;
    RecordingClient client;
};

TEST_F(NuNetClientTest, AwaitedReplyGoesToTheCallerWhateverItsShape) {
    struct Case {
        const char* name;
        OutFrame reply;
        std::string expected;
    };
    const std::string largest(kMaxFrameBody, 'L');
    // The reply cut everywhere has 20 bytes, a 12-byte header and 8 of body: cuts 1, 5 and 11 fall
    // inside the header, 13 and 19 inside the body.
    const Case cases[] = {
        {"plain", OutFrame::ReplyTo(kLoginReq, "welcome"), "welcome"},
        {"empty body", OutFrame::ReplyTo(kLoginReq, ""), ""},
        {"header in four writes", OutFrame::ReplyTo(kLoginReq, "split header").SplitHeader(), "split header"},
        {"body in pieces", OutFrame::ReplyTo(kLoginReq, std::string(5000, 'b')).SplitBody(4), std::string(5000, 'b')},
        {"cut everywhere", OutFrame::ReplyTo(kLoginReq, "abcdefgh").CutAt({1, 5, 11, 13, 19}), "abcdefgh"},
        {"largest body", OutFrame::ReplyTo(kLoginReq, largest), largest},
    };
    Connect(client);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The answer is scripted before the request goes out; set later, it could miss a request
        // that has already arrived.
        peer.Answer(kLoginReq, {c.reply});
        // The old text has to be replaced even by an empty body, where a reply left alone would
        // still read "stale".
        std::string reply = "stale";
        int error = 0;
        ASSERT_EQ(Login(client, std::string("request ") + c.name, &reply, &error), 1);
        EXPECT_EQ(error, 0);
        EXPECT_EQ(reply, c.expected);
    }
    // A reply handed to its caller must not reach OnRecv as well.
    EXPECT_TRUE(client.Messages().empty());
    EXPECT_TRUE(client.Errors().empty());

    const auto frames = peer.Frames();
    ASSERT_EQ(frames.size(), std::size(cases));
    EXPECT_EQ(frames[0].frame.id, kLoginReq);
    EXPECT_EQ(frames[0].frame.body, "request plain");
}

TEST_F(NuNetClientTest, FramesThatAreNotAwaitedGoToOnRecvInOrder) {
    Connect(client);
    peer.Push(OutFrame::Make(kProgressNtf, "progress"));
    peer.Push(OutFrame::Make(0x01271012, ""));
    peer.Push(OutFrame::Make(0x01271010, "split").SplitHeader());
    // The id alone does not make a frame a reply: with no caller waiting for it, it goes the way
    // of the other frames.
    peer.Push(OutFrame::Make(kLoginAck, "nobody waits for this"));
    ASSERT_TRUE(client.WaitMessages(4));
    const std::vector<RecordingClient::Message> expected = {
        {kProgressNtf, "progress"}, {0x01271012, ""}, {0x01271010, "split"}, {kLoginAck, "nobody waits for this"}};
    EXPECT_EQ(client.Messages(), expected);
}

TEST_F(NuNetClientTest, NotificationsBeforeTheReplyStillReachOnRecv) {
    Connect(client);
    peer.Answer(kLoginReq, {OutFrame::Make(kProgressNtf, "first"), OutFrame::ReplyTo(kLoginReq, "reply")});
    std::string reply;
    int error = 0;
    ASSERT_EQ(Login(client, "", &reply, &error), 1);
    EXPECT_EQ(reply, "reply");
    // OnRecv records on the other thread, so the notification is waited for and not assumed to be
    // there.
    ASSERT_TRUE(client.WaitMessages(1));
    EXPECT_EQ(client.Messages()[0], (RecordingClient::Message{kProgressNtf, "first"}));
}

TEST_F(NuNetClientTest, AReplyAfterTheTimeOutGoesToOnRecvAndTheConnectionStays) {
    // Short, because the first request is meant to run into it.
    client.SetReplyTimeout(50);
    Connect(client);
    peer.On(kLoginReq, [](PeerConnection&, const kqpeer::Frame&) {});  // withheld
    std::string reply = "untouched";
    int error = 0;
    EXPECT_EQ(Login(client, "", &reply, &error), 0);
    EXPECT_EQ(error, NuNetClient::kErrReplyTimeout);
    EXPECT_EQ(reply, "untouched");

    // The same id the first call was waiting for; with that call over, the frame goes to OnRecv
    // and cannot be taken for the answer to a later request.
    peer.Push(OutFrame::ReplyTo(kLoginReq, "late"));
    ASSERT_TRUE(client.WaitMessages(1));
    EXPECT_EQ(client.Messages()[0], (RecordingClient::Message{kLoginAck, "late"}));

    // Back to the default, so that the second exchange does not race against 50 ms. There is no
    // new Connect, so its success shows that the time-out left the connection open.
    client.SetReplyTimeout(NuNetClient::kDefaultReplyTimeoutMs);
    peer.Answer(kLoginReq, {OutFrame::ReplyTo(kLoginReq, "on time")});
    error = 0;
    ASSERT_EQ(Login(client, "", &reply, &error), 1);
    EXPECT_EQ(reply, "on time");
}

TEST_F(NuNetClientTest, ReceiveFailuresEndTheConnectionWithTheirCode) {
    struct Case {
        const char* name;
        OutFrame frame;
        int error;
    };
    // The first case closes after 12 + 5 bytes, a whole frame. An end between frames has the same
    // code as one inside a header, because the client is then waiting for the next header. A reset
    // gives the socket's own error code instead of one of the client's.
    const Case cases[] = {
        {"closed between frames", OutFrame::Make(kProgressNtf, "whole").CloseAfter(12 + 5),
         NuNetClient::kErrClosedInHeader},
        {"closed inside a header", OutFrame::Make(kProgressNtf, "body").CloseMidHeader(),
         NuNetClient::kErrClosedInHeader},
        {"closed inside a body", OutFrame::Make(kProgressNtf, "a longer body").CloseMidBody(),
         NuNetClient::kErrClosedInBody},
        {"one byte over the limit", OutFrame::Make(kProgressNtf, "").Announce(kMaxFrameBody + 1),
         NuNetClient::kErrBodyTooLong},
        {"top bit set", OutFrame::Make(kProgressNtf, "").Announce(0x80000000u), NuNetClient::kErrBodyTooLong},
        {"reset", OutFrame::Make(kProgressNtf, "body").ResetAfter(0), WSAECONNRESET},
    };
    size_t connection = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingClient target;
        Connect(target, connection);
        // The peer serves the whole loop while each case has a new client, so case n talks over
        // connection n; the index moves on here, after its last use.
        peer.Push(c.frame, connection++);
        EXPECT_EQ(target.WaitError(), c.error);

        // The object is idle again: nothing to send on, and it can connect anew.
        int error = 0;
        EXPECT_EQ(target.NetSendAndRecvEvent(kLoginReq, "", kLoginAck, nullptr, &error), 0);
        EXPECT_EQ(error, NuNetClient::kErrNotConnected);
        target.NetClose();
        // Still one error after NetClose: closing an object whose connection is already lost
        // reports nothing more.
        EXPECT_EQ(target.Errors().size(), 1u);
    }
}

TEST_F(NuNetClientTest, AConnectionLostDuringTheWaitEndsTheWaitWithItsCode) {
    Connect(client);
    // The peer closes on receipt of the request, so the caller is inside its call when the
    // connection goes.
    peer.On(kLoginReq, [](PeerConnection& connection, const kqpeer::Frame&) { connection.Close(); });
    std::string reply;
    int error = 0;
    EXPECT_EQ(Login(client, "", &reply, &error), 0);
    // The loss is told twice with the same code: to the caller in its error argument and to the
    // client through OnError.
    EXPECT_EQ(error, NuNetClient::kErrClosedInHeader);
    EXPECT_EQ(client.WaitError(), NuNetClient::kErrClosedInHeader);
}

// How often the thread gave up the processor of its own accord: once per wake-up of a wait.
long Wakeups(long thread) {
    // Linux keeps a status file for every thread under its thread id. Once the thread is gone the
    // file cannot be read and the result is -1.
    std::ifstream status("/proc/self/task/" + std::to_string(thread) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        // Tests for the start of the line; the line for nonvoluntary switches contains the same
        // words further in and must not match.
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0) {
            return std::atol(line.c_str() + line.find(':') + 1);
        }
    }
    return -1;
}

// An idle connection's receive thread sleeps in one wait: it does not wake until data comes or
// the connection is closed, and then at once.
TEST_F(NuNetClientTest, AnIdleReceiveThreadDoesNotWake) {
    Connect(client);
    const long thread = FindThread("FrameRecv");
    ASSERT_NE(thread, 0);
    const long before = Wakeups(thread);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the idle span under test
    // One switch is allowed, since the thread may still be on its way into the wait when the first
    // count is taken. A loop polling every 100 ms would show about three.
    EXPECT_LE(Wakeups(thread) - before, 1);

    peer.Push(OutFrame::Make(kProgressNtf, "wakes"));
    ASSERT_TRUE(client.WaitMessages(1));
    client.NetClose();
    EXPECT_TRUE(kqtest::ThreadGone("FrameRecv"));
    // A close asked for by the client itself is not an error and does not reach OnError.
    EXPECT_TRUE(client.Errors().empty());
}

TEST_F(NuNetClientTest, ConnectFailures) {
    // A port that nobody listens on: bound once, then released.
    const SOCKET probe = platform::OpenSocket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port in the address is still 0, so the system picks a free one, and getsockname below
    // tells which.
    ASSERT_EQ(bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t size = sizeof address;
    ASSERT_EQ(getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size), 0);
    const int closedPort = ntohs(address.sin_port);
    closesocket(probe);

    struct Case {
        const char* address;
        int port;
    };
    // A refused connection, text that is no address, and two ports outside 1 to 65535 share one
    // code. Cut to 16 bits, 70000 would become port 4464, so it has to be refused as a number.
    const Case cases[] = {{"127.0.0.1", closedPort}, {"not an address", 80}, {"127.0.0.1", 0}, {"127.0.0.1", 70000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        int error = 0;
        EXPECT_EQ(client.NetConnect(c.address, c.port, &error), 0);
        EXPECT_EQ(error, NuNetClient::kErrConnectFailed);
    }
    int error = 0;
    EXPECT_EQ(client.NetSendAndRecvEvent(kLoginReq, "", kLoginAck, nullptr, &error), 0);
    EXPECT_EQ(error, NuNetClient::kErrNotConnected);
}

TEST_F(NuNetClientTest, CloseIsQuietAndReconnectEndsTheEarlierConnection) {
    client.NetClose();  // never connected: nothing happens
    Connect(client, 0);
    PeerConnection* first = peer.WaitForConnection(0);
    Connect(client, 1);
    // No NetClose came between the two Connects, so NetConnect itself must have ended the first
    // connection.
    ASSERT_TRUE(first->WaitClientGone(kWait));

    peer.Answer(kLoginReq, {OutFrame::ReplyTo(kLoginReq, "second connection")});
    std::string reply;
    int error = 0;
    ASSERT_EQ(Login(client, "", &reply, &error), 1);
    EXPECT_EQ(reply, "second connection");
    // Connections count from 0, so 1 shows that the request travelled over the new one.
    EXPECT_EQ(peer.Frames().back().connection, 1u);

    client.NetClose();
    ASSERT_TRUE(peer.WaitForConnection(1)->WaitClientGone(kWait));
    EXPECT_TRUE(client.Errors().empty());
}

// A frame larger than the socket takes at once still leaves as one whole frame.
TEST_F(NuNetClientTest, ALargeFrameIsSentWhole) {
    Connect(client);
    peer.Answer(kLoginReq, {OutFrame::ReplyTo(kLoginReq, "got it")});
    std::string big(8u << 20, '\0');
    for (size_t i = 0; i < big.size(); ++i) {
        // i * 131 repeats every 256 bytes, and i >> 12 changes the pattern at every 4096, so a
        // block that is lost or repeated on the way alters the bytes that follow.
        big[i] = static_cast<char>(i * 131 + (i >> 12));
    }
    std::string reply;
    int error = 0;
    ASSERT_EQ(Login(client, big, &reply, &error), 1);
    EXPECT_EQ(reply, "got it");
    // A second request shows that the stream is still in step: one byte too few or too many before
    // it would spoil its header.
    ASSERT_EQ(Login(client, "after", &reply, &error), 1);

    const auto frames = peer.Frames();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].frame.length, big.size());
    // Compared inside EXPECT_TRUE so that a mismatch does not print two 8 MiB strings.
    EXPECT_TRUE(frames[0].frame.body == big);
    EXPECT_EQ(frames[1].frame.body, "after");
}

// When the peer takes nothing, the frame cannot go out whole: the connection is closed rather
// than left with part of a frame in the stream.
TEST_F(NuNetClientTest, AFrameThatCannotBeSentWholeClosesTheConnection) {
    peer.SetAcceptMode(FramePeer::AcceptMode::Silent);
    client.SetSendTimeout(100);
    Connect(client);
    std::string reply;
    int error = 0;
    // 64 MiB is meant to be far more than the socket buffers on both sides take, so with a peer
    // that does not read, the send stalls until its 100 ms run out.
    EXPECT_EQ(Login(client, std::string(64u << 20, 'x'), &reply, &error), 0);
    EXPECT_EQ(error, NuNetClient::kErrSendIncomplete);
    error = 0;
    EXPECT_EQ(Login(client, "", &reply, &error), 0);
    EXPECT_EQ(error, NuNetClient::kErrNotConnected);
    // The failure went back to the caller, so OnError does not report it a second time.
    EXPECT_TRUE(client.Errors().empty());
}

// The send-and-wait counter is shared by every client of the process and starts at 0; the child
// process starts with it untouched.
TEST_F(NuNetClientTest, SequenceNumbersStartAtZeroAndRiseAcrossClients) {
    // The child runs the program anew and builds its own fixture, so the peer's threads exist
    // there too; a plain fork would carry over only the thread that forked.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The clients take turns, so the shared counter gives 0, 1, 2 where one counter per client
    // would give 0, 0, 1.
    EXPECT_EXIT(
        {
            peer.OnAny([](PeerConnection& connection, const kqpeer::Frame& request) {
                connection.Send(OutFrame::ReplyTo(request.id, ""));
            });
            RecordingClient second;
            int error = 0;
            std::string reply;
            bool ok = client.NetConnect("127.0.0.1", peer.Port(), &error) == 1 &&
                      second.NetConnect("127.0.0.1", peer.Port(), &error) == 1 &&
                      client.NetSendAndRecvEvent(kLoginReq, "", kLoginAck, &reply, &error) == 1 &&
                      second.NetSendAndRecvEvent(kLoginReq, "", kLoginAck, &reply, &error) == 1 &&
                      client.NetSendAndRecvEvent(kLoginReq, "", kLoginAck, &reply, &error) == 1;
            const auto frames = peer.Frames();
            ok = ok && frames.size() == 3 && frames[0].frame.seq == 0 && frames[1].frame.seq == 1 &&
                 frames[2].frame.seq == 2;
            std::_Exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// Every client of the room, jackpot and hall services connects through ConnectSocket. A silent
// peer is probed once the connection idles; one that stops acknowledging what was sent (a
// heart-beat in flight, so no probe goes) ends the connection after 30 s, not after the many
// minutes of retransmissions.
TEST(ConnectSocketTest, TheConnectionProbesAPeerThatFallsSilent) {
    FramePeer peer;
    int error = 0;
    // The socket is used directly, without a client around it, so the test has to close it itself.
    const int socket = ConnectSocket("127.0.0.1", peer.Port(), 5000, ConnectCodes{-1, -2, -3, -4}, &error);
    ASSERT_GE(socket, 0) << error;
    struct Option {
        int level, name, value;
    };
    // The idle time and the interval are in seconds, while TCP_USER_TIMEOUT is in milliseconds:
    // 30000 is the same 30 s as the idle time.
    for (const Option& option : {Option{SOL_SOCKET, SO_KEEPALIVE, 1}, Option{IPPROTO_TCP, TCP_KEEPIDLE, 30},
                                 Option{IPPROTO_TCP, TCP_KEEPINTVL, 10}, Option{IPPROTO_TCP, TCP_KEEPCNT, 3},
                                 Option{IPPROTO_TCP, TCP_USER_TIMEOUT, 30000}}) {
        // Starts at 0, which none of the expected values is, so an option that was not read back
        // cannot pass.
        int value = 0;
        int size = sizeof value;
        ASSERT_EQ(0, getsockopt(socket, option.level, option.name, reinterpret_cast<char*>(&value), &size));
        EXPECT_EQ(option.value, value) << option.name;
    }
    closesocket(socket);
}

}  // namespace
