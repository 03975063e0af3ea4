// Odd/even dice against the scripted room service with the recording root panel: the requests,
// their replies and failures, the gating of guests and the round's notifications.
#include "GameRequestFixture.h"

#include "KQPGame_DanShuang.pb.h"
#include "PtInner.pb.h"

#include <gtest/gtest.h>

namespace {

using kqpeer::OutFrame;
namespace id = kqid;
using namespace KQGame_ds;

using GameDSRequestTest = GameRequestFixture;

// The body of a bet command as the panel posts it. The tests also compare its side and coins with
// the request that reaches the service.
std::string BetBody(uint32_t side, uint32_t coins) {
    PtInner::GameDSBetAdd bet;
    bet.set_bet_type(side);
    bet.set_coins(coins);
    return bet.SerializeAsString();
}

// A result of 0 accepts the bet and any other value used here refuses it. The balance is unsigned,
// so 3000000000, which is over the signed 32-bit limit of 2147483647, still fits.
std::string BetReply(int32_t result, uint32_t total, uint32_t left, uint32_t coins) {
    KQDSBetAck reply;
    reply.set_result(result);
    reply.set_bet_total(total);
    reply.set_bet_left(left);
    reply.set_coins_left(coins);
    return reply.SerializeAsString();
}

TEST_F(GameDSRequestTest, TheAnchorsStartSendsSixtySecondsAndDisablesStartAndQuit) {
    // The reply is scripted before the command is posted, so it is ready when the request arrives.
    Replies(id::KQDSStartReq, {ResultOnly(id::KQDSStartAck, 0)});
    EnterAs(Role::Anchor);
    m_rig.queue.PostCommand(PanelCommand::GameDSStart, "");
    // The quit call is the later of the two expected ones, so once it is recorded the start call
    // is there as well.
    ASSERT_TRUE(m_rig.panel.WaitFor("EnableGameDSQuit"));
    KQDSStartReq request;
    ASSERT_TRUE(request.ParseFromString(Bodies(id::KQDSStartReq).at(0)));
    EXPECT_EQ(60u, request.left_time());
    EXPECT_EQ((std::vector<std::string>{"EnableGameDSStart(0)", "EnableGameDSQuit(0)"}),
              CallsOf({"EnableGameDSStart", "EnableGameDSQuit"}));
    const std::string log = Log();
    EXPECT_NE(std::string::npos, log.find("[单双游戏-请求]开始游戏Time:60秒"));
    EXPECT_NE(std::string::npos, log.find("[单双游戏-应答]开始游戏成功"));
}

TEST_F(GameDSRequestTest, ABetShowsTheStakeAndAnUnsignedBalanceReportedOnce) {
    Replies(id::KQDSBetReq, {BetReply(0, 1000, 49000, 3000000000u)});
    EnterAs(Role::Viewer);
    // Entering the room may already have left entries in the hall's log, so the wait below starts
    // from this count.
    const size_t reported = m_rig.hall.log.Entries().size();
    PostAndSettle(PanelCommand::GameDSBet, BetBody(1, 1000));
    ASSERT_TRUE(WaitForHallReport(reported));
    KQDSBetReq request;
    ASSERT_TRUE(request.ParseFromString(Bodies(id::KQDSBetReq).at(0)));
    EXPECT_EQ(1u, request.bet_type());
    EXPECT_EQ(1000u, request.coins());
    EXPECT_EQ((std::vector<std::string>{"SetGameDSBet(1,1000)", "SetSelfCoins(3000000000)"}),
              CallsOf({"SetGameDSBet", "SetSelfCoins"}));
    // Read as a signed 32-bit number the balance would be -1294967296. The panel call, the state,
    // the hall report and the log line must each carry the unsigned value.
    EXPECT_EQ(3000000000, m_rig.state.coins);
    EXPECT_EQ(1u, HallReports("3000000000"));
    EXPECT_NE(std::string::npos, Log().find("--当前押注值:1000 还可加注:49000 剩余金币:3000000000"));
}

// One way for a bet to fail. The log line is searched for as a part of the whole log, so it need
// not be a complete line.
struct Failure {
    const char* name;
    std::string reply;  // empty: withheld until the wait ends
    const char* logLine;
};

// The fixture is already a gtest test class, so the parameter is added through WithParamInterface
// instead of TestWithParam.
class GameDSBetFailures : public GameDSRequestTest, public testing::WithParamInterface<Failure> {};

TEST_P(GameDSBetFailures, LogTheirLineAndChangeNoPanel) {
    const Failure& f = GetParam();
    if (!f.reply.empty()) Replies(id::KQDSBetReq, {f.reply});
    EnterAs(Role::Viewer);
    // Shortened so that the withheld reply ends the wait soon. It is set after entering, so the
    // entry's own requests keep their usual time.
    m_rig.net.SetReplyTimeout(300);
    PostAndSettle(PanelCommand::GameDSBet, BetBody(2, 5000));
    EXPECT_TRUE(
        CallsOf({"SetGameDSBet", "SetSelfCoins", "EnableGameDSStart", "EnableGameDSQuit", "ShowRegisterGuestHelp"})
            .empty());
    // The refused reply carries a balance of 0, so a handler that applied it before looking at the
    // result would change this value.
    EXPECT_EQ(5000, m_rig.state.coins);
    const std::string log = Log();
    EXPECT_NE(std::string::npos, log.find(std::string("KQAVClientDlg::GameDS_BetReq:")));
    EXPECT_NE(std::string::npos, log.find(f.logLine)) << log;
}

// The cases cover a reply with result 7, a single byte that is not a whole message, and no reply
// at all. Each has its own log line, and the code 7 must appear in the first.
INSTANTIATE_TEST_SUITE_P(OddEven, GameDSBetFailures,
                         testing::Values(Failure{"Refused", BetReply(7, 0, 0, 0), "加注失败 Ret:7"},
                                         Failure{"Unparsable", std::string("\x08", 1), "ParseFromString failed."},
                                         Failure{"TimedOut", "", "请求失败Error:-392"}),
                         [](const testing::TestParamInfo<Failure>& info) { return std::string(info.param.name); });

TEST_F(GameDSRequestTest, AGuestsBetShowsTheReminderAndSendsNothing) {
    EnterAs(Role::Guest);
    // No reply is scripted, since the guest is stopped before a request is made; the empty request
    // list below confirms it.
    PostAndSettle(PanelCommand::GameDSBet, BetBody(1, 1000));
    EXPECT_EQ((std::vector<std::string>{"ShowRegisterGuestHelp(1)"}), CallsOf({"ShowRegisterGuestHelp"}));
    EXPECT_TRUE(Bodies(id::KQDSBetReq).empty());
}

TEST_F(GameDSRequestTest, TheRoundsNotificationsReachThePanelAndAShortDiceListIsDropped) {
    EnterAs(Role::Viewer);
    KQDSStartNtf start;
    start.set_left_time(60);
    start.set_bet_max_coins(50000);
    start.set_selected(1);
    start.set_bet_coins(1000);
    KQDSStatusNtf status;
    status.set_status(1);
    status.set_dan_coins(7000);
    status.set_shuang_coins(9000);
    status.set_dan_users(3);
    status.set_shuang_users(4);
    status.set_left_time(3);
    KQDSResultNtf shortList;
    shortList.add_dice_point(3);
    KQDSResultNtf result;
    result.add_dice_point(3);
    result.add_dice_point(4);
    // Five frames go out but only three may reach the panel: the broken status and the result with
    // one die are dropped. The good result is last, so its panel call shows that the frames before
    // it have been dealt with.
    for (const OutFrame& frame : {OutFrame::Make(id::KQDSStartNtf, start.SerializeAsString()),
                                  OutFrame::Make(id::KQDSStatusNtf, status.SerializeAsString()),
                                  OutFrame::Make(id::KQDSStatusNtf, std::string("\x08", 1)),
                                  OutFrame::Make(id::KQDSResultNtf, shortList.SerializeAsString()),
                                  OutFrame::Make(id::KQDSResultNtf, result.SerializeAsString())}) {
        ASSERT_TRUE(m_peer.Push(frame));
    }
    ASSERT_TRUE(m_rig.panel.WaitFor("SetGameDSResult"));
    // The panel takes users before coins for each side, so 3 and 7000 come first, then 4 and 9000.
    // The closing 0 of the start and result calls is the viewer's view. EnableGameDSStart is in
    // the filter to show that a viewer gets no such call.
    EXPECT_EQ((std::vector<std::string>{"SetGameDSStart(60,50000,1,1000,0)", "SetGameDSStatus(1,3,7000,4,9000,3)",
                                        "SetGameDSResult(3,4,0)"}),
              CallsOf({"SetGameDSStart", "SetGameDSStatus", "SetGameDSResult", "EnableGameDSStart"}));
    const std::string log = Log();
    // The dropped frames leave no panel call, so the log is where their handling shows.
    EXPECT_NE(std::string::npos, log.find("KQAVClientDlg::GameDS_StatusNtf:"));
    EXPECT_NE(std::string::npos, log.find("KQAVClientDlg::GameDS_ResultNtf:"));
    EXPECT_NE(std::string::npos, log.find("[单双游戏-通知]游戏结果Val:3-4"));
}

}  // namespace
