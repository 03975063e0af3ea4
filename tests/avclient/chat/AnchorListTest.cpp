// The anchor list page, its cells, the waiting overlay, the help pictures and the VIP entry
// inside the real root panel on an offscreen device.
#include "ChatScreen.h"
#include "ReadableDraw.h"
#include "RoomUiRig.h"
#include "ScreenQuery.h"

#include "chat/AnchorOverlays.h"
#include "chat/CurrentAnchorDlg.h"
#include "chat/EnterVIPTableDlg.h"
#include "chat/SelectFavorites.h"
#include "gifts/HandselPanels.h"
#include "panel/RoomPanels.h"
#include "ui/VideoLiveStartDlg.h"
#include "ui/PanelVideo.h"
#include "ui/ToolbarPopups.h"

#include "PtInner.pb.h"
#include "core/worker/PanelCommands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::wstring>;

// What a cell shows of its table: live, waiting (a game's own picture replaces the live one), VIP.
const wchar_t* const kLive = L"Pic\\curr_anchor_strat.png";
const wchar_t* const kWaiting = L"Pic\\curr_anchor_waitting.png";
const wchar_t* const kVipMark = L"Pic\\anchor_vip.png";

// One row for Put. The last two fields have defaults, so a row of five values is a current anchor
// without a game, and a sixth value of 0 marks one that is no longer current.
struct Anchor {
    const char* key;
    const wchar_t* nickname;
    int type, live, viewers, current = 1, gameKind = 0;
};

// Runs the page inside a full room. Tests change g_RoomState, then open the list, press Enter in
// the search or fire a timer through the rig, and read back what the cells show and which commands
// were posted. Put works behind the page's back, so its rows show up only once one of those steps
// has run.
class AnchorList : public ::testing::Test {
protected:
    void SetUp() override {
        g_RoomState.currentTable = "anchor001";
        rig.root->ShowRoom(0, 0, 0, 0);
    }
    // Replaces the whole table and leaves the page untouched. The key serves as the account too,
    // and viewers is an int here so that a test can write -1 for the largest unsigned count.
    void Put(const std::vector<Anchor>& anchors) {
        g_RoomState.anchors.clear();
        for (const Anchor& a : anchors) {
            AnchorEntry& e = g_RoomState.anchors[a.key];
            e.account = a.key;
            e.nickName = a.nickname;
            e.anchorType = a.type;
            e.tableStatus = a.live;
            e.userCount = a.viewers;
            e.current = a.current;
            e.tableGameKind = a.gameKind;
        }
    }
    CurrentAnchorDlg& page() { return *rig.root->AnchorList(); }
    std::vector<std::string> Keys() { return chatscreen::AnchorKeys<CurrentAnchorItem>(page()); }
    CurrentAnchorItem* Cell(const std::string& key) { return chatscreen::AnchorCell<CurrentAnchorItem>(page(), key); }
    // The page's line counting anchors and viewers, its one label.
    std::wstring Total() { return screen::TextOf(chatscreen::ChildOf<Kite2DStatic>(page(), 0)); }
    // Whether a cell shows the picture.
    bool CellShows(const std::string& key, const wchar_t* picture) { return chatscreen::Shows(*Cell(key), picture); }
    // Meant for a closed list: the header button is found by its closed picture and carries
    // another one once the list is open.
    void Open() { rig.root->OnLButtonClk(screen::WithPicture(*rig.root, L"header_anchor_normal.png")->GetIDItem(), 0); }

    RoomUiRig rig;
};

TEST_F(AnchorList, OrdersVipLiveRestByViewersAndSearchesNicknames) {
    // Type 2 and entries no longer current are left out, so a6 and a7 are missing. Type 3 comes
    // first with the live a8 ahead, then the other live tables by viewers, then the idle ones; a1
    // and a4 tie at 5 and stand in key order.
    Put({{"a1", L"Alpha", 0, 0, 5},
         {"a2", L"alpha live", 0, 1, 1},
         {"a3", L"Beta", 3, 0, 0},
         {"a4", L"Gamma", 0, 0, 5},
         {"a5", L"Delta", 0, 1, -1},  // unsigned: the most viewers
         {"a6", L"PK only", 2, 1, 99},
         {"a7", L"Gone", 0, 1, 50, 0},
         {"a8", L"Vip2", 3, 1, 3}});
    Open();
    ASSERT_EQ(1u, rig.commands.Posted().size());
    EXPECT_EQ(PanelCommand::RefreshAnchors, rig.commands.Posted()[0].first);
    EXPECT_EQ((std::vector<std::string>{"a8", "a3", "a5", "a2", "a1", "a4"}), Keys());

    // The search looks inside nicknames and minds the case: "lpha" finds a2 and a1, "Alpha" just
    // a1. A key such as a1 finds nothing, and an empty text brings back the whole list.
    struct Case {
        const wchar_t* text;
        std::vector<std::string> keys;
    } cases[] = {{L"lpha", {"a2", "a1"}}, {L"Alpha", {"a1"}}, {L"a1", {}}, {L"", {"a8", "a3", "a5", "a2", "a1", "a4"}}};
    for (const Case& c : cases) {
        page().Search().SetText(c.text);
        // 13 is the Enter key, which refills the list at once without waiting for the tick.
        page().OnKeyDown(13);
        EXPECT_EQ(c.keys, Keys()) << "search " << std::string(c.text, c.text + wcslen(c.text));
    }

    // Typing refills on the half-second tick only while the edit is active (it is as the list
    // opens: here the user clicked the list beside it).
    page().SetWndActive(&page());
    page().Search().SetText(L"Beta");
    rig.Timer(CurrentAnchorDlg::kSearchTimer);
    // Still the six of the last, empty search: the new text waits while another window is active.
    EXPECT_EQ(6u, Keys().size());
    page().Search().ActiveWindow(1);
    rig.Timer(CurrentAnchorDlg::kSearchTimer);
    EXPECT_EQ((std::vector<std::string>{"a3"}), Keys());
}

TEST_F(AnchorList, TotalLineCountsOneFewerNeverBelowNone) {
    rig.Timer(CurrentAnchorDlg::kTotalTimer);
    EXPECT_EQ(L"共0名主播，0人围观", Total());
    // The count takes in every entry, also type 2 and those no longer current, and subtracts one:
    // 3 gives 2, while an empty table stays at 0. The viewers are summed without a deduction, 10 +
    // 0 + 5.
    Put({{"a1", L"x", 0, 0, 10}, {"a2", L"y", 2, 0, 0}, {"a3", L"z", 0, 1, 5, 0}});
    rig.Timer(CurrentAnchorDlg::kTotalTimer);
    EXPECT_EQ(L"共2名主播，15人围观", Total());
}

TEST_F(AnchorList, CellsFollowChangedEntriesAndShowLiveAndGamePictures) {
    Put({{"a1", L"one", 0, 1, 10}, {"a2", L"two", 0, 1, 3, 1, 4}, {"a3", L"three", 3, 0, 1}});
    Open();
    EXPECT_TRUE(CellShows("a1", kLive));
    EXPECT_TRUE(CellShows("a2", L"Pic\\gamestatus_4.png"));
    EXPECT_TRUE(CellShows("a3", kWaiting));
    for (const char* key : {"a1", "a2"}) EXPECT_FALSE(CellShows(key, kWaiting)) << key;
    EXPECT_FALSE(CellShows("a2", kLive)) << "a game's picture replaces the live one";
    EXPECT_TRUE(CellShows("a3", kVipMark));
    EXPECT_FALSE(CellShows("a1", kVipMark));

    // These setters mark the entry as changed; the next tick refreshes marked cells and clears the
    // mark, which is why the direct write further down does not show. Status 0 wins over game kind
    // 4, so a2 goes back to the waiting picture.
    rig.root->SetAnchorUserCount("a1", 77);
    rig.root->SetAnchorTableStatus("a2", 0, 4);
    rig.Timer(1000);
    EXPECT_EQ((Texts{L"77", L"one"}), screen::VisibleTexts(*Cell("a1"))) << "viewers, then nickname";
    EXPECT_TRUE(CellShows("a2", kWaiting));
    EXPECT_FALSE(CellShows("a2", L"Pic\\gamestatus_4.png"));
    EXPECT_EQ(0, g_RoomState.anchors["a1"].changed);
    // An unchanged entry is left alone even when the table moved on behind it.
    g_RoomState.anchors["a1"].userCount = 5;
    rig.Timer(1000);
    EXPECT_EQ((Texts{L"77", L"one"}), screen::VisibleTexts(*Cell("a1")));
}

TEST_F(AnchorList, ClicksPostTheSwitchOrTheVipCheck) {
    Put({{"anchor001", L"own", 0, 1, 1},
         {"anchor002", L"two", 0, 1, 1},
         {"v1", L"vip live", 3, 1, 1},
         {"v2", L"vip idle", 3, 0, 1},
         {"gone", L"gone", 0, 0, 0}});
    Open();
    rig.commands.Clear();
    // Taken before the removal, so that the click below lands on a cell whose entry has left the
    // table.
    CurrentAnchorItem* gone = Cell("gone");
    rig.root->RemoveAnchor("gone");
    // A click posts nothing on the user's own table, for a user who is an anchor, for a removed
    // entry or for an idle VIP table. A live VIP table asks for the check first; an ordinary live
    // one is switched to directly. anchor002 stays last, since the overlay is measured against the
    // last cell clicked.
    struct Case {
        const char* key;
        int selfIsAnchor;
        std::vector<uint32_t> codes;
    } cases[] = {{"anchor001", 0, {}},
                 {"anchor002", 1, {}},
                 {"gone", 0, {}},
                 {"v2", 0, {}},
                 {"v1", 0, {PanelCommand::VIPCheck}},
                 {"anchor002", 0, {PanelCommand::AnchorSelect}}};
    for (const Case& c : cases) {
        rig.commands.Clear();
        g_RoomState.selfIsAnchor = c.selfIsAnchor;
        CurrentAnchorItem* cell = std::string(c.key) == "gone" ? gone : Cell(c.key);
        ASSERT_NE(nullptr, cell);
        cell->OnLButtonClk(chatscreen::AvatarOf(*cell).GetIDItem(), 0);
        std::vector<uint32_t> codes;
        for (const auto& [code, body] : rig.commands.Posted()) {
            codes.push_back(code);
            // Both commands are read as AnchorSelect, so the VIP check has to carry the anchor's
            // key in the same field as the switch.
            PtInner::AnchorSelect select;
            ASSERT_TRUE(select.ParseFromString(body));
            EXPECT_EQ(c.key, select.anchorname());
        }
        EXPECT_EQ(c.codes, codes) << c.key;
    }
    // The waiting overlay's picture sits over the last clicked cell.
    const Kite2DRect cell = Cell("anchor002")->GetWindowRect();
    rig.root->ShowRequestWaiting(1);
    const Kite2DWindows& waiting =
        chatscreen::Pictured(*screen::Find<RequestWaiting>(*rig.root), L"Pic\\anchor_selecting.png");
    EXPECT_TRUE(waiting.IsShowWindow());
    // The picture sits 50 right and 20 down from the cell's corner and measures 99 by 98.
    EXPECT_EQ(Kite2DRect(cell.left + 50, cell.top + 20, cell.left + 149, cell.top + 118), waiting.GetWindowRect());
}

TEST_F(AnchorList, NarrowPageKeepsOneColumn) {
    Put({{"a1", L"one", 0, 1, 1}, {"a2", L"two", 0, 1, 1}});
    Open();
    for (Kite2DRect r : {Kite2DRect(), Kite2DRect(0, 0, 100, 300), Kite2DRect(0, 0, 1022, 700)}) {
        page().MoveWindow(r);
        page().FillAnchorList(L"");
        // Squeezed to sizes the room never gives it, its texts lie over the title bar.
        const bool squeezed = r.Width() < 200;
        // Held outside the if so that it lives through the paint and ends with this pass; the pass
        // at a width of 1022 runs without it.
        std::optional<readable::Unjudged> unjudged;
        if (squeezed) unjudged.emplace();
        rig.PaintAndSample(1, 1);
    }
    Kite2DListCtrl& grid = *screen::Find<Kite2DListCtrl>(page());
    EXPECT_EQ(4, grid.GetColumn());
    // Moving alone recounts the columns: four at a width of 1022, and at 30 still one instead of
    // none.
    page().MoveWindow(Kite2DRect(0, 0, 30, 30));
    EXPECT_EQ(1, grid.GetColumn());
}

TEST_F(AnchorList, OpeningTheListDismissesItsHelpForGood) {
    rig.root->ShowRoom(0, 0, 0, 0);
    EXPECT_TRUE(screen::Find<HelpCurrentAnchor>(*rig.root)->IsShowWindow());
    Open();
    // The open list gives the header button its other picture, so this click closes the list and
    // the next Open really opens it again.
    rig.root->OnLButtonClk(screen::WithPicture(*rig.root, L"header_anchor_up_normal.png")->GetIDItem(), 0);
    Open();
    // Opening twice still leaves 1, because the setting gathers bits: 1 for this help and 2 for
    // HelpAnchorDescribe, which together make the 3 below.
    EXPECT_EQ(1, g_RoomSettings.NewPlayerHelp);
    rig.root->ShowRoom(0, 0, 0, 0);
    EXPECT_FALSE(screen::Find<HelpCurrentAnchor>(*rig.root)->IsShowWindow());

    HelpAnchorDescribe& describe = *screen::Find<HelpAnchorDescribe>(*rig.root);
    describe.ShowWindow(1);
    describe.OnLButtonClk(chatscreen::ChildOf<Kite2DButton>(describe, 0).GetIDItem(), 0);
    EXPECT_EQ(3, g_RoomSettings.NewPlayerHelp);
    EXPECT_FALSE(describe.IsShowWindow());
}

TEST_F(AnchorList, TheListsHelpLetsClicksReachTheToolbarBelowIt) {
    g_RoomSettings.NewPlayerHelp = 0;
    rig.root->ShowRoom(0, 0, 0, 0);
    HelpCurrentAnchor& help = *screen::Find<HelpCurrentAnchor>(*rig.root);
    ASSERT_TRUE(help.IsShowWindow());
    const Kite2DRect& helpRect = help.GetWindowRect();
    auto middle = [](const Kite2DRect& r) { return Kite2DPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2); };
    // Goes through the root's own mouse delivery instead of calling OnLButtonClk, because the test
    // is about which window the root picks at a point.
    auto clickAt = [&](Kite2DPoint p) {
        rig.root->Delivery_MouseMove(p);
        rig.root->Delivery_LButtonDown(p);
        rig.root->Delivery_LButtonUp(p);
    };
    PanelVideo& video = *rig.root->Video();
    // The favourites and share buttons lie under it: a click there opens their pop-ups.
    struct Case {
        Kite2DWindows* button;
        Kite2DWindows* opens;
    } cases[] = {{screen::WithPicture(video, L"favorites_btn.png"), screen::Find<SelectFavorites>(video)},
                 {screen::WithPicture(video, L"share_btn.png"), screen::Find<SelectShare>(video)}};
    for (const Case& c : cases) {
        // The point is taken inside the overlap, and an empty overlap stops the test: away from
        // the help, a click would say nothing about passing through it.
        const Kite2DRect under = c.button->GetWindowRect().Intersect(helpRect);
        ASSERT_FALSE(under.IsEmpty());
        clickAt(middle(under));
        EXPECT_TRUE(c.opens->IsShowWindow());
        c.opens->ShowWindow(0);
    }
    // So does most of the open game box.
    SelectGameBox& box = *screen::Find<SelectGameBox>(video);
    box.ShowWindow(1);
    const std::vector<Kite2DButton*> apps = screen::All<Kite2DButton>(box);
    ASSERT_EQ(static_cast<size_t>(SelectGameBox::kApps), apps.size());
    int covered = 0;
    for (size_t i = 0; i < apps.size(); ++i) {
        const Kite2DRect under = apps[i]->GetWindowRect().Intersect(helpRect);
        if (under.IsEmpty()) continue;
        ++covered;
        EXPECT_EQ(apps[i], rig.root->HitTest(middle(under))) << i;
    }
    // Without this the loop could pass without having checked an app, should the layout move the
    // box clear of the help.
    EXPECT_GT(covered, 0);
    box.ShowWindow(0);
    // Its own close button still takes the click.
    clickAt(middle(chatscreen::ChildOf<Kite2DButton>(help, 0).GetWindowRect()));
    EXPECT_FALSE(help.IsShowWindow());
    EXPECT_EQ(1, g_RoomSettings.NewPlayerHelp);
}

Kite2DWindows* Shown(Kite2DWindows* popup) {
    popup->ShowWindow(1);
    return popup;
}

// While the list's help shows, every pop-up, menu and dialog of the room that meets it lies above
// it; its close button is a picture the paint draws, and a click anywhere on it closes it.
TEST_F(AnchorList, TheListsHelpLiesUnderEveryPopupAndAClickOnItClosesIt) {
    g_RoomSettings.NewPlayerHelp = 0;
    AVClientMainDlg& root = *rig.root;
    HelpCurrentAnchor& help = *screen::Find<HelpCurrentAnchor>(root);
    PanelVideo& video = *root.Video();
    // Probes the overlap every 4 pixels and counts the points where the help is hit. Without an
    // overlap it answers -1, which fails the check for 0 as well, so a pop-up that no longer meets
    // the help is noticed.
    auto helpSeen = [&](Kite2DWindows* popup) {
        const Kite2DRect overlap = popup->GetWindowRect().Intersect(help.GetWindowRect());
        int seen = 0;
        for (int x = overlap.left; x < overlap.right; x += 4)
            for (int y = overlap.top; y < overlap.bottom; y += 4) {
                const Kite2DWindows* hit = root.HitTest({x, y});
                // The hit may be a child of the help, such as its close button, so the parents are
                // walked up as well.
                for (const Kite2DWindows* w = hit; w; w = w->GetParent()) seen += w == &help;
            }
        return overlap.IsEmpty() ? -1 : seen;
    };
    struct Case {
        const char* name;
        int selfIsAnchor;
        std::function<Kite2DWindows*()> show;
    } cases[] = {
        {"app box", 0, [&] { return Shown(screen::Find<SelectGameBox>(video)); }},
        {"share menu", 0, [&] { return Shown(screen::Find<SelectShare>(video)); }},
        {"favourites", 0, [&] { return Shown(screen::Find<SelectFavorites>(video)); }},
        {"live start", 1,
         [&]() -> Kite2DWindows* {
             root.ShowLiveStartDlg(1);
             return screen::Find<VideoLiveStartDlg>(video);
         }},
        {"jackpot top three", 0,
         [&]() -> Kite2DWindows* {
             root.ShowHandselResult(L"甲", 1, 10, 0);
             return screen::Find<TAGHandselResult>(root);
         }},
        {"red-packet setting", 0,
         [&] {
             root.ShowPopup(RoomPopup::RedPacketSetting);
             return root.Popup(RoomPopup::RedPacketSetting);
         }},
        {"PK help", 0,
         [&] {
             root.ShowPopup(RoomPopup::HelpPK);
             return root.Popup(RoomPopup::HelpPK);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // NewPlayerHelp is still 0, so entering the room puts the help up again for each case, in
        // the role the case asks for.
        root.ShowRoom(c.selfIsAnchor, 0, 0, 0);
        ASSERT_TRUE(help.IsVisible());
        Kite2DWindows* popup = c.show();
        ASSERT_TRUE(popup->IsVisible());
        EXPECT_EQ(0, helpSeen(popup));
        popup->ShowWindow(0);
    }

    root.ShowRoom(0, 0, 0, 0);
    ASSERT_TRUE(help.IsVisible());
    EXPECT_TRUE(screen::ScreenReader(root).ShowsPicture(L"cur_anchor_tip_close.png"));
    const Kite2DRect& card = help.GetWindowRect();
    // A bare spot, 30 in from the left and 20 up from the bottom, where the hit test has to give
    // the card itself and not a child or another window.
    const Kite2DPoint onCard{card.left + 30, card.bottom - 20};
    ASSERT_EQ(&help, root.HitTest(onCard));
    screen::ClickAt(root, onCard);
    EXPECT_FALSE(help.IsShowWindow());
    EXPECT_EQ(1, g_RoomSettings.NewPlayerHelp);
}

TEST_F(AnchorList, VipEntryPostsOnlyWithEnoughTickets) {
    struct Case {
        int owned, needed;
        bool posted;
    } cases[] = {{3, 3, true}, {2, 3, false}, {5, 3, true}};
    Open();  // the entry opens over the list, where the VIP cell was clicked
    // Owning exactly as many tickets as needed is enough: 3 of 3 posts the entry, while 2 of 3
    // just closes the window.
    for (const Case& c : cases) {
        rig.commands.Clear();
        rig.root->SetVIPRoomStatus("v1", 6001, c.owned, c.needed);
        EnterVIPTableDlg& vip = *screen::Find<EnterVIPTableDlg>(page());
        ASSERT_TRUE(vip.IsShowWindow());
        EXPECT_EQ((Texts{L"您当前拥有" + std::to_wstring(c.owned) + L"张VIP门票",
                         L"进入房间需要" + std::to_wstring(c.needed) + L"张VIP门票", L"门票获取方式：向主播索取"}),
                  screen::VisibleTexts(vip));
        vip.OnLButtonClk(chatscreen::Pictured(vip, L"vipenter_normal.png").GetIDItem(), 0);
        EXPECT_FALSE(vip.IsShowWindow());
        std::vector<std::pair<uint32_t, std::string>> posted = rig.commands.Posted();
        ASSERT_EQ(c.posted ? 1u : 0u, posted.size());
        if (!c.posted) continue;
        EXPECT_EQ(PanelCommand::VIPEnter, posted[0].first);
        PtInner::VIPAnchorEnter enter;
        ASSERT_TRUE(enter.ParseFromString(posted[0].second));
        EXPECT_EQ("v1", enter.anchorname());
        EXPECT_EQ(6001, enter.ticketcostid());
        // The cost sent is what the room needs, not what the user owns: 3 when 5 are held.
        EXPECT_EQ(c.needed, enter.ticketcostnum());
    }
}

// The entry's first line lies on the plain card, not under its crown: no gold in the line's place.
TEST_F(AnchorList, VipEntryLinesLieClearOfTheCrown) {
    Open();
    rig.root->SetVIPRoomStatus("v1", 6001, 1, 3);
    EnterVIPTableDlg& vip = *screen::Find<EnterVIPTableDlg>(page());
    ASSERT_TRUE(vip.IsShowWindow());
    const Kite2DRect line = screen::WithText(vip, L"您当前拥有1张VIP门票")->GetWindowRect();
    const auto pixels = rig.PaintAndRead(line);
    // Gold means strong red and green with little blue: FFD700 counts, white does not, since its
    // blue is 255.
    const auto gold = std::count_if(pixels.begin(), pixels.end(), [](uint32_t argb) {
        return ((argb >> 16) & 0xFF) > 200 && ((argb >> 8) & 0xFF) > 140 && (argb & 0xFF) < 120;
    });
    EXPECT_EQ(0, gold);
}

// An anchor enters with the live-start dialog up, which lies over the list's help: the help's close
// button stays where that dialog leaves it uncovered, and a click on it closes the help.
TEST_F(AnchorList, TheListsHelpCloseStaysClearOfTheLiveStartDialog) {
    g_RoomSettings.NewPlayerHelp = 0;
    rig.root->ShowRoom(1, 0, 0, 0);
    rig.root->ShowLiveStartDlg(1);
    HelpCurrentAnchor& help = *screen::Find<HelpCurrentAnchor>(*rig.root);
    ASSERT_TRUE(help.IsShowWindow());
    Kite2DWindows& close = *screen::WithPicture(help, L"Pic\\cur_anchor_tip_close.png");
    const Kite2DPoint centre = screen::CentreOf(close);
    // The centre has to hit the button itself; with the dialog over it, the click below would go
    // to the dialog.
    EXPECT_EQ(&close, rig.root->HitTest(centre)) << "the close button is covered";
    screen::ClickAt(*rig.root, centre);
    EXPECT_FALSE(help.IsShowWindow());
    rig.root->ShowRoom(1, 0, 0, 0);
    EXPECT_FALSE(help.IsShowWindow());
}

}  // namespace
