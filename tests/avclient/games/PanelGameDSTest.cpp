// The odd/even dice panel in the real root panel: what its clicks post, what the root operations
// show, the cup, the payout and the automatic start.
#include "GamePanelRig.h"

#include "games/PanelGameDS.h"
#include "games/AniSonDice.h"

#include "PtInner.pb.h"

#include <gtest/gtest.h>

namespace {

struct Bet {
    uint32_t side;
    uint32_t coins;
    bool operator==(const Bet&) const = default;
};

std::vector<Bet> BetsOf(const std::vector<std::pair<uint32_t, std::string>>& posted) {
    std::vector<Bet> bets;
    for (const auto& [code, body] : posted) {
        if (code != PanelCommand::GameDSBet) continue;
        const auto bet = GamePanelRig::Parsed<PtInner::GameDSBetAdd>(body);
        bets.push_back({bet.bet_type(), bet.coins()});
    }
    return bets;
}

class PanelGameDSTest : public testing::Test {
protected:
    PanelGameDS& Panel() { return *screen::Find<PanelGameDS>(*rig.root); }
    // A viewer's round with a full bet of 50,000 and nothing staked yet.
    void ViewerRound() {
        rig.root->ShowGameDS(0);
        rig.root->SetGameDSStart(60, 50000, 0, 0, 0);
        rig.TakePosted();
    }

    GamePanelRig rig{3};
};

TEST_F(PanelGameDSTest, ViewerClicksPostBetsOnlyOnAChosenSideAndTheFullBetOnlyAfterTheConfirm) {
    ViewerRound();
    PanelGameDS& p = Panel();
    rig.Click(p.Chip(0));  // no side yet
    EXPECT_TRUE(rig.TakePosted().empty());

    rig.Click(p.OddSide().button);
    EXPECT_EQ(PanelGameDS::kOdd, p.ChosenSide());
    EXPECT_FALSE(p.OddSide().button->IsEnableWindow());
    EXPECT_FALSE(p.OddSide().highlight->IsShowWindow());
    EXPECT_TRUE(p.EvenSide().highlight->IsShowWindow());
    rig.Click(p.Chip(0));
    rig.Click(p.Chip(3));
    // The side is locked: the other side's button went away.
    EXPECT_FALSE(p.EvenSide().button->IsShowWindow());
    EXPECT_EQ((std::vector<Bet>{{1, 1000}, {1, 50000}}), BetsOf(rig.TakePosted()));

    rig.Click(p.FullBetButton());
    ASSERT_TRUE(p.FullBetTip()->IsShowWindow());
    EXPECT_EQ("确定要压满5万游戏\n币么？", Utf8Of(p.FullBetTip()->Text()));
    EXPECT_TRUE(rig.TakePosted().empty());
    rig.Click(p.FullBetTip()->CancelButton());
    EXPECT_FALSE(p.FullBetTip()->IsShowWindow());
    EXPECT_TRUE(rig.TakePosted().empty());
    rig.Click(p.FullBetButton());
    rig.Click(p.FullBetTip()->ConfirmButton());
    EXPECT_EQ((std::vector<Bet>{{1, 50000}}), BetsOf(rig.TakePosted()));
    // Shown again, the tip asks anew: a click on its face alone posts nothing.
    rig.Click(p.FullBetButton());
    rig.Click(p.FullBetTip());
    EXPECT_TRUE(rig.TakePosted().empty());
}

TEST_F(PanelGameDSTest, AnchorClicksStartQuitAndSwitchTheStartMode) {
    rig.root->ShowGameDS(1);
    PanelGameDS& p = Panel();
    EXPECT_TRUE(p.StartButton()->IsShowWindow());
    EXPECT_FALSE(p.Chip(0)->IsShowWindow());
    EXPECT_FALSE(p.AutoStart().ManualButton()->IsEnableWindow());  // manual mode in force
    rig.Click(p.StartButton());
    EXPECT_FALSE(p.StartButton()->IsEnableWindow());
    rig.Click(p.QuitButton());
    const auto posted = rig.TakePosted();
    ASSERT_EQ(2u, posted.size());
    EXPECT_EQ(PanelCommand::GameDSStart, posted[0].first);
    EXPECT_EQ(PanelCommand::GameDestroy, posted[1].first);
    // Auto start with start disabled: nothing at once.
    rig.Click(p.AutoStart().AutoButton());
    EXPECT_TRUE(rig.TakePosted().empty());
    EXPECT_EQ(1, p.AutoStart().IsOn());
    rig.Click(p.AutoStart().ManualButton());
    EXPECT_EQ(0, p.AutoStart().IsOn());
    EXPECT_TRUE(p.AutoStart().AutoButton()->IsEnableWindow());
}

TEST_F(PanelGameDSTest, RoundStartStatusOwnBetAndTheShakingCup) {
    rig.root->ShowGameDS(0);
    PanelGameDS& p = Panel();
    EXPECT_EQ("0", TextOf(p.OddSide().players));
    EXPECT_FALSE(p.Chip(0)->IsShowWindow());
    rig.root->SetGameDSStart(60, 50000, 2, 1000, 0);
    EXPECT_EQ("60", TextOf(p.Clock()));
    EXPECT_EQ("金额：5万", TextOf(p.FullAmount()));
    EXPECT_TRUE(p.Chip(3)->IsShowWindow() && p.Chip(3)->IsEnableWindow());
    // A stake from before (side 2): only the even button, the side locked.
    EXPECT_FALSE(p.OddSide().button->IsShowWindow());
    EXPECT_TRUE(p.EvenSide().button->IsShowWindow());
    EXPECT_EQ("我押：双", TextOf(p.MySide()));
    EXPECT_EQ("累计押注：1000", TextOf(p.MyBet()));
    // The cup comes down at the panel's middle.
    AniSonDice* dice = rig.root->Dice();
    EXPECT_TRUE(dice->IsShowWindow() && dice->IsActive());
    EXPECT_FLOAT_EQ(0.6f, dice->Scale());

    rig.root->SetGameDSStatus(1, 3, 7000, 4, 9000, 4);
    EXPECT_EQ("3", TextOf(p.OddSide().players));
    EXPECT_EQ("7000", TextOf(p.OddSide().sum));
    EXPECT_EQ("4", TextOf(p.EvenSide().players));
    EXPECT_EQ("9000", TextOf(p.EvenSide().sum));
    EXPECT_FLOAT_EQ(0.6f, dice->Scale());
    rig.root->SetGameDSStatus(1, 3, 7000, 4, 9000, 3);  // three seconds left: the cup shakes
    EXPECT_EQ("3", TextOf(p.Clock()));
    EXPECT_FLOAT_EQ(0.3f, dice->Scale());

    rig.root->SetGameDSBet(2, 49000);
    EXPECT_TRUE(p.Chip(0)->IsEnableWindow());
    rig.root->SetGameDSBet(2, 50000);
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(p.Chip(i)->IsEnableWindow());
    EXPECT_FALSE(p.FullBetButton()->IsEnableWindow());
    EXPECT_EQ("累计押注：5万", TextOf(p.MyBet()));
}

struct ResultCase {
    int die1, die2, side, stake;
    bool oddWins;
    int64_t payout;
};

class DSResults : public PanelGameDSTest, public testing::WithParamInterface<ResultCase> {};

TEST_P(DSResults, ShowTheWinningSideAndPayTwiceAWinningStake) {
    const ResultCase& c = GetParam();
    g_RoomState.selfCoins = 100000;
    rig.root->ShowGameDS(0);
    rig.root->SetGameDSStart(60, 50000, c.side, c.stake, 0);
    rig.TakePosted();
    rig.root->SetGameDSResult(c.die1, c.die2, 0);
    PanelGameDS& p = Panel();
    EXPECT_EQ(c.oddWins, p.OddSide().win->IsShowWindow());
    EXPECT_EQ(!c.oddWins, p.EvenSide().win->IsShowWindow());
    EXPECT_FALSE(p.Clock()->IsShowWindow());
    EXPECT_FALSE(p.Chip(0)->IsShowWindow());
    EXPECT_FALSE(p.OddSide().button->IsShowWindow());
    EXPECT_EQ(100000 + c.payout, g_RoomState.selfCoins);
    const auto posted = rig.TakePosted();
    if (c.payout == 0) {
        EXPECT_TRUE(posted.empty());
    } else {
        ASSERT_EQ(1u, posted.size());
        EXPECT_EQ(PanelCommand::GameChips, posted[0].first);
        EXPECT_EQ(100000 + c.payout, GamePanelRig::Parsed<PtInner::GameChipUpdate>(posted[0].second).chips());
    }
    EXPECT_TRUE(rig.root->Dice()->PointsShown());
}

INSTANTIATE_TEST_SUITE_P(OddEven, DSResults,
                         testing::Values(ResultCase{3, 4, 1, 5000, true, 10000},   // odd stake wins
                                         ResultCase{2, 4, 2, 5000, false, 10000},  // even stake wins
                                         ResultCase{3, 4, 2, 5000, true, 0},       // even stake loses
                                         ResultCase{2, 4, 0, 0, false, 0}));       // nothing staked

TEST_F(PanelGameDSTest, AutoStartStartsTheRoundOnTheSixthTickAfterAResultWhileStartIsUsable) {
    rig.root->ShowGameDS(1);
    PanelGameDS& p = Panel();
    rig.Click(p.AutoStart().AutoButton());  // start enabled: a round at once
    ASSERT_EQ(1u, rig.TakePosted().size());
    rig.root->SetGameDSResult(1, 2, 1);
    EXPECT_TRUE(p.StartButton()->IsEnableWindow());
    rig.Timer(1000, 5);
    EXPECT_TRUE(rig.TakePosted().empty());
    rig.Timer(1000);
    const auto posted = rig.TakePosted();
    ASSERT_EQ(1u, posted.size());
    EXPECT_EQ(PanelCommand::GameDSStart, posted[0].first);
    // The next result with the start button disabled by the anchor's failed start: no round.
    rig.root->SetGameDSResult(1, 2, 1);
    rig.root->EnableGameDSStart(0);
    rig.Timer(1000, 10);
    EXPECT_TRUE(rig.TakePosted().empty());
}

TEST_F(PanelGameDSTest, QuitButtonFollowsItsOwnOperationAndHidingThePanelHidesTheCup) {
    rig.root->ShowGameDS(1);
    PanelGameDS& p = Panel();
    rig.root->EnableGameDSQuit(0);
    EXPECT_FALSE(p.QuitButton()->IsEnableWindow());
    EXPECT_TRUE(p.StartButton()->IsEnableWindow());
    rig.root->SetGameDSStart(60, 50000, 0, 0, 1);
    EXPECT_TRUE(rig.root->Dice()->IsShowWindow());
    EXPECT_FALSE(p.Chip(0)->IsShowWindow());  // the anchor does not bet
    p.ShowWindow(0);
    EXPECT_FALSE(rig.root->Dice()->IsShowWindow());
}

}  // namespace
