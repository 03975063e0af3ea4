// The coin-giving tool in the real root panel: choosing the game, listing, giving, finishing and
// closing.
#include "GamePanelRig.h"

#include "games/ToolPresent.h"
#include "ui/PanelVideo.h"

#include "PtInner.pb.h"

#include <gtest/gtest.h>

namespace {

class ToolPresentTest : public testing::Test {
protected:
    ToolPresentTest() {
        tool = screen::Find<ToolPresent>(*rig.root);
        tool->ShowWindow(1);
    }
    KQWinPlayerItem* Row(int i) {
        return dynamic_cast<KQWinPlayerItem*>(tool->Receivers()->List().Items().at(static_cast<size_t>(i)));
    }

    GamePanelRig rig{5, 1};
    ToolPresent* tool = nullptr;
};

TEST_F(ToolPresentTest, ListsGivesOncePerChosenRowAndFinishesAfterTheConfirm) {
    rig.Click(tool->StartButton());  // hidden before a game is chosen
    EXPECT_TRUE(rig.TakePosted().empty());
    rig.Click(tool->GameButton());
    EXPECT_EQ(5, tool->GameType());
    EXPECT_FALSE(tool->GameButton()->IsEnableWindow());
    rig.Click(tool->StartButton());
    auto posted = rig.TakePosted();
    ASSERT_EQ(1u, posted.size());
    EXPECT_EQ(PanelCommand::GiveCoinsList, posted[0].first);
    EXPECT_EQ(5, GamePanelRig::Parsed<PtInner::GameGBListReq>(posted[0].second).gametype());

    rig.root->StartToolPresent({{11, L"甲", 1000}, {12, L"乙", 2000}});
    ASSERT_EQ(2, tool->Receivers()->List().GetItemCount());
    EXPECT_EQ("甲    发    1000游戏币", TextOf(Row(0)->Text()));
    EXPECT_EQ("12", Row(1)->GetFindKey());
    EXPECT_TRUE(tool->GiveButton()->IsShowWindow());
    EXPECT_TRUE(tool->FinishButton()->IsShowWindow());
    EXPECT_FALSE(tool->StartButton()->IsShowWindow());

    rig.Click(tool->GiveButton());  // no receiver chosen yet
    EXPECT_TRUE(rig.TakePosted().empty());
    rig.Click(Row(1));
    posted = rig.TakePosted();
    ASSERT_EQ(1u, posted.size());
    EXPECT_EQ(PanelCommand::GiveCoinsPlayer, posted[0].first);
    const auto choice = GamePanelRig::Parsed<PtInner::GameGBSelPlayer>(posted[0].second);
    EXPECT_EQ(12u, choice.id());
    EXPECT_EQ("乙    发    2000游戏币", choice.nickname());

    rig.root->AddToolPresentPlayer(12, choice.nickname());
    EXPECT_EQ("乙    发    2000游戏币", TextOf(tool->ChosenText()));
    rig.Click(tool->GiveButton());
    rig.Click(tool->GiveButton());
    posted = rig.TakePosted();
    ASSERT_EQ(1u, posted.size());
    EXPECT_EQ(PanelCommand::GiveCoinsGive, posted[0].first);
    EXPECT_EQ(12u, GamePanelRig::Parsed<PtInner::GameGBDoGiveReq>(posted[0].second).id());
    EXPECT_EQ(1, tool->Receivers()->List().GetItemCount());
    EXPECT_EQ("", TextOf(tool->ChosenText()));

    rig.Click(tool->FinishButton());
    ASSERT_TRUE(tool->FinishTip()->IsShowWindow());
    EXPECT_TRUE(rig.TakePosted().empty());
    rig.Click(tool->FinishTip()->ConfirmButton());
    posted = rig.TakePosted();
    ASSERT_EQ(1u, posted.size());
    EXPECT_EQ(PanelCommand::GiveCoinsOver, posted[0].first);
    EXPECT_EQ(5, GamePanelRig::Parsed<PtInner::GameGBGiveOverReq>(posted[0].second).gametype());

    rig.root->ClearToolPresent();
    EXPECT_EQ(-1, tool->GameType());
    EXPECT_TRUE(tool->GameButton()->IsEnableWindow());
    EXPECT_EQ(0, tool->Receivers()->List().GetItemCount());
    EXPECT_FALSE(tool->GiveButton()->IsShowWindow());
}

TEST_F(ToolPresentTest, AnEmptyListStillOffersGiveAndFinishAndClosingEmptiesItWithoutAWord) {
    rig.Click(tool->GameButton());
    rig.root->StartToolPresent({});
    EXPECT_EQ(0, tool->Receivers()->List().GetItemCount());
    EXPECT_TRUE(tool->GiveButton()->IsShowWindow());
    EXPECT_TRUE(tool->FinishButton()->IsShowWindow());
    rig.root->StartToolPresent({{3, L"丙", 10}});
    rig.TakePosted();
    rig.Click(tool->CloseButton());
    EXPECT_FALSE(tool->IsShowWindow());
    EXPECT_EQ(0, tool->Receivers()->List().GetItemCount());
    EXPECT_EQ(-1, tool->GameType());
    EXPECT_TRUE(rig.TakePosted().empty());
}

TEST(ToolPresentEntry, TheGameBoxOpensTheToolForAReceptionistAndTheHelpForAnAnchor) {
    GamePanelRig rig{0};
    rig.root->ShowRoom(1, 1, 0, 0);  // a receptionist at the own table
    rig.root->Video()->OnAppBoxChoice(8001);
    EXPECT_TRUE(screen::Find<ToolPresent>(*rig.root)->IsShowWindow());
    EXPECT_FALSE(rig.root->Popup(RoomPopup::HelpToolPresent)->IsShowWindow());
    screen::Find<ToolPresent>(*rig.root)->ShowWindow(0);
    rig.root->ShowRoom(1, 0, 0, 0);  // an anchor
    rig.root->Video()->OnAppBoxChoice(8001);
    EXPECT_FALSE(screen::Find<ToolPresent>(*rig.root)->IsShowWindow());
    EXPECT_TRUE(rig.root->Popup(RoomPopup::HelpToolPresent)->IsShowWindow());
}

}  // namespace
