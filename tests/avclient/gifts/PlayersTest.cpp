// The viewer list, the contribution ranking and the own user card through the root panel's
// operations and real clicks.
#include "ChatScreen.h"
#include "GiftsTestSupport.h"

#include "chat/PanelChatMsg.h"
#include "gifts/MotoringDlg.h"
#include "gifts/PlayerLists.h"
#include "gifts/SelectUserInfo.h"

#include "kite2d/Kite2DProgressCtrl.h"

#include "PtInner.pb.h"
#include "common/Utilities.h"
#include "core/worker/PanelCommands.h"

#include <gtest/gtest.h>

namespace {

// Feeds viewers, ranking entries and the own user's level into the root panel, then checks the
// lists and the user card on screen as well as the state kept in g_RoomState. Additions do not
// show in their final order at once: the viewer list waits for its sort timer and the rankings for
// a refresh or their one-second timer, so tests tick before they read. Who the own user is
// (viewer, anchor, guest) comes from g_RoomState, which tests rewrite to change roles. Button
// clicks are judged by the posted commands and the targets they store.
class Players : public ::testing::Test {
protected:
    // The own account differs from the table's, so each test starts as a plain viewer. Commands
    // are cleared last, so that entering the room leaves none to be counted.
    void SetUp() override {
        g_RoomState.selfAccount = "viewer001";
        g_RoomState.currentTable = "anchor001";
        rig.root->ShowRoom(0, 0, 0, 0);
        rig.commands.Clear();
    }
    PlayerListDlg& viewers() { return *screen::Find<PlayerListDlg>(*rig.root); }
    TopPlayerListDlg& ranking() { return *screen::Find<TopPlayerListDlg>(*rig.root); }
    std::vector<PlayerListItem*> Rows() {
        std::vector<PlayerListItem*> rows;
        // The cast is unchecked and relies on the viewer list holding nothing but PlayerListItem
        // rows.
        for (Kite2DListItem* item : viewers().List().Items()) rows.push_back(static_cast<PlayerListItem*>(item));
        return rows;
    }
    std::vector<std::string> Order() {
        std::vector<std::string> order;
        for (PlayerListItem* row : Rows()) order.push_back(row->GetFindKey());
        return order;
    }
    PlayerListItem* Row(const std::string& account) {
        // Gives null for an account that is not listed, as casting a null pointer keeps it null;
        // tests use this to see that a row is gone.
        return static_cast<PlayerListItem*>(viewers().List().Find(account));
    }
    // A level-3 row's level picture, which a click on the row opens it by.
    static Kite2DWindows& Level(PlayerListItem& row) { return giftstest::Pictured(row, L"level_3.png"); }
    // An open row shows its action buttons and is taller.
    static bool Open(const PlayerListItem& row) { return row.GetHeight() == 110; }
    static Kite2DProgressCtrl& Progress(const SelectUserInfo& card) { return *screen::Find<Kite2DProgressCtrl>(card); }
    static Kite2DWindows& NewRichMark(PlayerListItem& row) { return giftstest::Pictured(row, L"xingui.png"); }
    // The ranking's lists in order: this table's, then the overall one.
    Kite2DListBox& RankingList(size_t n) { return *screen::All<Kite2DListBox>(ranking()).at(n); }

    RoomUiRig rig;
};

TEST_F(Players, ViewersSortByLevelAndMarksAndTheCountIsTheServers) {
    rig.root->AddPlayer("newbie", L"新人", 0);
    rig.root->SetPlayerNewbie("newbie", 1);
    rig.root->AddPlayer("rich", L"新贵", 5);
    rig.root->SetPlayerNewRich("rich", 1);
    rig.root->AddPlayer("six", L"六级", 6);
    rig.root->SetPlayerNewbie("six", 1);  // only a level-0 viewer is a newcomer
    EXPECT_EQ((std::vector<std::string>{"newbie", "rich", "six"}), Order()) << "new rows wait for the sort";
    rig.Timer(PlayerListDlg::kSortTimer);
    EXPECT_EQ((std::vector<std::string>{"six", "rich", "newbie"}), Order());
    // The key is the level times 1000 plus a small bonus, and the largest comes first. Level 5
    // with the new-rich mark gives 5000 + 10, and the level-0 newcomer gives 0 + 1. The newcomer
    // mark on level 6 adds nothing, so that key stays 6000.
    EXPECT_EQ(6000, Row("six")->SortKey());
    EXPECT_EQ(5010, Row("rich")->SortKey());
    EXPECT_EQ(1, Row("newbie")->SortKey());
    EXPECT_TRUE(NewRichMark(*Row("rich")).IsShowWindow());

    // The list holds three rows, so a label showing 321 cannot come from counting them.
    rig.root->SetTableUserCount(321);
    rig.Timer(1000);
    EXPECT_TRUE(giftstest::ShowsLabel(viewers(), L"观众321人"));

    // A second add keeps the row and its nickname and changes the level.
    rig.root->AddPlayer("newbie", L"改名", 12);
    EXPECT_EQ(3u, Rows().size());
    EXPECT_EQ(1u, g_RoomState.players.count("newbie"));
    EXPECT_EQ(L"新人", g_RoomState.players["newbie"]->nickName);
    // At level 12 the newcomer's extra point is gone as well: the key is 12000, not 12001.
    EXPECT_EQ(12000, Row("newbie")->SortKey());
    rig.root->UpdatePlayer("six", L"六级", 20);
    EXPECT_EQ(20000, Row("six")->SortKey());

    // Family marks: the flag stays once set; the new-rich mark moves aside for them.
    rig.root->SetPlayerHasFamily("rich", 1);
    rig.root->SetPlayerHasFamily("rich", 0);
    rig.root->SetPlayerFamily("rich", 9, L"家", 7, 2, 1);
    PlayerListItem& rich = *Row("rich");
    EXPECT_TRUE(giftstest::FamilyMedal(rich).IsShowWindow());
    // Measured from the row's own left edge, so the check holds wherever the list stands. The
    // family medal puts the mark at 82, and the rank set next moves it 38 further, to 120.
    EXPECT_EQ(rich.GetWindowRect().left + 82, NewRichMark(rich).GetWindowRect().left);
    rig.root->SetPlayerFamilyRank("rich", 2, 0, 0);
    EXPECT_EQ(rich.GetWindowRect().left + 120, NewRichMark(rich).GetWindowRect().left);

    // Removal must reach both the row and the entry in g_RoomState. The reference rich belongs to
    // the removed row and must not be used from here on.
    rig.root->RemovePlayer("rich");
    EXPECT_EQ(nullptr, Row("rich"));
    EXPECT_EQ(0u, g_RoomState.players.count("rich"));
    rig.root->ClearPlayers();
    EXPECT_TRUE(Rows().empty());
    EXPECT_TRUE(g_RoomState.players.empty());
}

TEST_F(Players, OnlyTheTablesAnchorOpensARowsActions) {
    // Both viewers get level 3 because Level() finds the spot to click by the level-3 picture.
    rig.root->AddPlayer("viewer002", L"观众二", 3);
    rig.root->AddPlayer("anchor001", L"主播", 3);
    rig.Timer(PlayerListDlg::kSortTimer);
    PlayerListItem& row = *Row("viewer002");
    giftstest::Click(*rig.root, Level(row));
    EXPECT_FALSE(Open(row)) << "a viewer";

    // From here the own user is the anchor of the current table, as the account now equals the one
    // SetUp stored in currentTable.
    g_RoomState.selfIsAnchor = 1;
    g_RoomState.selfAccount = "anchor001";
    giftstest::Click(*rig.root, Level(*Row("anchor001")));
    EXPECT_FALSE(Open(*Row("anchor001"))) << "the anchor's own row";
    giftstest::Click(*rig.root, Level(row));
    // Has to be an ASSERT: the buttons clicked below belong to the opened row.
    ASSERT_TRUE(Open(row));
    EXPECT_EQ(110, row.GetHeight());
    Kite2DWindows& forbid = giftstest::Pictured(row, L"forbidpost_normal.png");
    ASSERT_TRUE(forbid.IsShowWindow());
    giftstest::Click(*rig.root, forbid);
    // Taken before the gift and private chat clicks, so it holds just what the forbid button
    // posted. The message names the viewer by account, not by nickname.
    const auto posted = giftstest::PostedAs<PtInner::PlayerChatBanned>(rig.commands);
    ASSERT_EQ(1u, posted.size());
    EXPECT_EQ(PanelCommand::ChatBan, posted[0].first);
    EXPECT_EQ("viewer002", posted[0].second.username());
    giftstest::Click(*rig.root, giftstest::Pictured(row, L"gift_normal.png"));
    EXPECT_EQ("viewer002", g_RoomState.targetAccount);
    EXPECT_EQ(L"观众二", g_RoomState.targetNickName);
    giftstest::Click(*rig.root, giftstest::Pictured(row, L"chat_private.png"));
    EXPECT_EQ("viewer002", g_RoomState.privateTargetAccount);
    EXPECT_EQ(std::wstring(L"观众二"), chatscreen::ChatOnScreen(*rig.root->Chat()).PrivateInput().GetHeader());
}

TEST_F(Players, RankingsNumberTheRowsByContribution) {
    EXPECT_TRUE(giftstest::Pictured(ranking(), L"playertop_bg.png").IsShowWindow());
    // The wide name is built from the first character alone, so this works for one-letter names
    // only.
    for (auto [name, value] : {std::pair{"a", 5}, {"b", 9}, {"c", 5}})
        rig.root->AddCurrentRanking(name, std::wstring(name, name + 1), 3, value);
    rig.root->RefreshTopPlayerList();
    std::vector<std::wstring> shown;
    for (Kite2DListItem* item : RankingList(0).Items()) {
        // A row should show two texts, the name and the contribution. With any other count a
        // question mark takes its place, so the comparison below fails with a readable list
        // instead of reading out of bounds.
        const std::vector<std::wstring> texts = screen::VisibleTexts(*item);
        shown.push_back(texts.size() == 2 ? texts[0] + L":" + texts[1] : L"?");
    }
    // a and c tie at 5 and stay in the order they were added. The background picture, visible
    // while the list was empty, must go once rows are there.
    EXPECT_EQ((std::vector<std::wstring>{L"b:9", L"a:5", L"c:5"}), shown);
    EXPECT_FALSE(giftstest::Pictured(ranking(), L"playertop_bg.png").IsShowWindow());

    // The overall list fills itself on its second, sorted, while its tab is not on view.
    rig.root->AddGlobalRanking("x", L"x", 1, 1, 10);
    rig.root->AddGlobalRanking("y", L"y", 2, 1, 20);
    rig.Timer(1000);
    // Stops the test here if the list was not filled, since the next line takes its first row.
    ASSERT_EQ(2, RankingList(1).GetItemCount());
    EXPECT_NE(nullptr, screen::WithText(*RankingList(1).Items()[0], L"y"));
    giftstest::Click(*rig.root, giftstest::Pictured(ranking(), L"zongbang_btn.png"));
    EXPECT_TRUE(RankingList(1).IsShowWindow());
    // z would rank first with 30, but the list is now the visible one, so the tick must leave its
    // two rows alone.
    rig.root->AddGlobalRanking("z", L"z", 3, 1, 30);
    rig.Timer(1000);
    EXPECT_EQ(2, RankingList(1).GetItemCount()) << "not rebuilt while on view";

    // A room view empties both.
    rig.root->ShowRoom(0, 0, 0, 0);
    EXPECT_EQ(0, RankingList(0).GetItemCount());
    EXPECT_EQ(0, RankingList(1).GetItemCount());
}

TEST_F(Players, DockedInARoomPopUpsInAGame) {
    // The timer that hides a pop-up no longer active leaves docked lists alone.
    PlayerPanel* lists[] = {&viewers(), &ranking()};
    EXPECT_TRUE(viewers().IsShowWindow());
    ranking().ShowWindow(1);
    // The same timer is ticked again for the game view below, where it must hide the lists; here
    // it must not.
    rig.Timer(10);
    for (PlayerPanel* list : lists) EXPECT_TRUE(list->IsShowWindow()) << "docked lists stay";
    rig.root->ShowRoom(0, 0, 1, 5);
    EXPECT_FALSE(viewers().IsShowWindow());
    for (PlayerPanel* list : lists) {
        list->ShowWindow(1);
        // The click outside only takes the activation away; the list is expected to be hidden
        // after the tick that follows.
        giftstest::ClickAt(*rig.root, {700, 300});
        rig.Timer(10);
        EXPECT_FALSE(list->IsShowWindow()) << "a pop-up goes with the activation";
    }
}

TEST_F(Players, TheUserCardOfAGuestAndOfAMember) {
    SelectUserInfo& card = *screen::Find<SelectUserInfo>(*rig.root);
    g_RoomState.selfIsGuest = 1;
    // Calls the root panel's click handler with the avatar's ID instead of sending a mouse click.
    rig.root->OnLButtonClk(screen::WithPicture(*rig.root, L"avatar_default.png")->GetIDItem(), 0);
    ASSERT_TRUE(card.IsShowWindow());
    EXPECT_TRUE(giftstest::ShowsLabel(card, L"游戏币：0"));
    // A guest has no level to progress in, and the bar stands at its maximum.
    EXPECT_EQ(Progress(card).GetRangeMax(), Progress(card).GetPos());
    EXPECT_FALSE(giftstest::FamilyMedal(card).IsShowWindow());
    card.ShowWindow(0);

    g_RoomState.selfIsGuest = 0;
    g_RoomState.selfCoins = 4990;
    // The values are stored while the card is closed, so it has to pick them up when it is shown
    // again.
    rig.root->SetSelfLevel(3, 150000, 200000);
    card.ShowWindow(1);
    EXPECT_TRUE(giftstest::ShowsLabel(card, std::wstring(L"游戏币：") + FormatMoney(4990)));
    EXPECT_EQ(150000, Progress(card).GetPos());
    // 150000 of 200000 is three quarters, so the filled part must be 3/4 of the bar's width.
    EXPECT_EQ(Progress(card).GetWindowRect().Width() * 3 / 4, Progress(card).GetBarWidth());
    EXPECT_TRUE(giftstest::FamilyMedal(card).IsShowWindow()) << "marks from the stored values";

    giftstest::Click(*rig.root, giftstest::FamilyMedal(card));
    // The medal posts a command and leaves the card open, whereas the car button closes the card
    // and opens another dialog.
    ASSERT_EQ(1u, rig.commands.Posted().size());
    EXPECT_EQ(PanelCommand::FamilyPage, rig.commands.Posted()[0].first);
    EXPECT_TRUE(card.IsShowWindow());
    giftstest::Click(*rig.root, giftstest::Pictured(card, L"car_btn.png"));
    EXPECT_FALSE(card.IsShowWindow());
    EXPECT_TRUE(screen::Find<MotoringDlg>(*rig.root)->IsShowWindow());
}

TEST_F(Players, TheUserCardNeverShowsANegativeAmountToTheNextLevel) {
    SelectUserInfo& card = *screen::Find<SelectUserInfo>(*rig.root);
    g_RoomState.selfIsGuest = 0;
    // The missing amount is need minus value, held at zero: 200000 - 150000 leaves 50000, while
    // 1000 - 1250 shows 0 and not -250. A need of 0 also shows 0. The full column is checked only
    // where it is true, so false says nothing about the bar.
    struct Case {
        int64_t value, need;
        int64_t missing;
        bool full;
    } cases[] = {{150000, 200000, 50000, false},
                 {999, 1000, 1, false},
                 {1000, 1000, 0, true},
                 {1250, 1000, 0, true},
                 {1250, 0, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        rig.root->SetSelfLevel(3, c.value, c.need);
        giftstest::Click(*rig.root, *screen::WithPicture(*rig.root, L"avatar_default.png"));
        ASSERT_TRUE(card.IsShowWindow());
        EXPECT_EQ(std::wstring(L"还差") + FormatMoney(c.missing) + L"升级", Progress(card).GetText());
        if (c.full) {
            EXPECT_EQ(Progress(card).GetWindowRect().Width(), Progress(card).GetBarWidth());
        }
        // Closes the card so that the next case has to open it again by its own click, after its
        // level is set.
        card.ShowWindow(0);
    }
}

}  // namespace
