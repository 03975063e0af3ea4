// The tests' way into panels: controls found by what they show, clicked where they are, and what a
// paint drew read back by picture name and text.

#include "HostedPanelRig.h"
#include "ScreenQuery.h"

#include "kite2d/Kite2DButton.h"
#include "kite2d/Kite2DStatic.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A small panel with one pictured button, one visible text and one hidden text, so that each kind
// of query has something to find and something to pass over. It records which control was clicked.
class Probe : public Kite2DWindows {
public:
    int OnCreate() override {
        m_start.Create(this);
        m_start.SetBtnPic(L"Btn\\startpk_btn.png", L"Btn\\startpk_btn_hover.png", nullptr);
        m_start.MoveWindow(10, 10, 56, 40);
        m_score.Create(this);
        m_score.SetText(L"12");
        m_score.SetTextColor(0xFFFFFFFF);  // read on the black the probe leaves
        m_score.MoveWindow(10, 60, 80, 20);
        m_hidden.Create(this);
        m_hidden.SetText(L"hidden");
        m_hidden.ShowWindow(0);
        return 1;
    }
    int OnLButtonClk(unsigned int id, intptr_t) override {
        // Clicks from the button are told apart by its id, and those from another control are
        // logged as "other".
        clicks.push_back(id == m_start.GetIDItem() ? "start" : "other");
        return 1;
    }
    std::vector<std::string> clicks;

private:
    Kite2DButton m_start;
    Kite2DStatic m_score, m_hidden;
};

TEST(ScreenQuery, FindsControlsByWhatTheyShowAndClicksThemWhereTheyAre) {
    HostedPanelRig hosted;
    Probe& probe = hosted.Add<Probe>();
    {
        // The lock covers just the move; the inner block releases it before the queries and
        // clicks.
        Kite2DRenderLock lock(&hosted.room);
        probe.MoveWindow(0, 0, 300, 300);
    }
    Kite2DWindows* start = screen::WithPicture(probe, L"startpk_btn.png");
    ASSERT_NE(nullptr, start);
    // A picture is found by its bare file name or by its path, with either kind of slash.
    EXPECT_EQ(start, screen::WithPicture(probe, L"Btn/startpk_btn.png"));
    // "pk_btn.png" is the tail of the real name, so matching must compare the whole file name and
    // not its ending.
    EXPECT_EQ(nullptr, screen::WithPicture(probe, L"pk_btn.png"));
    EXPECT_EQ(start, screen::FindPictured<Kite2DButton>(probe, L"startpk_btn.png"));
    // A control of the wrong type is not a match: FindPictured returns null for it, while Pictured
    // throws.
    EXPECT_EQ(nullptr, screen::FindPictured<Kite2DStatic>(probe, L"startpk_btn.png"));
    EXPECT_THROW(screen::Pictured<Kite2DStatic>(probe, L"startpk_btn.png"), std::runtime_error);
    ASSERT_NE(nullptr, screen::WithText(probe, L"12"));
    EXPECT_EQ((std::vector<std::wstring>{L"12"}), screen::VisibleTexts(probe));
    // All counts hidden controls too, giving 2, whereas VisibleTexts above leaves the hidden text
    // out.
    EXPECT_EQ(2u, screen::All<Kite2DStatic>(probe).size());
    EXPECT_EQ(&probe, screen::Find<Probe>(hosted.room));

    screen::Click(*start);
    screen::Click(*screen::WithText(probe, L"12"));
    EXPECT_EQ((std::vector<std::string>{"start", "other"}), probe.clicks);
}

TEST(ScreenQuery, AReaderSeesWhatAPaintDrewWhereItDrewIt) {
    HostedPanelRig hosted;
    Probe& probe = hosted.Add<Probe>();
    {
        Kite2DRenderLock lock(&hosted.room);
        probe.MoveWindow(0, 0, 300, 300);
    }
    screen::ScreenReader shown(hosted.room);
    EXPECT_TRUE(shown.ShowsPicture(L"Btn\\startpk_btn.png"));
    EXPECT_TRUE(shown.ShowsText(L"12"));
    EXPECT_FALSE(shown.ShowsText(L"hidden"));
    // Rectangles are the device's, not the parent's: the button lies where it was moved.
    ASSERT_EQ(1u, shown.PicturesIn(Kite2DRect(10, 10, 66, 50)).size());
    EXPECT_TRUE(screen::SamePicture(shown.PicturesIn(Kite2DRect(10, 10, 66, 50))[0], L"startpk_btn.png"));
    // An area where nothing was drawn gives an empty list.
    EXPECT_TRUE(shown.PicturesIn(Kite2DRect(100, 100, 200, 200)).empty());
    const std::vector<Kite2DRect> places = shown.PlacesOf(L"startpk_btn.png");
    ASSERT_EQ(1u, places.size());
    // MoveWindow takes a width and a height, so 10 + 56 = 66 and 10 + 40 = 50. Comparing plain
    // numbers lets a failure print them.
    EXPECT_EQ((std::vector<int>{10, 10, 66, 50}),
              (std::vector<int>{places[0].left, places[0].top, places[0].right, places[0].bottom}));
    EXPECT_TRUE(shown.PlacesOf(L"pk_btn.png").empty());
}

}  // namespace
