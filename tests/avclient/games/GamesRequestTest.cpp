// Nine points, gift accumulation, finger guessing, whack-a-mole and the coin tool against the
// scripted room service with the recording root panel, and what passes the six games untouched.
#include "GameRequestFixture.h"

#include "KQPAVRoom.pb.h"
#include "KQPGame_9Point.pb.h"
#include "KQPGame_FingerGuess.pb.h"
#include "KQPGame_GiftAccu.pb.h"
#include "KQPRoom2Client_Dishu.pb.h"
#include "PtInner.pb.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using kqpeer::OutFrame;
namespace id = kqid;

using GamesRequestTest = GameRequestFixture;

// Decodes the bytes of a request or command into the message type named at the call. A parse
// failure is recorded with EXPECT, because ASSERT returns from a void function and can't stand in
// one that returns a value; the test then goes on with whatever fields were read.
template <typename Message>
Message ParsedBody(const std::string& body) {
    Message message;
    EXPECT_TRUE(message.ParseFromString(body));
    return message;
}

// Builds the body of the panel's bet command. The stack travels as bet_select here and must come
// out as poker_index in the request to the room.
std::string YJDBet(uint32_t stack, uint32_t coins) {
    PtInner::GameYJDBetAdd bet;
    bet.set_bet_select(stack);
    bet.set_coins(coins);
    return bet.SerializeAsString();
}

// Follows one accepted bet from the panel command to the request, the panel calls, the hall and
// the log. The reply is scripted before the entry, so it is in place by the time the worker sends
// the bet.
TEST_F(GamesRequestTest, NinePointsBetShowsTheStakeAndTheBalanceOnce) {
    KQGame_9point::KQ9PointBetAck reply;
    reply.set_result(0);
    reply.set_bet_total(6000);
    reply.set_bet_left(94000);
    reply.set_coins_left(4000);
    Replies(id::KQ9PointBetReq, {reply.SerializeAsString()});
    EnterAs(Role::Viewer);
    // Taken after the entry, whose own balance report is already in, and before the bet. Taken
    // after the bet, it might already include the new report, and the wait below would be for one
    // that never comes.
    const size_t reported = m_rig.hall.log.Entries().size();
    PostAndSettle(PanelCommand::GameYJDBet, YJDBet(2, 1000));
    ASSERT_TRUE(WaitForHallReport(reported));
    // With no request sent, at(0) throws and the test fails there instead of reading past the end.
    const auto request = ParsedBody<KQGame_9point::KQ9PointBetReq>(Bodies(id::KQ9PointBetReq).at(0));
    EXPECT_EQ(2u, request.poker_index());
    EXPECT_EQ(1000u, request.coins());
    // The reply above sets no stack, so the 2 in SetGameYJDBet comes from the bet itself, while
    // 6000 and 94000 are the reply's bet_total and bet_left. The new balance is its coins_left.
    EXPECT_EQ((std::vector<std::string>{"SetGameYJDBet(2,6000,94000)", "SetSelfCoins(4000)"}),
              CallsOf({"SetGameYJDBet", "SetSelfCoins"}));
    // HallReports counts entries equal to the whole text, so a second report of the same balance
    // would make this 2 and fail.
    EXPECT_EQ(1u, HallReports("4000"));
    EXPECT_TRUE(Logged("[压九点-Req]加码:[1000],Index:[2]"));
    EXPECT_TRUE(Logged("[压九点-Ack]加码成功,当前押注:[6000],可压:[94000],剩金:[4000]"));
}

TEST_F(GamesRequestTest, NinePointsSendsNoBetForAGuestOrAnEmptyPurse) {
    EnterAs(Role::Guest);
    PostAndSettle(PanelCommand::GameYJDBet, YJDBet(0, 1000));
    EXPECT_EQ((std::vector<std::string>{"ShowRegisterGuestHelp(1)"}), CallsOf({"ShowRegisterGuestHelp"}));
    // An empty list means something only because PostAndSettle has returned: the bet was handled
    // before the dice start that it waits for, so a request could not still be on its way out of
    // the worker.
    EXPECT_TRUE(Bodies(id::KQ9PointBetReq).empty());

    m_rig.queue.PostUpdate([](ClientState& state) { state.coins = 0; });  // the worker's own record
    PostAndSettle(PanelCommand::GameYJDBet, YJDBet(0, 1000));
    EXPECT_TRUE(Bodies(id::KQ9PointBetReq).empty());
    // The log and the recorded requests reach back over the whole test, so these two checks speak
    // for the first bet as well as the second.
    EXPECT_FALSE(Logged("[压九点-Req]加码"));
}

// Sends more than the panel has room for, four stacks of four cards, and expects the surplus to be
// cut before the panel is called, with the start's calls ahead of the result's.
TEST_F(GamesRequestTest, NinePointsRoundReachesThePanelWithAtMostThreeStacksOfThreeCards) {
    EnterAs(Role::Anchor);
    KQGame_9point::KQ9PointStartNtf start;
    start.set_left_time(60);
    start.set_bet_max_coins(100000);
    auto* own = start.add_bets();
    own->set_poker_index(1);
    own->set_bet_total(3000);
    KQGame_9point::KQ9PointResultNtf result;
    // Card values tell stack and position: stack 1 gets 10, 11, 12 and 13, and the panel must see
    // [10,11,12]. Stack 3, with cards 30 to 33, must not appear at all. Stack 0 is the banker and
    // has no change of coins; the others lose 100.
    for (int stack = 0; stack < 4; ++stack) {
        auto* point = result.add_points();
        point->set_poker_index(stack);
        for (int card = 0; card < 4; ++card) point->add_cards(10 * stack + card);
        point->set_points(stack);
        point->set_change_coins(stack == 0 ? 0 : -100);
        point->set_is_banker(stack == 0);
    }
    result.set_return_coins(0);
    result.set_change_coins(-200);
    result.set_left_coins(4800);
    Push({OutFrame::Make(id::KQ9PointStartNtf, start.SerializeAsString()),
          OutFrame::Make(id::KQ9PointResultNtf, result.SerializeAsString())});
    // The notifications are handled on another thread, so the test waits for the last of the calls
    // compared below before it reads the list.
    ASSERT_TRUE(m_rig.panel.WaitFor("SetGameYJDResult"));
    EXPECT_EQ(
        (std::vector<std::string>{
            "SetGameYJDStart(60,100000,[{1,3000}],1)", "EnableGameYJDStart(0)", "EnableGameYJDQuit(0)",
            "SetGameYJDResult({[{0,[0,1,2],0,0,1},{1,[10,11,12],1,-100,0},{2,[20,21,22],2,-100,0}],0,-200,4800},1)"}),
        CallsOf({"SetGameYJDStart", "EnableGameYJDStart", "EnableGameYJDQuit", "SetGameYJDResult"}));
    // The balance is the result's left_coins. It has a wait of its own because the wait above ends
    // as soon as the result call is recorded, which may be before this one.
    ASSERT_TRUE(m_rig.panel.WaitForCall("SetSelfCoins", "4800"));
}

// Creating a game of type 101 makes the worker ask the room for the rules. The panel is cleared,
// filled and only then shown, so the user doesn't meet an empty or stale rule list.
TEST_F(GamesRequestTest, GiftAccumulationAsksForItsRulesBeforeThePanelShowsAndStartsAndStops) {
    KQGame_GiftAccu::KQGiftAccuRuleListAck rules;
    rules.set_result(0);
    auto* rule = rules.add_rules();
    rule->set_ruleid(7);
    // Larger than a signed 32-bit number can hold (2147483647). Narrowed on its way to the panel,
    // it would typically turn into -1294967296 and the comparison below would fail.
    rule->set_accu_count(3000000000LL);
    rule->set_action("跳舞");
    Replies(id::KQGiftAccuRuleListReq, {rules.SerializeAsString()});
    Replies(id::KQGiftAccuStartReq, {ResultOnly(id::KQGiftAccuStartAck, 0)});
    Replies(id::KQGiftAccuStopReq, {ResultOnly(id::KQGiftAccuStopAck, 0)});
    EnterAs(Role::Anchor);
    KQAVRProtocol::KQAVRoomCreateGameNtf created;
    created.set_gametype(101);
    Push({OutFrame::Make(id::KQAVRoomCreateGameNtf, created.SerializeAsString())});
    ASSERT_TRUE(m_rig.panel.WaitFor("ShowGameFull"));
    EXPECT_EQ(
        (std::vector<std::string>{"ClearGameFullRules()", "AddGameFullRule(7,3000000000,跳舞)", "ShowGameFull(1)"}),
        CallsOf({"ClearGameFullRules", "AddGameFullRule", "ShowGameFull"}));
    EXPECT_FALSE(ParsedBody<KQGame_GiftAccu::KQGiftAccuRuleListReq>(Bodies(id::KQGiftAccuRuleListReq).at(0)).rev());

    PtInner::GameFullStart start;
    start.set_ruleid(7);
    PostAndSettle(PanelCommand::GameFullStart, start.SerializeAsString());
    PostAndSettle(PanelCommand::GameFullStop, "");
    EXPECT_EQ(7u, ParsedBody<KQGame_GiftAccu::KQGiftAccuStartReq>(Bodies(id::KQGiftAccuStartReq).at(0)).ruleid());
    // The stop command has an empty body, and its request carries rule 1, not the rule 7 that was
    // started.
    EXPECT_EQ(1u, ParsedBody<KQGame_GiftAccu::KQGiftAccuStopReq>(Bodies(id::KQGiftAccuStopReq).at(0)).ruleid());
    PostAndSettle(PanelCommand::GameFullRules, "");
    // The first of the two requests came from the creation of the game, the second from the
    // GameFullRules command just posted.
    EXPECT_EQ(2u, Bodies(id::KQGiftAccuRuleListReq).size());
    EXPECT_TRUE(Logged("[礼物累计游戏-应答]开始游戏成功"));
    EXPECT_TRUE(Logged("[礼物累计游戏-应答]停止游戏成功"));

    KQGame_GiftAccu::KQGiftAccuStatusNtf status;
    status.set_status(1);
    status.set_curr_accu_count(600);
    status.set_accu_count(1000);
    Push({OutFrame::Make(id::KQGiftAccuStatusNtf, status.SerializeAsString())});
    // The last two arguments are the count reached so far and the count to reach, 600 of 1000.
    ASSERT_TRUE(m_rig.panel.WaitForCall("SetGameFullStatus", "1,1,600,1000"));
}

// Covers both directions: the panel's commands become requests with the players and the finger
// unchanged, and the room's start notice sets the view and queues a picture download for the
// player who has an avatar address.
TEST_F(GamesRequestTest, FingerGuessStartAndFingerAndTheStartNoticeFetchesTheAvatars) {
    Replies(id::KQFingerGuessStartReq, {ResultOnly(id::KQFingerGuessStartAck, 0)});
    Replies(id::KQFingerGuessActionReq, {ResultOnly(id::KQFingerGuessActionAck, 0)});
    EnterAs(Role::Viewer);
    PtInner::GameCQStartSelf start;
    start.mutable_player1()->set_username("a1");
    start.mutable_player1()->set_nickname("甲");
    start.mutable_player2()->set_username("a2");
    start.mutable_player2()->set_nickname("乙");
    PtInner::GameCQHook hook;
    hook.set_hooktype(3);
    PostAndSettle(PanelCommand::FingerGuessStart, start.SerializeAsString());
    PostAndSettle(PanelCommand::FingerGuessHook, hook.SerializeAsString());
    PostAndSettle(PanelCommand::FingerGuessKeyUp, "");
    const auto sent = ParsedBody<KQPGame_FingerGuess::KQFingerGuessStartReq>(Bodies(id::KQFingerGuessStartReq).at(0));
    EXPECT_EQ("a1", sent.player1().username());
    EXPECT_EQ("乙", sent.player2().nickname());
    // The hook command is posted before the key-up, so the first recorded action is the hook's,
    // and hooktype 3 arrives as action 3.
    EXPECT_EQ(
        3, ParsedBody<KQPGame_FingerGuess::KQFingerGuessActionReq>(Bodies(id::KQFingerGuessActionReq).at(0)).action());
    EXPECT_TRUE(Logged("KQAVClientDlg::GameCQ_Start:"));
    EXPECT_TRUE(Logged("[猜拳]请求出拳"));

    KQPGame_FingerGuess::KQFingerGuessStartNtf notice;
    notice.mutable_player1()->set_avatar("http://127.0.0.1/a1.png");
    notice.mutable_player1()->set_nickname("甲");
    notice.mutable_player1()->set_win_count(1);
    // An empty address must reach the panel as an empty field and must not queue a download, which
    // is why a single avatar task is expected at the end.
    notice.mutable_player2()->set_avatar("");
    notice.mutable_player2()->set_nickname("乙");
    notice.mutable_player2()->set_win_count(0);
    notice.set_innings(3);
    notice.set_coins_enough(true);
    // Counted before the notice is pushed, so the avatar task can only come after this many
    // entries.
    const size_t queued = m_rig.pictures.log.Entries().size();
    Push({OutFrame::Make(id::KQFingerGuessStartNtf, notice.SerializeAsString())});
    ASSERT_TRUE(m_rig.panel.WaitFor("SetGameCQStart"));
    EXPECT_EQ("{{甲,http://127.0.0.1/a1.png,1},{乙,,0}},0", m_rig.panel.ArgsOf("SetGameCQStart").at(0));
    // The download is queued after the start view is set; the entry's own downloads may still come.
    const auto avatarTask = [](const std::string& t) { return t.rfind("3 ", 0) == 0; };
    // Waits for one more entry per turn until an avatar task is among them. With 4 entries queued
    // before, it first waits for a fifth; if that is another of the entry's downloads, it waits
    // for a sixth. The ASSERT ends the test if no further entry comes, so the loop can't run
    // forever.
    for (size_t seen = queued + 1;; ++seen) {
        ASSERT_TRUE(m_rig.pictures.log.WaitForCount(seen));
        const auto entries = m_rig.pictures.log.Entries();
        if (std::any_of(entries.begin(), entries.end(), avatarTask)) break;
    }
    const auto tasks = m_rig.pictures.log.Entries();
    EXPECT_EQ(1, std::count_if(tasks.begin(), tasks.end(), avatarTask));
    EXPECT_EQ("3 甲 http://127.0.0.1/a1.png", *std::find_if(tasks.begin(), tasks.end(), avatarTask));
}

// Sign-up and cancel both take the new balance from the leftcoins of their reply and pass it to
// the panel and the hall.
TEST_F(GamesRequestTest, WhackAMoleSignUpChargesAndTheGuestGetsTheReminderOnly) {
    KQRoom_Dishu::KQDishuSignupAck signedUp;
    signedUp.set_result(0);
    signedUp.set_leftcoins(4500);
    KQRoom_Dishu::KQDishuSignupAck cancelled;
    cancelled.set_result(0);
    cancelled.set_leftcoins(5000);
    Replies(id::KQDishuSignupReq, {signedUp.SerializeAsString()});
    Replies(id::KQDishuCancelSignupReq, {cancelled.SerializeAsString()});
    EnterAs(Role::Viewer);
    const size_t reported = m_rig.hall.log.Entries().size();
    PostAndSettle(PanelCommand::GopherbashSignUp, "");
    ASSERT_TRUE(WaitForHallReport(reported));
    PostAndSettle(PanelCommand::GopherbashCancel, "");
    // Still measured from the count taken before the sign-up: one report for the sign-up and one
    // more for the cancel.
    ASSERT_TRUE(WaitForHallReport(reported + 1));
    EXPECT_EQ((std::vector<std::string>{"SetSelfCoins(4500)", "SetSelfCoins(5000)"}), CallsOf({"SetSelfCoins"}));
    EXPECT_EQ(1u, HallReports("4500"));
    // The cancel body is read with the sign-up request's type. Protobuf bytes carry no message
    // name, so this parses and shows that rev is false or not set.
    EXPECT_FALSE(ParsedBody<KQRoom_Dishu::KQDishuSignupReq>(Bodies(id::KQDishuCancelSignupReq).at(0)).rev());
    EXPECT_TRUE(Logged("[打地鼠-应答]取消报名成功"));
}

TEST_F(GamesRequestTest, WhackAMoleGuestSignUpSendsNothing) {
    EnterAs(Role::Guest);
    PostAndSettle(PanelCommand::GopherbashSignUp, "");
    EXPECT_EQ((std::vector<std::string>{"ShowRegisterGuestHelp(1)"}), CallsOf({"ShowRegisterGuestHelp"}));
    EXPECT_TRUE(Bodies(id::KQDishuSignupReq).empty());
}

TEST_F(GamesRequestTest, WhackAMoleNoticesSetRulesStatusesResultsAndPrizes) {
    EnterAs(Role::Viewer);
    KQRoom_Dishu::KQDishuRuleNtf rules;
    rules.set_signup_maxuser(10);
    rules.set_signup_coins(500);
    // Place, prize id and count. Prize 1 becomes 100个游戏币 and prize 3001 becomes 5朵玫瑰, while the
    // row with prize 999 must be left out of the rules given to the panel.
    for (auto [place, prize, count] : {std::tuple{1u, 1u, 100u}, {2u, 3001u, 5u}, {3u, 999u, 1u}}) {
        auto* rule = rules.add_rule();
        rule->set_place(place);
        rule->set_prize_id(prize);
        rule->set_prize_count(count);
    }
    KQRoom_Dishu::KQDishuStatusNtf open;
    open.set_status(1);
    open.add_players()->set_nickname("爱丽丝");
    open.add_players()->set_nickname("鲍勃");
    // A status outside those handled: it must leave a log line with its number, and the notices
    // after it must still take effect.
    KQRoom_Dishu::KQDishuStatusNtf wrong;
    wrong.set_status(4);
    KQRoom_Dishu::KQDishuResultNtf result;
    auto* row = result.add_players();
    row->set_dishu_count(12);
    row->set_nickname("爱丽丝");
    row->set_place(1);
    KQRoom_Dishu::KQDishuPrizeNtf coins;
    coins.set_prize_id(1);
    coins.set_prize_count(100);
    coins.set_totalcount(5100);
    KQRoom_Dishu::KQDishuPrizeNtf roses;
    roses.set_prize_id(3001);
    roses.set_prize_count(5);
    roses.set_totalcount(0);
    // The coin prize goes last because it alone leads to SetSelfCoins(5100). Once that call is
    // seen, the five notices before it have been handled and the whole list can be compared.
    Push({OutFrame::Make(id::KQDishuRuleNtf, rules.SerializeAsString()),
          OutFrame::Make(id::KQDishuStatusNtf, open.SerializeAsString()),
          OutFrame::Make(id::KQDishuStatusNtf, wrong.SerializeAsString()),
          OutFrame::Make(id::KQDishuResultNtf, result.SerializeAsString()),
          OutFrame::Make(id::KQDishuPrizeNtf, roses.SerializeAsString()),
          OutFrame::Make(id::KQDishuPrizeNtf, coins.SerializeAsString())});
    ASSERT_TRUE(m_rig.panel.WaitForCall("SetSelfCoins", "5100"));
    // ShowGopherbashAnchorButtons is among the names asked for but not among the calls expected,
    // so the comparison also proves that a viewer's panel never gets the anchor's buttons.
    EXPECT_EQ((std::vector<std::string>{"SetGopherbashRule([{1,100个游戏币},{2,5朵玫瑰}])",
                                        "ShowGopherbashSignUpButton(0)", "ShowGopherbashCancelButton(1)",
                                        "SetGopherbashSignUpCount(2)", "ShowGameGopherbash(0)",
                                        "ShowGopherbashSignUpButton(0)", "ShowGopherbashCancelButton(0)",
                                        "ExitGopherbashGame([{1,12,爱丽丝}])", "SetPropCount(3001,12)"}),
              CallsOf({"SetGopherbashRule", "ShowGopherbashSignUpButton", "ShowGopherbashCancelButton",
                       "SetGopherbashSignUpCount", "ShowGameGopherbash", "ExitGopherbashGame", "SetPropCount",
                       "ShowGopherbashAnchorButtons"}));
    EXPECT_TRUE(Logged("错误的游戏状态:4"));
    // The rose notice gives 5 roses and a total of 0, so 12 is neither of its numbers: it is the
    // held count after the prize, and the state must agree with what the panel was told.
    EXPECT_EQ(12, m_rig.state.propMap.at(3001).heldCount);
}

// Runs the coin tool through list, give and finish, then pushes two payouts to tell the user's own
// from another's.
TEST_F(GamesRequestTest, CoinToolListsGivesFinishesAndTheOwnPayoutRaisesTheBalance) {
    KQAVRProtocol::KQAVRoomGetDispatchListAck list;
    list.set_result(0);
    list.set_total_coins(3000);
    for (auto [receiver, nickname, coins] : {std::tuple{11u, "甲", 1000}, {12u, "爱丽丝", 2000}}) {
        auto* info = list.add_infos();
        info->set_id(receiver);
        info->set_username("u" + std::to_string(receiver));
        info->set_nickname(nickname);
        info->set_coins(coins);
    }
    Replies(id::KQAVRoomGetDispatchListReq, {list.SerializeAsString()});
    Replies(id::KQAVRoomDoDispatchReq, {ResultOnly(id::KQAVRoomDoDispatchAck, 0)});
    Replies(id::KQAVRoomDispatchFinishReq, {ResultOnly(id::KQAVRoomDispatchFinishAck, 0)});
    EnterAs(Role::Viewer);
    PtInner::GameGBListReq listing;
    listing.set_gametype(5);
    PtInner::GameGBDoGiveReq give;
    give.set_id(12);
    PtInner::GameGBGiveOverReq over;
    over.set_gametype(5);
    PostAndSettle(PanelCommand::GiveCoinsList, listing.SerializeAsString());
    PostAndSettle(PanelCommand::GiveCoinsGive, give.SerializeAsString());
    PostAndSettle(PanelCommand::GiveCoinsOver, over.SerializeAsString());
    EXPECT_EQ(
        5,
        ParsedBody<KQAVRProtocol::KQAVRoomGetDispatchListReq>(Bodies(id::KQAVRoomGetDispatchListReq).at(0)).gametype());
    EXPECT_EQ(12u, ParsedBody<KQAVRProtocol::KQAVRoomDoDispatchReq>(Bodies(id::KQAVRoomDoDispatchReq).at(0)).id());
    EXPECT_EQ(
        5,
        ParsedBody<KQAVRProtocol::KQAVRoomDispatchFinishReq>(Bodies(id::KQAVRoomDispatchFinishReq).at(0)).gametype());
    // The panel's list has id, nickname and coins but no user name. Giving adds neither of these
    // calls; finishing clears the panel.
    EXPECT_EQ((std::vector<std::string>{"StartToolPresent([{11,甲,1000},{12,爱丽丝,2000}])", "ClearToolPresent()"}),
              CallsOf({"StartToolPresent", "ClearToolPresent"}));
    // The state's list keeps the user names and still holds both receivers after the finish has
    // cleared the panel.
    ASSERT_EQ(2u, m_rig.state.dispatchList.size());
    EXPECT_EQ("u12", m_rig.state.dispatchList[1].userName);

    const size_t reported = m_rig.hall.log.Entries().size();
    KQAVRProtocol::KQAVRoomDoDispatchNtf other;
    other.set_nickname("甲");
    other.set_coins(1000);
    other.set_gametype(5);
    // Copied from the other's payout, so the game type stays 5 and just the nickname and the coins
    // differ.
    KQAVRProtocol::KQAVRoomDoDispatchNtf own = other;
    own.set_nickname("爱丽丝");
    own.set_coins(2000);
    Push({OutFrame::Make(id::KQAVRoomDoDispatchNtf, other.SerializeAsString()),
          OutFrame::Make(id::KQAVRoomDoDispatchNtf, own.SerializeAsString())});
    ASSERT_TRUE(WaitForHallReport(reported));
    // Both payouts get a chat line, but only the own one changes the balance. The notices carry no
    // balance, so 7000 is worked out: 5000 held plus the 2000 paid. Had the other's 1000 been
    // added too, it would be 8000.
    EXPECT_EQ((std::vector<std::string>{"AddChatCoinGiven(甲,5,1000)", "AddChatCoinGiven(爱丽丝,5,2000)",
                                        "SetSelfCoins(7000)"}),
              CallsOf({"AddChatCoinGiven", "SetSelfCoins"}));
    EXPECT_EQ(1u, HallReports("7000"));
}

// One refused command: what the panel posts, the request it leads to, and a piece of text the log
// must then contain. The name becomes part of the test's name, so it must be unique and made of
// letters and digits.
struct Refusal {
    const char* name;
    uint32_t code;
    std::string body;
    uint32_t request;
    std::string log;
    std::string reply;  // empty: a reply of the result alone
};

// Uses WithParamInterface because the fixture already is a testing::Test; TestWithParam would
// bring in that base a second time.
class GameRefusals : public GamesRequestTest, public testing::WithParamInterface<Refusal> {};

TEST_P(GameRefusals, LogTheirOwnLineTaggedAndChangeNoPanel) {
    const Refusal& r = GetParam();
    // Whichever form the reply takes, its result is 6, the number the log texts in the table end
    // with.
    Replies(r.request, {r.reply.empty() ? ResultOnly(ReplyIdOfRequest(r.request), 6) : r.reply});
    EnterAs(Role::Anchor);
    PostAndSettle(r.code, r.body);
    ASSERT_EQ(1u, Bodies(r.request).size());
    EXPECT_TRUE(Logged(r.log)) << Log();
    const std::vector<PanelCall> calls = m_rig.panel.Calls();
    // Timer calls reach the panel whatever the worker does, so they are let through. The name is
    // read only when the check fails, and all_of holds for an empty list, so front() is never
    // called without an element.
    EXPECT_TRUE(std::all_of(calls.begin(), calls.end(), [](const PanelCall& c) { return c.name == "OnTimer"; }))
        << calls.front().name;
}

PtInner::GameGBListReq FingerGuessList() {
    PtInner::GameGBListReq list;
    list.set_gametype(5);
    return list;
}

// A refusal in the full form of the list reply, with the total set as well, for the rows that
// don't use a reply of the result alone.
std::string RefusedReceiverList() {
    KQAVRProtocol::KQAVRoomGetDispatchListAck reply;
    reply.set_result(6);
    reply.set_total_coins(0);
    return reply.SerializeAsString();
}

// A row checks one piece of log text, so the nine points start and the coin tool list have two
// rows each: one for the tag with the function's name, one for the message. The brackets matter,
// as the games write the result differently: Ret:[6] in nine points, Ret:6 in whack-a-mole.
INSTANTIATE_TEST_SUITE_P(
    Games, GameRefusals,
    testing::Values(
        Refusal{"NinePointsStart", PanelCommand::GameYJDStart, "", id::KQ9PointStartReq,
                "KQAVClientDlg::GameYJD_StartReq:", ""},
        Refusal{"NinePointsStartText", PanelCommand::GameYJDStart, "", id::KQ9PointStartReq, "开始游戏失败 Ret:[6]",
                ""},
        Refusal{"WhackAMoleStart", PanelCommand::GopherbashStart, "", id::KQDishuStartReq, "开始游戏失败 Ret:6", ""},
        Refusal{"WhackAMoleSignUp", PanelCommand::GopherbashSignUp, "", id::KQDishuSignupReq, "报名失败 Ret:6", ""},
        Refusal{"GiftAccumulationStop", PanelCommand::GameFullStop, "", id::KQGiftAccuStopReq, "停止游戏失败 Ret:6",
                ""},
        Refusal{"CoinToolList", PanelCommand::GiveCoinsList, FingerGuessList().SerializeAsString(),
                id::KQAVRoomGetDispatchListReq, "KQAVClientDlg::GameGB_Start", RefusedReceiverList()},
        Refusal{"CoinToolListText", PanelCommand::GiveCoinsList, FingerGuessList().SerializeAsString(),
                id::KQAVRoomGetDispatchListReq, "返回应答失败 ErrorCode:[6]", RefusedReceiverList()}),
    [](const testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

// A created game of type 5 first sets the room view, with the type as its last argument, and then
// shows the finger guessing panel.
TEST_F(GamesRequestTest, AReceptionistsRoomViewCarriesTheCoinToolFlag) {
    EnterAs(Role::Receptionist);
    KQAVRProtocol::KQAVRoomCreateGameNtf created;
    created.set_gametype(5);
    Push({OutFrame::Make(id::KQAVRoomCreateGameNtf, created.SerializeAsString())});
    ASSERT_TRUE(m_rig.panel.WaitFor("ShowGameCQ"));
    EXPECT_EQ((std::vector<std::string>{"ShowRoom(1,1,1,5)", "ShowGameCQ(1)"}), CallsOf({"ShowRoom", "ShowGameCQ"}));
}

// Posts two commands and pushes two notifications that none of the games handles. The frame count
// is taken after the entry, so just the dice start that PostAndSettle sends on both calls may add
// to it.
TEST_F(GamesRequestTest, WhatNoGameOwnsPassesAllSixAndChangesNothing) {
    EnterAs(Role::Anchor);
    const size_t frames = m_peer.Frames().size();
    PostAndSettle(0x8999, "");
    Push({OutFrame::Make(0x010E0106, ""), OutFrame::Make(0x01240109, "")});
    PostAndSettle(0x8998, "");
    // Only the two settling starts went out.
    EXPECT_EQ(frames + 2, m_peer.Frames().size());
    const std::vector<PanelCall> calls = m_rig.panel.Calls();
    EXPECT_TRUE(std::all_of(calls.begin(), calls.end(), [](const PanelCall& c) { return c.name == "OnTimer"; }));
}

}  // namespace
