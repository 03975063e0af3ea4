// Favourites, the anchor card and the PK contest inside the real root panel on an offscreen
// device.
#include "ChatScreen.h"
#include "RoomUiRig.h"
#include "ScreenQuery.h"
#include "TourCheckRules.h"

#include "chat/PKAnchor.h"
#include "chat/SelectAnchorInfo.h"
#include "chat/SelectFavorites.h"
#include "ui/PanelVideo.h"

#include "kite2d/Kite2DProgressCtrl.h"

#include "PtInner.pb.h"
#include "common/Utilities.h"
#include "core/worker/PanelCommands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

using Flags = std::vector<std::pair<std::string, int>>;

// A favourite's enter and delete buttons; the picture the favourites show while there are none.
const wchar_t* const kEnter = L"Btn\\enter_room_btn.png";
const wchar_t* const kDelete = L"Btn\\delete_collect_btn.png";
const wchar_t* const kNoFavourites = L"Pic\\default_bg.png";
// The PK strip's buttons for the table's anchor.
const wchar_t* const kPause = L"pausepk_btn.png";
const wchar_t* const kContinue = L"startpk_btn.png";
const wchar_t* const kFinish = L"finishpk_btn.png";

// Several pop-ups share this room. Tests change g_RoomState or click a button found by its
// picture, fire the pop-up's own timer where a change shows at the tick, and compare the visible
// windows, the state and the posted commands. Buttons and labels are found by what they show and
// where they lie, so a test does not depend on fixed ids.
class AnchorPopups : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* key : {"anchor001", "anchor002", "anchor003", "anchor004"}) {
            AnchorEntry& a = g_RoomState.anchors[key];
            a.account = key;
            // The ninth character of the key is its last digit, so anchor001 becomes 主播1; the
            // subtraction carries the narrow digit over to the wide one.
            a.nickName = std::wstring(L"主播") + wchar_t(L'0' + key[8] - '0');
            a.current = 1;
        }
        g_RoomState.currentTable = "anchor001";
        rig.root->ShowRoom(0, 0, 0, 0);
        // Drops whatever entering the room has posted, so Codes and LastFavourites report the
        // test's own commands.
        rig.commands.Clear();
    }
    PanelVideo& video() { return *rig.root->Video(); }
    SelectFavorites& favourites() { return *screen::Find<SelectFavorites>(video()); }
    // The favourites the last command 17 carried, in its order.
    Flags LastFavourites() {
        // Each later message replaces the one before. An empty answer can mean that nothing was
        // posted or that the last table was empty, so a test has to know which of the two it
        // proves.
        Flags flags;
        for (const auto& [code, body] : rig.commands.Posted()) {
            if (code != PanelCommand::Favourites) continue;
            PtInner::FavoritesAnchor message;
            EXPECT_TRUE(message.ParseFromString(body));
            flags.clear();
            for (const auto& item : message.anchors()) flags.emplace_back(item.anchorname(), item.flag());
        }
        return flags;
    }
    FavoritesAnchor* Row(const std::string& key) {
        return dynamic_cast<FavoritesAnchor*>(favourites().List().FindItem(key));
    }
    static bool NoticeTicked(FavoritesAnchor& row) { return chatscreen::Shown(row, chatscreen::kNoticeOn); }
    static bool NoticeUnticked(FavoritesAnchor& row) { return chatscreen::Shown(row, chatscreen::kNoticeOff); }
    Kite2DWindows& AddButton() { return chatscreen::Pictured(favourites(), chatscreen::kAddFavourite); }
    // A chooser's slot as the user sees it: the avatar button under the picture of the gift that
    // scores its opponent, and the name above the avatar.
    static Kite2DButton& SlotAvatar(SelectPKAnchor& chooser, int slot) {
        // The slot's gift picture lies wholly on its avatar, so the right button is the one whose
        // overlap with the gift is the gift's full rectangle. Its own picture would not do as a
        // mark, since that changes with the chosen anchor.
        const Kite2DRect& gift =
            chatscreen::Pictured(chooser, roomui::Pic(L"Pic\\", SelectPKAnchor::kSlotGift[slot])).GetWindowRect();
        for (Kite2DButton* button : chatscreen::ChildrenOf<Kite2DButton>(chooser))
            if (button->GetWindowRect().Intersect(gift) == gift) return *button;
        throw std::runtime_error("no avatar under the slot's gift");
    }
    static std::wstring SlotName(SelectPKAnchor& chooser, int slot) {
        // The name is the label that shares the avatar's left edge and ends exactly where the
        // avatar begins. Both helpers throw when nothing fits, so a moved layout fails with a
        // reason.
        const Kite2DRect& avatar = SlotAvatar(chooser, slot).GetWindowRect();
        for (Kite2DStatic* label : chatscreen::ChildrenOf<Kite2DStatic>(chooser))
            if (label->GetWindowRect().left == avatar.left && label->GetWindowRect().bottom == avatar.top)
                return screen::TextOf(*label);
        throw std::runtime_error("no name above the slot's avatar");
    }
    std::vector<uint32_t> Codes() {
        std::vector<uint32_t> codes;
        for (const auto& [code, body] : rig.commands.Posted()) codes.push_back(code);
        return codes;
    }

    RoomUiRig rig;
};

TEST_F(AnchorPopups, FavouritesKeepEditsLocalAndPostTheWholeTableOnClose) {
    // Flag 1 is a favourite without its notice, 2 one with it, and 0 one the user has deleted.
    g_RoomState.favoriteAnchors = {{"anchor003", 1}, {"anchor002", 2}};
    Kite2DWindows& favouritesButton = *screen::WithPicture(video(), L"favorites_btn.png");
    video().OnLButtonClk(favouritesButton.GetIDItem(), 0);
    ASSERT_TRUE(favourites().IsShowWindow());
    EXPECT_FALSE(favouritesButton.IsEnableWindow());
    EXPECT_EQ(2, favourites().List().GetItemCount());
    EXPECT_TRUE(NoticeTicked(*Row("anchor002")));
    EXPECT_TRUE(NoticeUnticked(*Row("anchor003")));
    EXPECT_TRUE(AddButton().IsShowWindow());
    // Closing unchanged still reports every entry, in key order.
    favourites().ShowWindow(0);
    EXPECT_EQ((Flags{{"anchor002", 2}, {"anchor003", 1}}), LastFavourites());

    // A deletion before the tick goes out as flag 0; after the tick the entry is gone.
    favourites().ShowWindow(1);
    // No tick runs before the pop-up closes, so the deleted anchor002 is still in the table and
    // goes out as 0. The click on the notice button turns anchor003 from 1 to 2.
    Row("anchor002")->OnLButtonClk(chatscreen::Pictured(*Row("anchor002"), kDelete).GetIDItem(), 0);
    Row("anchor003")->OnLButtonClk(chatscreen::Pictured(*Row("anchor003"), chatscreen::kNoticeOff).GetIDItem(), 0);
    favourites().ShowWindow(0);
    EXPECT_EQ((Flags{{"anchor002", 0}, {"anchor003", 2}}), LastFavourites());
    favourites().ShowWindow(1);
    Row("anchor003")->OnLButtonClk(chatscreen::Pictured(*Row("anchor003"), kDelete).GetIDItem(), 0);
    // The tick drops the deleted row; with none left, the picture takes the place of the list.
    rig.Timer(SelectFavorites::kTimer);
    EXPECT_TRUE(favourites().IsShowWindow()) << "removing a row keeps the pop-up open";
    EXPECT_EQ(nullptr, Row("anchor003"));
    EXPECT_TRUE(chatscreen::Shown(favourites(), kNoFavourites));
    EXPECT_FALSE(favourites().List().IsShowWindow());
    favourites().ShowWindow(0);
    // An earlier, filled table is still among the posted commands, so an empty answer here proves
    // that closing sent a new, empty one.
    EXPECT_EQ((Flags{}), LastFavourites());
}

TEST_F(AnchorPopups, AddingAndCancellingTheCurrentAnchor) {
    favourites().ShowWindow(1);
    EXPECT_TRUE(chatscreen::Shown(favourites(), kNoFavourites));
    favourites().OnLButtonClk(AddButton().GetIDItem(), 0);
    ASSERT_NE(nullptr, Row("anchor001"));
    EXPECT_TRUE(NoticeTicked(*Row("anchor001")));
    EXPECT_TRUE(chatscreen::ShowsText(*Row("anchor001"), L"主播1"));
    EXPECT_TRUE(chatscreen::Shown(favourites(), chatscreen::kCancelFavourite));
    EXPECT_EQ(2, g_RoomState.favoriteAnchors["anchor001"]);

    // The button changes at once; the row and its entry are looked for after the tick, which
    // removes them.
    favourites().OnLButtonClk(chatscreen::Pictured(favourites(), chatscreen::kCancelFavourite).GetIDItem(), 0);
    EXPECT_TRUE(AddButton().IsShowWindow());
    rig.Timer(SelectFavorites::kTimer);
    EXPECT_EQ(nullptr, Row("anchor001"));
    EXPECT_TRUE(g_RoomState.favoriteAnchors.empty());

    // A row whose key has left the table ignores clicks; enter posts the switch.
    favourites().OnLButtonClk(AddButton().GetIDItem(), 0);
    FavoritesAnchor* row = Row("anchor001");
    rig.commands.Clear();
    row->OnLButtonClk(chatscreen::Pictured(*row, kEnter).GetIDItem(), 0);
    ASSERT_EQ((std::vector<uint32_t>{PanelCommand::AnchorSelect}), Codes());
    // Emptied behind the row, with no tick in between, so the click meets a row whose key the
    // table no longer knows.
    g_RoomState.favoriteAnchors.clear();
    rig.commands.Clear();
    row->OnLButtonClk(chatscreen::Pictured(*row, kEnter).GetIDItem(), 0);
    EXPECT_TRUE(Codes().empty());
}

TEST_F(AnchorPopups, AnchorCardShowsTheTablesAnchorAndOpensOnlyWebPages) {
    AnchorEntry& a = g_RoomState.anchors["anchor001"];
    // 200000 - 150000 leaves 50000 to the next level, while the bar runs to 200000 and stands at
    // 150000.
    a.nextLevelWealth = 150000;
    a.nextLevelNeed = 200000;
    // The first popularity and the last diamond number: filled at opposite ends, they show the
    // order of the six as 11, 0, 0, 0, 0, 7.
    a.rqValues[0] = 11;
    a.diamondValues[2] = 7;
    SelectAnchorInfo& card = *screen::Find<SelectAnchorInfo>(video());
    std::vector<std::wstring> opened;
    // The opener is replaced by one that records the address, so the test can compare what would
    // have been opened.
    card.SetOpener([&](const std::wstring& address) { opened.push_back(address); });
    screen::Click(*screen::WithPicture(video(), L"anchor_avatar_default.png"));
    ASSERT_TRUE(card.IsShowWindow());
    Kite2DProgressCtrl& progress = *screen::Find<Kite2DProgressCtrl>(card);
    EXPECT_EQ(std::wstring(L"还差") + FormatMoney(50000) + L"升级", screen::TextOf(progress));
    EXPECT_EQ(150000, progress.GetPos());
    EXPECT_EQ(200000, progress.GetRangeMax());
    // The progress, the nickname, then the three popularity and three diamond numbers.
    EXPECT_EQ((std::vector<std::wstring>{screen::TextOf(progress), L"主播1", L"11", L"0", L"0", L"0", L"0", L"7"}),
              screen::VisibleTexts(card));
    EXPECT_FALSE(chatscreen::Shown(card, L"Vip\\family_ico_20.png"));
    EXPECT_FALSE(chatscreen::Shown(card, L"Vip\\family_position_1.png"));

    // A wealth of 250000 is past the need of 200000 and shows 0, not -50000. A stat of 2 picks the
    // dis_ picture, and the medal number 9 ends the file name in both cases.
    struct Case {
        int64_t wealth;
        int hasFamily, stat;
        const wchar_t* icon;
        const wchar_t* missing;
    } cases[] = {{250000, 1, 1, L"Vip\\family_ico_9.png", L"0"}, {0, 1, 2, L"Vip\\dis_family_ico_9.png", nullptr}};
    for (const Case& c : cases) {
        a.nextLevelWealth = c.wealth;
        a.hasFamily = c.hasFamily;
        a.familyStat = c.stat;
        a.familyMedalId = 9;
        // An open card takes over the changed entry at its tick.
        rig.Timer(SelectAnchorInfo::kTimer);
        EXPECT_TRUE(chatscreen::Shown(card, c.icon));
        if (c.missing) {
            EXPECT_EQ(std::wstring(L"还差") + c.missing + L"升级", screen::TextOf(progress));
        }
    }

    // Of these four, just the https address reaches the opener; the script, the empty text and the
    // local file do not. The card closes in each case.
    struct Page {
        const wchar_t* address;
        bool opened;
    } pages[] = {{L"javascript:alert(1)", false},
                 {L"", false},
                 {L"file:///etc/passwd", false},
                 {L"https://web.example/anchor?u=a&p=d", true}};
    for (const Page& p : pages) {
        opened.clear();
        a.infoText = p.address;
        card.ShowWindow(1);
        card.OnLButtonClk(chatscreen::Pictured(card, L"anchorfile_btn.png").GetIDItem(), 0);
        EXPECT_FALSE(card.IsShowWindow());
        EXPECT_EQ(p.opened ? std::vector<std::wstring>{p.address} : std::vector<std::wstring>{}, opened);
    }
    card.ShowWindow(1);
    // The family picture is a button too. Codes holds this one command since SetUp, so opening the
    // web page posted nothing.
    card.OnLButtonClk(chatscreen::Pictured(card, L"Vip\\dis_family_ico_9.png").GetIDItem(), 0);
    EXPECT_EQ((std::vector<uint32_t>{PanelCommand::FamilyPage}), Codes());
    EXPECT_FALSE(card.IsShowWindow());
}

double Contrast(uint32_t a, uint32_t b) {
    return kqtour::LuminanceContrast(kqtour::LuminanceOfArgb(a), kqtour::LuminanceOfArgb(b));
}

// The card's six numbers are grey (5D5D5D): what lies behind them reads at 4.5:1 at least, and the
// picture under them names their two columns and three rows.
TEST_F(AnchorPopups, AnchorCardNamesItsNumbersAndTheyRead) {
    SelectAnchorInfo& card = *screen::Find<SelectAnchorInfo>(video());
    screen::Click(*screen::WithPicture(video(), L"anchor_avatar_default.png"));
    ASSERT_TRUE(card.IsShowWindow());
    const Kite2DRect r = card.GetWindowRect();
    // Contrasting marks in a place of the card: pixels far from its lightest one.
    const auto marksIn = [&](int left, int top, int right, int bottom) {
        // Coordinates are relative to the card. The lightest pixel of the place stands for its
        // background, so no fixed colour is assumed, and a pixel whose contrast with it is above 3
        // counts as a mark.
        const auto pixels = rig.PaintAndRead(Kite2DRect(r.left + left, r.top + top, r.left + right, r.top + bottom));
        const uint32_t lightest = *std::max_element(pixels.begin(), pixels.end(), [](uint32_t a, uint32_t b) {
            return kqtour::LuminanceOfArgb(a) < kqtour::LuminanceOfArgb(b);
        });
        return std::count_if(pixels.begin(), pixels.end(), [&](uint32_t p) { return Contrast(p, lightest) > 3; });
    };
    // The column strip is 225 by 26 pixels, 5850 in all, and the row strip 66 by 73, which is
    // 4818; more than 40 and 60 of them have to be marks.
    EXPECT_GT(marksIn(80, 138, 305, 164), 40) << "the columns are not named";
    EXPECT_GT(marksIn(14, 167, 80, 240), 60) << "the rows are not named";
    // Beside the first number's glyph: its cell's left end.
    for (const uint32_t behind : rig.PaintAndRead(Kite2DRect(r.left + 82, r.top + 170, r.left + 90, r.top + 182)))
        ASSERT_GE(Contrast(behind, 0xFF5D5D5D), 4.5);
}

TEST_F(AnchorPopups, ChooserOffersType2ThenLiveThenRestAndFillsFreeSlots) {
    auto& anchors = g_RoomState.anchors;
    // One anchor of each kind: 004 of type 2 comes first, 002 is live, 001 is the plain rest. 003
    // of type 3 and 005, a copy of 004 that is not current, are not offered.
    anchors["anchor002"].tableStatus = 1;
    anchors["anchor002"].userCount = 5;
    anchors["anchor003"].anchorType = 3;
    anchors["anchor004"].anchorType = 2;
    anchors["anchor005"] = anchors["anchor004"];
    anchors["anchor005"].current = 0;
    anchors["anchor005"].nickName = L"主播5";  // cells are told apart by the nickname they show
    // The chooser is for anchors, so the room is entered again as one.
    rig.root->ShowRoom(1, 0, 0, 0);
    video().OnAppBoxChoice(0);
    SelectPKAnchor& chooser = *screen::Find<SelectPKAnchor>(video());
    ASSERT_TRUE(chooser.IsShowWindow());
    EXPECT_EQ((std::vector<std::string>{"anchor004", "anchor002", "anchor001"}),
              chatscreen::AnchorKeys<SelectPKAnchorItem>(chooser));

    // The index follows the order just checked: 0 is anchor004, 1 is anchor002, 2 is anchor001.
    // The tick after the click brings the slots up to date.
    auto click = [&](int index) {
        SelectPKAnchorItem* cell = screen::Find<SelectPKAnchorItem>(chooser, index);
        cell->OnLButtonClk(chatscreen::AvatarOf(*cell).GetIDItem(), 0);
        rig.Timer(SelectPKAnchor::kTimer);
    };
    click(0);
    click(0);
    EXPECT_EQ(1u, g_RoomState.pkCandidates.size()) << "the same anchor fills one slot";
    EXPECT_FALSE(chatscreen::Pictured(chooser, chatscreen::kConfirmPk).IsEnableWindow());
    click(1);
    click(2);
    EXPECT_EQ(L"Pic\\anchor_avatar_default.png", screen::PictureOf(SlotAvatar(chooser, 1))) << "no picture yet";
    // A picture that arrives after the choice reaches the slot at the tick, after which the
    // candidate's changed mark is clear.
    anchors["anchor002"].pictureFile = L"/tmp/anchor002.png";
    rig.Timer(SelectPKAnchor::kTimer);
    EXPECT_EQ(L"/tmp/anchor002.png", screen::PictureOf(SlotAvatar(chooser, 1)));
    EXPECT_EQ(0, g_RoomState.pkCandidates[1].changed);

    // Clicking a filled slot frees it: the name turns into the prompt and the avatar is disabled.
    // The next choice fills that gap, so anchor002 lands in slot 1 again, with that slot's goods
    // id, 3004.
    chooser.OnLButtonClk(SlotAvatar(chooser, 1).GetIDItem(), 0);
    EXPECT_EQ(std::wstring(L"请选择主播"), SlotName(chooser, 1));
    EXPECT_FALSE(SlotAvatar(chooser, 1).IsEnableWindow());
    click(1);
    EXPECT_EQ(3004, g_RoomState.pkCandidates[1].goodsId);
    // One candidate was not enough to confirm; with all three slots filled the button is enabled.
    EXPECT_TRUE(chatscreen::Pictured(chooser, chatscreen::kConfirmPk).IsEnableWindow());

    rig.commands.Clear();
    chooser.OnLButtonClk(chatscreen::Pictured(chooser, chatscreen::kConfirmPk).GetIDItem(), 0);
    EXPECT_FALSE(chooser.IsShowWindow());
    ASSERT_EQ((std::vector<uint32_t>{PanelCommand::PkStart}), Codes());
    PtInner::PKAnchorPrepareStart start;
    ASSERT_TRUE(start.ParseFromString(rig.commands.Posted()[0].second));
    std::vector<std::tuple<std::string, std::string, uint32_t>> users;
    for (const auto& u : start.users()) users.emplace_back(u.username(), u.nickname(), u.goodsid());
    // Users go out in slot order with the goods ids 3001, 3004 and 3005, and nicknames as UTF-8.
    // Each literal is split before the digit, because a hex escape takes in as many hex digits as
    // follow and would swallow it.
    EXPECT_EQ((std::vector<std::tuple<std::string, std::string, uint32_t>>{{"anchor004",
                                                                            "\xe4\xb8\xbb\xe6\x92\xad"
                                                                            "4",
                                                                            3001},
                                                                           {"anchor002",
                                                                            "\xe4\xb8\xbb\xe6\x92\xad"
                                                                            "2",
                                                                            3004},
                                                                           {"anchor001",
                                                                            "\xe4\xb8\xbb\xe6\x92\xad"
                                                                            "1",
                                                                            3005}}),
              users);
}

TEST_F(AnchorPopups, StripFollowsTheContestForViewerAndAnchor) {
    PKAnchorDlg& strip = *screen::Find<PKAnchorDlg>(video());
    Kite2DWindows& appBoxButton = *screen::WithPicture(video(), L"avapp_button.png");
    // Filled by position: four state pictures, then the three buttons. All seven are compared each
    // time, so a picture left over from the previous state fails the test.
    struct Shown {
        bool running, paused, ending, over, pause, cont, finish;
    };
    auto on = [&](const wchar_t* picture) { return chatscreen::Shown(strip, picture); };
    auto shown = [&] {
        return Shown{on(L"pkanchor_running.png"),
                     on(L"pkanchor_pause.png"),
                     on(L"pkanchor_stop_count.png"),
                     on(L"pkanchor_over.png"),
                     on(kPause),
                     on(kContinue),
                     on(kFinish)};
    };
    auto expect = [&](Shown e, const char* what) {
        Shown s = shown();
        EXPECT_EQ(e.running, s.running) << what;
        EXPECT_EQ(e.paused, s.paused) << what;
        EXPECT_EQ(e.ending, s.ending) << what;
        EXPECT_EQ(e.over, s.over) << what;
        EXPECT_EQ(e.pause, s.pause) << what;
        EXPECT_EQ(e.cont, s.cont) << what;
        EXPECT_EQ(e.finish, s.finish) << what;
    };
    // While the contest runs or is paused, a viewer sees the state picture and the table's anchor
    // sees buttons in its place: pause and finish, then continue and finish. In the countdown and
    // after the end, both see the picture alone.
    for (int anchor : {0, 1}) {
        SCOPED_TRACE(anchor ? "anchor" : "viewer");
        rig.root->SetPKStarted(anchor);
        EXPECT_TRUE(strip.IsShowWindow());
        EXPECT_FALSE(appBoxButton.IsShowWindow());
        expect({!anchor, false, false, false, bool(anchor), false, bool(anchor)}, "running");
        rig.root->SetPKPaused(anchor);
        expect({false, !anchor, false, false, false, bool(anchor), bool(anchor)}, "paused");
        rig.root->SetPKEndCountdown(anchor, 60);
        expect({false, false, true, false, false, false, false}, "ending");
        rig.root->SetPKEnded(anchor, 0);
        expect({false, false, false, true, false, false, false}, "over");
        // The app box button comes back for the anchor and stays hidden for the viewer.
        EXPECT_EQ(bool(anchor), appBoxButton.IsShowWindow());
    }
    rig.root->SetPKEnded(1, 1);
    EXPECT_FALSE(strip.IsShowWindow()) << "a mini-game takes the place";
    EXPECT_FALSE(appBoxButton.IsShowWindow());

    // While the end counts down, the seconds are the strip's only text.
    using Texts = std::vector<std::wstring>;
    rig.root->SetPKEndCountdown(0, 60);
    // The first second is taken off at once, so 60 shows as 59; 59 ticks bring it to 0, and one
    // more must not go below.
    EXPECT_EQ(Texts{L"59"}, screen::VisibleTexts(strip));
    rig.Timer(1000, 59);
    EXPECT_EQ(Texts{L"0"}, screen::VisibleTexts(strip));
    rig.Timer(1000);
    EXPECT_EQ(Texts{L"0"}, screen::VisibleTexts(strip));

    rig.root->SetPKStarted(0);
    rig.root->SetPKActor(0, L"甲", L"12");
    // Neither this index nor the -1 after it may add a row or overwrite row 0.
    rig.root->SetPKActor(3, L"丁", L"1");
    rig.root->SetPKActor(-1, L"丁", L"1");
    rig.root->SetPKEnded(0, 0);
    // The first row holds name and score; rows out of range are dropped.
    EXPECT_EQ((Texts{L"甲", L"12"}), screen::VisibleTexts(strip));
    rig.root->SetPKStarted(0);
    EXPECT_EQ(Texts{}, screen::VisibleTexts(strip)) << "a running report clears the rows";

    rig.root->SetPKStarted(1);
    rig.commands.Clear();
    // The pause button goes away at the click, before a report of the pause arrives. That report
    // is then played by hand, as it is what brings the continue button.
    strip.OnLButtonClk(chatscreen::Pictured(strip, kPause).GetIDItem(), 0);
    EXPECT_FALSE(on(kPause));
    rig.root->SetPKPaused(1);
    strip.OnLButtonClk(chatscreen::Pictured(strip, kContinue).GetIDItem(), 0);
    strip.OnLButtonClk(chatscreen::Pictured(strip, kFinish).GetIDItem(), 0);
    EXPECT_EQ((std::vector<uint32_t>{PanelCommand::PkPause, PanelCommand::PkContinue, PanelCommand::PkPrepareStop}),
              Codes());
}

TEST_F(AnchorPopups, ViewersGetThePkHelpInsteadOfTheChooser) {
    // SetUp entered as a viewer, so the choice that gives an anchor the chooser opens the help
    // pop-up here.
    video().OnAppBoxChoice(0);
    EXPECT_FALSE(screen::Find<SelectPKAnchor>(video())->IsShowWindow());
    EXPECT_TRUE(rig.root->Popup(RoomPopup::HelpPK)->IsShowWindow());
}

}  // namespace
