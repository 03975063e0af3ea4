/*
 * Tests the scripted frame server from the outside, with a plain socket client as its counterpart.
 * The client sends frames or raw bytes, and the tests compare what the peer recorded and what came
 * back, down to single bytes and the way the connection ended. Answers, handlers and accept modes
 * are set before the client connects, so the first request already meets them. Peer and clients
 * are local to each test, so connection indexes and sequence numbers start from 0 every time.
 */
#include <fcntl.h>
#include <sys/socket.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "TestClient.h"
#include "peer/FramePeer.h"

using kqpeer::EncodeFrame;
using kqpeer::EncodeHeader;
using kqpeer::FramePeer;
using kqpeer::OutFrame;
using kqpeer::PeerConnection;

namespace {

constexpr uint32_t kRoomEnterReq = 0x000E0001;
// The offset is 0x08000000, as the literal reply id further down shows, so this is 0x080E0001.
constexpr uint32_t kRoomEnterAck = kRoomEnterReq + kqpeer::kReplyOffset;
constexpr uint32_t kNotify = 0x010E0042;

TEST(FramePeer, RecordsFramesAndAnswersFromScript) {
    FramePeer peer;
    peer.Answer(kRoomEnterReq, {OutFrame::ReplyTo(kRoomEnterReq, "ok"), OutFrame::Make(kNotify, "")});
    TestClient client(peer.Port());
    ASSERT_TRUE(client.Connected());

    ASSERT_TRUE(client.SendFrame(kRoomEnterReq, "first", 7));
    ASSERT_TRUE(client.SendFrame(kRoomEnterReq, "", 8));

    // Waits for the second request with this id; after that both frames are recorded and the list
    // below is complete.
    auto second = peer.WaitFor(kRoomEnterReq, 2);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->body, "");
    EXPECT_EQ(second->seq, 8u);
    auto frames = peer.Frames();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].frame.body, "first");
    EXPECT_EQ(frames[0].frame.length, 5u);
    EXPECT_EQ(frames[0].connection, 0u);

    // Each request gets the whole list; the peer numbers its own frames from 0.
    for (uint32_t seq = 0; seq < 4; ++seq) {
        auto f = client.ReadFrame();
        ASSERT_TRUE(f);
        // Two requests with two answers each arrive as reply, notification, reply, notification,
        // so even numbers are the replies.
        EXPECT_EQ(f->id, seq % 2 == 0 ? kRoomEnterAck : kNotify);
        EXPECT_EQ(f->body, seq % 2 == 0 ? "ok" : "");
        EXPECT_EQ(f->seq, seq);
    }
}

TEST(FramePeer, HandlerAnswersAsAFunctionOfTheRequestAndOthersGoToTheDefault) {
    FramePeer peer;
    // A handler for an id takes precedence over OnAny, which gets the requests that have none.
    // Reversing the body shows that the answer was computed from the request.
    peer.On(kRoomEnterReq, [](PeerConnection& c, const kqpeer::Frame& req) {
        std::string reversed(req.body.rbegin(), req.body.rend());
        c.Send(OutFrame::ReplyTo(req.id, reversed));
    });
    peer.OnAny([](PeerConnection& c, const kqpeer::Frame& req) { c.Send(OutFrame::ReplyTo(req.id, "default")); });
    TestClient client(peer.Port());

    ASSERT_TRUE(client.SendFrame(kRoomEnterReq, "abc"));
    auto reply = client.ReadFrame();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->id, kRoomEnterAck);
    EXPECT_EQ(reply->body, "cba");

    // No handler is set for this id, so the default answers, and the reply id is again the
    // request's plus 0x08000000.
    ASSERT_TRUE(client.SendFrame(0x00270005, "x"));
    reply = client.ReadFrame();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->id, 0x08270005u);
    EXPECT_EQ(reply->body, "default");
}

TEST(FramePeer, PushesOnCueToTheChosenConnection) {
    FramePeer peer;
    TestClient first(peer.Port());
    TestClient second(peer.Port());
    // Indexes start at 0, so this waits for the second connection; both clients are then known to
    // the peer.
    ASSERT_NE(peer.WaitForConnection(1), nullptr);

    ASSERT_TRUE(peer.Push(OutFrame::Make(kNotify, "to second"), 1));
    // Seq replaces the automatic number for this frame, whereas the other connection's frame takes
    // its own counter's 0.
    ASSERT_TRUE(peer.Push(OutFrame::Make(kNotify, "to first").Seq(41), 0));
    // There is no third connection, and Push reports that instead of waiting for one.
    EXPECT_FALSE(peer.Push(OutFrame::Make(kNotify, "to nobody"), 2));

    auto a = first.ReadFrame();
    auto b = second.ReadFrame();
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->body, "to first");
    EXPECT_EQ(a->seq, 41u);
    EXPECT_EQ(b->body, "to second");
    EXPECT_EQ(b->seq, 0u);
}

// One way of sending a frame, with the exact bytes the client should get and how its stream should
// end.
struct FaultCase {
    const char* name;
    OutFrame frame;
    std::string expectedBytes;
    TestClient::End expectedEnd;
};

std::string Body() { return std::string(300, 'b'); }

std::vector<FaultCase> FaultCases() {
    // The undamaged frame: a 12-byte header and 300 bytes of body. The number is 0 because each
    // case runs against a new peer.
    const std::string whole = EncodeFrame(kNotify, Body(), 0);
    using End = TestClient::End;
    // Splitting and delaying change only the timing, so all bytes still arrive. The closing cases
    // cut at half: 6 of 12 header bytes, or the header and 150 of 300 body bytes. Announce changes
    // only the length in the header, so "abc" follows a header that claims far more.
    return {
        {"split header", OutFrame::Make(kNotify, Body()).SplitHeader(), whole, End::Fin},
        {"split body", OutFrame::Make(kNotify, Body()).SplitBody(4), whole, End::Fin},
        {"delay", OutFrame::Make(kNotify, Body()).Delay(std::chrono::milliseconds(20)), whole, End::Fin},
        {"close mid-header", OutFrame::Make(kNotify, Body()).CloseMidHeader(), whole.substr(0, 6), End::Fin},
        {"close mid-body", OutFrame::Make(kNotify, Body()).CloseMidBody(), whole.substr(0, 12 + 150), End::Fin},
        {"reset after header", OutFrame::Make(kNotify, Body()).ResetAfter(12), "", End::Reset},
        {"oversized length", OutFrame::Make(kNotify, "").Announce(102401), EncodeHeader(kNotify, 102401, 0), End::Fin},
        {"top-bit length", OutFrame::Make(kNotify, "abc").Announce(0x80000003),
         EncodeHeader(kNotify, 0x80000003, 0) + "abc", End::Fin},
        {"garbage body", OutFrame::Make(kNotify, kqpeer::Garbage(11)), EncodeFrame(kNotify, std::string(11, '\xFF'), 0),
         End::Fin},
        {"raw bytes", OutFrame::Raw("not a frame"), "not a frame", End::Fin},
    };
}

TEST(FramePeer, InjectsFaultsWhileSending) {
    for (const FaultCase& c : FaultCases()) {
        SCOPED_TRACE(c.name);
        FramePeer peer;
        TestClient client(peer.Port());
        // Waiting for the connection first gives Send an accepted socket to work on.
        PeerConnection* connection = peer.WaitForConnection();
        ASSERT_NE(connection, nullptr);
        connection->Send(c.frame);
        connection->Close();  // no-op after a frame that closes by itself
        auto got = client.ReadToEnd();
        EXPECT_EQ(got.end, c.expectedEnd);
        // After a reset the bytes already sent may be discarded by the receiving stack.
        if (c.expectedEnd != TestClient::End::Reset) {
            EXPECT_EQ(got.bytes, c.expectedBytes);
        }
    }
}

TEST(FramePeer, SplitFrameLeavesInSeveralWrites) {
    FramePeer peer;
    TestClient client(peer.Port());
    PeerConnection* connection = peer.WaitForConnection();
    ASSERT_NE(connection, nullptr);
    OutFrame f = OutFrame::Make(kNotify, Body()).SplitHeader();
    // Writes that follow each other closely can reach the reader as one piece, since TCP keeps no
    // boundaries between them.
    f.gap = std::chrono::milliseconds(100);  // long enough for the client to see each write apart
    connection->Send(f);
    connection->Close();
    auto got = client.ReadToEnd();
    EXPECT_EQ(got.bytes, EncodeFrame(kNotify, Body(), 0));
    // Counts the pieces the client read; the equal bytes above show that splitting changed nothing
    // else.
    EXPECT_GT(got.chunks, 1);
}

TEST(FramePeer, QueuedFramesKeepTheirOrderAndWithheldOnesNeverLeave) {
    FramePeer peer;
    TestClient client(peer.Port());
    PeerConnection* c = peer.WaitForConnection();
    ASSERT_NE(c, nullptr);
    // The delay holds up the queue, so a later frame that overtook this one would change the bytes
    // compared below.
    c->Send(OutFrame::Make(kNotify, "late").Delay(std::chrono::milliseconds(30)));
    c->Send(OutFrame::Make(kNotify, "never").Withhold());
    c->Send(OutFrame::Make(kNotify, "after"));
    // Close lets the queued frames go out first, or the delayed one would be missing from what the
    // client reads.
    c->Close();
    auto got = client.ReadToEnd();
    EXPECT_EQ(got.end, TestClient::End::Fin);
    // A withheld frame takes no sequence number: the client cannot tell it was ever meant.
    EXPECT_EQ(got.bytes, EncodeFrame(kNotify, "late", 0) + EncodeFrame(kNotify, "after", 1));
}

TEST(FramePeer, DestructionInterruptsDelayedAndBlockedSends) {
    {
        // The inner scope brings the destructors inside the test: one writer is waiting out an
        // hour's delay, the other is blocked on a full socket, and the peer has to interrupt both.
        FramePeer peer;
        TestClient reader(peer.Port());
        PeerConnection* c = peer.WaitForConnection();
        ASSERT_NE(c, nullptr);
        c->Send(OutFrame::Make(kNotify, "").Delay(std::chrono::hours(1)));
        // The client never reads this one, so the writer ends up waiting for room in the socket.
        TestClient stuck(peer.Port());
        PeerConnection* s = peer.WaitForConnection(1);
        ASSERT_NE(s, nullptr);
        // 16 MiB, meant to be more than the socket buffers take while nobody reads.
        s->Send(OutFrame::Make(kNotify, std::string(16u << 20, 'z')));
    }  // must return although neither send can finish
}

TEST(FramePeer, CloseAtOnceEndsTheStreamRightAfterAccepting) {
    FramePeer peer;
    peer.SetAcceptMode(FramePeer::AcceptMode::CloseAtOnce);
    TestClient client(peer.Port());
    auto got = client.ReadToEnd();
    EXPECT_EQ(got.end, TestClient::End::Fin);
    EXPECT_TRUE(got.bytes.empty());
    // A connection closed at once is still counted.
    EXPECT_EQ(peer.ConnectionCount(), 1u);
}

TEST(FramePeer, SilentPeerNeverReadsSoTheClientsSendBufferFills) {
    FramePeer peer;
    peer.SetAcceptMode(FramePeer::AcceptMode::Silent);
    TestClient client(peer.Port());
    ASSERT_NE(peer.WaitForConnection(), nullptr);
    // Without O_NONBLOCK a full buffer would block the test itself; with it, send fails with
    // EAGAIN, which ends the loop.
    ASSERT_EQ(fcntl(client.Fd(), F_SETFL, O_NONBLOCK), 0);
    const std::string chunk = EncodeFrame(kRoomEnterReq, std::string(65536, 'x'), 0);
    size_t sent = 0;
    bool blocked = false;
    // The cap of 256 MiB ends the loop should the peer read after all, and the check on blocked
    // then fails.
    while (!blocked && sent < (256u << 20)) {
        ssize_t n = send(client.Fd(), chunk.data(), chunk.size(), MSG_NOSIGNAL);
        if (n > 0) sent += static_cast<size_t>(n);
        blocked = n < 0 && errno == EAGAIN;
    }
    EXPECT_TRUE(blocked);
    // Many complete frames were sent, so an empty list shows that the peer took none of them in.
    EXPECT_TRUE(peer.Frames().empty());
}

TEST(FramePeer, NotesHowTheClientLeft) {
    FramePeer peer;
    {
        TestClient partial(peer.Port());
        // One whole frame, then a header that announces 10 bytes with only 4 behind it. The 12
        // header bytes and those 4 are the 16 unfinished ones checked below.
        ASSERT_TRUE(partial.Send(EncodeFrame(kRoomEnterReq, "whole", 0) + EncodeHeader(kRoomEnterReq, 10, 1) + "half"));
        // Leaving the scope closes the client, so this first makes sure that the whole frame has
        // arrived.
        ASSERT_TRUE(peer.WaitFor(kRoomEnterReq));
    }
    // The connection can still be looked up by its index after its client has left.
    PeerConnection* c = peer.WaitForConnection(0);
    ASSERT_TRUE(c->WaitClientGone(kqpeer::kPeerWait));
    EXPECT_EQ(c->UnfinishedBytes(), 16u);
    EXPECT_FALSE(c->SawOversized());

    TestClient oversized(peer.Port());
    // One byte above the limit, and only the header is sent: the announced length alone must be
    // enough for the peer to refuse.
    ASSERT_TRUE(oversized.Send(EncodeHeader(kRoomEnterReq, kqpeer::kMaxIncomingBody + 1, 0)));
    c = peer.WaitForConnection(1);
    ASSERT_TRUE(c->WaitClientGone(kqpeer::kPeerWait));
    EXPECT_TRUE(c->SawOversized());
    // The client is still open here, so the end of the stream comes from the peer.
    EXPECT_EQ(oversized.ReadToEnd().end, TestClient::End::Fin);
    // Still only the first client's whole frame; neither the unfinished nor the oversized one was
    // recorded.
    EXPECT_EQ(peer.Frames().size(), 1u);
}

}  // namespace
