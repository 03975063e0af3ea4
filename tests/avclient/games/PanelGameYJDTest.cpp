// The nine-points panel in the real root panel: its clicks, the deal of the cards, the round's
// figures and the result with its marks and the own account.
#include "GamePanelRig.h"

#include "games/PanelGameYJD.h"

#include "PtInner.pb.h"

#include <gtest/gtest.h>

namespace {

struct Bet {
    uint32_t stack;
    uint32_t coins;
    bool operator==(const Bet&) const = default;
};

std::vector<Bet> BetsOf(const std::vector<std::pair<uint32_t, std::string>>& posted) {
    std::vector<Bet> bets;
    for (const auto& [code, body] : posted) {
        if (code != PanelCommand::GameYJDBet) continue;
        const auto bet = GamePanelRig::Parsed<PtInner::GameYJDBetAdd>(body);
        bets.push_back({bet.bet_select(), bet.coins()});
    }
    return bets;
}

class PanelGameYJDTest : public testing::Test {
protected:
    PanelGameYJD& Panel() { return *screen::Find<PanelGameYJD>(*rig.root); }
    void ViewerRound(int limit = 100000) {
        rig.root->ShowGameYJD(0);
        rig.root->SetGameYJDStart(60, limit, {{1, 2000}, {7, 5}}, 0);
        rig.TakePosted();
    }

    GamePanelRig rig{4};
};

TEST_F(PanelGameYJDTest, ViewerBetsGoToTheSelectedStackAndTheFullBetAsksFirst) {
    ViewerRound(105000);
    PanelGameYJD& p = Panel();
    EXPECT_EQ("我的:2000", TextOf(p.StackAt(1).own));
    EXPECT_EQ("我的:0", TextOf(p.StackAt(2).own));  // a stack number beyond the three is left out
    EXPECT_EQ("确定要压满10W游戏\n币么？", Utf8Of(p.FullBetTip()->Text()));
    rig.Click(p.Chip(0));
    EXPECT_TRUE(rig.TakePosted().empty());

    rig.Click(p.StackAt(2).button);
    EXPECT_FALSE(p.StackAt(2).button->IsEnableWindow());
    EXPECT_FALSE(p.StackAt(2).highlight->IsShowWindow());
    EXPECT_TRUE(p.StackAt(0).highlight->IsShowWindow());
    rig.Click(p.Chip(1));
    rig.Click(p.FullBetButton());
    EXPECT_TRUE(p.FullBetTip()->IsShowWindow());
    rig.Click(p.FullBetTip()->ConfirmButton());
    EXPECT_EQ((std::vector<Bet>{{2, 5000}, {2, 105000}}), BetsOf(rig.TakePosted()));

    // A stack with nothing left to bet locks the chips until another stack is chosen.
    rig.root->SetGameYJDBet(2, 105000, 0);
    EXPECT_EQ("我的:105000", TextOf(p.StackAt(2).own));
    EXPECT_FALSE(p.Chip(0)->IsEnableWindow());
    EXPECT_FALSE(p.FullBetButton()->IsEnableWindow());
    rig.Click(p.StackAt(0).button);
    EXPECT_TRUE(p.Chip(0)->IsEnableWindow());
    rig.Click(p.StackAt(2).button);
    EXPECT_FALSE(p.Chip(0)->IsEnableWindow());
}

TEST_F(PanelGameYJDTest, TheDeckDealsOneCardToEachStackInTurnFiveTicksACard) {
    ViewerRound();
    PanelGameYJD& p = Panel();
    EXPECT_TRUE(p.Dealing());
    const Kite2DRect& r = p.GetWindowRect();
    std::vector<int> order;
    for (int tick = 1; tick <= 45; ++tick) {
        rig.Timer(50);
        for (int i = 0; i < PanelGameYJD::kCards; ++i)
            if (p.CardBack(i)->IsShowWindow() && std::find(order.begin(), order.end(), i) == order.end())
                order.push_back(i);
        EXPECT_EQ(tick / 5, p.CardsDealt()) << tick;
        if (tick == 3) {
            // The first card is on its way to its stack.
            const Kite2DPoint at = p.FlyingCard();
            EXPECT_GT(at.x, r.left + 10);
            EXPECT_GT(at.y, r.top + 10);
        }
    }
    EXPECT_EQ((std::vector<int>{0, 3, 6, 1, 4, 7, 2, 5, 8}), order);
    rig.Timer(50, 5);
    EXPECT_EQ(9, p.CardsDealt());
}

TEST_F(PanelGameYJDTest, StatusShowsEachStacksFiguresAndATimeBelowOneAsZero) {
    ViewerRound();
    PanelGameYJD& p = Panel();
    rig.root->SetGameYJDStatus(1, {{0, 3, 7000}, {9, 4, 9000}}, 0);
    EXPECT_EQ("人数:3", TextOf(p.StackAt(0).players));
    EXPECT_EQ("金额:7000", TextOf(p.StackAt(0).sum));
    EXPECT_EQ("人数:4", TextOf(p.StackAt(2).players));
    EXPECT_EQ("金额:9000", TextOf(p.StackAt(2).sum));
    EXPECT_EQ("0", TextOf(p.Clock()));
    EXPECT_TRUE(p.Clock()->IsShowWindow());
}

TEST_F(PanelGameYJDTest, AResultShowsCardsPointsMarksAndTheAccountLine) {
    ViewerRound();
    PanelGameYJD& p = Panel();
    NinePointResult result;
    result.stacks = {{0, {1, 2, 3}, 6, 500, true}, {1, {14, 15, 16}, 9, -300, false}, {2, {27, 28}, 2, -200, false}};
    result.returned = 1000;
    result.change = -500;
    rig.root->SetGameYJDResult(result, 0);
    EXPECT_TRUE(p.StackAt(0).banker->IsShowWindow());
    EXPECT_FALSE(p.StackAt(0).win->IsShowWindow());
    EXPECT_TRUE(p.StackAt(1).lose->IsShowWindow());
    EXPECT_TRUE(p.StackAt(2).lose->IsShowWindow());
    EXPECT_EQ("9点", TextOf(p.StackAt(1).points));
    EXPECT_TRUE(p.CardFace(3)->IsShowWindow());
    EXPECT_TRUE(p.CardFace(7)->IsShowWindow());
    EXPECT_FALSE(p.CardFace(8)->IsShowWindow());  // the third stack brought two cards
    EXPECT_FALSE(p.CardBack(0)->IsShowWindow());
    EXPECT_FALSE(p.Clock()->IsShowWindow());
    EXPECT_TRUE(p.AccountBackground()->IsShowWindow());
    EXPECT_EQ("返还金额:1000       输:500        赢:0        总计:-500", TextOf(p.AccountText()));
    EXPECT_FALSE(p.Chip(0)->IsEnableWindow());
    EXPECT_FALSE(p.StackAt(0).button->IsShowWindow());
    EXPECT_TRUE(p.WaitingText()->IsShowWindow());

    // A result naming two stacks leaves the third stack's cards hidden.
    ViewerRound();
    result.stacks = {{0, {5}, 5, 100, false}, {1, {6}, 6, 0, false}};
    rig.root->SetGameYJDResult(result, 0);
    EXPECT_TRUE(p.StackAt(0).win->IsShowWindow());
    EXPECT_FALSE(p.StackAt(1).win->IsShowWindow() || p.StackAt(1).lose->IsShowWindow());
    for (int i = 6; i < 9; ++i) EXPECT_FALSE(p.CardFace(i)->IsShowWindow());
    EXPECT_EQ("返还金额:1000       输:0        赢:100        总计:-500", TextOf(p.AccountText()));
}

TEST_F(PanelGameYJDTest, TheAnchorStartsRoundsByHandAndOnTheSixthTickAfterAResult) {
    rig.root->ShowGameYJD(1);
    PanelGameYJD& p = Panel();
    EXPECT_TRUE(p.StartButton()->IsShowWindow());
    EXPECT_FALSE(p.WaitingText()->IsShowWindow());
    rig.Click(p.StartButton());
    rig.Click(p.QuitButton());
    auto posted = rig.TakePosted();
    ASSERT_EQ(2u, posted.size());
    EXPECT_EQ(PanelCommand::GameYJDStart, posted[0].first);
    EXPECT_EQ(PanelCommand::GameDestroy, posted[1].first);
    EXPECT_FALSE(p.StartButton()->IsEnableWindow());
    rig.Click(p.AutoStart().AutoButton());
    EXPECT_TRUE(rig.TakePosted().empty());
    rig.root->SetGameYJDResult(NinePointResult{}, 1);
    rig.Timer(1000, 5);
    EXPECT_TRUE(rig.TakePosted().empty());
    rig.Timer(1000);
    posted = rig.TakePosted();
    ASSERT_EQ(1u, posted.size());
    EXPECT_EQ(PanelCommand::GameYJDStart, posted[0].first);
}

}  // namespace
