// The coin-giving tool in the real root panel: choosing the game, listing, giving, finishing and
// closing.
#include "GamePanelRig.h"

#include "games/ToolPresent.h"
#include "ui/PanelVideo.h"

#include "PtInner.pb.h"

#include <gtest/gtest.h>

namespace {

// Drives the tool through a real root panel. Clicks go in through the rig, the replies to them are
// played by calling StartToolPresent, AddToolPresentPlayer and ClearToolPresent on the root, and
// what the tool sends is read from TakePosted. Taking the posts also empties them, so a test takes
// them right before a click to count that click alone. Rows are looked up anew on each call,
// because a give, a new list or closing the tool changes them.
class ToolPresentTest : public testing::Test {
protected:
    // The members are initialised before this body runs, so the panel tree already exists when the
    // tool is looked up in it.
    ToolPresentTest() {
        tool = screen::Find<ToolPresent>(*rig.root);
        tool->ShowWindow(1);
    }
    Kite2DButton* Button(const wchar_t* picture) { return screen::FindPictured<Kite2DButton>(*tool, picture); }
    KQWinPlayerList& Receivers() { return *screen::Find<KQWinPlayerList>(*tool); }
    std::vector<KQWinPlayerItem*> Rows() { return screen::All<KQWinPlayerItem>(Receivers()); }
    // A missing row makes at() throw, which fails the test instead of reading past the end.
    KQWinPlayerItem* Row(int i) { return Rows().at(static_cast<size_t>(i)); }
    // What the chosen receiver's field shows, where the start button was: the chosen row's text,
    // or what to do while none is chosen.
    std::vector<std::wstring> Chosen() { return TextsOver(*Button(kStart)); }
    bool FieldNamed() { return Reads(*tool, L"已选用户"); }
    PanelTip* FinishTip() { return screen::Find<PanelTip>(*tool); }

    static constexpr const wchar_t* kGame = L"caiquan_btn.png";
    static constexpr const wchar_t* kStart = L"start_app_btn.png";
    static constexpr const wchar_t* kFinish = L"finish_app_btn.png";
    static constexpr const wchar_t* kGive = L"fabi_btn.png";
    static constexpr const wchar_t* kClose = L"header_close.png";
    static constexpr const wchar_t* kChooseHint = L"请点选下面的用户";

    GamePanelRig rig{5, 1};
    ToolPresent* tool = nullptr;
};

TEST_F(ToolPresentTest, ListsGivesOncePerChosenRowAndFinishesAfterTheConfirm) {
    rig.Click(Button(kStart));  // hidden before a game is chosen
    EXPECT_TRUE(rig.TakePosted().empty());
    EXPECT_FALSE(FieldNamed());  // no receiver's field before there is a list
    // Choosing the game reveals the start button and locks the choice, but posts nothing: the
    // single post taken below comes from the start button.
    rig.Click(Button(kGame));
    EXPECT_TRUE(Button(kStart)->IsShowWindow());
    EXPECT_FALSE(Button(kGame)->IsEnableWindow());
    rig.Click(Button(kStart));
    auto posted = rig.TakePosted();
    ASSERT_EQ(1u, posted.size());
    EXPECT_EQ(PanelCommand::GiveCoinsList, posted[0].first);
    EXPECT_EQ(5, GamePanelRig::Parsed<PtInner::GameGBListReq>(posted[0].second).gametype());

    // Each entry is an id, a nickname and an amount. The id becomes the row's key as text, and the
    // other two become the row's text: 12, 乙 and 2000 give key "12" and "乙    发    2000游戏币".
    rig.root->StartToolPresent({{11, L"甲", 1000}, {12, L"乙", 2000}});
    ASSERT_EQ(2u, Rows().size());
    EXPECT_EQ((std::vector<std::wstring>{L"甲    发    1000游戏币", L"乙    发    2000游戏币"}),
              screen::VisibleTexts(Receivers()));
    EXPECT_EQ("12", Row(1)->GetFindKey());
    EXPECT_TRUE(Button(kGive)->IsShowWindow());
    EXPECT_TRUE(Button(kFinish)->IsShowWindow());
    EXPECT_FALSE(Button(kStart)->IsShowWindow());
    // The receiver's field comes with the list, named, and says what to do.
    EXPECT_TRUE(FieldNamed());
    EXPECT_EQ(std::vector<std::wstring>{kChooseHint}, Chosen());

    // The give button is already visible here, so it is the click itself that has to do nothing
    // while no receiver is chosen.
    rig.Click(Button(kGive));  // no receiver chosen yet
    EXPECT_TRUE(rig.TakePosted().empty());
    rig.Click(Row(1));
    posted = rig.TakePosted();
    ASSERT_EQ(1u, posted.size());
    EXPECT_EQ(PanelCommand::GiveCoinsPlayer, posted[0].first);
    // The post carries the row's whole text as the nickname, not just 乙. The same text comes back
    // through AddToolPresentPlayer and fills the receiver's field.
    const auto choice = GamePanelRig::Parsed<PtInner::GameGBSelPlayer>(posted[0].second);
    EXPECT_EQ(12u, choice.id());
    EXPECT_EQ("乙    发    2000游戏币", choice.nickname());

    rig.root->AddToolPresentPlayer(12, choice.nickname());
    EXPECT_EQ((std::vector<std::wstring>{L"乙    发    2000游戏币"}), Chosen());
    // The first click pays 12, takes its row off the list and clears the choice without waiting
    // for a reply. The second click then finds no receiver, so a double click pays once.
    rig.Click(Button(kGive));
    rig.Click(Button(kGive));
    posted = rig.TakePosted();
    ASSERT_EQ(1u, posted.size());
    EXPECT_EQ(PanelCommand::GiveCoinsGive, posted[0].first);
    EXPECT_EQ(12u, GamePanelRig::Parsed<PtInner::GameGBDoGiveReq>(posted[0].second).id());
    EXPECT_EQ((std::vector<std::wstring>{L"甲    发    1000游戏币"}), screen::VisibleTexts(Receivers()));
    EXPECT_EQ(std::vector<std::wstring>{kChooseHint}, Chosen());  // the next one to choose

    // Finishing takes two steps: this button only opens the tip, and the post goes out on the
    // tip's confirm button.
    rig.Click(Button(kFinish));
    ASSERT_TRUE(FinishTip()->IsShowWindow());
    EXPECT_TRUE(rig.TakePosted().empty());
    rig.Click(ConfirmOf(*FinishTip()));
    posted = rig.TakePosted();
    ASSERT_EQ(1u, posted.size());
    EXPECT_EQ(PanelCommand::GiveCoinsOver, posted[0].first);
    EXPECT_EQ(5, GamePanelRig::Parsed<PtInner::GameGBGiveOverReq>(posted[0].second).gametype());

    rig.root->ClearToolPresent();
    // Back to choosing the game.
    EXPECT_TRUE(Button(kGame)->IsEnableWindow());
    EXPECT_FALSE(Button(kStart)->IsShowWindow());
    EXPECT_TRUE(Rows().empty());
    EXPECT_FALSE(Button(kGive)->IsShowWindow());
    EXPECT_FALSE(FieldNamed());
    EXPECT_TRUE(Chosen().empty());
}

TEST_F(ToolPresentTest, AnEmptyListStillOffersGiveAndFinishAndClosingEmptiesItWithoutAWord) {
    rig.Click(Button(kGame));
    rig.root->StartToolPresent({});
    EXPECT_TRUE(Rows().empty());
    EXPECT_TRUE(Button(kGive)->IsShowWindow());
    EXPECT_TRUE(Button(kFinish)->IsShowWindow());
    // A second list replaces the empty one while the tool is open, so that closing has a row to
    // remove.
    rig.root->StartToolPresent({{3, L"丙", 10}});
    rig.TakePosted();
    rig.Click(Button(kClose));
    EXPECT_FALSE(tool->IsShowWindow());
    EXPECT_TRUE(Rows().empty());
    // Back to choosing the game.
    EXPECT_TRUE(Button(kGame)->IsEnableWindow());
    EXPECT_FALSE(Button(kStart)->IsShowWindow());
    EXPECT_TRUE(rig.TakePosted().empty());
}

// Guards against a choice that outlives its list: if closing kept receiver 11, the give button
// would pay 11 although the new list holds only 12.
TEST_F(ToolPresentTest, AReceiverChosenBeforeTheToolClosedIsNotPaidFromTheNextList) {
    rig.Click(Button(kGame));
    rig.root->StartToolPresent({{11, L"甲", 1000}});
    rig.Click(Row(0));
    // Plays the reply that confirms the choice, so the tool really holds receiver 11 when it is
    // closed.
    rig.root->AddToolPresentPlayer(
        11, GamePanelRig::Parsed<PtInner::GameGBSelPlayer>(rig.TakePosted().at(0).second).nickname());
    rig.Click(Button(kClose));
    tool->ShowWindow(1);
    rig.Click(Button(kGame));
    rig.root->StartToolPresent({{12, L"乙", 2000}});
    EXPECT_EQ(std::vector<std::wstring>{kChooseHint}, Chosen());
    rig.TakePosted();
    rig.Click(Button(kGive));
    EXPECT_TRUE(rig.TakePosted().empty()) << "the give pays nobody until a row of this list is chosen";
}

TEST(ToolPresentEntry, TheGameBoxOpensTheToolForAReceptionistAndTheHelpForAnAnchor) {
    GamePanelRig rig{0};
    rig.root->ShowRoom(1, 1, 0, 0);  // a receptionist at the own table
    rig.root->Video()->OnAppBoxChoice(8001);
    EXPECT_TRUE(screen::Find<ToolPresent>(*rig.root)->IsShowWindow());
    EXPECT_FALSE(rig.root->Popup(RoomPopup::HelpToolPresent)->IsShowWindow());
    // Hidden again so that the check below shows the anchor's choice did not open it.
    screen::Find<ToolPresent>(*rig.root)->ShowWindow(0);
    rig.root->ShowRoom(1, 0, 0, 0);  // an anchor
    rig.root->Video()->OnAppBoxChoice(8001);
    EXPECT_FALSE(screen::Find<ToolPresent>(*rig.root)->IsShowWindow());
    EXPECT_TRUE(rig.root->Popup(RoomPopup::HelpToolPresent)->IsShowWindow());
}

}  // namespace
