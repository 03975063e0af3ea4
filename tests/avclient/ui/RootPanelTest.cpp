/*
 * Drives the room window's root panel through its public operations and checks the results in
 * g_RoomState and g_RoomSettings, in the visibility and rectangles of child controls, and in the
 * commands posted. Most tests build a RoomUiRig, call operations on rig.root and move time on with
 * rig.Timer, whose arguments pick a timer and a number of ticks. Controls are looked up by type,
 * picture or text, and animations are played out and judged by the pictures they draw. Some tests
 * write g_RoomState directly to set up a countdown or a value. The last test calls operations from
 * two more threads.
 */
#include "core/worker/PanelCommands.h"
#include "AnimationLayer.h"
#include "RoomScreen.h"
#include "RoomUiRig.h"
#include "ScreenQuery.h"

#include "chat/PanelChatMsg.h"
#include "games/PanelGameDS.h"
#include "gifts/CardBag.h"
#include "gifts/HandselPanels.h"
#include "gifts/PanelPropPresent.h"
#include "gifts/PlayerLists.h"
#include "gifts/RedPackets.h"
#include "ui/AniRendering.h"
#include "ui/KQLevelUpDlg.h"
#include "ui/LeaveClientDetention.h"
#include "ui/NetDisconnect.h"
#include "ui/NoticePopDlg.h"
#include "ui/PanelVideo.h"
#include "ui/RegisterGuestHelp.h"
#include "ui/SysNoticeDlg.h"
#include "ui/VideoDisplayDlg.h"

#include "common/Utilities.h"
#include "kite2d/Kite2DRichEdit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdlib>
#include <thread>

namespace {

::testing::AssertionResult SameRect(const Kite2DRect& got, const Kite2DRect& want) {
    if (got.left == want.left && got.top == want.top && got.right == want.right && got.bottom == want.bottom)
        return ::testing::AssertionSuccess();
    // EXPECT_TRUE prints this message, so a failed layout check shows both rectangles instead of a
    // bare "false".
    return ::testing::AssertionFailure() << "(" << got.left << "," << got.top << "," << got.right << "," << got.bottom
                                         << ") instead of (" << want.left << "," << want.top << "," << want.right << ","
                                         << want.bottom << ")";
}

// The left edge of `text` as `panel` draws it now; INT_MIN when it is not drawn.
int TextLeft(Kite2DWindows& panel, std::wstring_view text) {
    // The reader covers the whole window, so a match must also overlap the panel's rectangle, or
    // the same text drawn elsewhere would be taken. A partial overlap is enough, and the edge
    // returned may then lie outside the panel.
    screen::ScreenReader shown(*panel.GetAncestor());
    const Kite2DRect& r = panel.GetWindowRect();
    for (const screen::ScreenReader::Drawn& t : shown.Texts())
        if (t.what == text && !t.at.Intersect(r).IsEmpty()) return t.at.left;
    return INT_MIN;
}

// The panel here is a plain object that is never created, while the rig is alive around it. Each
// operation must return without touching shared state: the coins stay 7 and not 99, the skin stays
// 3 and not 9.
TEST(RootPanelBeforeCreation, EveryOperationChangesNothing) {
    RoomUiRig rig(false);
    AVClientMainDlg panel;
    g_RoomState.selfCoins = 7;
    g_RoomSettings.SkinID = 3;
    panel.SetSelfCoins(99);
    panel.SetSelfAccount("me", 1);
    panel.UpdateAnchor("a", L"A", 1, 2, 3);
    panel.SetPropDict(1, 2, 3, 4, L"n", L"u");
    panel.AddCamera(0, L"cam");
    panel.SetChatLimit(5);
    panel.ShowRoom(1, 0, 1, 3);
    panel.ClearRoomState();
    // One pixel is three bytes, so this literal with its embedded zeros is a full 1 by 1 frame.
    panel.UpdateVideoFrame("\xff\0\0", 1, 1, 0);
    panel.SetSkinID(9);
    // -5 marks an untouched result: the getters must leave their out-parameters alone, not write a
    // 0 that would pass for an answer.
    int skin = -5;
    panel.GetSkinID(&skin);
    int seated = -5;
    panel.GetSelfSeated(&seated);

    EXPECT_EQ(7, g_RoomState.selfCoins);
    EXPECT_TRUE(g_RoomState.selfAccount.empty());
    EXPECT_TRUE(g_RoomState.anchors.empty());
    EXPECT_TRUE(g_RoomState.propDict.empty());
    EXPECT_TRUE(g_RoomState.cameras.empty());
    EXPECT_EQ(0, g_RoomState.chatIntervalRemaining);
    EXPECT_EQ(0, g_RoomState.inRoom);
    EXPECT_EQ(3, g_RoomSettings.SkinID);
    EXPECT_EQ(-5, skin);
    EXPECT_EQ(-5, seated);
}

// One row of the layout table: the last two arguments for ShowRoom and the rectangles expected
// from them, as left, top, right and bottom in window coordinates.
struct LayoutCase {
    const char* name;
    int gameRunning, gameKind;
    Kite2DRect video, gifts, seats, chat, carList;
};

class RootLayout : public ::testing::TestWithParam<LayoutCase> {};

// Compares the areas that move with the game against the table, then those derived from the
// video's rectangle, and last those that stay put. A new room kind needs a new LayoutCase and no
// change here.
TEST_P(RootLayout, RoomKindPlacesTheAreas) {
    const LayoutCase& c = GetParam();
    RoomUiRig rig;
    rig.root->ShowRoom(0, 0, c.gameRunning, c.gameKind);
    const AVClientMainDlg& p = *rig.root;
    EXPECT_TRUE(SameRect(rig.root->Video()->GetWindowRect(), c.video));
    EXPECT_TRUE(SameRect(p.Gifts()->GetWindowRect(), c.gifts));
    EXPECT_TRUE(SameRect(screen::Find<PayTableBig>(p)->GetWindowRect(), c.seats));
    EXPECT_TRUE(SameRect(p.Chat()->GetWindowRect(), c.chat));
    EXPECT_TRUE(SameRect(screen::WithPicture(p, L"auto_list_spread_btn.png")->GetWindowRect(), c.carList));
    const Kite2DRect& v = c.video;
    // This strip is 8 pixels high and ends one pixel above the video: with the video's top at 50
    // it runs from 41 to 49, across the video's full width.
    EXPECT_TRUE(SameRect(screen::Find<TAGHandselProgress>(p)->GetWindowRect(),
                         Kite2DRect(v.left, v.top - 9, v.right, v.top - 1)));
    // A panel 196 wide is centred over the video. For NoGame that gives (184 + 664 - 196) / 2 =
    // 326, for Kind100 (2 + 484 - 196) / 2 = 145.
    EXPECT_EQ((v.left + v.right - 196) / 2, roomscreen::JackpotDetail(*rig.root).GetWindowRect().left);
    // Places that do not depend on the game.
    EXPECT_TRUE(SameRect(screen::Find<PlayerListDlg>(p)->GetWindowRect(), Kite2DRect(0, 257, 180, 733)));
    EXPECT_TRUE(SameRect(screen::Find<NetDisconnect>(*rig.root)->GetWindowRect(), Kite2DRect(0, 40, 1024, 738)));
    EXPECT_TRUE(SameRect(screen::Find<PanelGameDS>(p)->GetWindowRect(), Kite2DRect(0, 40, 621, 738)));
    EXPECT_TRUE(
        SameRect(screen::WithPicture(*rig.root, L"header_close.png")->GetWindowRect(), Kite2DRect(1002, 0, 1024, 20)));
    // The bulletin is centred over the video inside the room, below the jackpot gauge (from the
    // video's top + 20, 110 high); the notice pop-up is centred on the window.
    const int bulletinLeft = std::clamp((v.left + v.right - 449) / 2, 0, 1024 - 449);
    // The clamp matters for Kind99: centring gives (624 + 1024 - 449) / 2 = 599, which would run
    // past the right edge, so 1024 - 449 = 575 is expected. NoGame gives 199 and Kind100 gives 18,
    // both unclamped. The top lies 5 pixels below the gauge, which ends at the video's top + 130.
    EXPECT_TRUE(SameRect(screen::Find<SysNoticeDlg>(*rig.root)->GetWindowRect(),
                         Kite2DRect(bulletinLeft, v.top + 135, bulletinLeft + 449, v.top + 170)));
    EXPECT_TRUE(SameRect(screen::Find<NoticePopDlg>(*rig.root)->GetWindowRect(), Kite2DRect(412, 294, 612, 444)));
    // The red packet buttons are held to a range and not to exact places. With a left edge of at
    // most 824 and a width of 50, a button ends by 874, well inside the window.
    for (int bank = 0; bank < 2; ++bank)
        for (int i = 0; i < AVClientMainDlg::kRedPacketBank; ++i) {
            const Kite2DRect& r = roomscreen::RedPacketButton(p, bank, i).GetWindowRect();
            EXPECT_TRUE(r.left >= 100 && r.left <= 824 && r.top >= 100 && r.top <= 538 && r.Width() == 50);
        }
}

// The lambda turns each case's name into the test's suffix, as in
// Kinds/RootLayout.RoomKindPlacesTheAreas/Kind99. GoogleTest accepts only letters, digits and
// underscores there, and the names must differ. NoGame and Kind99 share the places of the seats
// and the car list; Kind100 moves both.
INSTANTIATE_TEST_SUITE_P(Kinds, RootLayout,
                         ::testing::Values(LayoutCase{"NoGame",
                                                      0,
                                                      0,
                                                      {184, 50, 664, 440},
                                                      {184, 440, 664, 600},
                                                      {184, 612, 664, 718},
                                                      {668, 40, 1024, 738},
                                                      {340, 713, 510, 737}},
                                           LayoutCase{"Kind99",
                                                      1,
                                                      99,
                                                      {624, 50, 1024, 380},
                                                      {624, 378, 1024, 468},
                                                      {184, 612, 664, 718},
                                                      {624, 471, 1024, 738},
                                                      {340, 713, 510, 737}},
                                           LayoutCase{"Kind100",
                                                      1,
                                                      100,
                                                      {2, 50, 484, 440},
                                                      {2, 449, 484, 609},
                                                      {2, 610, 484, 718},
                                                      {488, 200, 1024, 738},
                                                      {160, 713, 330, 737}}),
                         [](const ::testing::TestParamInfo<LayoutCase>& info) { return info.param.name; });

// What ShowRoom leaves visible, as one comparable picture of the tree.
std::vector<bool> VisibleChildren(AVClientMainDlg& root) {
    // Takes direct children only, in the order of GetChildren, so two results can be compared
    // entry by entry as long as no child was added, removed or reordered between them.
    std::vector<bool> shown;
    for (Kite2DWindows* child : root.GetChildren()) shown.push_back(child->IsShowWindow());
    return shown;
}

// `got` is `below` under a black shade of that opacity, each channel to within rounding.
bool ShadedBlack(uint32_t got, uint32_t below, int alpha) {
    // Looks at the three low bytes and ignores the top one. At opacity 0x66 (102) a channel of 200
    // should become 200 * 153 / 255 = 120, and 119 to 121 pass.
    for (int shift : {0, 8, 16}) {
        const int want = static_cast<int>((below >> shift) & 0xFF) * (255 - alpha) / 255;
        if (std::abs(static_cast<int>((got >> shift) & 0xFF) - want) > 1) return false;
    }
    return true;
}

// Compares the band with a point just below it instead of with fixed colours, so the test holds
// for whatever flat colour the skin has at this column.
TEST(RootPanelTitleBar, ItsFortyPixelBandShadesTheSkin) {
    RoomUiRig rig;
    // The title bar's middle holds no control; the skin is flat there (inside its one-pixel
    // frame), above the band and below.
    const int x = 600;
    const uint32_t skin = rig.PaintAndSample(x, 45);
    // Rows 1 and 39 are the outer rows checked inside the band, and row 40 below is the first that
    // must show the bare skin, so a band one pixel too tall fails.
    for (int y : {1, 20, 39}) EXPECT_TRUE(ShadedBlack(rig.PaintAndSample(x, y), skin, 0x66)) << y;
    EXPECT_EQ(skin, rig.PaintAndSample(x, 40));
}

TEST(RootPanelShowRoom, TwiceGivesTheSameScreenAndTheNoticeOnce) {
    RoomUiRig rig;
    EXPECT_TRUE(screen::WithPicture(*rig.root, L"loading_wait.png")->IsShowWindow());
    // The notice is set before the room is shown, so it has to wait as pending. The first ShowRoom
    // shows it and clears the flag, which is why the second finds nothing to show.
    rig.root->SetTableNotice(L"公告", L"今晚八点");
    rig.root->ShowRoom(0, 0, 0, 0);
    EXPECT_TRUE(screen::Find<NoticePopDlg>(*rig.root)->IsShowWindow());
    // VisibleTexts gives back the title alone; the body passed to SetTableNotice is not expected
    // in the list.
    EXPECT_EQ((std::vector<std::wstring>{L"公告"}), screen::VisibleTexts(*screen::Find<NoticePopDlg>(*rig.root)));
    EXPECT_EQ(0, g_RoomState.tableNoticePending);
    EXPECT_EQ(1, g_RoomState.inRoom);
    EXPECT_FALSE(screen::WithPicture(*rig.root, L"loading_wait.png")->IsShowWindow());
    const std::vector<bool> first = VisibleChildren(*rig.root);

    rig.root->ShowRoom(0, 0, 0, 0);
    EXPECT_FALSE(screen::Find<NoticePopDlg>(*rig.root)->IsShowWindow());
    std::vector<bool> second = VisibleChildren(*rig.root);
    // Only the notice differs: it was pending the first time only.
    size_t noticeAt = 0;
    // Finds the pop-up's position among the children. It was shown in the first picture and hidden
    // in the second, so setting that one entry to true lets a single comparison cover the rest of
    // the children.
    for (size_t i = 0; i < rig.root->GetChildren().size(); ++i)
        if (rig.root->GetChildren()[i] == screen::Find<NoticePopDlg>(*rig.root)) noticeAt = i;
    second[noticeAt] = true;
    EXPECT_EQ(first, second);

    // A viewer's logo moves right; the anchor's stays at the edge.
    EXPECT_EQ(60, screen::WithPicture(*rig.root, L"lobby_logo.png")->GetWindowRect().left);
    // A first argument of 1 shows the room as the anchor sees it: the logo goes back to the left
    // edge and the favourites button is hidden.
    rig.root->ShowRoom(1, 0, 0, 0);
    EXPECT_EQ(0, screen::WithPicture(*rig.root, L"lobby_logo.png")->GetWindowRect().left);
    EXPECT_FALSE(screen::WithPicture(*screen::Find<PanelVideo>(*rig.root), L"favorites_btn.png")->IsShowWindow());
}

TEST(RootPanelShowRoom, StopsTheGiftAnimationsAndEmptiesTheRankings) {
    RoomUiRig rig;
    rig.root->AddGiftMessage(L"a赠送给<b>", 5003, 2, 0);
    rig.root->AddCurrentRanking("u", L"U", 1, 5);
    rig.root->AddGlobalRanking("u", L"U", 1, 1, 5);
    AniRendering& animations = animationtest::Layer(rig);
    // Stops here unless the gift really started an animation; otherwise the hidden layer after
    // ShowRoom would prove nothing.
    ASSERT_TRUE(animations.IsShowWindow());
    rig.root->ShowRoom(0, 0, 0, 0);
    EXPECT_FALSE(animations.IsShowWindow());
    // The castles are gone: the next gift is all that plays.
    rig.root->AddGiftMessage(L"a赠送给<b>", 3014, 1, 0);
    const std::vector<animationtest::Played> played = animationtest::PlayAll(rig);
    // A single animation with this picture means the earlier gift was dropped by ShowRoom, not
    // just hidden and resumed in front of the new one.
    ASSERT_EQ(1u, played.size());
    EXPECT_TRUE(played[0].first.ShowsPicture(L"hl.png"));
    EXPECT_TRUE(g_RoomState.currentRanking.empty());
    EXPECT_TRUE(g_RoomState.globalRanking.empty());
}

// Checks each countdown against the timer that drives it. The first argument of rig.Timer chooses
// the timer: 1000 runs the chat ban and the chat interval, 100 the coin and jackpot displays.
TEST(RootPanelTimers, CountdownsRunOnTheirOwnTimers) {
    RoomUiRig rig;
    rig.root->SetChatLimit(5);
    g_RoomState.chatBanRemaining = 2;
    rig.Timer(100, 3);  // other timers leave the countdowns alone
    rig.Timer(0);
    EXPECT_EQ(2, g_RoomState.chatBanRemaining);
    // Two ticks use up the ban of 2, and the interval must still hold its full 5, because the two
    // counts run one after the other and not side by side.
    rig.Timer(1000, 2);
    EXPECT_EQ(0, g_RoomState.chatBanRemaining);
    EXPECT_EQ(5, g_RoomState.chatIntervalRemaining);  // only after the ban has run out
    // Seven ticks against a count of 5: it has to stop at 0 and not run on to -2.
    rig.Timer(1000, 7);
    EXPECT_EQ(0, g_RoomState.chatIntervalRemaining);
    // With the old interval used up, setting the limit again starts a full new count.
    rig.root->SetChatLimit(5);
    EXPECT_EQ(5, g_RoomState.chatIntervalRemaining);

    rig.root->ShowRoom(0, 0, 0, 0);
    // The coin picture is visible after the first tick and gone after 1 + 9 = 10, the number given
    // here.
    rig.root->StartCoinAnimation(10);
    rig.Timer(100);
    EXPECT_TRUE(screen::WithPicture(*rig.root, L"a_coin_litte.png")->IsShowWindow());
    rig.Timer(100, 9);
    EXPECT_FALSE(screen::WithPicture(*rig.root, L"a_coin_litte.png")->IsShowWindow());

    // The counter is set directly in the shared state. The detail is shown through the two ticks
    // counted and hidden on the third.
    g_RoomState.handselDetailTicks = 2;
    rig.Timer(100, 2);
    EXPECT_TRUE(roomscreen::JackpotDetail(*rig.root).IsShowWindow());
    rig.Timer(100);
    EXPECT_FALSE(roomscreen::JackpotDetail(*rig.root).IsShowWindow());
}

// Expected texts go through FormatMoney, so the test checks which amount is shown and does not
// depend on how money is written.
TEST(RootPanelTimers, CoinTextFollowsTheBalanceButShowsNothingToAGuest) {
    RoomUiRig rig;
    rig.root->SetSelfCoins(123456);
    EXPECT_EQ(std::wstring(FormatMoney(123456)), screen::TextOf(roomscreen::CoinCount(*rig.root)));
    // The second argument marks a guest. The balance of 500 is still stored for one, and only the
    // text stays at "0", so the real amount can appear once the account is no longer a guest's.
    rig.root->SetSelfAccount("guest", 1);
    rig.root->SetSelfCoins(500);
    EXPECT_EQ(500, g_RoomState.selfCoins);
    EXPECT_EQ(L"0", screen::TextOf(roomscreen::CoinCount(*rig.root)));
    rig.root->SetSelfAccount("me", 0);
    // The text is checked after a tick of the one-second timer, with no further call to
    // SetSelfCoins.
    rig.Timer(1000);
    EXPECT_EQ(std::wstring(FormatMoney(500)), screen::TextOf(roomscreen::CoinCount(*rig.root)));
}

TEST(RootPanelTimers, NewCardsAreShownOneAtATime) {
    RoomUiRig rig;
    // Card 7 is put in category 2 first and then in category 1. Both cards received are counted
    // under category 1, so the order of configuration does not decide where a card goes.
    rig.root->SetCardConfig(2, 7);
    rig.root->SetCardConfig(1, 7);
    rig.root->SetUserCards(7, 1, 1);
    rig.root->SetUserCards(7, 1, 1);
    rig.root->SetUserCards(99, 1, 1);  // in no category: no notice
    EXPECT_EQ(2, g_RoomState.cardConfig[1][7]);
    EXPECT_EQ(0, g_RoomState.cardConfig[2][7]);
    ASSERT_EQ(2u, g_RoomState.newCards.size());
    // The first tick takes one of the two queued cards and opens the notice. The second leaves the
    // queue at 1, so a later card cannot replace a notice still on screen.
    rig.Timer(100);
    EXPECT_TRUE(screen::Find<UserCardNewNtfDlg>(*rig.root)->IsShowWindow());
    rig.Timer(100);
    EXPECT_EQ(1u, g_RoomState.newCards.size());  // waits while the notice shows
}

// Fills an anchor's fields through the separate setters, then updates the same account again to
// see which fields survive and which start over.
TEST(RootPanelState, AnchorsKeepAndResetTheirFieldsAsTheListSays) {
    RoomUiRig rig;
    rig.root->UpdateAnchor("a", L"主播", 3, 100, 50);
    rig.root->SetAnchorCurrent("a", 1);
    rig.root->SetAnchorKind("a", 3);
    rig.root->SetAnchorPicture("a", L"/tmp/a.png");
    rig.root->SetAnchorUserCount("a", 40);
    rig.root->SetAnchorTableStatus("a", 1, 5);
    rig.root->SetAnchorRQInfo("a", 1, 2, 3);
    rig.root->SetAnchorHasFamily("a", 1);
    // An unknown account must not create an entry; the size of 1 checked further down would be 2
    // if it did.
    rig.root->SetAnchorUserCount("nobody", 4);
    // Clears the mark left by the setters above, so that the next check sees the effect of
    // SetAnchorInfoText alone.
    g_RoomState.anchors["a"].changed = 0;
    rig.root->SetAnchorInfoText("a", L"http://x");
    EXPECT_EQ(0, g_RoomState.anchors["a"].changed);  // the page address does not mark it

    // The second update replaces the nickname and marks the entry changed. Current flag, type,
    // game kind, picture and page address are kept, while user count, table status, RQ values and
    // family flag go back to 0.
    rig.root->UpdateAnchor("a", L"新名", 4, 200, 10);
    // The reference points into the shared map, so it must not be used after ClearRoomState
    // empties that map below.
    const AnchorEntry& a = g_RoomState.anchors.at("a");
    EXPECT_EQ(1, a.changed);
    EXPECT_EQ(L"新名", a.nickName);
    EXPECT_EQ(1, a.current);
    EXPECT_EQ(3, a.anchorType);
    EXPECT_EQ(5, a.tableGameKind);
    EXPECT_EQ(L"/tmp/a.png", a.pictureFile);
    EXPECT_EQ(L"http://x", a.infoText);
    EXPECT_EQ(0, a.userCount);
    EXPECT_EQ(0, a.tableStatus);
    EXPECT_EQ(0, a.rqValues[0]);
    EXPECT_EQ(0, a.hasFamily);
    EXPECT_EQ(1u, g_RoomState.anchors.size());

    // The first value stored for a favourite stays: the later 1 does not replace the 2. An account
    // with no anchor entry is not stored.
    rig.root->SetFavoriteAnchors("a", 2);
    rig.root->SetFavoriteAnchors("a", 1);
    rig.root->SetFavoriteAnchors("missing", 2);
    EXPECT_EQ((std::map<std::string, int32_t>{{"a", 2}}), g_RoomState.favoriteAnchors);

    // The target account is stored even when no anchor has it. For a known anchor the nickname is
    // filled in from its entry, as it also is for the current table.
    rig.root->SetTargetUser("missing");
    EXPECT_EQ("missing", g_RoomState.targetAccount);
    rig.root->SetTargetUser("a");
    EXPECT_EQ(L"新名", g_RoomState.targetNickName);
    rig.root->SetCurrentTable("a");
    EXPECT_EQ(L"新名", g_RoomState.currentAnchorName);
    EXPECT_NE(nullptr, screen::WithText(*screen::Find<PanelVideo>(*rig.root), L"新名"));

    rig.root->ClearRoomState();
    EXPECT_TRUE(g_RoomState.anchors.empty());
    EXPECT_TRUE(g_RoomState.currentTable.empty());
}

TEST(RootPanelState, AnAnchorLevelChangeQueuesOneLevelUpBeforeStoring) {
    RoomUiRig rig;
    rig.root->UpdateAnchor("a", L"主播", 3, 0, 0);
    rig.root->UpdateAnchor("b", L"别人", 3, 0, 0);
    rig.root->SetCurrentTable("a");
    AniRendering& animations = animationtest::Layer(rig);
    // UpdateAnchor already stored level 3, so this is no change and nothing plays; the call with 4
    // is the first that differs.
    rig.root->SetAnchorLevel("a", 3, 1, 1);
    EXPECT_FALSE(animations.IsShowWindow());
    rig.root->SetAnchorLevel("a", 4, 1, 1);
    EXPECT_TRUE(animations.IsShowWindow());
    EXPECT_EQ(4, g_RoomState.anchors["a"].wealthLevel);
    // This anchor is not the current table's, yet its step from 3 to 9 is queued too, behind the
    // one already waiting.
    rig.root->SetAnchorLevel("b", 9, 1, 1);

    // The anchor's pop-up, once for each change, with the new level.
    const std::vector<animationtest::Played> played = animationtest::PlayAll(rig);
    // The loop below indexes a two-entry array by the number of animations, so a wrong count has
    // to end the test here.
    ASSERT_EQ(2u, played.size());
    const wchar_t* levels[] = {L"a_level_4.png", L"a_level_9.png"};
    for (size_t i = 0; i < played.size(); ++i) {
        EXPECT_TRUE(played[i].first.ShowsPicture(L"anchor_upgrade_bg.png")) << i;
        EXPECT_TRUE(played[i].first.ShowsPicture(levels[i])) << i;
    }
}

TEST(RootPanelState, PlayersRankingsSeatsAndCars) {
    RoomUiRig rig;
    rig.root->AddPlayer("u", L"first", 1);
    // Adding an account that is already present leaves its nickname alone, and no level-up is
    // queued for the 5, as the single animation found below shows.
    rig.root->AddPlayer("u", L"second", 5);
    EXPECT_EQ(L"first", g_RoomState.players.at("u")->nickName);
    rig.root->UpdatePlayer("u", L"whatever", 8);
    EXPECT_EQ(8, g_RoomState.players.at("u")->level);
    // Every level change of a viewer plays.
    const std::vector<animationtest::Played> played = animationtest::PlayAll(rig);
    ASSERT_EQ(1u, played.size());
    EXPECT_TRUE(played[0].first.ShowsPicture(L"user_upgrade_bg.png"));
    EXPECT_TRUE(played[0].first.ShowsPicture(L"level_8.png"));
    rig.root->RemovePlayer("u");
    rig.root->AddPlayer("v", L"v", 1);
    rig.root->ClearPlayers();
    EXPECT_TRUE(g_RoomState.players.empty());

    // The contributions arrive as 5, 9, 5, and the first entry is renamed to tell the two fives
    // apart. After the refresh the order is 9, 5, 5 with "first5" still ahead, so the sort runs
    // from high to low and keeps arrival order for ties.
    for (int64_t c : {5, 9, 5}) rig.root->AddCurrentRanking("u" + std::to_string(c), L"", 1, c);
    g_RoomState.currentRanking[0].userName = "first5";
    rig.root->RefreshTopPlayerList();
    ASSERT_EQ(3u, g_RoomState.currentRanking.size());
    EXPECT_EQ(9, g_RoomState.currentRanking[0].contributions);
    EXPECT_EQ("first5", g_RoomState.currentRanking[1].userName);

    // Sitting down leaves the seat index as it was, and standing up resets it to -1, which stands
    // for no seat.
    g_RoomState.selfSeatIndex = 3;
    rig.root->SetSelfSeated(1);
    EXPECT_EQ(3, g_RoomState.selfSeatIndex);
    rig.root->SetSelfSeated(0);
    EXPECT_EQ(-1, g_RoomState.selfSeatIndex);
    rig.root->SetPaySeat(5, 1, 1, 1, L"x");
    EXPECT_EQ(-1, g_RoomState.selfSeatIndex);

    // A car listed before its type is configured is dropped without creating the type. This has to
    // be checked before the lookup with [] below, which would itself add a missing entry.
    rig.root->SetMotoringList(1, 2, 10, true);
    EXPECT_TRUE(g_RoomState.motoringConfig.empty());
    rig.root->SetMotoringConfig(1, 2, 4, 100);
    rig.root->SetMotoringList(1, 2, 10, true);
    // Configuring the type again replaces its numbers, with loads going from 4 to 6, but must keep
    // the car already owned.
    rig.root->SetMotoringConfig(1, 2, 6, 200);
    const MotoringType& car = g_RoomState.motoringConfig[1][2];
    EXPECT_EQ(6, car.loads);
    ASSERT_EQ(1u, car.ownedCars.size());
    EXPECT_EQ(10, car.ownedCars[0].mountsId);

    // For cameras and fly-screen avatars the first value under a key wins, and a repeat is
    // ignored.
    rig.root->AddCamera(0, L"first");
    rig.root->AddCamera(0, L"second");
    EXPECT_EQ(L"first", g_RoomState.cameras[0]);
    rig.root->SetFlyScreenAvatar(L"n", L"a.png");
    rig.root->SetFlyScreenAvatar(L"n", L"b.png");
    EXPECT_EQ(L"a.png", g_RoomState.flyScreenAvatars[L"n"]);
}

TEST(RootPanelState, PropsKeepTheirPictureWhenConfiguredAgain) {
    RoomUiRig rig;
    rig.root->SetPropDict(3333, 1, 1, 10, L"计时", L"个");
    rig.root->SetPropCount(3333, 7);
    rig.root->SetPropPicture(3333, L"p.png");
    // This call names no prop, yet its first value ends up in the timedProcess of prop 3333.
    rig.root->SetTimeGiftProcess(3, 4, 1);
    // Configuring the prop a second time sets its count from 7 back to 0 but keeps the picture and
    // the timed process, which come from other operations.
    rig.root->SetPropDict(3333, 2, 1, 20, L"计时", L"个");
    const PropEntry& p = g_RoomState.propDict.at(3333);
    EXPECT_EQ(0, p.count);
    EXPECT_EQ(L"p.png", p.pictureFile);
    EXPECT_EQ(3, p.timedProcess);
    rig.root->SetPropState(3333, 1, 50, 0);
    EXPECT_EQ(50, g_RoomState.propDict.at(3333).count);
    // A count for a prop that was never configured is ignored and adds no entry.
    rig.root->SetPropCount(42, 1);
    EXPECT_EQ(1u, g_RoomState.propDict.size());
}

TEST(RootPanelState, RedPacketBanksShowAndHide) {
    RoomUiRig rig;
    const AVClientMainDlg& p = *rig.root;
    // The 3 is the number of grabs allowed. Showing packets with a last argument of 0 leaves the
    // grabs left at 1, and with 1 it reloads them to 3.
    rig.root->SetRedPacketRule(10, 3);
    g_RoomState.redPacketGrabTimesLeft = 1;
    // Four packets light buttons 0 to 3 of bank 0, and the 20 seconds are stored as 20000
    // milliseconds.
    rig.root->ShowRedPacket(L"", 4, 100, 20, 0);
    EXPECT_EQ(1, g_RoomState.redPacketGrabTimesLeft);
    EXPECT_EQ(20000, g_RoomState.redPacketLiveMs);
    EXPECT_TRUE(roomscreen::RedPacketButton(p, 0, 3).IsShowWindow());
    EXPECT_FALSE(roomscreen::RedPacketButton(p, 0, 4).IsShowWindow());
    rig.root->ShowRedPacket(L"", 2, 100, 20, 1);
    EXPECT_EQ(3, g_RoomState.redPacketGrabTimesLeft);
    rig.root->AddChatRedPacketGrab(L"x", 2, 5, 0);
    // Index 100 lies beyond the four buttons shown, and the call must be harmless to the checks
    // that follow.
    rig.root->AddChatRedPacketGrab(L"x", 100, 5, 0);
    EXPECT_FALSE(roomscreen::RedPacketButton(p, 0, 2).IsShowWindow());
    // The second argument is the button and the third the bank. Button 2 is already hidden, so
    // button 0 must stay; the next call hides button 0 in bank 0 and leaves its counterpart in
    // bank 1 visible.
    rig.root->SetRedPacketGrabbed(5, 2, 0);
    EXPECT_TRUE(roomscreen::RedPacketButton(p, 0, 0).IsShowWindow());
    rig.root->SetRedPacketGrabbed(5, 0, 0);
    EXPECT_FALSE(roomscreen::RedPacketButton(p, 0, 0).IsShowWindow());
    EXPECT_TRUE(roomscreen::RedPacketButton(p, 1, 0).IsShowWindow());
    rig.root->ShowRedPacket(L"", 1000, 100, 20, 0);  // more than a bank holds
    EXPECT_TRUE(roomscreen::RedPacketButton(p, 0, 99).IsShowWindow());
}

TEST(RootPanelNotices, DisconnectShowsTheErrorAndHidesTheRoom) {
    RoomUiRig rig;
    rig.root->ShowRoom(0, 0, 0, 0);
    // The error number is set before the panel is shown, and the message has to carry it.
    rig.root->SetDisconnectError(10054);
    rig.root->ShowNetDisconnect(0);
    EXPECT_EQ(0, g_RoomState.inRoom);
    EXPECT_TRUE(screen::Find<NetDisconnect>(*rig.root)->IsShowWindow());
    EXPECT_FALSE(rig.root->Video()->IsShowWindow());
    EXPECT_EQ((std::vector<std::wstring>{L"网络连接已断开，错误号：10054"}),
              screen::VisibleTexts(*screen::Find<NetDisconnect>(*rig.root)));
    // The close button stays within reach while disconnected, although the video and the nickname
    // are hidden. Showing the room again takes the disconnect panel down.
    EXPECT_TRUE(screen::WithPicture(*rig.root, L"header_close.png")->IsShowWindow());
    EXPECT_FALSE(roomscreen::NickName(*rig.root).IsShowWindow());
    rig.root->ShowRoom(0, 0, 0, 0);
    EXPECT_FALSE(screen::Find<NetDisconnect>(*rig.root)->IsShowWindow());
}

TEST(RootPanelNotices, BulletinCountsDownAndItsCloseDiscardsTheRest) {
    RoomUiRig rig;
    rig.root->ShowSystemNotice(2, L"维护通知");
    SysNoticeDlg* bulletin = screen::Find<SysNoticeDlg>(*rig.root);
    EXPECT_TRUE(bulletin->IsShowWindow());
    // The text enters at the right edge and moves left one pixel a tick.
    const Kite2DRect& r = bulletin->GetWindowRect();
    // The text starts at the right edge, where it does not overlap the panel yet, so it is first
    // moved 100 pixels in; TextLeft would otherwise find nothing.
    rig.Timer(0, 100);
    EXPECT_EQ(r.right - 100, TextLeft(*bulletin, L"维护通知"));
    rig.Timer(0, 3);
    EXPECT_EQ(r.right - 103, TextLeft(*bulletin, L"维护通知"));
    // A notice of 2 seconds is still up after two ticks and goes on the third.
    rig.Timer(1000, 2);
    EXPECT_TRUE(bulletin->IsShowWindow());
    rig.Timer(1000);
    EXPECT_FALSE(bulletin->IsShowWindow());

    // With 30 seconds given and none elapsed, ShowRoom would bring the bulletin back if closing it
    // had merely hidden it and kept the remaining time.
    rig.root->ShowSystemNotice(30, L"again");
    screen::Click(*screen::WithPicture(*bulletin, L"bulletin_close_btn.png"));
    rig.root->ShowRoom(0, 0, 0, 0);
    EXPECT_FALSE(bulletin->IsShowWindow());
}

// Clicking sign-in closes the prompt and posts exactly one command, with an empty parameter.
TEST(RootPanelNotices, GuestSignInPostsTheSignUpCommand) {
    RoomUiRig rig;
    rig.root->ShowRegisterGuestHelp(1);
    RegisterGuestHelp* help = screen::Find<RegisterGuestHelp>(*rig.root);
    ASSERT_TRUE(help->IsShowWindow());
    screen::Click(*screen::WithPicture(*help, L"signin_btn.png"));
    EXPECT_FALSE(help->IsShowWindow());
    ASSERT_EQ(1u, rig.commands.Posted().size());
    EXPECT_EQ(PanelCommand::RegisterPage, rig.commands.Posted()[0].first);
    EXPECT_TRUE(rig.commands.Posted()[0].second.empty());
}

// A guest tried to chat: the prompt takes the keyboard from the chat input, Escape closes it as
// "later" does (nothing posted), and the input has the keyboard again.
TEST(RootPanelNotices, EscapeClosesTheGuestPromptAndGivesTheKeyboardBack) {
    RoomUiRig rig;
    rig.root->ShowRoom(0, 0, 0, 0);
    PanelChatMsg& chat = *screen::Find<PanelChatMsg>(*rig.root);
    Kite2DWindows* input = nullptr;  // the public input, the chat's first shown edit
    for (Kite2DRichEdit* edit : screen::All<Kite2DRichEdit>(chat))
        if (!input && edit->IsVisible()) input = edit;
    ASSERT_NE(nullptr, input);
    // The input must really hold the keyboard beforehand, or the final check could not show that
    // it was given back.
    screen::Click(*input);
    ASSERT_TRUE(input->IsActiveWindow());
    rig.root->ShowRegisterGuestHelp(1);
    RegisterGuestHelp* help = screen::Find<RegisterGuestHelp>(*rig.root);
    ASSERT_TRUE(help->IsShowWindow());
    rig.root->Delivery_KeyDown(0x0D);  // Return: not a key of the prompt's
    EXPECT_TRUE(help->IsShowWindow());
    rig.root->Delivery_KeyDown(0x1B);  // Escape
    // The release arrives after the prompt has already closed, and the input is checked after
    // that, so a stray key-up must not take the keyboard away again.
    rig.root->Delivery_KeyUp(0x1B);
    EXPECT_FALSE(help->IsShowWindow());
    EXPECT_TRUE(rig.commands.Posted().empty());
    EXPECT_TRUE(input->IsActiveWindow());
}

// Hands the close button's id straight to the root's click handler instead of clicking at a
// position. The question must appear first, and its cancel button must put it away again.
TEST(RootPanelNotices, CloseAsksBeforeLeavingOutsideDeveloperMode) {
    RoomUiRig rig;
    rig.root->OnLButtonClk(screen::WithPicture(*rig.root, L"header_close.png")->GetIDItem(), 0);
    LeaveClientDetention& leave = *screen::Find<LeaveClientDetention>(*rig.root);
    EXPECT_TRUE(leave.IsShowWindow());
    screen::Click(*screen::WithPicture(leave, L"vipcancel_normal.png"));
    EXPECT_FALSE(leave.IsShowWindow());
}

// No lock is taken here around the calls, so the panel itself must keep operations from the other
// threads apart from this thread's paints and timers.
TEST(RootPanelLock, OperationsFromOtherThreadsWaitForTheDeliveries) {
    RoomUiRig rig;
    rig.root->ShowRoom(0, 0, 0, 0);
    std::atomic<bool> stop{false};
    // The media thread's frames and the worker's updates against the window's paints and timers.
    std::thread media([&] {
        // The buffer belongs to the media thread and lives as long as its loop; 64 * 48 * 3 bytes
        // are one full frame.
        std::vector<char> frame(64 * 48 * 3, '\x40');
        while (!stop) rig.root->UpdateVideoFrame(frame.data(), 64, 48, 0);
    });
    std::thread worker([&] {
        for (int i = 0; i < 300; ++i) {
            // i % 7 reuses seven accounts, a0 to a6, so 300 updates must leave seven anchors.
            // ShowRoom switches between game and no game on each pass, which changes the layout
            // under the paints.
            rig.root->UpdateAnchor("a" + std::to_string(i % 7), L"n", i, 0, 0);
            rig.root->AddGiftMessage(L"g", 3020, 1, 0);
            rig.root->ShowRoom(0, 0, i % 2, 100);
        }
    });
    for (int i = 0; i < 100; ++i) {
        rig.PaintAndSample(0, 0);
        rig.Timer(30);
        rig.Timer(1000);
    }
    // The media loop ends only on the flag, so the flag must be set before that thread is joined.
    // It runs until the worker is done, to keep frames coming throughout, and the shared state is
    // read after both have ended.
    worker.join();
    stop = true;
    media.join();
    EXPECT_EQ(7u, g_RoomState.anchors.size());
}

}  // namespace
