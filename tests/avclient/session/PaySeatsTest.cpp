#include "core/worker/PanelCommands.h"
#include "RoomRequestFixture.h"

#include "kqprotocol/MessageIds.h"
#include "KQPAVRoom.pb.h"
#include "PtInner.pb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

using kqpeer::OutFrame;
namespace id = kqid;
using namespace KQAVRProtocol;

std::string KickPayload(int32_t index, int32_t value) {
    PtInner::PaySeatKick kick;
    kick.set_index(index);
    kick.set_value(value);
    return kick.SerializeAsString();
}

std::string KickReply(int32_t result, std::optional<int64_t> left) {
    KQAVRoomSofaKickoffExAck reply;
    reply.set_result(result);
    if (left) {
        reply.set_leftcoins(*left);
    }
    return reply.SerializeAsString();
}

class PaySeatsTest : public RoomRequestFixture {
protected:
    std::vector<std::string> SeatCalls() const {
        static const std::set<std::string> names = {"LightenPaySeat", "SetPaySeat",      "SetPaySeatAvatar",
                                                    "SetSelfSeated",  "AddChatSeatKick", "AddChatSeatIncome",
                                                    "SetSelfLevel",   "SetPropState"};
        std::vector<std::string> calls;
        for (const PanelCall& call : m_rig.panel.Calls()) {
            if (names.count(call.name) != 0) {
                calls.push_back(call.name + "(" + call.args + ")");
            }
        }
        return calls;
    }
};

TEST_F(PaySeatsTest, ATakeOverSendsSeatAndPriceAndTakesTheBalanceOnlyWhenGiven) {
    Replies(id::KQAVRoomSofaKickoffExReq, {KickReply(5, 1), KickReply(0, std::nullopt), KickReply(0, 4200)});
    Enter();
    m_rig.queue.PostCommand(PanelCommand::PaySeatKick, KickPayload(2, 300));
    m_rig.queue.PostCommand(PanelCommand::PaySeatKick, KickPayload(3, 400));
    m_rig.queue.PostCommand(PanelCommand::PaySeatKick, KickPayload(4, 500));
    ASSERT_TRUE(m_rig.panel.WaitForCall("SetSelfCoins", "4200"));

    std::vector<std::string> sent;
    for (const std::string& body : Bodies(id::KQAVRoomSofaKickoffExReq)) {
        KQAVRoomSofaKickoffExReq request;
        ASSERT_TRUE(request.ParseFromString(body));
        sent.push_back(std::to_string(request.index()) + ":" + std::to_string(request.cost_coins()));
    }
    EXPECT_EQ((std::vector<std::string>{"2:300", "3:400", "4:500"}), sent);
    const std::vector<std::string> balances = m_rig.panel.ArgsOf("SetSelfCoins");
    EXPECT_EQ(0, std::count(balances.begin(), balances.end(), "0"));
    EXPECT_EQ(0, std::count(balances.begin(), balances.end(), "1"));  // the refusal's balance is not taken
    // The refusal is the server's answer, logged as a plain line.
    EXPECT_NE(std::string::npos, Log().find("[应答]新沙发踢人失败 Ret:5"));
    EXPECT_EQ(std::string::npos, Log().find("KQAVClientDlg::Room_PayTableKickReq"));
    // The seat row changes only by notifications.
    EXPECT_EQ(1u, m_rig.panel.CountOf("SetSelfSeated"));  // the table entry's seat state only
}

TEST_F(PaySeatsTest, AGuestIsRemindedAndTakesNoSeat) {
    Enter(1);
    m_rig.queue.PostCommand(PanelCommand::PaySeatKick, KickPayload(2, 300));
    ASSERT_TRUE(m_rig.panel.WaitFor("ShowRegisterGuestHelp"));
    EXPECT_TRUE(Bodies(id::KQAVRoomSofaKickoffExReq).empty());
}

TEST_F(PaySeatsTest, NotificationsKeepTheRowAndTheOwnSeatAndDropSeatsThatDoNotExist) {
    Enter();
    m_rig.state.selfAvatarFile = L"/tmp/self.png";  // read by the worker only after the pushes below
    m_rig.panel.Clear();
    KQAVRoomSofaOpenExNtf lit;
    for (const int32_t seat : {0, 4, 5, -1}) {
        lit.add_index(seat);
    }
    const auto grab = [](int32_t seat, const std::string& nickname) {
        KQAVRoomSofaGrabExNtf notice;
        notice.set_index(seat);
        notice.set_nickname(nickname);
        notice.set_lefttime(60);
        notice.set_avatar("");
        notice.set_cost_coins(999);
        return notice.SerializeAsString();
    };
    KQAVRoomSofaKickoffExNtf kick;
    kick.set_index(1);
    kick.set_src_nickname("爱丽丝");
    kick.set_dst_nickname("鲍勃");
    kick.set_lefttime(30);
    kick.set_avatar("");
    kick.set_cost_coins(500);
    const auto leave = [](int32_t seat, const std::string& nickname) {
        KQAVRoomSofaLeaveExNtf notice;
        notice.set_index(seat);
        notice.set_cost_coins(10);
        notice.set_nickname(nickname);
        return notice.SerializeAsString();
    };
    KQAVRoomSofaIncomeExNtf income;
    income.set_incre_coins(5);
    income.set_total_coins(7777);
    income.set_incre_contri(6);
    income.set_level(3);
    income.set_next_level_value(300);
    income.set_next_level_need(20);
    income.set_incre_rq(2);
    income.set_total_rq(42);
    const OutFrame frames[] = {
        OutFrame::Make(id::KQAVRoomSofaOpenExNtf, lit.SerializeAsString()),
        OutFrame::Make(id::KQAVRoomSofaGrabExNtf, grab(1, "爱丽丝")),
        OutFrame::Make(id::KQAVRoomSofaGrabExNtf, grab(5, "卡罗")),
        OutFrame::Make(id::KQAVRoomSofaKickoffExNtf, kick.SerializeAsString()),
        OutFrame::Make(id::KQAVRoomSofaLeaveExNtf, leave(1, "爱丽丝")),  // holds no seat any more
        OutFrame::Make(id::KQAVRoomSofaLeaveExNtf, leave(1, "鲍勃")),
        OutFrame::Make(id::KQAVRoomSofaLeaveExNtf, leave(7, "鲍勃")),
        OutFrame::Make(id::KQAVRoomSofaIncomeExNtf, income.SerializeAsString()),
    };
    for (const OutFrame& frame : frames) {
        ASSERT_TRUE(m_peer.Push(frame));
    }
    ASSERT_TRUE(m_rig.panel.WaitForCall("SetSelfCoins", "7777"));
    EXPECT_EQ((std::vector<std::string>{
                  "LightenPaySeat(0)",
                  "LightenPaySeat(4)",
                  "SetSelfSeated(1)",
                  "SetPaySeat(1,1,60,0,爱丽丝)",
                  "SetPaySeatAvatar(1,/tmp/self.png)",
                  "AddChatSeatKick(鲍勃,爱丽丝)",
                  "SetSelfSeated(0)",
                  "SetPaySeat(1,1,30,500,鲍勃)",
                  "SetPaySeat(1,0,0,10,鲍勃)",
                  "AddChatSeatIncome(自己,5,6,2)",
                  "SetSelfLevel(3,300,20)",
                  "SetPropState(3333,2,42,1)",
              }),
              SeatCalls());
    const std::string log = Log();
    for (const char* line : {"seat out of range:5", "seat out of range:-1", "seat out of range:7"}) {
        EXPECT_NE(std::string::npos, log.find(line)) << line;
    }
}

}  // namespace
