// The card bag with its new-card notice and the car garage, filled from the room state through
// the root panel's operations and driven by real clicks.
#include "GiftsTestSupport.h"

#include "gifts/CardBag.h"
#include "gifts/CategoryRows.h"
#include "gifts/MotoringDlg.h"

#include "PtInner.pb.h"
#include "core/worker/PanelCommands.h"

#include <gtest/gtest.h>

namespace {

// Drives the garage, the card bag and the new-card notice as a user would: each test feeds
// configuration and owned items through the root panel, finds the dialog in the window tree, then
// clicks buttons located by their picture. Results are read back in two ways, from what the cells
// show and from the commands the rig recorded. The configuration goes in before the owned items,
// and the recorded commands pile up until a test clears them.
class CardsAndCars : public ::testing::Test {
protected:
    void SetUp() override {
        rig.root->ShowRoom(0, 0, 0, 0);
        // Drops whatever opening the room posted, so the tests count only commands caused by their
        // own steps.
        rig.commands.Clear();
    }
    template <class Cell>
    std::vector<Cell*> Cells(Kite2DListCtrl& grid) {
        std::vector<Cell*> cells;
        // The cast is unchecked: the caller has to name the cell type this grid really holds.
        for (Kite2DListItem* item : grid.Items()) cells.push_back(static_cast<Cell*>(item));
        return cells;
    }
    // A category column and a grid of cells: the garage's and the card bag's.
    static Kite2DListBox& Categories(const Kite2DWindows& dialog) { return *screen::Find<Kite2DListBox>(dialog); }
    static Kite2DListCtrl& Cells(const Kite2DWindows& dialog) { return *screen::Find<Kite2DListCtrl>(dialog); }
    static std::vector<std::wstring> CountOf(const CardItem& card) { return screen::VisibleTexts(card); }
    // Rows are keyed by the category id as decimal text. The result is null when no such row
    // exists, and the callers dereference it directly.
    CategoryRow* RowOf(Kite2DListBox& list, int id) {
        return dynamic_cast<CategoryRow*>(list.Find(std::to_string(id)));
    }
    // Which of the two buttons shows tells a car's state: the default car offers the cancel
    // button, another car the set button.
    static Kite2DWindows& SetDefault(MotoringItem& car) { return giftstest::Pictured(car, L"set_auto_btn.png"); }
    static Kite2DWindows& CancelDefault(MotoringItem& car) { return giftstest::Pictured(car, L"cancel_auto_btn.png"); }
    static Kite2DWindows& CarCover(MotoringItem& car) { return giftstest::Pictured(car, L"current_car_cover.png"); }
    static Kite2DWindows& CardCover(CardItem& card) { return giftstest::Pictured(card, L"card_unget_cover.png"); }
    // Reads the recorded commands without clearing them, and expects each to be a DefaultCar, so a
    // stray command of another kind fails the test too.
    std::vector<int> DefaultCarsPosted() {
        std::vector<int> ids;
        for (const auto& [code, choice] : giftstest::PostedAs<PtInner::MonotingSetDefault>(rig.commands)) {
            EXPECT_EQ(PanelCommand::DefaultCar, code);
            EXPECT_EQ(1, choice.used());
            ids.push_back(choice.id());
        }
        return ids;
    }

    RoomUiRig rig;
};

TEST_F(CardsAndCars, TheGarageKeepsAtMostOneDefaultCarAndSendsItOnClosing) {
    rig.root->SetMotoringConfig(1, 11, 4, 500);
    rig.root->SetMotoringConfig(1, 12, 2, 100);
    rig.root->SetMotoringConfig(2, 21, 2, 100);
    // The two cars of kind 11 differ only in the third argument, which is the id posted on
    // closing. Category 2 is configured but gets no car.
    rig.root->SetMotoringList(1, 11, 101, false);
    rig.root->SetMotoringList(1, 11, 102, true);
    rig.root->SetMotoringList(1, 12, 103, false);
    MotoringDlg& garage = *screen::Find<MotoringDlg>(*rig.root);
    garage.ShowWindow(1);
    EXPECT_FALSE(RowOf(Categories(garage), 1)->Button().IsEnableWindow()) << "category 1 is chosen at first";
    EXPECT_TRUE(RowOf(Categories(garage), 2)->Button().IsEnableWindow());
    std::vector<MotoringItem*> cars = Cells<MotoringItem>(Cells(garage));
    ASSERT_EQ(3u, cars.size());
    EXPECT_FALSE(giftstest::Pictured(garage, L"car_default_pic_2.png").IsShowWindow());
    EXPECT_TRUE(CancelDefault(*cars[1]).IsShowWindow());

    giftstest::Click(*rig.root, SetDefault(*cars[0]));
    rig.Timer(100);
    EXPECT_TRUE(CarCover(*cars[0]).IsShowWindow());
    EXPECT_FALSE(CarCover(*cars[1]).IsShowWindow());
    // Car 102 came in as the default; its set button returning shows that choosing 101 took the
    // default away from it.
    EXPECT_TRUE(SetDefault(*cars[1]).IsShowWindow());
    giftstest::Click(*rig.root, giftstest::Pictured(garage, L"cardbagframe_close_btn.png"));
    EXPECT_EQ((std::vector<int>{101}), DefaultCarsPosted());

    // Without this the second reading would still hold the 101 from the first closing.
    rig.commands.Clear();
    garage.ShowWindow(1);
    cars = Cells<MotoringItem>(Cells(garage));
    giftstest::Click(*rig.root, CancelDefault(*cars[0]));
    giftstest::Click(*rig.root, *RowOf(Categories(garage), 2));
    EXPECT_TRUE(giftstest::Pictured(garage, L"car_default_pic_2.png").IsShowWindow()) << "no car of category 2";
    EXPECT_FALSE(RowOf(Categories(garage), 2)->Button().IsEnableWindow());
    // A second way to close the garage, which must send the default just as the close button does,
    // even with the empty category 2 on view.
    rig.root->ShowRequestWaiting(0);
    EXPECT_FALSE(garage.IsShowWindow());
    EXPECT_EQ((std::vector<int>{-1}), DefaultCarsPosted()) << "after a cancel no car is the default";
}

TEST_F(CardsAndCars, TheCardBagShowsTheChosenCategorysCardsAndCounts) {
    rig.root->SetCardConfig(1, 10);
    rig.root->SetCardConfig(1, 11);
    rig.root->SetCardConfig(2, 20);
    rig.root->SetUserCards(11, 2, 0);
    UserCardBagDlg& bag = *screen::Find<UserCardBagDlg>(*rig.root);
    bag.ShowWindow(1);
    ASSERT_EQ(2, Categories(bag).GetItemCount());
    std::vector<CardItem*> cards = Cells<CardItem>(Cells(bag));
    // Both configured cards of category 1 get a cell, though the user owns only card 11: card 10
    // shows a count of 0 under its cover.
    ASSERT_EQ(2u, cards.size());
    EXPECT_EQ(std::vector<std::wstring>{L"数量：0"}, CountOf(*cards[0]));
    EXPECT_TRUE(CardCover(*cards[0]).IsShowWindow());
    EXPECT_EQ(std::vector<std::wstring>{L"数量：2"}, CountOf(*cards[1]));
    EXPECT_FALSE(CardCover(*cards[1]).IsShowWindow());

    giftstest::Click(*rig.root, *RowOf(Categories(bag), 2));
    EXPECT_FALSE(RowOf(Categories(bag), 2)->Button().IsEnableWindow()) << "category 2 is chosen";
    EXPECT_EQ(1, Cells(bag).GetItemCount());
    EXPECT_TRUE(RowOf(Categories(bag), 1)->Button().IsEnableWindow());

    giftstest::Click(*rig.root, giftstest::Pictured(bag, L"compound_btn.png"));
    giftstest::Click(*rig.root, giftstest::Pictured(bag, L"card_car_help_btn.png"));
    const auto posted = rig.commands.Posted();
    // Exactly two commands also means that switching the category posted nothing.
    ASSERT_EQ(2u, posted.size());
    EXPECT_EQ(PanelCommand::CardComposePage, posted[0].first);
    EXPECT_EQ(PanelCommand::HelpPage, posted[1].first);
    EXPECT_TRUE(posted[0].second.empty());
    EXPECT_TRUE(bag.IsShowWindow());
}

TEST_F(CardsAndCars, NewCardsShowOneNoticeAtATime) {
    for (int id : {10, 11, 12}) rig.root->SetCardConfig(1, id);
    for (int id : {12, 10, 11}) rig.root->SetUserCards(id, 1, 1);
    UserCardNewNtfDlg& notice = *screen::Find<UserCardNewNtfDlg>(*rig.root);
    for (int id : {12, 10, 11}) {
        SCOPED_TRACE(id);
        rig.Timer(100);
        ASSERT_TRUE(notice.IsShowWindow());
        rig.Timer(100, 3);
        // A card leaves the queue when its notice opens, not when it is clicked away, and further
        // timer runs take no more while it shows: 2 remain during the first notice, then 1, then
        // 0.
        EXPECT_EQ(3 - (id == 12 ? 1 : id == 10 ? 2 : 3), static_cast<int>(g_RoomState.newCards.size()));
        giftstest::Click(*rig.root, giftstest::Pictured(notice, L"getcard_btn.png"));
        EXPECT_FALSE(notice.IsShowWindow());
    }
    // With the queue empty, the timer has nothing to open.
    rig.Timer(100);
    EXPECT_FALSE(notice.IsShowWindow());
}

}  // namespace
