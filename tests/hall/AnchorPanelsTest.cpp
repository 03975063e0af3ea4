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

class AnchorTest : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        ASSERT_NE(nullptr, list_.Create(parent_));
    }
    void TearDown() override {
        list_.DestroyWindow();
        PanelTest::TearDown();
    }
    KQSpecialDlg& strip() { return list_.GetFeaturedStrip(); }
    void Tick() { strip().SendMessage(WM_TIMER, KQSpecialDlg::kCycleTimer); }
    void Click(HWND window, int x, int y) {
        ::SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        ::SendMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    }

    KQBigAnchorList list_{state_, host_};
};

TEST_F(AnchorTest, TheStripCyclesThroughItsEntriesAndComesBackFromNone) {
    EXPECT_EQ(0, strip().CurrentIndex());
    strip().SendMessage(WM_COMMAND, MAKEWPARAM(KQSpecialDlg::kPreviousId, BN_CLICKED));
    EXPECT_EQ(-1, strip().CurrentIndex());  // nothing to show
    Tick();
    EXPECT_EQ(0, strip().CurrentIndex());

    for (int i = 0; i < 5; ++i) {
        strip().SetEntry(i, L"n" + std::to_wstring(i), L"STAR" + std::to_wstring(i), L"");
    }
    std::vector<int> shown;
    for (int i = 0; i < 6; ++i) {
        Tick();
        shown.push_back(strip().CurrentIndex());
    }
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 0, 1}), shown);
    strip().SendMessage(WM_COMMAND, MAKEWPARAM(KQSpecialDlg::kPreviousId, BN_CLICKED));
    strip().SendMessage(WM_COMMAND, MAKEWPARAM(KQSpecialDlg::kPreviousId, BN_CLICKED));
    EXPECT_EQ(4, strip().CurrentIndex());
    strip().SendMessage(WM_COMMAND, MAKEWPARAM(KQSpecialDlg::kNextId, BN_CLICKED));
    EXPECT_EQ(0, strip().CurrentIndex());
}

TEST_F(AnchorTest, ANewReplyKeepsTheIndexAndClearsThePictureUntilItsDownload) {
    const std::wstring picture = Png("star", 389, 293, 0xFFFF0000);
    for (int i = 0; i < 3; ++i) {
        strip().SetEntry(i, L"n", L"STAR" + std::to_wstring(i), L"");
    }
    Tick();
    strip().SetEntryPicture(1, picture);
    EXPECT_NE(nullptr, strip().ShownPicture());
    strip().SetEntry(1, L"m", L"NEWSTAR", L"");
    EXPECT_EQ(1, strip().CurrentIndex());
    EXPECT_EQ(nullptr, strip().ShownPicture());
    strip().SetEntryPicture(7, picture);  // no such entry
    EXPECT_EQ(nullptr, strip().ShownPicture());
    strip().SetEntryPicture(1, picture);
    EXPECT_NE(nullptr, strip().ShownPicture());
    EXPECT_EQ(L"NEWSTAR", strip().Entries().at(1).account);
}

TEST_F(AnchorTest, AClickOnTheStripVisitsTheAnchorShownUnlessTheRoomClientRuns) {
    Click(strip().m_hWnd, 200, 100);  // no entry yet
    EXPECT_TRUE(host_.calls.empty());
    strip().SetEntry(0, L"n", L"STAR0", L"");
    strip().SetEntry(1, L"n", L"STAR1", L"");
    Tick();
    Click(strip().m_hWnd, 200, 100);
    EXPECT_EQ(Calls{L"RoomInfo ALICE 4 0"}, host_.calls);
    EXPECT_EQ(L"STAR1", state_.visitAnchor);

    host_.calls.clear();
    const HWND roomClient = testwin::Make({WS_POPUP, 0, nullptr, {0, 0, 10, 10}, L"ViRlo_ALICE"});
    Click(strip().m_hWnd, 200, 100);
    EXPECT_TRUE(host_.calls.empty());
    DestroyWindow(roomClient);
}

TEST_F(AnchorTest, TilesTakeTheFirstEightAnchorsAndAReplyClearsThePicture) {
    for (int i = 0; i < 10; ++i) {
        list_.SetAnchor(i, L"nick" + std::to_wstring(i), L"ANCHOR" + std::to_wstring(i), i);
    }
    ASSERT_EQ(8u, list_.Entries().size());
    EXPECT_EQ(7, list_.Entries().rbegin()->first);
    EXPECT_EQ(L"nick3", list_.Tile(3).Caption());
    EXPECT_EQ(nullptr, list_.Tile(3).AnchorPicture());

    const std::wstring picture = Png("anchor", 192, 144, 0xFF00FF00);
    list_.SetAnchorPicture(3, picture);
    EXPECT_NE(nullptr, list_.Tile(3).AnchorPicture());
    list_.SetAnchor(3, L"again", L"OTHER", 12);
    EXPECT_EQ(nullptr, list_.Tile(3).AnchorPicture());
    EXPECT_EQ(L"again", list_.Tile(3).Caption());
    EXPECT_EQ(L"OTHER", list_.Entries().at(3).account);
    EXPECT_EQ(L"AnchorIcon\\a_level_12.png", KQBigAnchorList::LevelPicture(12));
}

TEST_F(AnchorTest, ATileClickVisitsItsAnchorOnlyWithAnEntryAndNoRoomClient) {
    EXPECT_EQ(L"澜果网5", list_.Tile(5).Caption());  // placeholder until its entry comes
    Click(list_.Tile(5).m_hWnd, 50, 50);
    EXPECT_TRUE(host_.calls.empty());
    list_.SetAnchor(5, L"five", L"FIVE", 1);
    Click(list_.Tile(5).m_hWnd, 50, 50);
    EXPECT_EQ(Calls{L"RoomInfo ALICE 4 0"}, host_.calls);
    EXPECT_EQ(L"FIVE", state_.visitAnchor);

    host_.calls.clear();
    const HWND roomClient = testwin::Make({WS_POPUP, 0, nullptr, {0, 0, 10, 10}, L"ViRlo_ALICE"});
    Click(list_.Tile(5).m_hWnd, 50, 50);
    EXPECT_TRUE(host_.calls.empty());
    DestroyWindow(roomClient);
}

// A tile on its own: pictures of known colours, its parent noting the clicks.
class TileTest : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        clickParent_ = testwin::Make({WS_POPUP | WS_VISIBLE, 0, nullptr, {0, 0, 400, 300}},
                                     [this](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
                                         if (message == WM_ANCHOR_TILE_CLICK) {
                                             clicks_.push_back(static_cast<int>(wParam));
                                             return 0;
                                         }
                                         return std::nullopt;
                                     });
        tile_.Create(clickParent_, RECT{0, 0, 192, 144}, nullptr, WS_CHILD | WS_VISIBLE, 0, 4);
        anchor_ = Png("anchor", 192, 144, 0xFFFF0000);
        level_ = Png("level", 20, 16, 0xFFFFFF00);
        tile_.Setup(4, L"MMMMMMMMMMMMMMMMMMMM", level_.c_str(), anchor_.c_str(),
                    Png("normal", 192, 144, 0x00000000, 0xFF00FF00, 6).c_str(),
                    Png("hover", 192, 144, 0x00000000, 0xFF0000FF, 6).c_str(),
                    Png("pressed", 192, 144, 0x00000000, 0xFF000000, 6).c_str());
    }
    void TearDown() override {
        tile_.DestroyWindow();
        DestroyWindow(clickParent_);
        PanelTest::TearDown();
    }
    uint32_t FrameBand() {
        gditest::Canvas canvas(192, 144);
        tile_.Paint(canvas.dc());
        return canvas.at(60, 3);
    }

    HWND clickParent_ = nullptr;
    KQSpecialBtn tile_;
    std::wstring anchor_, level_;
    std::vector<int> clicks_;
};

TEST_F(TileTest, PaintsPictureFrameCaptionLevelIconAndBorderInThatOrder) {
    gditest::Canvas canvas(192, 144);
    tile_.Paint(canvas.dc());
    EXPECT_EQ(0xFFFF0000u, canvas.at(100, 60));   // the picture where the frame is clear
    EXPECT_EQ(0xFF00FF00u, canvas.at(60, 3));     // the frame over it
    EXPECT_EQ(0xFFFFFF00u, canvas.at(12, 125));   // the level icon over the picture
    for (const POINT corner : {POINT{0, 0}, POINT{191, 0}, POINT{0, 143}, POINT{191, 143}, POINT{96, 0}}) {
        EXPECT_EQ(0xFFFFFFFFu, canvas.at(corner.x, corner.y)) << corner.x << "," << corner.y;  // the border
    }
    int white = 0;
    for (int y = 120; y < 140; ++y) {
        for (int x = 35; x < 135; ++x) {
            const uint32_t pixel = canvas.at(x, y);
            white += (pixel & 0xFF) > 0xC0 && ((pixel >> 8) & 0xFF) > 0xC0;  // white over the red picture
        }
    }
    EXPECT_GT(white, 20);  // the caption in white
    EXPECT_EQ(0xFFFF0000u, canvas.at(140, 130));  // nothing past the caption's box
}

TEST_F(TileTest, HoverAndPressedFramesAndAReleaseOutsideSendsNothing) {
    EXPECT_EQ(0xFF00FF00u, FrameBand());
    tile_.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(50, 50));
    EXPECT_EQ(0xFF0000FFu, FrameBand());
    tile_.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 50));
    EXPECT_EQ(0xFF000000u, FrameBand());
    tile_.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(50, 50));
    EXPECT_EQ(std::vector<int>{4}, clicks_);
    EXPECT_EQ(0xFF0000FFu, FrameBand());

    tile_.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 50));
    tile_.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(300, 50));
    tile_.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 50));
    tile_.SendMessage(WM_MOUSELEAVE);
    EXPECT_EQ(0xFF00FF00u, FrameBand());
    tile_.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(50, 50));
    EXPECT_EQ(std::vector<int>{4}, clicks_);
}

TEST_F(TileTest, PaintsAndReplacedPicturesLeaveNoObjectsOrPicturesBehind) {
    const std::wstring other = Png("other", 192, 144, 0xFF0000FF);
    gditest::Canvas canvas(192, 144);
    tile_.Paint(canvas.dc());
    const DWORD objects = GetGuiResources(nullptr, GR_GDIOBJECTS);
    const size_t pictures = SkinManager::GetInstance()->GetCachedImageCount();
    for (int i = 0; i < 1000; ++i) {
        tile_.Update(4, nullptr, i % 2 ? anchor_.c_str() : other.c_str(), level_.c_str());
        tile_.Paint(canvas.dc());
    }
    tile_.Update(4, nullptr, anchor_.c_str(), nullptr);
    EXPECT_EQ(objects, GetGuiResources(nullptr, GR_GDIOBJECTS));
    EXPECT_EQ(pictures, SkinManager::GetInstance()->GetCachedImageCount());
    tile_.DestroyWindow();
    EXPECT_EQ(pictures - 5, SkinManager::GetInstance()->GetCachedImageCount());
}

TEST_F(PanelTest, SkinnedDialogsAndLabelsSendTheClickNoticeInTheHall) {
    std::vector<HWND> noticed;
    const HWND top = testwin::Make({WS_POPUP | WS_VISIBLE, 0, nullptr, {0, 0, 600, 400}},
                                   [&](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
                                       if (message == WM_SKIN_CLICK) {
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
    EXPECT_EQ(std::vector<HWND>{top}, noticed);

    KQSkinStatic label;
    label.Create(top, 0, 9);
    label.SetCursor(IDC_HAND);
    label.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    EXPECT_EQ((std::vector<HWND>{top, top}), noticed);
    label.DestroyWindow();
    DestroyWindow(top);
}

}  // namespace
