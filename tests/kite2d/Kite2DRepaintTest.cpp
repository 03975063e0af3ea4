// A tree paint repaints only what changed: each case changes one thing and checks, on the pixels
// of the offscreen device, that the changed place shows the change while a "spy" window, whose
// colour the test changes behind the library's back, keeps its old colour everywhere the paint
// was not supposed to reach.
#include "Kite2DTestSupport.h"
#include "TempFolder.h"
#include "kite2d/Kite2D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>

using namespace k2dtest;

namespace {

constexpr uint32_t kBack = 0xFF101010;
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kGreen = 0xFF00FF00;
constexpr uint32_t kBlue = 0xFF0000FF;
constexpr uint32_t kWhite = 0xFFFFFFFF;

// Fills its rectangle with a colour it does not report when changed; counts its paints.
class Spy : public Kite2DWindows {
public:
    int OnPaint() override {
        ++paints;
        GetKite2DEV()->Render_Fill(GetWindowRect(), colour);
        return 1;
    }
    // Changes the colour and, unlike a silent change, reports it.
    void Recolour(uint32_t c) {
        colour = c;
        Invalidate();
    }
    uint32_t colour = kRed;
    int paints = 0;
};

class RepaintTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(1, device.System_Initialize(nullptr, 300, 200));
        device.System_SetPresenter([this](const unsigned char*, int, int, int) { ++presents; });
        ASSERT_EQ(1, root.Create(nullptr, &device));
        root.MoveWindow(0, 0, 300, 200);
        root.SetBgColor(kBack);
        spy.Create(&root);
        spy.MoveWindow(200, 150, 40, 40);
        root.Delivery_Paint();
        ASSERT_EQ(kRed, PixelAt(device, 210, 160));
        presents = 0;
        spy.paints = 0;
        // From here on the spy's area must keep red unless something repaints it.
        spy.colour = kBlue;
    }
    bool SpyUntouched() { return PixelAt(device, 210, 160) == kRed; }

    TempFolder dir;
    Kite2DDevice device;
    Kite2DDialog root;
    Spy spy;
    int presents = 0;
};

TEST_F(RepaintTest, ATickThatChangesNothingPaintsAndPresentsNothing) {
    root.Delivery_Timer(100);
    root.Delivery_Paint();
    root.Delivery_Paint();
    EXPECT_EQ(0, spy.paints);
    EXPECT_EQ(0, presents);
    EXPECT_TRUE(SpyUntouched());
    // Setting what is already there is no change either.
    root.SetBgColor(kBack);
    spy.MoveWindow(200, 150, 40, 40);
    spy.ShowWindow(1);
    root.Delivery_Paint();
    EXPECT_EQ(0, spy.paints);
    EXPECT_EQ(0, presents);
}

TEST_F(RepaintTest, AWindowThatInvalidatesItselfIsRepaintedAndPresented) {
    spy.Recolour(kGreen);
    root.Delivery_Paint();
    EXPECT_EQ(kGreen, PixelAt(device, 210, 160));
    EXPECT_EQ(kBack, PixelAt(device, 199, 160));  // the background around it is painted again as it was
    EXPECT_EQ(1, presents);
}

// A static that counts its paints.
class CountedStatic : public Kite2DStatic {
public:
    int OnPaint() override {
        ++paints;
        return Kite2DStatic::OnPaint();
    }
    int paints = 0;
};

TEST_F(RepaintTest, AStaticWhoseTextChangesIsRepaintedAndOnlyThere) {
    CountedStatic label;
    label.Create(&root);
    label.MoveWindow(10, 10, 150, 40);
    label.SetTextColor(kWhite);
    label.SetTextHeight(16);
    label.SetText(L"一");
    root.Delivery_Paint();
    const Kite2DRect one = InkIn(device, kBack, label.GetWindowRect());
    label.SetText(L"一二三四");
    root.Delivery_Paint();
    const Kite2DRect four = InkIn(device, kBack, label.GetWindowRect());
    EXPECT_FALSE(one.IsEmpty());
    EXPECT_GT(four.right, one.right + 20);
    EXPECT_TRUE(SpyUntouched());
    label.SetText(L"一二三四");
    root.Delivery_Paint();
    EXPECT_EQ(2, label.paints);  // the same text again paints nothing
    EXPECT_TRUE(SpyUntouched());
}

// A window wholly outside the repainted place is not asked to paint at all (a clipped text would
// still be laid out); one reaching into it is.
TEST_F(RepaintTest, OnlyWindowsReachingIntoTheRepaintedPlacePaint) {
    Spy changed;
    changed.Create(&root);
    changed.MoveWindow(10, 10, 40, 40);
    Spy overlapping;
    overlapping.Create(&root);
    overlapping.MoveWindow(45, 45, 40, 40);
    root.Delivery_Paint();
    changed.paints = overlapping.paints = 0;
    changed.Recolour(kGreen);
    root.Delivery_Paint();
    EXPECT_EQ(1, changed.paints);
    EXPECT_EQ(1, overlapping.paints);
    EXPECT_EQ(0, spy.paints);
    EXPECT_TRUE(SpyUntouched());
}

// A spy that declares its paint opaque, as a video picture does.
class OpaqueSpy : public Spy {
public:
    OpaqueSpy() { SetOpaque(true); }
};

// A change inside an opaque window repaints it and what lies over it, not what lies beneath; a
// change reaching past it repaints beneath as well.
TEST_F(RepaintTest, WhatLiesBeneathAnOpaqueWindowIsNotPaintedForAChangeInsideIt) {
    OpaqueSpy cover;
    cover.Create(&root);
    cover.MoveWindow(190, 140, 60, 50);
    Spy over;
    over.Create(&root);
    over.MoveWindow(205, 155, 10, 10);
    root.Delivery_Paint();
    cover.paints = over.paints = spy.paints = 0;
    cover.Recolour(kGreen);
    root.Delivery_Paint();
    EXPECT_EQ(1, cover.paints);
    EXPECT_EQ(1, over.paints);
    EXPECT_EQ(0, spy.paints);
    EXPECT_EQ(kGreen, PixelAt(device, 240, 180));
    EXPECT_EQ(kRed, PixelAt(device, 210, 160));  // the window over it
    cover.MoveWindow(185, 140, 60, 50);          // its old place shows what lay beneath
    root.Delivery_Paint();
    EXPECT_EQ(1, spy.paints);
    EXPECT_EQ(kBack, PixelAt(device, 247, 180));
}

// A picture covering its repaint is presented unread; a later repaint there that brings back what
// was shown before it is a change all the same, since the picture is what the window shows.
TEST_F(RepaintTest, APictureBroughtBackAfterACoveredOneIsPresented) {
    OpaqueSpy cover;
    cover.Create(&root);
    cover.MoveWindow(20, 20, 60, 50);
    cover.colour = kBlue;
    const Kite2DRect around(10, 10, 90, 80);  // reaches past the picture: read and compared
    device.Render_Invalidate(around);
    root.Delivery_Paint();
    cover.Recolour(kGreen);  // covered: only the picture repaints
    presents = 0;
    root.Delivery_Paint();
    EXPECT_EQ(1, presents);
    cover.colour = kBlue;
    device.Render_Invalidate(around);
    presents = 0;
    root.Delivery_Paint();
    EXPECT_EQ(kBlue, PixelAt(device, 50, 50));
    EXPECT_EQ(1, presents) << "the window shows green there";
    device.Render_Invalidate(around);
    presents = 0;
    root.Delivery_Paint();
    EXPECT_EQ(0, presents) << "kept again: an unchanged repaint is not presented";
}

TEST_F(RepaintTest, AMovedWindowRepaintsItsOldAndItsNewPlace) {
    Spy mover;
    mover.colour = kGreen;
    mover.Create(&root);
    mover.MoveWindow(10, 10, 30, 30);
    root.Delivery_Paint();
    ASSERT_EQ(kGreen, PixelAt(device, 20, 20));
    mover.MoveWindow(100, 60, 30, 30);
    root.Delivery_Paint();
    EXPECT_EQ(kBack, PixelAt(device, 20, 20));
    EXPECT_EQ(kGreen, PixelAt(device, 110, 70));
    EXPECT_TRUE(SpyUntouched());
}

TEST_F(RepaintTest, HidingAPanelRepaintsWhereItsChildrenWereAndShowingBringsThemBack) {
    Kite2DDialog panel;
    panel.Create(&root);
    panel.MoveWindow(10, 10, 150, 50);
    Spy child;  // in its panel's far corner
    child.colour = kGreen;
    child.Create(&panel);
    child.MoveWindow(100, 10, 20, 20);
    root.Delivery_Paint();
    ASSERT_EQ(kGreen, PixelAt(device, 110, 20));
    panel.ShowWindow(0);
    root.Delivery_Paint();
    EXPECT_EQ(kBack, PixelAt(device, 110, 20));
    child.colour = kWhite;  // changed while hidden, shown as it is once the panel is back
    panel.ShowWindow(1);
    root.Delivery_Paint();
    EXPECT_EQ(kWhite, PixelAt(device, 110, 20));
    EXPECT_TRUE(SpyUntouched());
}

TEST_F(RepaintTest, ADestroyedWindowLeavesItsPlaceRepainted) {
    auto doomed = std::make_unique<Spy>();
    doomed->colour = kGreen;
    doomed->Create(&root);
    doomed->MoveWindow(10, 10, 30, 30);
    root.Delivery_Paint();
    ASSERT_EQ(kGreen, PixelAt(device, 20, 20));
    doomed.reset();
    root.Delivery_Paint();
    EXPECT_EQ(kBack, PixelAt(device, 20, 20));
    EXPECT_TRUE(SpyUntouched());
}

TEST_F(RepaintTest, HoverRepaintsTheButtonAndTheCellAroundIt) {
    ASSERT_EQ(1, WritePack(dir.Narrow() + "p.pk", {{"n.png", FlatPng(4, 4, kRed)},
                                                   {"h.png", FlatPng(4, 4, kGreen)},
                                                   {"f.png", FlatPng(4, 4, kWhite)}}));
    const std::string pack = dir.Narrow() + "p.pk";
    ASSERT_EQ(1, device.Resource_LoadZIP(std::wstring(pack.begin(), pack.end()).c_str()));
    Kite2DListCtrl grid;
    grid.Create(&root);
    grid.SetItemSize(60, 60);
    grid.MoveWindow(0, 0, 180, 100);
    auto* cell = new Kite2DListCtrlItem;
    grid.AddItem(cell);
    cell->SetBtnPic(nullptr, L"f.png", nullptr);  // a frame over the cell while the pointer is inside
    Kite2DButton avatar;
    avatar.Create(cell);
    avatar.SetBtnPic(L"n.png", L"h.png", nullptr);
    grid.Refresh();
    avatar.MoveWindow(20, 20, 20, 20);
    root.Delivery_Paint();
    ASSERT_EQ(kRed, PixelAt(device, 30, 30));
    ASSERT_NE(kWhite, PixelAt(device, 5, 5));
    root.Delivery_MouseMove(Kite2DPoint{30, 30});
    root.Delivery_Paint();
    EXPECT_EQ(kWhite, PixelAt(device, 5, 5));  // the cell's frame, drawn over the cell
    root.Delivery_MouseMove(Kite2DPoint{250, 10});
    root.Delivery_Paint();
    EXPECT_EQ(kRed, PixelAt(device, 30, 30));
    EXPECT_NE(kWhite, PixelAt(device, 5, 5));
    EXPECT_TRUE(SpyUntouched());
}

TEST_F(RepaintTest, UnclippedRichTextIsRepaintedWhereItReachesBeyondItsWindow) {
    Kite2DRichEdit row;
    row.Create(&root);
    row.MoveWindow(10, 10, 60, 10);
    row.SetClipDraw(0);
    row.SetTextColor(kWhite);
    row.SetTextHeight(12);
    root.Delivery_Paint();
    const Kite2DRect below(10, 21, 70, 100);
    row.AddText(L"一二三\n四五六\n七八九");
    root.Delivery_Paint();
    EXPECT_GT(InkIn(device, kBack, below).bottom, 40);  // the lines below the window's rectangle
    row.SetEmpty();
    root.Delivery_Paint();
    EXPECT_TRUE(InkIn(device, kBack, below).IsEmpty());
    EXPECT_TRUE(SpyUntouched());
}

// A child shows only inside its parent, as a list's rows do.
TEST_F(RepaintTest, ARowReachingOutOfItsListIsRepaintedOnlyInsideTheList) {
    Kite2DWindows list;
    list.Create(&root);
    list.MoveWindow(100, 100, 100, 50);
    Spy row;
    row.Create(&list);
    row.MoveWindow(150, 120, 80, 60);  // over the spy, but outside the list
    root.Delivery_Paint();
    ASSERT_EQ(kRed, PixelAt(device, 160, 130));
    ASSERT_TRUE(SpyUntouched());
    row.Recolour(kGreen);
    EXPECT_EQ(Kite2DRect(150, 120, 200, 150), device.Render_InvalidExtents());
    root.Delivery_Paint();
    EXPECT_EQ(kGreen, PixelAt(device, 160, 130));
    EXPECT_TRUE(SpyUntouched());
}

TEST_F(RepaintTest, ClicksAndKeysRepaintEverything) {
    root.Delivery_LButtonDown(Kite2DPoint{5, 5});
    root.Delivery_LButtonUp(Kite2DPoint{5, 5});
    root.Delivery_Paint();
    EXPECT_EQ(kBlue, PixelAt(device, 210, 160));
    spy.colour = kGreen;
    root.Delivery_KeyDown(K2D_VK_LEFT);
    root.Delivery_Paint();
    EXPECT_EQ(kGreen, PixelAt(device, 210, 160));
}

TEST_F(RepaintTest, AWindowOutlivingItsDeviceIsDestroyedSafely) {
    auto orphanDevice = std::make_unique<Kite2DDevice>();
    ASSERT_EQ(1, orphanDevice->System_Initialize(nullptr, 50, 50));
    Kite2DDialog panel;
    Kite2DStatic child;
    ASSERT_EQ(1, panel.Create(nullptr, orphanDevice.get()));
    child.Create(&panel);
    child.MoveWindow(0, 0, 10, 10);
    panel.Delivery_Paint();
    orphanDevice.reset();  // the room window goes before the panels it showed
}

// An owner that paints on demand hears of the first change after each paint, from whichever thread
// made it, and of none while the change waits to be painted.
TEST_F(RepaintTest, TheOwnerHearsOfTheFirstChangeAfterEachPaint) {
    std::atomic<int> told{0};
    device.Render_SetInvalidListener([&] { ++told; });
    root.Delivery_Paint();
    EXPECT_EQ(0, told);
    spy.Recolour(kGreen);
    spy.Recolour(kBlue);
    root.SetBgColor(kWhite);
    EXPECT_EQ(1, told);
    root.Delivery_Paint();
    std::thread media([&] { spy.Recolour(kGreen); });  // a video frame comes from the media thread
    media.join();
    EXPECT_EQ(2, told);
    root.Delivery_Paint();
    EXPECT_EQ(kGreen, PixelAt(device, 210, 160));
    // A place outside the buffer is no change; a new size makes all of it one.
    device.Render_Invalidate(Kite2DRect(400, 400, 410, 410));
    EXPECT_EQ(2, told);
    ASSERT_EQ(1, device.System_Resize(320, 200));
    EXPECT_EQ(3, told);
}

// Timers of the shortest periods are asked for by the windows that move at them, for as long as they
// do; a window that goes takes its wish with it.
TEST_F(RepaintTest, TheShortTimersAreWantedWhileSomeWindowOfTheTreeAsksForThem) {
    struct Mover : Kite2DWindows {
        int OnTimer(unsigned int) override { return 1; }
    };
    EXPECT_FALSE(root.WantsShortTimers());
    auto mover = std::make_unique<Mover>();
    mover->Create(&spy);
    EXPECT_FALSE(root.WantsShortTimers());
    mover->SetShortTimers(true);
    EXPECT_TRUE(root.WantsShortTimers());
    EXPECT_TRUE(spy.WantsShortTimers());  // asked of any window: the tree's answer
    mover->SetShortTimers(false);
    EXPECT_FALSE(root.WantsShortTimers());
    mover->SetShortTimers(true);
    mover.reset();
    EXPECT_FALSE(root.WantsShortTimers());
}

TEST_F(RepaintTest, AWholeSceneStillRepaintsTheWholeBuffer) {
    device.System_BeginScene();
    device.Render_Fill(Kite2DRect(0, 0, 10, 10), kGreen);
    device.System_EndScene();
    EXPECT_EQ(kGreen, PixelAt(device, 5, 5));
    EXPECT_EQ(0xFF000000, PixelAt(device, 210, 160));  // cleared like the rest
}

}  // namespace
