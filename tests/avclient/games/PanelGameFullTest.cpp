// The gift-accumulation panel in the real root panel: the battery, the target and what is missing,
// the rule list and the anchor's buttons.
#include "GamePanelRig.h"

#include "games/PanelGameFull.h"

#include "kite2d/Kite2DListBox.h"

#include "PtInner.pb.h"

#include <gtest/gtest.h>

namespace {

// The window helpers search from rig.root again on each call, so a test can name a window after a
// step that may have rebuilt part of the tree, without keeping an old pointer.
class PanelGameFullTest : public testing::Test {
protected:
    PanelGameFull& Panel() { return *screen::Find<PanelGameFull>(*rig.root); }
    PanelGameBattery& TheBattery() { return *screen::Find<PanelGameBattery>(Panel()); }
    PanelGameInfo& Info() { return *screen::Find<PanelGameInfo>(Panel()); }
    PanelGameFullRule& Rules() { return *screen::Find<PanelGameFullRule>(Panel()); }
    Kite2DStatic* Picture(const wchar_t* name) { return screen::FindPictured<Kite2DStatic>(Panel(), name); }
    Kite2DButton* Button(const wchar_t* name) { return screen::FindPictured<Kite2DButton>(Panel(), name); }
    // The battery's bars (fill or top pictures), lowest first, and how many of them show.
    std::vector<Kite2DWindows*> Bars(const wchar_t* picture) { return screen::AllWithPicture(TheBattery(), picture); }
    // Counts the fill pictures alone. The top pictures are compared bar by bar in the Battery
    // test, so a mismatch between the two shows up there and not here.
    int BarsShown() {
        int shown = 0;
        for (Kite2DWindows* bar : Bars(L"battery_fill.png")) shown += bar->IsShowWindow() ? 1 : 0;
        return shown;
    }
    // The figure the info board writes after one of its labels.
    std::wstring FigureAfter(std::wstring_view label) {
        // The figure is found by position: it is the window that follows the label in tree order.
        // Moving the figure away from its label in the info board breaks this. Hidden windows are
        // found too, as the full cases of the Battery test read the figure while the board is
        // hidden.
        const std::vector<Kite2DWindows*> tree = screen::Tree(Info());
        for (size_t i = 0; i + 1 < tree.size(); ++i)
            if (screen::TextOf(*tree[i]) == label) return screen::TextOf(*tree[i + 1]);
        // A text no figure can equal, so a label that was not found fails the comparison with a
        // readable message.
        return L"<no label>";
    }

    static constexpr const wchar_t* kStart = L"av_gamestart_btn.png";
    static constexpr const wchar_t* kStop = L"av_gameover_btn.png";
    static constexpr const wchar_t* kLeave = L"av_gameleave_btn.png";
    static constexpr const wchar_t* kIdle = L"battery_default_pic.png";
    // The space at the end belongs to the label, because FigureAfter compares whole texts.
    static constexpr const wchar_t* kRemaining = L"剩余积累量: ";

    GamePanelRig rig{101, 1};
};

struct Fill {
    int64_t current;
    int bars;
    bool success;
    const wchar_t* remaining;
    const wchar_t* gathered;  // the battery's label; none when full
};

class Battery : public PanelGameFullTest, public testing::WithParamInterface<Fill> {};

// The bars follow the share of the target, but the ends are special: 1 of 1000 already shows one
// bar, while 999 shows nine, since the tenth is kept for a target that is really reached.
TEST_P(Battery, FillsInTenStepsOfTheTarget) {
    const Fill& f = GetParam();
    rig.root->ShowGameFull(0);
    rig.root->SetGameFullStart(0, 1000, L"跳舞");
    rig.root->SetGameFullStatus(0, 1, f.current, 1000);
    const std::vector<Kite2DWindows*> fills = Bars(L"battery_fill.png"), tops = Bars(L"battery_inner_top.png");
    // Both counts are asserted before the loop, which indexes the two lists up to kBars.
    ASSERT_EQ(size_t{PanelGameBattery::kBars}, fills.size());
    ASSERT_EQ(size_t{PanelGameBattery::kBars}, tops.size());
    // Bars come lowest first, so i < f.bars demands an unbroken fill from the bottom: with 9 bars,
    // 0 to 8 show and 9 is hidden.
    for (int i = 0; i < PanelGameBattery::kBars; ++i) {
        EXPECT_EQ(i < f.bars, fills[i]->IsShowWindow()) << i;
        EXPECT_EQ(i < f.bars, tops[i]->IsShowWindow()) << i;
    }
    EXPECT_EQ(f.bars == 10,
              screen::FindPictured<Kite2DStatic>(TheBattery(), L"battery_full_tip_pic.png")->IsShowWindow());
    // Short of full, the battery writes the amount gathered on its label.
    EXPECT_EQ(f.bars != 10,
              screen::FindPictured<Kite2DStatic>(TheBattery(), L"battery_total_numb.png")->IsShowWindow());
    if (f.gathered) {
        EXPECT_TRUE(Reads(TheBattery(), f.gathered));
    }
    // The success picture and the info board take turns: exactly one of the two shows.
    EXPECT_EQ(f.success, Picture(L"battery_succee_pic.png")->IsShowWindow());
    EXPECT_EQ(!f.success, Info().IsShowWindow());
    EXPECT_EQ(f.remaining, FigureAfter(kRemaining));
}

// The values sit on the edges: the first gift, one short of the target, the exact target and
// beyond it. At 1200 of 1000 the bars stay at ten, but the remaining figure is not clamped and
// reads -200.
INSTANTIATE_TEST_SUITE_P(GiftAccumulation, Battery,
                         testing::Values(Fill{1, 1, false, L"999", L"1"}, Fill{999, 9, false, L"1", L"999"},
                                         Fill{1000, 10, true, L"0", nullptr}, Fill{1200, 10, true, L"-200", nullptr}));

TEST_F(PanelGameFullTest, TheAnchorPicksARuleStopsAndLeaves) {
    rig.root->ShowGameFull(1);
    EXPECT_TRUE(Picture(kIdle)->IsShowWindow());
    EXPECT_TRUE(Button(kStart)->IsShowWindow());
    EXPECT_FALSE(Button(kStop)->IsShowWindow());
    rig.root->ClearGameFullRules();
    // 3000000000 is above 2147483647, the largest signed 32-bit value, so the row's text proves
    // that the target stays 64 bits wide on its way to the list.
    rig.root->AddGameFullRule(7, 3000000000LL, L"跳舞");
    rig.root->AddGameFullRule(8, 100, L"唱歌");
    rig.Click(Button(kStart));
    ASSERT_TRUE(Rules().IsShowWindow());
    EXPECT_EQ((std::vector<std::wstring>{L"7: 收集3000000000能量表演跳舞", L"8: 收集100能量表演唱歌"}),
              screen::VisibleTexts(Rules()));
    Kite2DWindows* row = screen::WithText(Rules(), L"7: 收集3000000000能量表演跳舞");
    ASSERT_NE(nullptr, row);
    rig.Click(row);
    auto posted = rig.TakePosted();
    ASSERT_EQ(1u, posted.size());
    EXPECT_EQ(PanelCommand::GameFullStart, posted[0].first);
    EXPECT_EQ(7, GamePanelRig::Parsed<PtInner::GameFullStart>(posted[0].second).ruleid());
    EXPECT_FALSE(screen::Find<Kite2DListBox>(Rules())->IsShowWindow());

    // The click only posted a request. The buttons swap and the rule window closes on this start
    // notice, which stands for the service's answer.
    rig.root->SetGameFullStart(1, 5000, L"跳舞");
    EXPECT_FALSE(Rules().IsShowWindow());
    EXPECT_FALSE(Button(kStart)->IsShowWindow());
    EXPECT_TRUE(Button(kStop)->IsShowWindow());
    EXPECT_EQ(L"5000", FigureAfter(L"礼物赠送累计:"));
    EXPECT_TRUE(Reads(Info(), L"主播表演: 跳舞"));
    EXPECT_EQ(L"5000", FigureAfter(kRemaining));
    rig.Click(Button(kStop));
    rig.Click(Button(kLeave));
    posted = rig.TakePosted();
    ASSERT_EQ(2u, posted.size());
    EXPECT_EQ(PanelCommand::GameFullStop, posted[0].first);
    EXPECT_EQ(PanelCommand::GameDestroy, posted[1].first);

    // A target of 0 leaves the battery as it was; the end of the round brings start back.
    rig.root->SetGameFullStatus(1, 1, 2500, 5000);
    // 2500 of 5000 gave five bars. With the target of 5000 the 4000 here would give eight, so five
    // bars show that the call changed nothing and did not divide by zero.
    rig.root->SetGameFullStatus(1, 1, 4000, 0);
    EXPECT_EQ(5, BarsShown());
    rig.root->SetGameFullStatus(1, 2, 4000, 5000);
    EXPECT_TRUE(Picture(kIdle)->IsShowWindow());
    EXPECT_FALSE(TheBattery().IsShowWindow());
    EXPECT_TRUE(Button(kStart)->IsShowWindow());
    EXPECT_FALSE(Button(kStop)->IsShowWindow());
}

// Each rule row draws a colour of chance behind its black words; the readable-draw watch judges
// the words on every colour a run of seeds deals.
TEST_F(PanelGameFullTest, EveryRuleRowReadsOnTheColourItDraws) {
    rig.root->ShowGameFull(1);
    rig.Click(Button(kStart));
    ASSERT_TRUE(Rules().IsShowWindow());
    for (unsigned seed = 0; seed < 64; ++seed) {
        // Seeding comes before the rows are rebuilt and painted, so a colour that fails can be
        // drawn again from the same seed. Four rows for each of 64 seeds give 256 draws.
        rig.device.Random_Seed(seed);
        rig.root->ClearGameFullRules();
        for (int rule = 1; rule <= 4; ++rule) rig.root->AddGameFullRule(rule, 1000, L"跳舞");
        rig.PaintAndSample(0, 0);
    }
}

// Status 2 ends the round at 10 of 1000, short of the target, and the idle picture still returns.
// The buttons exist for a viewer as well, only hidden, which is why they can be looked up here.
TEST_F(PanelGameFullTest, AViewerSeesNoButtonsBeforeOrAfterARound) {
    rig.root->ShowGameFull(0);
    rig.root->SetGameFullStart(0, 1000, L"跳舞");
    rig.root->SetGameFullStatus(0, 2, 10, 1000);
    EXPECT_TRUE(Picture(kIdle)->IsShowWindow());
    for (const wchar_t* button : {kStart, kStop, kLeave}) EXPECT_FALSE(Button(button)->IsShowWindow()) << button;
}

}  // namespace
