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

    // One side as the user sees it: the button to choose it, the picture lighting the side still
    // open, the win mark, and the face the side's players and sum are written on.
    struct Side {
        Kite2DButton* button;
        Kite2DStatic* highlight;
        Kite2DStatic* win;
        Kite2DStatic* face;
    };
    Side SideOf(const std::wstring& name) {
        PanelGameDS& p = Panel();
        return {screen::FindPictured<Kite2DButton>(p, L"Btn\\" + name + L".png"),
                screen::FindPictured<Kite2DStatic>(p, L"Animation\\" + name + L".png"),
                screen::FindPictured<Kite2DStatic>(p, L"Pic\\" + name + L"_win.png"),
                screen::FindPictured<Kite2DStatic>(p, L"Btn\\" + name + L".png")};
    }
    Side Odd() { return SideOf(L"dan_fron"); }
    Side Even() { return SideOf(L"shuang_fron"); }
    Kite2DButton* Start() { return screen::FindPictured<Kite2DButton>(Panel(), L"startgame_btn.png"); }
    Kite2DButton* Quit() { return screen::FindPictured<Kite2DButton>(Panel(), L"quitgame_btn.png"); }
    Kite2DButton* FullBet() { return screen::FindPictured<Kite2DButton>(Panel(), L"yaman_btn.png"); }
    PanelGameDSAddFullTip* FullBetTip() { return screen::Find<PanelGameDSAddFullTip>(Panel()); }
    // The clock's face: the seconds left are written on it.
    Kite2DStatic* ClockFace() { return screen::FindPictured<Kite2DStatic>(Panel(), L"clock_bg.png"); }
    // What the side's face reads: its players, then its sum.
    std::vector<std::wstring> Figures(const Side& side) { return TextsOver(*side.face); }
    bool Shows(std::wstring_view text) { return ShowsText(Panel(), text); }

    GamePanelRig rig{3};
};

// How far one paint scales the dice cup (its drawn height against its picture's); 0 when not drawn.
double CupScale(RoomUiRig& rig) {
    HTEXTURE picture = rig.device.Texture_Load(L"Gift\\Cap.png");
    const int height = picture ? rig.device.Texture_Height(picture) : 0;
    rig.device.Texture_Release(picture);
    const std::vector<Kite2DRect> places = screen::ScreenReader(*rig.root).PlacesOf(L"Gift\\Cap.png");
    return places.size() == 1 && height > 0 ? double(places[0].bottom - places[0].top) / height : 0;
}

// True when the cup shows the two dice points (1 to 6).
bool ShowsDice(Kite2DWindows& root, int die1, int die2) {
    const screen::ScreenReader shown(root);
    return shown.ShowsPicture(L"dot_" + std::to_wstring(die1) + L".png") &&
           shown.ShowsPicture(L"dot_" + std::to_wstring(die2) + L".png");
}

TEST_F(PanelGameDSTest, ViewerClicksPostBetsOnlyOnAChosenSideAndTheFullBetOnlyAfterTheConfirm) {
    ViewerRound();
    PanelGameDS& p = Panel();
    rig.Click(Chip(p, 0));  // no side yet
    EXPECT_TRUE(rig.TakePosted().empty());

    rig.Click(Odd().button);
    EXPECT_FALSE(Odd().button->IsEnableWindow());
    EXPECT_FALSE(Odd().highlight->IsShowWindow());
    EXPECT_TRUE(Even().highlight->IsShowWindow());
    rig.Click(Chip(p, 0));
    rig.Click(Chip(p, 3));
    // The side is locked: the other side's button went away.
    EXPECT_FALSE(Even().button->IsShowWindow());
    EXPECT_EQ((std::vector<Bet>{{1, 1000}, {1, 50000}}), BetsOf(rig.TakePosted()));

    rig.Click(FullBet());
    ASSERT_TRUE(FullBetTip()->IsShowWindow());
    EXPECT_EQ(L"确定要压满5万游戏\n币么？", QuestionOf(*FullBetTip()));
    EXPECT_TRUE(rig.TakePosted().empty());
    rig.Click(CancelOf(*FullBetTip()));
    EXPECT_FALSE(FullBetTip()->IsShowWindow());
    EXPECT_TRUE(rig.TakePosted().empty());
    rig.Click(FullBet());
    rig.Click(ConfirmOf(*FullBetTip()));
    EXPECT_EQ((std::vector<Bet>{{1, 50000}}), BetsOf(rig.TakePosted()));
    // Shown again, the tip asks anew: a click on its face alone posts nothing.
    rig.Click(FullBet());
    rig.Click(FullBetTip());
    EXPECT_TRUE(rig.TakePosted().empty());
}

TEST_F(PanelGameDSTest, AnchorClicksStartQuitAndSwitchTheStartMode) {
    rig.root->ShowGameDS(1);
    PanelGameDS& p = Panel();
    EXPECT_TRUE(Start()->IsShowWindow());
    EXPECT_FALSE(Chip(p, 0)->IsShowWindow());
    EXPECT_FALSE(ManualStartButton(p)->IsEnableWindow());  // manual mode in force
    rig.Click(Start());
    EXPECT_FALSE(Start()->IsEnableWindow());
    rig.Click(Quit());
    const auto posted = rig.TakePosted();
    ASSERT_EQ(2u, posted.size());
    EXPECT_EQ(PanelCommand::GameDSStart, posted[0].first);
    EXPECT_EQ(PanelCommand::GameDestroy, posted[1].first);
    // Auto start with start disabled: nothing at once.
    rig.Click(AutoStartButton(p));
    EXPECT_TRUE(rig.TakePosted().empty());
    EXPECT_FALSE(AutoStartButton(p)->IsEnableWindow());  // auto mode in force
    EXPECT_TRUE(ManualStartButton(p)->IsEnableWindow());
    rig.Click(ManualStartButton(p));
    EXPECT_FALSE(ManualStartButton(p)->IsEnableWindow());
    EXPECT_TRUE(AutoStartButton(p)->IsEnableWindow());
}

TEST_F(PanelGameDSTest, RoundStartStatusOwnBetAndTheShakingCup) {
    rig.root->ShowGameDS(0);
    PanelGameDS& p = Panel();
    EXPECT_EQ((std::vector<std::wstring>{L"0", L"0"}), Figures(Odd()));
    EXPECT_FALSE(Chip(p, 0)->IsShowWindow());
    rig.root->SetGameDSStart(60, 50000, 2, 1000, 0);
    EXPECT_EQ((std::vector<std::wstring>{L"60"}), TextsOver(*ClockFace()));
    EXPECT_TRUE(Shows(L"金额：5万"));
    EXPECT_TRUE(Chip(p, 3)->IsShowWindow() && Chip(p, 3)->IsEnableWindow());
    // A stake from before (side 2): only the even button, the side locked.
    EXPECT_FALSE(Odd().button->IsShowWindow());
    EXPECT_TRUE(Even().button->IsShowWindow());
    EXPECT_TRUE(Shows(L"我押：双"));
    EXPECT_TRUE(Shows(L"累计押注：1000"));
    // The cup comes down at the panel's middle.
    AniSonDice* dice = screen::Find<AniSonDice>(*rig.root);
    EXPECT_TRUE(dice->IsShowWindow());
    EXPECT_NEAR(0.6, CupScale(rig), 0.01);

    rig.root->SetGameDSStatus(1, 3, 7000, 4, 9000, 4);
    EXPECT_EQ((std::vector<std::wstring>{L"3", L"7000"}), Figures(Odd()));
    EXPECT_EQ((std::vector<std::wstring>{L"4", L"9000"}), Figures(Even()));
    EXPECT_NEAR(0.6, CupScale(rig), 0.01);
    rig.root->SetGameDSStatus(1, 3, 7000, 4, 9000, 3);  // three seconds left: the cup shakes
    EXPECT_EQ((std::vector<std::wstring>{L"3"}), TextsOver(*ClockFace()));
    EXPECT_NEAR(0.3, CupScale(rig), 0.01);

    rig.root->SetGameDSBet(2, 49000);
    EXPECT_TRUE(Chip(p, 0)->IsEnableWindow());
    rig.root->SetGameDSBet(2, 50000);
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(Chip(p, i)->IsEnableWindow());
    EXPECT_FALSE(FullBet()->IsEnableWindow());
    EXPECT_TRUE(Shows(L"累计押注：5万"));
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
    EXPECT_EQ(c.oddWins, Odd().win->IsShowWindow());
    EXPECT_EQ(!c.oddWins, Even().win->IsShowWindow());
    EXPECT_TRUE(TextsOver(*ClockFace()).empty());
    EXPECT_FALSE(Chip(p, 0)->IsShowWindow());
    EXPECT_FALSE(Odd().button->IsShowWindow());
    EXPECT_EQ(100000 + c.payout, g_RoomState.selfCoins);
    const auto posted = rig.TakePosted();
    if (c.payout == 0) {
        EXPECT_TRUE(posted.empty());
    } else {
        ASSERT_EQ(1u, posted.size());
        EXPECT_EQ(PanelCommand::GameChips, posted[0].first);
        EXPECT_EQ(100000 + c.payout, GamePanelRig::Parsed<PtInner::GameChipUpdate>(posted[0].second).chips());
    }
    EXPECT_TRUE(ShowsDice(*rig.root, c.die1, c.die2));
}

INSTANTIATE_TEST_SUITE_P(OddEven, DSResults,
                         testing::Values(ResultCase{3, 4, 1, 5000, true, 10000},   // odd stake wins
                                         ResultCase{2, 4, 2, 5000, false, 10000},  // even stake wins
                                         ResultCase{3, 4, 2, 5000, true, 0},       // even stake loses
                                         ResultCase{2, 4, 0, 0, false, 0}));       // nothing staked

TEST_F(PanelGameDSTest, AutoStartStartsTheRoundOnTheSixthTickAfterAResultWhileStartIsUsable) {
    rig.root->ShowGameDS(1);
    rig.Click(AutoStartButton(Panel()));  // start enabled: a round at once
    ASSERT_EQ(1u, rig.TakePosted().size());
    rig.root->SetGameDSResult(1, 2, 1);
    EXPECT_TRUE(Start()->IsEnableWindow());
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
    EXPECT_FALSE(Quit()->IsEnableWindow());
    EXPECT_TRUE(Start()->IsEnableWindow());
    rig.root->SetGameDSStart(60, 50000, 0, 0, 1);
    EXPECT_TRUE(screen::Find<AniSonDice>(*rig.root)->IsShowWindow());
    EXPECT_FALSE(Chip(p, 0)->IsShowWindow());  // the anchor does not bet
    p.ShowWindow(0);
    EXPECT_FALSE(screen::Find<AniSonDice>(*rig.root)->IsShowWindow());
}

}  // namespace
