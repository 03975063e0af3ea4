#include "core/worker/PanelCommands.h"
#include "RoomRequestFixture.h"

#include "kqprotocol/MessageIds.h"
#include "KQPAVRoom.pb.h"
#include "PtInner.pb.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using kqpeer::OutFrame;
namespace id = kqid;
using namespace KQAVRProtocol;

std::string GrabPayload(int32_t index) {
    PtInner::RedPacketGrab grab;
    grab.set_index(index);
    return grab.SerializeAsString();
}

template <typename Ack>
std::string GrabReply(int32_t result, int32_t coins, int32_t leftTimes, std::optional<int64_t> total) {
    Ack reply;
    reply.set_result(result);
    reply.set_coins(coins);
    reply.set_left_times(leftTimes);
    if (total) {
        reply.set_total_coins(*total);
    }
    return reply.SerializeAsString();
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class RedPacketsTest : public RoomRequestFixture {};

TEST_F(RedPacketsTest, MakingAPacketSendsTheCoinsAndTakesTheLeftBalanceOnlyWhenGiven) {
    KQAVRoomRedEnvelopsGiveAck withBalance;
    withBalance.set_result(0);
    withBalance.set_left_coins(4500);
    KQAVRoomRedEnvelopsGiveAck withoutBalance;
    withoutBalance.set_result(0);
    Replies(id::KQAVRoomRedEnvelopsGiveReq, {ResultOnly(id::KQAVRoomRedEnvelopsGiveAck, 7),
                                             withoutBalance.SerializeAsString(), withBalance.SerializeAsString()});
    Enter();
    for (const int32_t coins : {100, 200, 500}) {
        PtInner::RedPacketMake make;
        make.set_num(coins);
        m_rig.queue.PostCommand(PanelCommand::RedPacketMake, make.SerializeAsString());
    }
    ASSERT_TRUE(m_rig.panel.WaitForCall("SetSelfCoins", "4500"));

    const std::vector<std::string> sent = Bodies(id::KQAVRoomRedEnvelopsGiveReq);
    ASSERT_EQ(3u, sent.size());
    std::vector<int32_t> coins;
    for (const std::string& body : sent) {
        KQAVRoomRedEnvelopsGiveReq request;
        ASSERT_TRUE(request.ParseFromString(body));
        coins.push_back(request.coins());
    }
    EXPECT_EQ((std::vector<int32_t>{100, 200, 500}), coins);
    // The refusal and the reply without a balance leave the entry's balance as it was.
    const std::vector<std::string> balances = m_rig.panel.ArgsOf("SetSelfCoins");
    EXPECT_EQ("4500", balances.back());
    EXPECT_EQ(0, std::count(balances.begin(), balances.end(), "0"));
    EXPECT_TRUE(Contains(Log(), "请求包红包失败 Ret:7"));
}

struct GrabCase {
    const char* name;
    uint32_t command;
    uint32_t requestId;
    int kind;
    const char* refusalLog;
};

class GrabTest : public RedPacketsTest, public testing::WithParamInterface<GrabCase> {};

TEST_P(GrabTest, AGrabSendsTheIndexShowsTheResultAndTakesTheTotalOnlyWhenGiven) {
    const GrabCase& grab = GetParam();
    const bool redPacket = grab.kind == 0;
    const auto reply = [&](int32_t result, int32_t coins, int32_t left, std::optional<int64_t> total) {
        return redPacket ? GrabReply<KQAVRoomRedEnvelopsGrabAck>(result, coins, left, total)
                         : GrabReply<KQAVRoomSysGiftBoxGrabAck>(result, coins, left, total);
    };
    Replies(grab.requestId, {reply(9, 0, 0, std::nullopt), reply(0, 30, 2, std::nullopt), reply(0, 70, 0, 5100)});
    Enter();
    for (const int32_t index : {4, 5, 99}) {
        m_rig.queue.PostCommand(grab.command, GrabPayload(index));
    }
    ASSERT_TRUE(m_rig.panel.WaitForCall("SetSelfCoins", "5100"));

    std::vector<int32_t> indexes;
    for (const std::string& body : Bodies(grab.requestId)) {
        KQAVRoomRedEnvelopsGrabReq request;  // both grab requests carry only the index
        ASSERT_TRUE(request.ParseFromString(body));
        indexes.push_back(request.index());
    }
    EXPECT_EQ((std::vector<int32_t>{4, 5, 99}), indexes);
    const std::string kind = std::to_string(grab.kind);
    EXPECT_EQ((std::vector<std::string>{"30,2," + kind, "70,0," + kind}), m_rig.panel.ArgsOf("SetRedPacketGrabbed"));
    const std::vector<std::string> balances = m_rig.panel.ArgsOf("SetSelfCoins");
    EXPECT_EQ("5100", balances.back());
    EXPECT_EQ(0, std::count(balances.begin(), balances.end(), "0"));
    EXPECT_TRUE(Contains(Log(), grab.refusalLog));
}

INSTANTIATE_TEST_SUITE_P(Kinds, GrabTest,
                         testing::Values(GrabCase{"RedPacket", PanelCommand::RedPacketGrab,
                                                  id::KQAVRoomRedEnvelopsGrabReq, 0, "请求抢红包失败 Ret:9"},
                                         GrabCase{"GiftBox", PanelCommand::GiftBoxGrab, id::KQAVRoomSysGiftBoxGrabReq,
                                                  1, "请求抢礼盒失败 Ret:9"}),
                         [](const testing::TestParamInfo<GrabCase>& info) { return info.param.name; });

TEST_F(RedPacketsTest, AGuestIsRemindedBeforeARedPacketGrabButMayGrabAGiftBox) {
    Replies(id::KQAVRoomSysGiftBoxGrabReq, {GrabReply<KQAVRoomSysGiftBoxGrabAck>(0, 10, 1, std::nullopt)});
    Enter(1);
    m_rig.queue.PostCommand(PanelCommand::RedPacketGrab, GrabPayload(1));
    m_rig.queue.PostCommand(PanelCommand::GiftBoxGrab, GrabPayload(2));
    ASSERT_TRUE(m_rig.panel.WaitFor("SetRedPacketGrabbed"));
    EXPECT_EQ(1u, m_rig.panel.CountOf("ShowRegisterGuestHelp"));
    EXPECT_TRUE(Bodies(id::KQAVRoomRedEnvelopsGrabReq).empty());
    EXPECT_EQ(1u, Bodies(id::KQAVRoomSysGiftBoxGrabReq).size());
}

template <typename Notice>
std::string Announcement(const std::string& nickname, uint32_t count, uint32_t total, uint32_t time) {
    Notice notice;
    notice.set_nickname(nickname);
    notice.set_count(count);
    notice.set_total_coins(total);
    notice.set_stime(time);
    return notice.SerializeAsString();
}

template <typename Notice>
std::string Drop(const std::string& nickname, int entries, uint32_t total, uint32_t lifetime) {
    Notice notice;
    for (int i = 0; i < entries; ++i) {
        auto* info = notice.add_infos();
        info->set_index(1000 + i);  // not a button position: positions count from 0
        info->set_coins(1);
    }
    notice.set_total_coins(total);
    notice.set_livetime(lifetime);
    notice.set_nickname(nickname);
    return notice.SerializeAsString();
}

template <typename Notice>
std::string Grabbed(const std::string& nickname, int32_t index, int32_t coins) {
    Notice notice;
    notice.set_nickname(nickname);
    notice.set_index(index);
    notice.set_coins(coins);
    return notice.SerializeAsString();
}

TEST_F(RedPacketsTest, NotificationsReachThePanelInOrderWithTheirKind) {
    Enter();
    m_rig.panel.Clear();  // the table entry's own packet rule
    const OutFrame frames[] = {
        OutFrame::Make(id::KQAVRoomRedEnvelopsPrevNtf,
                       Announcement<KQAVRoomRedEnvelopsPrevNtf>("鲍勃", 12, 1200, 1700000000)),
        OutFrame::Make(id::KQAVRoomSysGiftBoxPrevNtf,
                       Announcement<KQAVRoomSysGiftBoxPrevNtf>("系统", 5, 50, 1700000100)),
        OutFrame::Make(id::KQAVRoomRedEnvelopsGiveNtf, Drop<KQAVRoomRedEnvelopsGiveNtf>("鲍勃", 12, 1200, 30)),
        OutFrame::Make(id::KQAVRoomSysGiftBoxGiveNtf, Drop<KQAVRoomSysGiftBoxGiveNtf>("系统", 5, 50, 20)),
        OutFrame::Make(id::KQAVRoomRedEnvelopsGrabNtf, Grabbed<KQAVRoomRedEnvelopsGrabNtf>("卡罗", 3, 88)),
        OutFrame::Make(id::KQAVRoomRedEnvelopsGrabNtf, Grabbed<KQAVRoomRedEnvelopsGrabNtf>("爱丽丝", 4, 99)),
        OutFrame::Make(id::KQAVRoomSysGiftBoxGrabNtf, Grabbed<KQAVRoomSysGiftBoxGrabNtf>("卡罗", 0, 9)),
        OutFrame::Make(id::KQAVRoomRedEnvelopsBackNtf,
                       [] {
                           KQAVRoomRedEnvelopsBackNtf back;
                           back.set_coins(300);
                           back.set_total_coins(10300);
                           return back.SerializeAsString();
                       }()),
    };
    for (const OutFrame& frame : frames) {
        ASSERT_TRUE(m_peer.Push(frame));
    }
    ASSERT_TRUE(m_rig.panel.WaitForCall("SetSelfCoins", "10300"));

    std::vector<std::string> calls;
    for (const PanelCall& call : m_rig.panel.Calls()) {
        if (call.name.find("RedPacket") != std::string::npos) {
            EXPECT_NE(std::this_thread::get_id(), call.thread);
            calls.push_back(call.name + "(" + call.args + ")");
        }
    }
    EXPECT_EQ((std::vector<std::string>{
                  "AddChatRedPacketSchedule(鲍勃,1700000000,12,1200,0)",
                  "AddChatRedPacketSchedule(系统,1700000100,5,50,1)",
                  "ShowRedPacket(鲍勃,12,1200,30,0)",
                  "ShowRedPacket(系统,5,50,20,1)",
                  "AddChatRedPacketGrab(卡罗,3,88,0)",  // the own grab adds no row
                  "AddChatRedPacketGrab(卡罗,0,9,1)",
                  "AddChatRedPacketBack(300)",
              }),
              calls);
}

struct BoundCase {
    const char* name;
    uint32_t notificationId;
    std::string body;
    std::string expectedCall;  // empty: no panel call
    const char* logLine;       // logged by the handler; null: nothing to look for
};

class PacketBoundsTest : public RedPacketsTest, public testing::WithParamInterface<BoundCase> {};

TEST_P(PacketBoundsTest, OnlyTheHundredButtonsThatExistAreAddressed) {
    const BoundCase& bound = GetParam();
    Enter();
    ASSERT_TRUE(m_peer.Push(OutFrame::Make(bound.notificationId, bound.body)));
    // A later notification shows that the first was handled.
    ASSERT_TRUE(m_peer.Push(OutFrame::Make(id::KQAVRoomRedEnvelopsBackNtf, [] {
        KQAVRoomRedEnvelopsBackNtf back;
        back.set_coins(1);
        back.set_total_coins(5001);
        return back.SerializeAsString();
    }())));
    ASSERT_TRUE(m_rig.panel.WaitFor("AddChatRedPacketBack"));
    std::vector<std::string> calls;
    for (const PanelCall& call : m_rig.panel.Calls()) {
        if (call.name == "ShowRedPacket" || call.name == "AddChatRedPacketGrab") {
            calls.push_back(call.name + "(" + call.args + ")");
        }
    }
    EXPECT_EQ(bound.expectedCall.empty() ? std::vector<std::string>{} : std::vector<std::string>{bound.expectedCall},
              calls);
    if (bound.logLine != nullptr) {
        EXPECT_TRUE(Contains(Log(), bound.logLine)) << Log();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Bounds, PacketBoundsTest,
    testing::Values(
        BoundCase{"RedPacketIndex100", id::KQAVRoomRedEnvelopsGrabNtf,
                  Grabbed<KQAVRoomRedEnvelopsGrabNtf>("bob", 100, 5), "", "index out of range:100"},
        BoundCase{"RedPacketIndexMinus1", id::KQAVRoomRedEnvelopsGrabNtf,
                  Grabbed<KQAVRoomRedEnvelopsGrabNtf>("bob", -1, 5), "", "index out of range:-1"},
        BoundCase{"GiftBoxIndex100", id::KQAVRoomSysGiftBoxGrabNtf, Grabbed<KQAVRoomSysGiftBoxGrabNtf>("bob", 100, 5),
                  "", "Room_GiftBoxGrabNtf"},
        BoundCase{"RedPacketIndex99", id::KQAVRoomRedEnvelopsGrabNtf, Grabbed<KQAVRoomRedEnvelopsGrabNtf>("bob", 99, 5),
                  "AddChatRedPacketGrab(bob,99,5,0)", nullptr},
        BoundCase{"RedPacketDropOf100", id::KQAVRoomRedEnvelopsGiveNtf,
                  Drop<KQAVRoomRedEnvelopsGiveNtf>("bob", 100, 100, 10), "ShowRedPacket(bob,100,100,10,0)", nullptr},
        BoundCase{"RedPacketDropOf150", id::KQAVRoomRedEnvelopsGiveNtf,
                  Drop<KQAVRoomRedEnvelopsGiveNtf>("bob", 150, 150, 10), "ShowRedPacket(bob,100,150,10,0)",
                  "packets:150 shown:100"},
        BoundCase{"GiftBoxDropOf101", id::KQAVRoomSysGiftBoxGiveNtf, Drop<KQAVRoomSysGiftBoxGiveNtf>("bob", 101, 9, 10),
                  "ShowRedPacket(bob,100,9,10,1)", "packets:101 shown:100"},
        BoundCase{"TruncatedDrop", id::KQAVRoomRedEnvelopsGiveNtf,
                  Drop<KQAVRoomRedEnvelopsGiveNtf>("bob", 3, 9, 10).substr(0, 5), "", "ParseFromString failed"}),
    [](const testing::TestParamInfo<BoundCase>& info) { return info.param.name; });

}  // namespace
