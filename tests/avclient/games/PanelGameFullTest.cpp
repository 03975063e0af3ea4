// The gift-accumulation panel in the real root panel: the battery, the target and what is missing,
// the rule list and the anchor's buttons.
#include "GamePanelRig.h"

#include "games/PanelGameFull.h"

#include "PtInner.pb.h"

#include <gtest/gtest.h>

namespace {

class PanelGameFullTest : public testing::Test {
protected:
    PanelGameFull& Panel() { return *screen::Find<PanelGameFull>(*rig.root); }

    GamePanelRig rig{101, 1};
};

struct Fill {
    int64_t current;
    int bars;
    bool success;
    const char* remaining;
};

class Battery : public PanelGameFullTest, public testing::WithParamInterface<Fill> {};

TEST_P(Battery, FillsInTenStepsOfTheTarget) {
    const Fill& f = GetParam();
    rig.root->ShowGameFull(0);
    rig.root->SetGameFullStart(0, 1000, L"跳舞");
    rig.root->SetGameFullStatus(0, 1, f.current, 1000);
    PanelGameBattery& b = *Panel().Battery();
    EXPECT_EQ(f.bars, b.Level());
    for (int i = 0; i < PanelGameBattery::kBars; ++i) {
        EXPECT_EQ(i < f.bars, b.BarFill(i)->IsShowWindow()) << i;
        EXPECT_EQ(i < f.bars, b.BarTop(i)->IsShowWindow()) << i;
    }
    EXPECT_EQ(f.bars == 10, b.FullTip()->IsShowWindow());
    EXPECT_EQ(f.bars != 10, b.AmountText()->IsShowWindow());
    EXPECT_EQ(f.success, Panel().SuccessPicture()->IsShowWindow());
    EXPECT_EQ(!f.success, Panel().Info()->IsShowWindow());
    EXPECT_EQ(f.remaining, TextOf(Panel().Info()->RemainingText()));
}

INSTANTIATE_TEST_SUITE_P(GiftAccumulation, Battery,
                         testing::Values(Fill{1, 1, false, "999"}, Fill{999, 9, false, "1"}, Fill{1000, 10, true, "0"},
                                         Fill{1200, 10, true, "-200"}));

TEST_F(PanelGameFullTest, TheAnchorPicksARuleStopsAndLeaves) {
    rig.root->ShowGameFull(1);
    PanelGameFull& p = Panel();
    EXPECT_TRUE(p.IdlePicture()->IsShowWindow());
    EXPECT_TRUE(p.StartButton()->IsShowWindow());
    EXPECT_FALSE(p.StopButton()->IsShowWindow());
    rig.root->ClearGameFullRules();
    rig.root->AddGameFullRule(7, 3000000000LL, L"跳舞");
    rig.root->AddGameFullRule(8, 100, L"唱歌");
    rig.Click(p.StartButton());
    ASSERT_TRUE(p.Rules()->IsShowWindow());
    ASSERT_EQ(2, p.Rules()->List().GetItemCount());
    auto* row = dynamic_cast<PanelGameFullRuleItem*>(p.Rules()->List().Items()[0]);
    ASSERT_NE(nullptr, row);
    EXPECT_EQ("7: 收集3000000000能量表演跳舞", TextOf(row->Text()));
    rig.Click(row->Button());
    auto posted = rig.TakePosted();
    ASSERT_EQ(1u, posted.size());
    EXPECT_EQ(PanelCommand::GameFullStart, posted[0].first);
    EXPECT_EQ(7, GamePanelRig::Parsed<PtInner::GameFullStart>(posted[0].second).ruleid());
    EXPECT_FALSE(p.Rules()->List().IsShowWindow());

    rig.root->SetGameFullStart(1, 5000, L"跳舞");
    EXPECT_FALSE(p.Rules()->IsShowWindow());
    EXPECT_FALSE(p.StartButton()->IsShowWindow());
    EXPECT_TRUE(p.StopButton()->IsShowWindow());
    EXPECT_EQ("5000", TextOf(p.Info()->TargetText()));
    EXPECT_EQ("主播表演: 跳舞", TextOf(p.Info()->ShowText()));
    EXPECT_EQ("5000", TextOf(p.Info()->RemainingText()));
    rig.Click(p.StopButton());
    rig.Click(p.LeaveButton());
    posted = rig.TakePosted();
    ASSERT_EQ(2u, posted.size());
    EXPECT_EQ(PanelCommand::GameFullStop, posted[0].first);
    EXPECT_EQ(PanelCommand::GameDestroy, posted[1].first);

    // A target of 0 leaves the battery as it was; the end of the round brings start back.
    rig.root->SetGameFullStatus(1, 1, 2500, 5000);
    rig.root->SetGameFullStatus(1, 1, 4000, 0);
    EXPECT_EQ(5, p.Battery()->Level());
    rig.root->SetGameFullStatus(1, 2, 4000, 5000);
    EXPECT_TRUE(p.IdlePicture()->IsShowWindow());
    EXPECT_FALSE(p.Battery()->IsShowWindow());
    EXPECT_TRUE(p.StartButton()->IsShowWindow());
    EXPECT_FALSE(p.StopButton()->IsShowWindow());
}

TEST_F(PanelGameFullTest, AViewerSeesNoButtonsBeforeOrAfterARound) {
    rig.root->ShowGameFull(0);
    PanelGameFull& p = Panel();
    rig.root->SetGameFullStart(0, 1000, L"跳舞");
    rig.root->SetGameFullStatus(0, 2, 10, 1000);
    EXPECT_TRUE(p.IdlePicture()->IsShowWindow());
    for (Kite2DWindows* w : {static_cast<Kite2DWindows*>(p.StartButton()), static_cast<Kite2DWindows*>(p.StopButton()),
                             static_cast<Kite2DWindows*>(p.LeaveButton())})
        EXPECT_FALSE(w->IsShowWindow());
}

}  // namespace
