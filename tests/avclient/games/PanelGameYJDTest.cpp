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
    void ViewerRound(int limit = 100000, const std::vector<NinePointStake>& stakes = {{1, 2000}, {7, 5}}) {
        rig.root->ShowGameYJD(0);
        rig.root->SetGameYJDStart(60, limit, stakes, 0);
        rig.TakePosted();
    }

    // A stack's windows, found as the user finds them: stack 0 is the left one.
    Kite2DWindows* StackPart(const wchar_t* picture, int k) {
        return FromLeft(screen::AllWithPicture(Panel(), picture), static_cast<size_t>(k));
    }
    Kite2DWindows* StackButton(int k) { return StackPart(L"showcard_normal_fron.png", k); }
    Kite2DWindows* Highlight(int k) { return StackPart(L"Animation\\yjd_animation.png", k); }
    Kite2DWindows* Win(int k) { return StackPart(L"Pic\\win_ico.png", k); }
    Kite2DWindows* Lose(int k) { return StackPart(L"Pic\\lose_ico.png", k); }
    Kite2DWindows* Banker(int k) { return StackPart(L"Pic\\zhuang_ico.png", k); }
    // The own stake written under a stack.
    std::vector<std::wstring> OwnOn(int k) { return TextsOver(*StackPart(L"usernumb_bg.png", k)); }
    // The texts on a stack: its points, players and sum.
    std::vector<std::wstring> StackTexts(int k) {
        static const wchar_t* const kStacks[] = {L"showcard_left_button.png", L"showcard_center_button.png",
                                                 L"showcard_right_button.png"};
        return TextsOver(*screen::FindPictured<Kite2DStatic>(Panel(), kStacks[k]));
    }
    // The card backs lying on the stacks, dealt or not, in the order of the cards.
    std::vector<Kite2DWindows*> CardBacks() { return screen::AllWithPicture(Panel(), L"Poker\\BG.png"); }
    int BacksShown() {
        int shown = 0;
        for (Kite2DWindows* back : CardBacks()) shown += back->IsShowWindow() ? 1 : 0;
        return shown;
    }
    // The faces of the cards one paint draws on stack k, by card number.
    std::vector<int> FacesOn(int k) {
        std::vector<int> faces;
        const screen::ScreenReader shown(*rig.root);
        for (const std::wstring& drawn : shown.PicturesIn(StackPart(L"showcard_normal_fron.png", k)->GetWindowRect()))
            for (int card = 1; card <= 54; ++card)
                if (screen::SamePicture(drawn, L"Poker\\" + std::to_wstring(card) + L".png")) faces.push_back(card);
        return faces;
    }
    // Where one paint draws the card backs that are no window of their own: the deck and the
    // card in flight, which the panel draws over its children.
    std::vector<Kite2DRect> DrawnDeck() {
        std::vector<Kite2DRect> loose;
        for (const Kite2DRect& r : screen::ScreenReader(*rig.root).PlacesOf(L"Poker\\BG.png")) {
            bool onStack = false;
            for (Kite2DWindows* back : CardBacks())
                onStack = onStack || (back->IsShowWindow() && back->GetWindowRect().left == r.left &&
                                      back->GetWindowRect().top == r.top);
            if (!onStack) loose.push_back(r);
        }
        return loose;
    }
    Kite2DButton* FullBet() { return screen::FindPictured<Kite2DButton>(Panel(), L"yaman_btn.png"); }
    PanelGameYJDTip* FullBetTip() { return screen::Find<PanelGameYJDTip>(Panel()); }
    Kite2DButton* Start() { return screen::FindPictured<Kite2DButton>(Panel(), L"startgame_btn.png"); }
    Kite2DButton* Quit() { return screen::FindPictured<Kite2DButton>(Panel(), L"quitgame_btn.png"); }
    Kite2DStatic* ClockFace() { return screen::FindPictured<Kite2DStatic>(Panel(), L"clock_bg.png"); }
    bool Reads(std::wstring_view text) { return ::Reads(Panel(), text); }

    static constexpr const wchar_t* kWaiting = L"等待主播开启游戏";

    GamePanelRig rig{4};
};

TEST_F(PanelGameYJDTest, ViewerBetsGoToTheSelectedStackAndTheFullBetAsksFirst) {
    ViewerRound(105000);
    PanelGameYJD& p = Panel();
    EXPECT_EQ((std::vector<std::wstring>{L"我的:2000"}), OwnOn(1));
    EXPECT_EQ((std::vector<std::wstring>{L"我的:0"}), OwnOn(2));  // a stack number beyond the three is left out
    EXPECT_EQ(L"确定要压满10W游戏\n币么？", QuestionOf(*FullBetTip()));
    rig.Click(Chip(p, 0));
    EXPECT_TRUE(rig.TakePosted().empty());

    rig.Click(StackButton(2));
    EXPECT_FALSE(StackButton(2)->IsEnableWindow());
    EXPECT_FALSE(Highlight(2)->IsShowWindow());
    EXPECT_TRUE(Highlight(0)->IsShowWindow());
    rig.Click(Chip(p, 1));
    rig.Click(FullBet());
    EXPECT_TRUE(FullBetTip()->IsShowWindow());
    rig.Click(ConfirmOf(*FullBetTip()));
    EXPECT_EQ((std::vector<Bet>{{2, 5000}, {2, 105000}}), BetsOf(rig.TakePosted()));

    // A stack with nothing left to bet locks the chips until another stack is chosen.
    rig.root->SetGameYJDBet(2, 105000, 0);
    EXPECT_EQ((std::vector<std::wstring>{L"我的:105000"}), OwnOn(2));
    EXPECT_FALSE(Chip(p, 0)->IsEnableWindow());
    EXPECT_FALSE(FullBet()->IsEnableWindow());
    rig.Click(StackButton(0));
    EXPECT_TRUE(Chip(p, 0)->IsEnableWindow());
    rig.Click(StackButton(2));
    EXPECT_FALSE(Chip(p, 0)->IsEnableWindow());
}

TEST_F(PanelGameYJDTest, TheDeckDealsOneCardToEachStackInTurnFiveTicksACard) {
    ViewerRound();
    const Kite2DRect& r = Panel().GetWindowRect();
    // The deck and the card leaving it lie at the panel's corner.
    const std::vector<Kite2DRect> start = DrawnDeck();
    ASSERT_EQ(2u, start.size());
    for (const Kite2DRect& card : start) EXPECT_EQ(r.left + 10, card.left) << card.top;
    const std::vector<Kite2DWindows*> backs = CardBacks();
    ASSERT_EQ(size_t{PanelGameYJD::kCards}, backs.size());
    std::vector<int> order;
    for (int tick = 1; tick <= 45; ++tick) {
        rig.Timer(50);
        for (int i = 0; i < PanelGameYJD::kCards; ++i)
            if (backs[i]->IsShowWindow() && std::find(order.begin(), order.end(), i) == order.end()) order.push_back(i);
        EXPECT_EQ(tick / 5, BacksShown()) << tick;
        if (tick == 3) {
            // The first card is on its way to its stack: drawn last, over the deck.
            const std::vector<Kite2DRect> deck = DrawnDeck();
            ASSERT_EQ(2u, deck.size());
            EXPECT_GT(deck[1].left, r.left + 10);
            EXPECT_GT(deck[1].top, r.top + 10);
        }
    }
    EXPECT_EQ((std::vector<int>{0, 3, 6, 1, 4, 7, 2, 5, 8}), order);
    rig.Timer(50, 5);
    EXPECT_EQ(9, BacksShown());
    EXPECT_TRUE(DrawnDeck().empty());  // all dealt: the deck is gone
}

TEST_F(PanelGameYJDTest, StatusShowsEachStacksFiguresAndATimeBelowOneAsZero) {
    ViewerRound();
    rig.root->SetGameYJDStatus(1, {{0, 3, 7000}, {9, 4, 9000}}, 0);
    EXPECT_EQ((std::vector<std::wstring>{L"人数:3", L"金额:7000"}), StackTexts(0));
    EXPECT_EQ((std::vector<std::wstring>{L"人数:4", L"金额:9000"}), StackTexts(2));
    EXPECT_EQ((std::vector<std::wstring>{L"0"}), TextsOver(*ClockFace()));
}

TEST_F(PanelGameYJDTest, AResultShowsCardsPointsMarksAndTheAccountLine) {
    ViewerRound();
    PanelGameYJD& p = Panel();
    EXPECT_TRUE(Reads(L"60"));
    NinePointResult result;
    result.stacks = {{0, {1, 2, 3}, 6, 500, true}, {1, {14, 15, 16}, 9, -300, false}, {2, {27, 28}, 2, -200, false}};
    result.returned = 1000;
    result.change = -500;
    rig.root->SetGameYJDResult(result, 0);
    EXPECT_TRUE(Banker(0)->IsShowWindow());
    EXPECT_FALSE(Win(0)->IsShowWindow());
    EXPECT_TRUE(Lose(1)->IsShowWindow());
    EXPECT_TRUE(Lose(2)->IsShowWindow());
    EXPECT_EQ(L"9点", StackTexts(1).at(0));
    EXPECT_EQ((std::vector<int>{1, 2, 3}), FacesOn(0));
    EXPECT_EQ((std::vector<int>{14, 15, 16}), FacesOn(1));
    EXPECT_EQ((std::vector<int>{27, 28}), FacesOn(2));  // the third stack brought two cards
    EXPECT_EQ(0, BacksShown());
    EXPECT_FALSE(ClockFace()->IsShowWindow());
    EXPECT_FALSE(Reads(L"60"));
    EXPECT_TRUE(screen::FindPictured<Kite2DStatic>(p, L"9d_account_bg.png")->IsShowWindow());
    EXPECT_TRUE(Reads(L"返还金额:1000       输:500        赢:0        总计:-500"));
    EXPECT_FALSE(Chip(p, 0)->IsEnableWindow());
    EXPECT_FALSE(StackButton(0)->IsShowWindow());
    EXPECT_TRUE(Reads(kWaiting));

    // A result naming two stacks leaves the third stack's cards hidden.
    ViewerRound();
    result.stacks = {{0, {5}, 5, 100, false}, {1, {6}, 6, 0, false}};
    rig.root->SetGameYJDResult(result, 0);
    EXPECT_TRUE(Win(0)->IsShowWindow());
    EXPECT_FALSE(Win(1)->IsShowWindow() || Lose(1)->IsShowWindow());
    EXPECT_EQ((std::vector<int>{5}), FacesOn(0));
    EXPECT_TRUE(FacesOn(2).empty());
    EXPECT_TRUE(Reads(L"返还金额:1000       输:0        赢:100        总计:-500"));
}

// The account line is the viewer's own round: one who staked nothing is told he won and lost
// nothing, though the stacks' marks show how the room's stakes fared; a stake placed during the
// round counts as one the round started with, and so does one the result returns or changes coins
// for, though the panel never saw it.
TEST_F(PanelGameYJDTest, TheAccountLineCountsOnlyWhatTheViewerStaked) {
    struct Case {
        const char* name;
        std::vector<NinePointStake> atStart;
        std::vector<Bet> placed;  // bet replies: stack and own stake
        std::vector<NinePointStackResult> stacks;
        uint32_t returned;
        int change;
        const wchar_t* account;
    } cases[] = {
        {"staked nothing",
         {},
         {},
         {{0, {1}, 8, 500, false}, {1, {2}, 2, -300, false}, {2, {3}, 5, 0, true}},
         0,
         0,
         L"返还金额:0       输:0        赢:0        总计:0"},
        {"staked during the round",
         {},
         {{0, 5000}},
         {{0, {1}, 8, 5000, false}, {1, {2}, 2, 0, false}, {2, {3}, 5, 0, true}},
         10000,
         5000,
         L"返还金额:10000       输:0        赢:5000        总计:5000"},
        {"staked before a reconnect",
         {{1, 3000}},
         {},
         {{0, {1}, 8, 0, false}, {1, {2}, 2, -3000, false}, {2, {3}, 5, 0, true}},
         0,
         -3000,
         L"返还金额:0       输:3000        赢:0        总计:-3000"},
        {"staked where the panel did not see it, and lost",
         {},
         {},
         {{0, {1}, 8, -300, false}, {1, {2}, 2, -200, false}, {2, {3}, 5, 0, true}},
         0,
         -500,
         L"返还金额:0       输:500        赢:0        总计:-500"},
        {"staked where the panel did not see it, and had it back",
         {},
         {},
         {{0, {1}, 8, 0, false}, {1, {2}, 2, 700, false}, {2, {3}, 5, 0, true}},
         1000,
         0,
         L"返还金额:1000       输:0        赢:700        总计:0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ViewerRound(100000, c.atStart);
        for (const Bet& bet : c.placed)
            rig.root->SetGameYJDBet(static_cast<int>(bet.stack), static_cast<int>(bet.coins), 100000);
        NinePointResult result;
        result.stacks = c.stacks;
        result.returned = c.returned;
        result.change = c.change;
        rig.root->SetGameYJDResult(result, 0);
        EXPECT_TRUE(Reads(c.account)) << testing::PrintToString(screen::VisibleTexts(Panel()));
        for (int k = 0; k < 2; ++k) {
            EXPECT_EQ(c.stacks[k].change > 0, Win(k)->IsShowWindow()) << k;
            EXPECT_EQ(c.stacks[k].change < 0, Lose(k)->IsShowWindow()) << k;
        }
        EXPECT_TRUE(Banker(2)->IsShowWindow());
    }
}

TEST_F(PanelGameYJDTest, TheAnchorStartsRoundsByHandAndOnTheSixthTickAfterAResult) {
    rig.root->ShowGameYJD(1);
    EXPECT_TRUE(Start()->IsShowWindow());
    EXPECT_FALSE(Reads(kWaiting));
    rig.Click(Start());
    rig.Click(Quit());
    auto posted = rig.TakePosted();
    ASSERT_EQ(2u, posted.size());
    EXPECT_EQ(PanelCommand::GameYJDStart, posted[0].first);
    EXPECT_EQ(PanelCommand::GameDestroy, posted[1].first);
    EXPECT_FALSE(Start()->IsEnableWindow());
    rig.Click(AutoStartButton(Panel()));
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
