// The big anchor list, its featured strip and its tiles, and the hall's additions to the skinned
// dialog and label, headless against a recording host.
#include "PanelFixture.h"

#include "KQBigAnchorList.h"

#include "skin/SkinManager.h"
#include "skin/SkinStatic.h"

#include "GdiFixture.h"
#include "TestWindow.h"

#include <optional>

namespace {

using Calls = std::vector<std::wstring>;

// Creates the anchor list under the base fixture's parent window for each test. The base is set up
// first because it provides that parent, and torn down last so that the list goes before it.
class AnchorTest : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        ASSERT_NE(nullptr, m_list.Create(m_parent));
    }
    void TearDown() override {
        m_list.DestroyWindow();
        PanelTest::TearDown();
    }
    KQSpecialDlg& strip() { return m_list.GetFeaturedStrip(); }
    // Sends the timer message directly, so one call is one step of the cycle and no test waits for
    // a real timer.
    void Tick() { strip().SendMessage(WM_TIMER, KQSpecialDlg::kCycleTimer); }
    // Press and release at the same client position, sent and not posted, so the click has been
    // handled when this returns.
    void Click(HWND window, int x, int y) {
        ::SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        ::SendMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    }

    KQBigAnchorList m_list{m_state, m_host};
};

TEST_F(AnchorTest, TheStripCyclesThroughItsEntriesAndComesBackFromNone) {
    EXPECT_EQ(0, strip().CurrentIndex());
    strip().SendMessage(WM_COMMAND, MAKEWPARAM(KQSpecialDlg::kPreviousId, BN_CLICKED));
    EXPECT_EQ(-1, strip().CurrentIndex());  // nothing to show
    Tick();
    EXPECT_EQ(0, strip().CurrentIndex());

    // Filling the entries does not move the index, which is still 0 from the tick above.
    for (int i = 0; i < 5; ++i) {
        strip().SetEntry(i, L"n" + std::to_wstring(i), L"STAR" + std::to_wstring(i), L"");
    }
    std::vector<int> shown;
    for (int i = 0; i < 6; ++i) {
        Tick();
        shown.push_back(strip().CurrentIndex());
    }
    // Starting from 0, six ticks give 1, 2, 3, 4, then wrap to 0 and go on to 1.
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 0, 1}), shown);
    strip().SendMessage(WM_COMMAND, MAKEWPARAM(KQSpecialDlg::kPreviousId, BN_CLICKED));
    strip().SendMessage(WM_COMMAND, MAKEWPARAM(KQSpecialDlg::kPreviousId, BN_CLICKED));
    // Two steps back from 1 go to 0 and then round to the last entry, 4. With entries present,
    // stepping back from 0 wraps and does not give -1 as it did on the empty strip.
    EXPECT_EQ(4, strip().CurrentIndex());
    strip().SendMessage(WM_COMMAND, MAKEWPARAM(KQSpecialDlg::kNextId, BN_CLICKED));
    EXPECT_EQ(0, strip().CurrentIndex());
}

TEST_F(AnchorTest, ANewReplyKeepsTheIndexAndClearsThePictureUntilItsDownload) {
    const std::wstring picture = Png("star", 389, 293, 0xFFFF0000);
    for (int i = 0; i < 3; ++i) {
        strip().SetEntry(i, L"n", L"STAR" + std::to_wstring(i), L"");
    }
    // Moves the strip from entry 0 to entry 1, so the entry replaced below is the one on show.
    Tick();
    strip().SetEntryPicture(1, picture);
    EXPECT_NE(nullptr, strip().ShownPicture());
    strip().SetEntry(1, L"m", L"NEWSTAR", L"");
    EXPECT_EQ(1, strip().CurrentIndex());
    // The old picture belongs to the former anchor, so it must not stay beside the new name while
    // the new picture is still on its way.
    EXPECT_EQ(nullptr, strip().ShownPicture());
    strip().SetEntryPicture(7, picture);  // no such entry
    EXPECT_EQ(nullptr, strip().ShownPicture());
    strip().SetEntryPicture(1, picture);
    EXPECT_NE(nullptr, strip().ShownPicture());
    EXPECT_EQ(L"NEWSTAR", strip().Entries().at(1).account);
}

TEST_F(AnchorTest, AClickOnTheStripVisitsTheAnchorShownUnlessTheRoomClientRuns) {
    Click(strip().m_hWnd, 200, 100);  // no entry yet
    EXPECT_TRUE(m_host.calls.empty());
    strip().SetEntry(0, L"n", L"STAR0", L"");
    strip().SetEntry(1, L"n", L"STAR1", L"");
    // Puts entry 1 on show. The click must then name STAR1, which tells the shown entry from
    // merely the first one.
    Tick();
    Click(strip().m_hWnd, 200, 100);
    EXPECT_EQ(Calls{L"RoomInfo ALICE 4 0"}, m_host.calls);
    EXPECT_EQ(L"STAR1", m_state.visitAnchor);

    // Emptied so that the check below sees only what the second click adds.
    m_host.calls.clear();
    // A top-level window with the room client's title for this user is enough to make the hall
    // take the client as running.
    const HWND roomClient = testwin::Make({WS_POPUP, 0, nullptr, {0, 0, 10, 10}, L"ViRlo_ALICE"});
    Click(strip().m_hWnd, 200, 100);
    EXPECT_TRUE(m_host.calls.empty());
    // Removed again, as a window with this title left open would block the visits in later tests.
    DestroyWindow(roomClient);
}

TEST_F(AnchorTest, TilesTakeTheFirstEightAnchorsAndAReplyClearsThePicture) {
    // Ten anchors for eight tiles: indexes 8 and 9 must be dropped, which leaves 7 as the highest
    // key.
    for (int i = 0; i < 10; ++i) {
        m_list.SetAnchor(i, L"nick" + std::to_wstring(i), L"ANCHOR" + std::to_wstring(i), i);
    }
    ASSERT_EQ(8u, m_list.Entries().size());
    EXPECT_EQ(7, m_list.Entries().rbegin()->first);
    EXPECT_EQ(L"nick3", m_list.Tile(3).Caption());
    EXPECT_EQ(nullptr, m_list.Tile(3).AnchorPicture());

    const std::wstring picture = Png("anchor", 192, 144, 0xFF00FF00);
    m_list.SetAnchorPicture(3, picture);
    EXPECT_NE(nullptr, m_list.Tile(3).AnchorPicture());
    m_list.SetAnchor(3, L"again", L"OTHER", 12);
    // Setting an anchor anew drops the picture even though the tile is the same, just as on the
    // strip; the caption and the account change at once.
    EXPECT_EQ(nullptr, m_list.Tile(3).AnchorPicture());
    EXPECT_EQ(L"again", m_list.Tile(3).Caption());
    EXPECT_EQ(L"OTHER", m_list.Entries().at(3).account);
    EXPECT_EQ(L"AnchorIcon\\a_level_12.png", KQBigAnchorList::LevelPicture(12));
}

TEST_F(AnchorTest, ATileClickVisitsItsAnchorOnlyWithAnEntryAndNoRoomClient) {
    EXPECT_EQ(L"澜果网5", m_list.Tile(5).Caption());  // placeholder until its entry comes
    // The placeholder caption alone does not make a tile clickable: without an entry there is no
    // account to visit.
    Click(m_list.Tile(5).m_hWnd, 50, 50);
    EXPECT_TRUE(m_host.calls.empty());
    m_list.SetAnchor(5, L"five", L"FIVE", 1);
    Click(m_list.Tile(5).m_hWnd, 50, 50);
    EXPECT_EQ(Calls{L"RoomInfo ALICE 4 0"}, m_host.calls);
    EXPECT_EQ(L"FIVE", m_state.visitAnchor);

    m_host.calls.clear();
    const HWND roomClient = testwin::Make({WS_POPUP, 0, nullptr, {0, 0, 10, 10}, L"ViRlo_ALICE"});
    Click(m_list.Tile(5).m_hWnd, 50, 50);
    EXPECT_TRUE(m_host.calls.empty());
    DestroyWindow(roomClient);
}

// A tile on its own: pictures of known colours, its parent noting the clicks.
class TileTest : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        m_clickParent = testwin::Make({WS_POPUP | WS_VISIBLE, 0, nullptr, {0, 0, 400, 300}},
                                      [this](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
                                          // The tile reports a click to its parent with its own
                                          // number in wParam. Returning nullopt for other messages
                                          // leaves them to the test window.
                                          if (message == WM_ANCHOR_TILE_CLICK) {
                                              m_clicks.push_back(static_cast<int>(wParam));
                                              return 0;
                                          }
                                          return std::nullopt;
                                      });
        m_tile.Create(m_clickParent, RECT{0, 0, 192, 144}, nullptr, WS_CHILD | WS_VISIBLE, 0, 4);
        m_anchor = Png("anchor", 192, 144, 0xFFFF0000);
        m_level = Png("level", 20, 16, 0xFFFFFF00);
        // The colours are told apart by state: green frame for normal, blue for hover, black for
        // pressed, each clear inside a band of 6 pixels so that the red picture shows through. The
        // caption is made far too long on purpose, to test that it is cut off at its box.
        m_tile.Setup(4, L"MMMMMMMMMMMMMMMMMMMM", m_level.c_str(), m_anchor.c_str(),
                     Png("normal", 192, 144, 0x00000000, 0xFF00FF00, 6).c_str(),
                     Png("hover", 192, 144, 0x00000000, 0xFF0000FF, 6).c_str(),
                     Png("pressed", 192, 144, 0x00000000, 0xFF000000, 6).c_str());
    }
    void TearDown() override {
        // The tile goes first, since it is a child of the window destroyed next.
        m_tile.DestroyWindow();
        DestroyWindow(m_clickParent);
        PanelTest::TearDown();
    }
    uint32_t FrameBand() {
        gditest::Canvas canvas(192, 144);
        m_tile.Paint(canvas.dc());
        // The point (60, 3) lies inside the 6-pixel band but below the white border line at the
        // top edge, so its colour names the frame in use.
        return canvas.at(60, 3);
    }

    HWND m_clickParent = nullptr;
    KQSpecialBtn m_tile;
    std::wstring m_anchor, m_level;
    std::vector<int> m_clicks;
};

TEST_F(TileTest, PaintsPictureFrameCaptionLevelIconAndBorderInThatOrder) {
    gditest::Canvas canvas(192, 144);
    m_tile.Paint(canvas.dc());
    EXPECT_EQ(0xFFFF0000u, canvas.at(100, 60));  // the picture where the frame is clear
    EXPECT_EQ(0xFF00FF00u, canvas.at(60, 3));    // the frame over it
    EXPECT_EQ(0xFFFFFF00u, canvas.at(12, 125));  // the level icon over the picture
    // All four corners and the middle of the top edge are white although the frame covers them
    // too, so the border is drawn last.
    for (const POINT corner : {POINT{0, 0}, POINT{191, 0}, POINT{0, 143}, POINT{191, 143}, POINT{96, 0}}) {
        EXPECT_EQ(0xFFFFFFFFu, canvas.at(corner.x, corner.y)) << corner.x << "," << corner.y;  // the border
    }
    int white = 0;
    for (int y = 120; y < 140; ++y) {
        for (int x = 35; x < 135; ++x) {
            const uint32_t pixel = canvas.at(x, y);
            // The picture is pure red, with green and blue at 0, so a pixel with both above 0xC0
            // can come only from the white text. Faint edge pixels of the letters are not counted,
            // hence a low limit of 20 and no exact number.
            white += (pixel & 0xFF) > 0xC0 && ((pixel >> 8) & 0xFF) > 0xC0;  // white over the red picture
        }
    }
    EXPECT_GT(white, 20);                         // the caption in white
    // The long caption would run across this point if it were not clipped; the red of the picture
    // shows that it is.
    EXPECT_EQ(0xFFFF0000u, canvas.at(140, 130));  // nothing past the caption's box
}

TEST_F(TileTest, HoverAndPressedFramesAndAReleaseOutsideSendsNothing) {
    EXPECT_EQ(0xFF00FF00u, FrameBand());
    m_tile.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(50, 50));
    EXPECT_EQ(0xFF0000FFu, FrameBand());
    m_tile.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 50));
    EXPECT_EQ(0xFF000000u, FrameBand());
    m_tile.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(50, 50));
    EXPECT_EQ(std::vector<int>{4}, m_clicks);
    // After the release the pointer is still over the tile, so the frame goes back to hover and
    // not to normal.
    EXPECT_EQ(0xFF0000FFu, FrameBand());

    m_tile.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 50));
    // The tile is 192 wide, so x = 300 is outside and this press ends without a click.
    m_tile.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(300, 50));
    m_tile.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 50));
    // Leaving the tile cancels the press as well as the hover, so the release that follows, though
    // inside, finds no press to complete. The list still holds just the first click.
    m_tile.SendMessage(WM_MOUSELEAVE);
    EXPECT_EQ(0xFF00FF00u, FrameBand());
    m_tile.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(50, 50));
    EXPECT_EQ(std::vector<int>{4}, m_clicks);
}

TEST_F(TileTest, PaintsAndReplacedPicturesLeaveNoObjectsOrPicturesBehind) {
    const std::wstring other = Png("other", 192, 144, 0xFF0000FF);
    gditest::Canvas canvas(192, 144);
    // One paint before counting, so that objects made on first use are part of the baseline and
    // are not taken for a leak.
    m_tile.Paint(canvas.dc());
    const DWORD objects = GetGuiResources(nullptr, GR_GDIOBJECTS);
    const size_t pictures = SkinManager::GetInstance()->GetCachedImageCount();
    for (int i = 0; i < 1000; ++i) {
        // Alternates between two anchor pictures, so each round has to release the one it
        // replaces; a single lost picture or GDI object per round would show up as about a
        // thousand.
        m_tile.Update(4, nullptr, i % 2 ? m_anchor.c_str() : other.c_str(), m_level.c_str());
        m_tile.Paint(canvas.dc());
    }
    // Ends on the picture the baseline was counted with. A null level path leaves the level icon
    // in place, so the tile again holds the same set of pictures.
    m_tile.Update(4, nullptr, m_anchor.c_str(), nullptr);
    EXPECT_EQ(objects, GetGuiResources(nullptr, GR_GDIOBJECTS));
    EXPECT_EQ(pictures, SkinManager::GetInstance()->GetCachedImageCount());
    m_tile.DestroyWindow();
    // The five are the anchor picture, the level icon and the three frames; destroying the tile
    // gives them all back to the cache.
    EXPECT_EQ(pictures - 5, SkinManager::GetInstance()->GetCachedImageCount());
}

TEST_F(PanelTest, SkinnedDialogsAndLabelsSendTheClickNoticeInTheHall) {
    std::vector<HWND> noticed;
    const HWND top = testwin::Make({WS_POPUP | WS_VISIBLE, 0, nullptr, {0, 0, 600, 400}},
                                   [&](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
                                       if (message == WM_SKIN_CLICK) {
                                           // Notes the window that received the notice, so the
                                           // label's click further down also appears as `top`, its
                                           // parent.
                                           noticed.push_back(hwnd);
                                           return 0;
                                       }
                                       return std::nullopt;
                                   });
    KQSkinDialog skin;
    skin.SubclassWindow(top);
    ::SendMessageW(top, WM_LBUTTONUP, 0, MAKELPARAM(388, 292));
    ::SendMessageW(top, WM_LBUTTONUP, 0, MAKELPARAM(389, 100));  // outside the click rectangle
    ::SendMessageW(top, WM_LBUTTONUP, 0, MAKELPARAM(100, 293));
    // Only the first release counts: x = 388 and y = 292 are the last positions inside, while 389
    // across or 293 down is already outside.
    EXPECT_EQ(std::vector<HWND>{top}, noticed);

    KQSkinStatic label;
    label.Create(top, 0, 9);
    label.SetCursor(IDC_HAND);
    label.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    // The label adds a second notice to the same list, sent to its parent and not to itself.
    EXPECT_EQ((std::vector<HWND>{top, top}), noticed);
    label.DestroyWindow();
    DestroyWindow(top);
}

}  // namespace
