#include "core/worker/PanelCommands.h"
#include "RoomRequestFixture.h"

#include "kqprotocol/MessageIds.h"
#include "KQPAVRoom.pb.h"
#include "PtInner.pb.h"

#include <gtest/gtest.h>

namespace {

using kqpeer::OutFrame;
namespace id = kqid;
using namespace KQAVRProtocol;

template <typename Ack>
std::string StatusReply(int32_t result, int32_t status) {
    Ack reply;
    reply.set_result(result);
    reply.set_status(status);
    return reply.SerializeAsString();
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class PkTest : public RoomRequestFixture {};

TEST_F(PkTest, TheAnchorsRequestsCarryTheirFieldsAndLogTheirOutcome) {
    Replies(id::KQAVRoomPKStartReq, {StatusReply<KQAVRoomPKStartAck>(0, 1)});
    Replies(id::KQAVRoomPKPauseReq, {StatusReply<KQAVRoomPKPauseAck>(0, 2)});
    Replies(id::KQAVRoomPKContinueReq, {StatusReply<KQAVRoomPKContinueAck>(17, 2)});
    Replies(id::KQAVRoomPKToBeEndReq, {StatusReply<KQAVRoomPKToBeEndAck>(6, 1)});
    Enter();
    PtInner::PKAnchorPrepareStart start;
    for (const char* name : {"bob", "carol"}) {
        PtInner::PKAnchorPrepareStart::PKActor* actor = start.add_users();
        actor->set_username(name);
        actor->set_nickname(std::string("昵称") + name);
        actor->set_goodsid(3001);
    }
    m_rig.queue.PostCommand(PanelCommand::PkStart, start.SerializeAsString());
    m_rig.queue.PostCommand(PanelCommand::PkStart, PtInner::PKAnchorPrepareStart().SerializeAsString());
    m_rig.queue.PostCommand(PanelCommand::PkPause, "");
    m_rig.queue.PostCommand(PanelCommand::PkContinue, "");
    m_rig.queue.PostCommand(PanelCommand::PkPrepareStop, "ignored payload");
    ASSERT_TRUE(m_peer.WaitFor(id::KQAVRoomPKToBeEndReq));
    // A notification after the last request shows the worker is past its reply.
    KQAVRoomPKStatusNtf idle;
    idle.set_status(9);
    idle.set_left_seconds(0);
    ASSERT_TRUE(m_peer.Push(OutFrame::Make(id::KQAVRoomPKStatusNtf, idle.SerializeAsString())));
    ASSERT_TRUE(m_peer.Push(OutFrame::Make(id::KQAVRoomPubChatNtf, [] {
        KQAVRoomPubChatNtf line;
        line.set_from_username("x");
        line.set_from_nickname("x");
        line.set_type(0);
        line.set_faceid(0);
        line.set_content("end");
        line.set_curtime(1);
        return line.SerializeAsString();
    }())));
    ASSERT_TRUE(m_rig.panel.WaitFor("AddChatPublic"));

    const std::vector<std::string> starts = Bodies(id::KQAVRoomPKStartReq);
    ASSERT_EQ(2u, starts.size());
    KQAVRoomPKStartReq first;
    ASSERT_TRUE(first.ParseFromString(starts[0]));
    ASSERT_EQ(2, first.users_size());
    EXPECT_EQ("carol", first.users(1).username());
    EXPECT_EQ("昵称carol", first.users(1).nickname());
    EXPECT_EQ(3001u, first.users(1).goodsid());
    KQAVRoomPKStartReq empty;
    ASSERT_TRUE(empty.ParseFromString(starts[1]));
    EXPECT_EQ(0, empty.users_size());
    KQAVRoomPKPauseReq pause;
    ASSERT_TRUE(pause.ParseFromString(Bodies(id::KQAVRoomPKPauseReq).at(0)));
    EXPECT_TRUE(pause.has_rev());
    KQAVRoomPKToBeEndReq end;
    ASSERT_TRUE(end.ParseFromString(Bodies(id::KQAVRoomPKToBeEndReq).at(0)));
    EXPECT_EQ(60u, end.left_seconds());

    const std::string log = Log();
    EXPECT_TRUE(Contains(log, "--UN:carol GoodsID:3001"));
    EXPECT_TRUE(Contains(log, "[应答]开始PK主播 Status:1"));
    EXPECT_TRUE(Contains(log, "[应答]暂停PK主播 Status:2"));
    EXPECT_TRUE(Contains(log, "KQAVClientDlg::Room_PKAnchorContinue"));
    EXPECT_FALSE(Contains(log, "[应答]继续PK主播"));
    EXPECT_TRUE(Contains(log, "准备停止PK主播失败 Ret:6"));
    // The screen follows only the state notification.
    EXPECT_EQ(0u, m_rig.panel.CountOf("SetPKStarted") + m_rig.panel.CountOf("SetPKPaused"));
}

std::string State(int32_t status, int32_t leftSeconds, int contestants) {
    KQAVRoomPKStatusNtf notice;
    notice.set_status(status);
    notice.set_left_seconds(leftSeconds);
    for (int i = 0; i < contestants; ++i) {
        KQAVRoomPKStatusNtf::PKStat* user = notice.add_users();
        user->set_username("u" + std::to_string(i));
        user->set_nickname("选手" + std::to_string(i));
        user->set_goodsid(i == 1 ? 9999 : 3001);  // 9999 is not in the prop dictionary
        user->set_goodsval(12 + i);
    }
    return notice.SerializeAsString();
}

TEST_F(PkTest, StateNotificationsDriveThePanelAndOnlyItsThreeRows) {
    Enter();
    const std::string bodies[] = {State(1, 0, 4), State(2, 0, 0), State(3, 45, 0),
                                  State(4, 0, 0), State(7, 0, 1), "\x08"};
    for (const std::string& body : bodies) {
        ASSERT_TRUE(m_peer.Push(OutFrame::Make(id::KQAVRoomPKStatusNtf, body)));
    }
    ASSERT_TRUE(m_rig.panel.WaitFor("SetPKActor", 3));
    ASSERT_TRUE(m_rig.panel.WaitFor("SetPKEnded"));

    std::vector<std::string> calls;
    for (const PanelCall& call : m_rig.panel.Calls()) {
        if (call.name.rfind("SetPK", 0) == 0) {
            calls.push_back(call.name + "(" + call.args + ")");
        }
    }
    EXPECT_EQ((std::vector<std::string>{
                  "SetPKStarted(0)",
                  "SetPKActor(0,选手0,玫瑰：12朵)",  // row 1 names goods nobody knows; row 3 does not exist
                  "SetPKActor(2,选手2,玫瑰：14朵)",
                  "SetPKPaused(0)",
                  "SetPKEndCountdown(0,45)",
                  "SetPKEnded(0,0)",
                  "SetPKActor(0,选手0,玫瑰：12朵)",
              }),
              calls);
    const std::string log = Log();
    EXPECT_TRUE(Contains(log, "[通知]PK状态为：开始"));
    EXPECT_TRUE(Contains(log, "PK row out of range:3"));
    EXPECT_TRUE(Contains(log, "[通知]PK状态为：准备结束倒计时:45S"));
}

}  // namespace
