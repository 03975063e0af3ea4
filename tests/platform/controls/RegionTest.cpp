// Window regions: a child with a round-rectangle region is drawn and hit only inside it.
#include <gtest/gtest.h>

#include "TestWindow.h"
#include "platform/Win32WindowBackend.h"
#include "platform/Win32WindowCairo.h"
#include "platform/Win32WindowRegion.h"

using namespace testwin;

namespace {

constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kWhite = 0xFFFFFFFF;

// Fills its whole client rectangle red on every paint.
std::optional<LRESULT> RedPainter(HWND hwnd, UINT msg, WPARAM, LPARAM) {
    if (msg != WM_PAINT) return std::nullopt;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    // The painter takes no notice of a region, so a cut corner stays white only if the window
    // layer clips the fill.
    RECT r;
    GetClientRect(hwnd, &r);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, &r, red);
    DeleteObject(red);
    EndPaint(hwnd, &ps);
    return 0;
}

class Region : public ::testing::Test {
protected:
    void SetUp() override {
        Options o;
        o.rect = RECT{0, 0, 200, 120};
        o.background = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        m_top = Make(o);
        // The child covers x 20 to 119 and y 10 to 69 of the parent, so its own point (0, 0) is
        // the surface's (20, 10).
        m_child = MakeChild(m_top, RECT{20, 10, 120, 70}, RedPainter);
        Log().clear();
    }

    // Goes in at the top-level window, in its client coordinates, so that the window layer picks
    // the target. Pumping gets the messages into the log before the test reads it.
    void click(int x, int y) {
        platform::window::InputMouse(m_top, WM_LBUTTONDOWN, x, y, MK_LBUTTON, 1000);
        platform::window::InputMouse(m_top, WM_LBUTTONUP, x, y, 0, 1010);
        PumpPending();
    }

    HWND m_top = nullptr;
    HWND m_child = nullptr;
};

}  // namespace

TEST_F(Region, PaintingKeepsInsideTheRegionAndTheCutCornersShowTheParent) {
    // The region is in the child's coordinates. 24 is the full width and height of the corner
    // ellipse, so the rounding reaches 12 pixels in. TRUE asks for a repaint; the tests that look
    // at no pixels pass FALSE.
    ASSERT_EQ(SetWindowRgn(m_child, CreateRoundRectRgn(0, 0, 100, 60, 24, 24), TRUE), 1);
    PumpPending();
    // The child's corner pixel lies outside the rounding; its centre and straight edges inside.
    EXPECT_EQ(SurfacePixel(m_top, 20, 10), kWhite) << "top-left corner cut";
    EXPECT_EQ(SurfacePixel(m_top, 119, 69), kWhite) << "bottom-right corner cut";
    EXPECT_EQ(SurfacePixel(m_top, 70, 40), kRed);
    EXPECT_EQ(SurfacePixel(m_top, 70, 10), kRed) << "middle of the top edge";
    EXPECT_EQ(SurfacePixel(m_top, 20, 40), kRed) << "middle of the left edge";

    // Taking the region away repaints the whole rectangle.
    ASSERT_EQ(SetWindowRgn(m_child, nullptr, TRUE), 1);
    PumpPending();
    EXPECT_EQ(SurfacePixel(m_top, 20, 10), kRed);
}

TEST_F(Region, TheMouseHitsTheWindowOnlyInsideItsRegion) {
    ASSERT_EQ(SetWindowRgn(m_child, CreateRoundRectRgn(0, 0, 100, 60, 24, 24), FALSE), 1);
    // In the child this is (1, 1), outside the rounding, so the click falls through to the window
    // behind.
    click(21, 11);  // the child's corner, cut away
    click(70, 40);
    auto downs = Log().of(WM_LBUTTONDOWN);
    ASSERT_EQ(downs.size(), 2u);
    EXPECT_EQ(downs[0].hwnd, m_top) << "a click in the cut corner goes to the parent";
    EXPECT_EQ(downs[1].hwnd, m_child);
    EXPECT_EQ(ChildWindowFromPoint(m_top, POINT{21, 11}), m_top);
    EXPECT_EQ(ChildWindowFromPoint(m_top, POINT{70, 40}), m_child);
}

TEST_F(Region, TheWindowOwnsTheRegionAndGivesBackACopy) {
    HRGN region = CreateRoundRectRgn(0, 0, 100, 60, 24, 24);
    ASSERT_EQ(SetWindowRgn(m_child, region, FALSE), 1);
    RECT box;
    // Once SetWindowRgn succeeds the caller neither uses nor deletes the handle, which is why this
    // test has no DeleteObject for `region`.
    EXPECT_EQ(GetRgnBox(region, &box), RGN_ERROR) << "the handle now belongs to the window";

    // GetWindowRgn fills a region that already exists, so an empty one is made first. The copy
    // stays the caller's to delete.
    HRGN copy = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetWindowRgn(m_child, copy), COMPLEXREGION);
    EXPECT_EQ(GetRgnBox(copy, &box), COMPLEXREGION);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.top, 0);
    EXPECT_EQ(box.right, 100);
    EXPECT_EQ(box.bottom, 60);
    EXPECT_FALSE(PtInRegion(copy, 0, 0));
    EXPECT_TRUE(PtInRegion(copy, 50, 0));
    EXPECT_TRUE(PtInRegion(copy, 50, 30));

    ASSERT_EQ(SetWindowRgn(m_child, nullptr, FALSE), 1);
    EXPECT_EQ(GetWindowRgn(m_child, copy), RGN_ERROR) << "no region any more";
    DeleteObject(copy);
    EXPECT_EQ(SetWindowRgn(nullptr, nullptr, FALSE), 0);
}

TEST_F(Region, ATopLevelRegionLimitsItsOwnInput) {
    ASSERT_EQ(SetWindowRgn(m_top, CreateRoundRectRgn(0, 0, 200, 120, 40, 40), FALSE), 1);
    click(1, 1);
    EXPECT_TRUE(Log().of(WM_LBUTTONDOWN).empty()) << "outside the shape the pointer is over nothing of ours";
    // Clear of the child, which ends at x 119, and of the window's own rounding, which on the
    // right begins at x 180.
    click(150, 100);
    EXPECT_EQ(Log().of(WM_LBUTTONDOWN).size(), 1u);
}

TEST(RoundRectRegion, CornersAreQuartersOfTheEllipseAndTheEdgesStayStraight) {
    // The corner's centre is (12, 12) and its radius 12. Measured from the pixel's middle, (3, 3)
    // is 8.5 off each way, about 12.02 in all and just outside; (5, 5) is 6.5 off each way, about
    // 9.2, and inside.
    HRGN region = CreateRoundRectRgn(0, 0, 100, 60, 24, 24);
    struct Probe {
        int x, y;
        bool inside;
    } probes[] = {
        {0, 0, false},    {99, 0, false},  {0, 59, false}, {99, 59, false},  // the four corners cut
        {3, 3, false},    {5, 5, true},                                      // along the diagonal of a corner
        {50, 0, true},    {0, 30, true},   {99, 30, true}, {50, 59, true},   // the middles of the edges
        {100, 30, false}, {50, 60, false},                                   // right and bottom exclusive
    };
    for (const Probe& p : probes) EXPECT_EQ(PtInRegion(region, p.x, p.y) != FALSE, p.inside) << p.x << "," << p.y;
    RECT box;
    // Rounding leaves the bounding box whole, because the straight edges still touch all four
    // sides.
    GetRgnBox(region, &box);
    EXPECT_EQ(box.right, 100);
    EXPECT_EQ(box.bottom, 60);
    DeleteObject(region);

    // Corners larger than the rectangle are held to it: a 20 x 20 circle.
    HRGN circle = CreateRoundRectRgn(0, 0, 20, 20, 400, 400);
    // The radius is held to 10: (1, 1) is again about 12.02 from the centre and outside, while
    // (10, 0) is about 9.5 away and inside.
    EXPECT_FALSE(PtInRegion(circle, 1, 1));
    EXPECT_TRUE(PtInRegion(circle, 10, 0));
    EXPECT_TRUE(PtInRegion(circle, 10, 10));
    DeleteObject(circle);
}
