// The room sweep's rules on small trees where each fault is planted: a label lying over a button,
// a half-transparent bar drawn through a text, a window that leaves paint behind when it hides;
// and a tree without any, which passes.
#include "RoomSweep.h"

#include "kite2d/Kite2D.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <string>
#include <vector>

namespace sweeptest {

constexpr K2DCOLOR kStage = 0xFF101010;

// A button drawn as a flat light plate.
class Plate : public Kite2DButton {
public:
    // The fill goes through the device so that the draw listener hears it.
    int OnPaint() override {
        GetKite2DEV()->Render_Fill(GetWindowRect(), 0xFFE0E0E0);
        return 1;
    }
};

// A bar of the given colour over whatever lies below.
class Bar : public Kite2DStatic {};

// A window that paints twice its width, as one that forgets where it draws.
class Spill : public Kite2DWindows {
public:
    int OnPaint() override {
        const Kite2DRect& r = GetWindowRect();
        // For a window at x = 20..70 the fill reaches x = 120, so its right half lies outside the
        // rectangle the tree knows for this window.
        GetKite2DEV()->Render_Fill(Kite2DRect(r.left, r.top, r.right + r.Width(), r.bottom), 0xFF2060A0);
        return 1;
    }
};

// Each test gets its own 300x200 device and root. Members are destroyed in reverse order, so the
// labels and the root go before the device they draw on; windows a test declares locally go
// earlier still.
class SweepRules : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(1, device.System_Initialize(nullptr, 300, 200));
        ASSERT_EQ(1, root.Create(nullptr, &device));
        root.MoveWindow(0, 0, 300, 200);
        root.SetBgColor(kStage);
    }

    // Adds the label as the root's next child, so it is drawn after the windows created before it.
    // Each label has its own heap allocation, which keeps the returned reference valid when the
    // vector grows.
    Kite2DStatic& Label(const wchar_t* text, const Kite2DRect& at) {
        labels.emplace_back(std::make_unique<Kite2DStatic>());
        Kite2DStatic& label = *labels.back();
        label.Create(&root);
        label.SetText(text);
        label.SetTextColor(0xFFFFFFFF);
        label.SetTextHeight(16);
        label.MoveWindow(at);
        return label;
    }

    // One full paint of the tree, judged.
    void Sweep(roomsweep::SweepCheck& check) {
        // The rules judge full paints, so everything is invalidated first. Start gives the check
        // its root and buffer before any draw is heard, and the listener is detached at the end
        // because the device outlives the check.
        device.Render_InvalidateAll();
        check.Start("case", root, device.System_GetBackBuffer());
        device.Render_SetDrawListener(&check);
        root.Delivery_Paint();
        device.Render_SetDrawListener(nullptr);
        check.Finish();
    }

    std::vector<uint32_t> Pixels() {
        cairo_surface_t* buffer = device.System_GetBackBuffer();
        cairo_surface_flush(buffer);
        std::vector<uint32_t> pixels;
        for (int y = 0; y < 200; ++y) {
            // The stride is in bytes and may exceed 300 * 4, so each row's start is computed from
            // it. The 300 and 200 here must match the size given in SetUp.
            const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(buffer) +
                                                                y * cairo_image_surface_get_stride(buffer));
            pixels.insert(pixels.end(), row, row + 300);
        }
        return pixels;
    }

    static roomsweep::SweepCheck Check(std::vector<roomsweep::Allowed> allowed = {}) {
        // SweepCheck cannot be copied or moved, so it is built in the return statement itself.
        // With no video kind and no worded picture, those two rules have nothing to judge.
        return roomsweep::SweepCheck(std::move(allowed), {}, [](const Kite2DWindows&) { return "button"; }, {});
    }

    Kite2DDevice device;
    Kite2DDialog root;
    std::vector<std::unique_ptr<Kite2DStatic>> labels;
};

TEST_F(SweepRules, ATextBesideAButtonPassesEveryRule) {
    Plate button;
    button.Create(&root);
    button.MoveWindow(10, 10, 80, 30);
    Label(L"确定", Kite2DRect(120, 10, 200, 40));
    roomsweep::SweepCheck check = Check();
    Sweep(check);
    // The message is evaluated only when the expectation fails, that is, when the set has a first
    // entry to dereference.
    EXPECT_TRUE(check.Over().empty()) << *check.Over().begin();
    EXPECT_TRUE(check.Coverage().empty()) << *check.Coverage().begin();
}

TEST_F(SweepRules, ALabelLyingOverAButtonTakesItsClicksAndHidesPartOfIt) {
    Plate button;
    button.Create(&root);
    button.MoveWindow(10, 10, 100, 30);
    // The label covers x = 40..110 of a button spanning 10..110, so only about 30 % of the button
    // takes the pointer, far below the 90 % wanted.
    Label(L"百分之五十", Kite2DRect(40, 10, 110, 40));
    roomsweep::SweepCheck check = Check();
    Sweep(check);
    ASSERT_EQ(1u, check.Coverage().size());
    EXPECT_NE(std::string::npos, check.Coverage().begin()->find("the rest go to Kite2DStatic"))
        << *check.Coverage().begin();
    ASSERT_FALSE(check.Over().empty());
    EXPECT_NE(std::string::npos, check.Over().begin()->find("Kite2DStatic")) << *check.Over().begin();
}

TEST_F(SweepRules, AHalfTransparentBarThroughATextIsListedUnlessItsPlaceIsGiven) {
    Label(L"主播列表", Kite2DRect(10, 10, 150, 40));
    Bar bar;
    bar.Create(&root);
    bar.SetBgColor(0x80FFFFFF);
    bar.MoveWindow(0, 5, 300, 40);
    roomsweep::SweepCheck check = Check();
    Sweep(check);
    ASSERT_EQ(1u, check.Over().size());
    EXPECT_NE(std::string::npos, check.Over().begin()->find("is drawn through it, half-transparent"))
        << *check.Over().begin();

    // A fresh check starts with empty lists. The kind is given with its namespace, and the
    // placement moves the finding from Over to AllowedSeen.
    roomsweep::SweepCheck placed = Check({{"sweeptest::Bar", "*", "the bar's place is given"}});
    Sweep(placed);
    EXPECT_TRUE(placed.Over().empty());
    ASSERT_EQ(1u, placed.AllowedSeen().size());
    EXPECT_NE(std::string::npos, placed.AllowedSeen().begin()->find("allowed: the bar's place is given"));
}

// The video, drawn as a flat picture.
class Screen : public Kite2DStatic {};

TEST_F(SweepRules, AWindowOverTheVideosMiddleIsListedOneAtItsCornerIsNot) {
    Screen screen;
    screen.Create(&root);
    screen.SetBgColor(0xFF406080);
    screen.MoveWindow(0, 0, 200, 160);  // its inner half: 50..150 x 40..120
    Bar corner;
    corner.Create(&root);
    corner.SetBgColor(0xFFC0A000);
    // The ellipse is centred on (100,80) with half-axes 50 and 40. The bar's corner at (62,52)
    // gives (38/50)^2 + (28/40)^2 = 0.58 + 0.49 = 1.07, above 1, so the bar stays outside it.
    corner.MoveWindow(0, 0, 62, 52);  // into the inner half's corner by 12 px each way
    Bar middle;
    middle.Create(&root);
    middle.SetBgColor(0xFFC0A000);
    middle.MoveWindow(90, 70, 20, 20);
    roomsweep::SweepCheck check({}, {"sweeptest::Screen"}, [](const Kite2DWindows&) { return "button"; }, {});
    Sweep(check);
    ASSERT_EQ(1u, check.Over().size());
    EXPECT_NE(std::string::npos, check.Over().begin()->find("(90,70 20x20) is drawn over the middle of the video"))
        << *check.Over().begin();
}

TEST_F(SweepRules, PaintAWindowLeftBehindWhenItHidIsStale) {
    Spill spill;
    spill.Create(&root);
    spill.MoveWindow(20, 20, 50, 50);
    root.Delivery_Paint();
    spill.ShowWindow(0);
    root.Delivery_Paint();  // repaints only where the window was
    // Read before Sweep, whose full repaint wipes the leftover at x = 70..120 and is what
    // CompareStale then compares these pixels with.
    const std::vector<uint32_t> shown = Pixels();
    roomsweep::SweepCheck check = Check();
    Sweep(check);
    check.CompareStale(shown);
    ASSERT_EQ(1u, check.Stale().size());
    EXPECT_NE(std::string::npos, check.Stale().begin()->find("within 70,20 50x50")) << *check.Stale().begin();
}

}  // namespace sweeptest
