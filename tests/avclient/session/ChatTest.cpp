/*
 * Runs the room client against a scripted peer that plays the chat service. A test posts panel
 * commands to the rig's queue, the worker turns them into requests, and the test reads back the
 * bodies the peer received and the calls the panel recorded. The other way round, the peer pushes
 * notices and the test checks what the panel is given. Replies have to be set up before the client
 * starts, and each test waits for heartbeats before it posts or pushes anything.
 */
#include "core/worker/PanelCommands.h"
#include "RoomClientRig.h"
#include "RoomService.h"

#include "kqprotocol/MessageIds.h"
#include "KQPAVRoom.pb.h"
#include "PtInner.pb.h"

#include <gtest/gtest.h>

namespace {

using kqpeer::FramePeer;
using kqpeer::OutFrame;
namespace id = kqid;
using namespace KQAVRProtocol;

// The receiver is set inside the serialized line because the private request's touser is expected
// to be taken from there; the command carries it nowhere else.
std::string PrivateLine() {
    PtInner::ChatMsgContent line;
    line.set_username_src("alice");
    line.set_username_dst("anchor001");
    line.set_fontcolor("FF0000");
    line.set_fontsize(12);
    return line.SerializeAsString();
}

class ChatTest : public testing::Test {
protected:
    // Registers the chat replies before StartUp, so that no request can arrive ahead of its
    // answer. A non-zero guest enters as guest001, zero as alice. The function has to stay void,
    // because ASSERT_TRUE returns from it.
    void Enter(int guest) {
        ServeCannedRoom(m_peer, m_room);
        m_peer.Answer(id::KQAVRoomPubChatReq,
                      {OutFrame::ReplyTo(id::KQAVRoomPubChatReq, ResultOnly(id::KQAVRoomPubChatAck, 0)),
                       OutFrame::ReplyTo(id::KQAVRoomPubChatReq, ResultOnly(id::KQAVRoomPubChatAck, 0))});
        m_peer.Answer(id::KQAVRoomPriChatReq,
                      {OutFrame::ReplyTo(id::KQAVRoomPriChatReq, ResultOnly(id::KQAVRoomPriChatAck, 0))});
        m_peer.Answer(id::KQAVRoomChatCtrlReq,
                      {OutFrame::ReplyTo(id::KQAVRoomChatCtrlReq, ResultOnly(id::KQAVRoomChatCtrlAck, 0))});
        m_rig.StartUp(m_peer.Port(), guest ? "guest001" : "alice", guest);
        m_rig.Worker().Start();
        ASSERT_TRUE(m_peer.WaitFor(id::KQAVRoomHeartBeatReq, 5));
    }

    FramePeer m_peer;
    CannedRoom m_room;
    // Declared last and so destroyed first: the client is gone before the peer and the room it
    // talks to.
    RoomClientRig m_rig;
};

TEST_F(ChatTest, ChatRequestsCarryTheLineUnchangedWithTheirFixedTypeAndWait) {
    Enter(0);
    // This text is no valid protobuf: its first byte, 'o' (0x6F), has wire type 7, which does not
    // exist. A public line is still expected to go out as it is, while a private one must parse to
    // yield its receiver.
    m_rig.queue.PostCommand(PanelCommand::PublicChat, "opaque line");
    m_rig.queue.PostCommand(PanelCommand::PrivateChat, "\xFF\xFF");  // a private line that does not parse is not sent
    m_rig.queue.PostCommand(PanelCommand::PrivateChat, PrivateLine());
    PtInner::PlayerChatBanned banned;
    banned.set_username("noisy");
    m_rig.queue.PostCommand(PanelCommand::ChatBan, banned.SerializeAsString());
    // The ban is posted last, so its arrival shows that the chat requests before it have been
    // sent.
    ASSERT_TRUE(m_peer.WaitFor(id::KQAVRoomChatCtrlReq));

    KQAVRoomPubChatReq pub;
    ASSERT_TRUE(pub.ParseFromString(m_peer.WaitFor(id::KQAVRoomPubChatReq)->body));
    // Presence is checked apart from the value, since an unset field would read as 0 too.
    EXPECT_TRUE(pub.has_faceid());
    EXPECT_EQ(0, pub.type());
    EXPECT_EQ(0, pub.faceid());
    EXPECT_EQ("opaque line", pub.content());
    KQAVRoomPriChatReq pri;
    ASSERT_TRUE(pri.ParseFromString(m_peer.WaitFor(id::KQAVRoomPriChatReq)->body));
    EXPECT_EQ(1, pri.type());
    EXPECT_TRUE(pri.has_faceid());
    EXPECT_EQ("anchor001", pri.touser());
    EXPECT_EQ(PrivateLine(), pri.content());
    KQAVRoomChatCtrlReq ban;
    ASSERT_TRUE(ban.ParseFromString(m_peer.WaitFor(id::KQAVRoomChatCtrlReq)->body));
    EXPECT_EQ("noisy", ban.username());
    // The command names only the account; the 1800 seconds (30 minutes) are added by the client.
    EXPECT_EQ(1800u, ban.seconds());
    ASSERT_TRUE(m_rig.panel.WaitFor("SetChatLimit", 2));
    // The public line sets a limit of 5 and the private one a limit of 1, in sending order; the
    // ban and the unparsable line set none.
    EXPECT_EQ((std::vector<std::string>{"5", "1"}), m_rig.panel.ArgsOf("SetChatLimit"));
    size_t privates = 0;
    for (const uint32_t received : ReceivedIds(m_peer)) {
        privates += received == id::KQAVRoomPriChatReq ? 1 : 0;
    }
    EXPECT_EQ(1u, privates);
}

TEST_F(ChatTest, LinesAndTheBanComeBackToTheChatPanel) {
    Enter(0);
    KQAVRoomPubChatNtf pub;
    pub.set_from_username("bob");
    pub.set_from_nickname("鲍勃");
    pub.set_type(0);
    pub.set_faceid(0);
    pub.set_content("line one");
    pub.set_curtime(1700000000);
    KQAVRoomPriChatNtf pri;
    pri.set_from_username("carol");
    pri.set_from_nickname("卡罗");
    pri.set_type(1);
    pri.set_faceid(0);
    pri.set_content("line two");
    pri.set_curtime(1700000001);
    KQAVRoomChatCtrlNtf ban;
    // The ban names alice, the account that Enter(0) signs in with.
    ban.set_username("alice");
    ban.set_nickname("爱丽丝");
    ban.set_seconds(60);
    m_peer.Push(OutFrame::Make(id::KQAVRoomPubChatNtf, pub.SerializeAsString()));
    m_peer.Push(OutFrame::Make(id::KQAVRoomPriChatNtf, pri.SerializeAsString()));
    m_peer.Push(OutFrame::Make(id::KQAVRoomChatCtrlNtf, ban.SerializeAsString()));
    ban.set_seconds(4000000000u);  // beyond the panel's signed count: held to the longest it can count
    m_peer.Push(OutFrame::Make(id::KQAVRoomChatCtrlNtf, ban.SerializeAsString()));
    // The second ban is the last frame pushed, so waiting for it covers the chat lines before it.
    // The private line is expected with the own account and nickname as receiver, although the
    // notice sets neither.
    ASSERT_TRUE(m_rig.panel.WaitFor("SetChatBanSeconds", 2));
    EXPECT_EQ((std::vector<std::string>{"bob,鲍勃,1700000000,line one"}), m_rig.panel.ArgsOf("AddChatPublic"));
    EXPECT_EQ((std::vector<std::string>{"carol,卡罗,alice,爱丽丝,1700000001,line two"}),
              m_rig.panel.ArgsOf("AddChatPrivate"));
    // 4000000000 is above 2147483647, the largest signed 32-bit value, so the second ban is shown
    // as that limit and does not turn negative.
    EXPECT_EQ((std::vector<std::string>{"60", "2147483647"}), m_rig.panel.ArgsOf("SetChatBanSeconds"));
}

TEST_F(ChatTest, AGuestIsRemindedToRegisterAndSendsNothing) {
    Enter(1);
    // Counts requests of every kind, so the check below allows no new request at all, not just no
    // chat.
    const size_t before = ReceivedIds(m_peer).size();
    m_rig.queue.PostCommand(PanelCommand::PublicChat, "hi");
    m_rig.queue.PostCommand(PanelCommand::PrivateChat, PrivateLine());
    // One reminder for each command: the second shows that both were handled before the requests
    // are counted again.
    ASSERT_TRUE(m_rig.panel.WaitFor("ShowRegisterGuestHelp", 2));
    EXPECT_EQ(before, ReceivedIds(m_peer).size());
}

// A line the service did not take is told in the chat as not sent, with its text (its pictures
// marked), so that its writer may send it again; it is not sent again unasked. A line the service
// had but never answered may yet show in the room, and its notice says so. The chat wait is left
// as it was.
TEST(ChatUnsentTest, ALineTheServiceRefusesOrNeverAnswersIsToldUnsentWithItsText) {
    struct Case {
        const char* name;
        uint32_t request, reply;
        // With 1 the peer refuses and the notice says the line was not sent; with -1 it stays
        // silent and the notice says only that it may not have been sent.
        int32_t result;  // the service's answer; -1: none
        bool isPrivate;
        const char* told;
    } cases[] = {
        {"refused", id::KQAVRoomPubChatReq, id::KQAVRoomPubChatAck, 1, false, "消息未发出:你好[表情]"},
        {"never answered", id::KQAVRoomPubChatReq, id::KQAVRoomPubChatAck, -1, false, "消息可能未发出:你好[表情]"},
        {"private, never answered", id::KQAVRoomPriChatReq, id::KQAVRoomPriChatAck, -1, true,
         "消息可能未发出:你好[表情]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Peer, room and rig are new for each case, so no scripted reply or recorded call carries
        // over to the next.
        FramePeer peer;
        CannedRoom room;
        RoomClientRig rig;
        ServeCannedRoom(peer, room);
        if (c.result >= 0) {
            peer.Answer(c.request, {OutFrame::ReplyTo(c.request, ResultOnly(c.reply, c.result))});
        }
        rig.StartUp(peer.Port(), "alice");
        // No beat of the worker's own falls in the test: the line is the only request that waits.
        rig.Worker().SetTiming({std::chrono::hours(1), 1.0});
        rig.Worker().Start();
        ASSERT_TRUE(peer.WaitFor(id::KQAVRoomHeartBeatReq, 5));
        // Shortened only after the entry, so that the entry's requests keep their usual wait and
        // only the chat line runs into this one.
        rig.net.SetReplyTimeout(500);
        rig.panel.Clear();

        PtInner::ChatMsgContent line;
        line.set_username_src("alice");
        line.set_username_dst(c.isPrivate ? "anchor001" : "");
        line.set_fontcolor("FF0000");
        line.set_fontsize(12);
        PtInner::ChatMsgItem* text = line.add_listmsg();
        text->set_type(0);
        text->set_content("你好");
        PtInner::ChatMsgItem* face = line.add_listmsg();
        face->set_type(1);
        // The picture's path must not show in the notice: the text item and this one together read
        // 你好[表情].
        face->set_content("FaceSmall\\3.png");
        rig.queue.PostCommand(c.isPrivate ? PanelCommand::PrivateChat : PanelCommand::PublicChat,
                              line.SerializeAsString());
        ASSERT_TRUE(rig.panel.WaitFor("AddChatKeptNotice"));
        EXPECT_EQ((std::vector<std::string>{c.told}), rig.panel.ArgsOf("AddChatKeptNotice"));
        EXPECT_EQ(0u, rig.panel.CountOf("SetChatLimit"));
        size_t sent = 0;
        for (const uint32_t received : ReceivedIds(peer)) sent += received == c.request ? 1 : 0;
        EXPECT_EQ(1u, sent);
    }
}

}  // namespace
