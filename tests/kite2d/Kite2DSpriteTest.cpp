/*
 * Checks how a sprite loaded from a ZIP pack is placed, turned, stretched, tiled, tinted and
 * stepped through its frames. The fixture writes a pack of flat pictures and strips to a temporary
 * folder, loads it into a 200 x 200 device and blackens the back buffer. The drawing tests then
 * read the buffer back, either as the box of pixels that are not black or as single pixels. Ink
 * adds up, so a test that draws more than once clears the buffer in between.
 */
#include "Kite2DTestSupport.h"
#include "TempFolder.h"
#include "kite2d/Kite2DSprite.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace k2dtest;

namespace {

constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kGreen = 0xFF00FF00;
constexpr uint32_t kBlue = 0xFF0000FF;

class SpriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(1, device.System_Initialize(nullptr, 200, 200));
        std::string pack = dir.Narrow() + "Gift.pk";
        // A strip is described by a text entry of the same name plus .ani. The odd strip claims 3
        // frames in 7 pixels, which gives no whole frame width.
        ASSERT_TRUE(
            WritePack(pack, {
                                {"Gift\\flat.png", FlatPng(20, 10, kRed)},
                                {"Gift\\lbjn.png", StripPng(10, 10, {kRed, kGreen, kBlue})},
                                {"Gift\\lbjn.png.ani",
                                 {'f', 'r', 'a', 'm', 'e', 's', '=', '3', '\n', 'f', 'p', 's', '=', '1', '0', '\n'}},
                                {"Gift\\once.png", StripPng(10, 10, {kRed, kGreen})},
                                {"Gift\\once.png.ani",
                                 {'f', 'r', 'a', 'm', 'e', 's', '=', '2', '\n', 'l', 'o', 'o', 'p', '=', '0', '\n'}},
                                {"Gift\\odd.png", StripPng(7, 10, {kRed})},
                                {"Gift\\odd.png.ani", {'f', 'r', 'a', 'm', 'e', 's', '=', '3'}},
                            }));
        ASSERT_EQ(1, device.Resource_LoadZIP(std::wstring(pack.begin(), pack.end()).c_str()));
        Clear(device, kBlack);
    }
    // A failed load is reported here but does not stop the test, so callers assert that the
    // pointer is not null before using it. The caller must Release the sprite.
    Kite2DSprite* Load(const wchar_t* name) {
        Kite2DSprite* sprite = nullptr;
        EXPECT_EQ(1, device.System_LoadSprite(name, &sprite)) << name;
        return sprite;
    }
    Kite2DDevice device;
    TempFolder dir;
};

TEST_F(SpriteTest, AlignmentPlacesTheGivenSpotOnThePoint) {
    // A 20 x 10 sprite drawn at (100, 100): where its top-left corner lands.
    struct Case {
        // In these cases align % 3 counts half widths to the left and align / 3 half heights up: 5
        // gives 2 * 10 and 1 * 5, so the corner lands at (80, 95).
        int align, left, top;
    } cases[] = {{0, 100, 100}, {1, 90, 100}, {2, 80, 100}, {4, 90, 95}, {5, 80, 95}, {8, 80, 90}};
    Kite2DSprite* sprite = Load(L"Gift\\flat.png");
    ASSERT_NE(nullptr, sprite);
    for (const Case& c : cases) {
        Clear(device, kBlack);
        sprite->SetAlignment(c.align);
        sprite->Draw(100, 100);
        Kite2DRect ink = InkBox(device, kBlack);
        EXPECT_EQ(c.left, ink.left) << c.align;
        EXPECT_EQ(c.top, ink.top) << c.align;
        EXPECT_EQ(20, ink.Width()) << c.align;
        EXPECT_EQ(10, ink.Height()) << c.align;
    }
    sprite->Release();
}

TEST_F(SpriteTest, DrawExRotatesAboutTheSpotAndToleratesVerticalScaleZero) {
    Kite2DSprite* sprite = Load(L"Gift\\flat.png");
    ASSERT_NE(nullptr, sprite);
    // Alignment 4 makes the sprite's centre the spot, so after the turn the ink runs from 95 to
    // 105 across and from 90 to 110 down.
    sprite->SetAlignment(4);
    sprite->DrawEx(100, 100, static_cast<float>(M_PI / 2), 1.0f, 1.0f);
    Kite2DRect ink = InkBox(device, kBlack);
    EXPECT_NEAR(10, ink.Width(), 1);  // quarter turn: 20 x 10 becomes 10 x 20
    EXPECT_NEAR(20, ink.Height(), 1);
    EXPECT_NEAR(95, ink.left, 1);
    EXPECT_NEAR(90, ink.top, 1);
    Clear(device, kBlack);
    sprite->SetAlignment(0);
    sprite->DrawEx(10, 10, 0.0f, 2.0f, 0.0f);  // vertical scale 0: the horizontal one
    ink = InkBox(device, kBlack);
    EXPECT_EQ(Kite2DRect(10, 10, 50, 30).right, ink.right);
    EXPECT_EQ(30, ink.bottom);
    sprite->Release();
}

TEST_F(SpriteTest, StretchFormsCoverTheirRectangles) {
    Kite2DSprite* sprite = Load(L"Gift\\flat.png");
    ASSERT_NE(nullptr, sprite);
    struct Case {
        int form;
        Kite2DRect expect;
    } cases[] = {{0, {5, 6, 45, 26}}, {1, {30, 40, 90, 100}}, {2, {50, 60, 60, 160}}};
    // The forms read their numbers differently, while expect holds edges throughout: DrawStretch's
    // 40 is a width, 5 + 40 = 45; DrawStretch1's 90 is the right edge itself; DrawStretch2's 100
    // is a height, 60 + 100 = 160.
    for (const Case& c : cases) {
        Clear(device, kBlack);
        if (c.form == 0) sprite->DrawStretch(Kite2DRect(5, 6, 40, 20));  // left, top, width, height
        if (c.form == 1) sprite->DrawStretch1(30, 40, 90, 100);
        if (c.form == 2) sprite->DrawStretch2(50, 60, 10, 100);
        Kite2DRect ink = InkBox(device, kBlack);
        EXPECT_EQ(c.expect.left, ink.left) << c.form;
        EXPECT_EQ(c.expect.top, ink.top) << c.form;
        EXPECT_EQ(c.expect.right, ink.right) << c.form;
        EXPECT_EQ(c.expect.bottom, ink.bottom) << c.form;
    }
    sprite->Release();
}

TEST_F(SpriteTest, TiledRepeatsOneFrameFromTheCorner) {
    Kite2DSprite* sprite = Load(L"Gift\\lbjn.png");
    ASSERT_NE(nullptr, sprite);
    sprite->SetFrameCur(1);  // green tiles only, never the neighbouring frames
    // The area is 35 x 25 and a tile 10 x 10, so 3.5 tiles fit across and 2.5 down: the last
    // column and row must be cut at the area's edges, not left out or drawn whole.
    sprite->DrawTiled(Kite2DRect(3, 4, 38, 29));
    Kite2DRect ink = InkBox(device, kBlack);
    EXPECT_EQ(3, ink.left);
    EXPECT_EQ(4, ink.top);
    EXPECT_EQ(38, ink.right);
    EXPECT_EQ(29, ink.bottom);
    for (int y = 4; y < 29; y += 3)
        for (int x = 3; x < 38; x += 3) ASSERT_EQ(kGreen, PixelAt(device, x, y)) << x << "," << y;
    sprite->Release();
}

TEST_F(SpriteTest, ColourTintsAndFades) {
    Kite2DSprite* sprite = Load(L"Gift\\flat.png");
    ASSERT_NE(nullptr, sprite);
    struct Case {
        // The colour multiplies the picture channel by channel, so blue over red gives black.
        // 0x80FFFFFF keeps the red but draws it at 128 / 255 over black, which gives the same
        // pixel as the darker tint 0xFF800000.
        uint32_t color, expect;
    } cases[] = {{0xFFFFFFFF, kRed}, {0xFF0000FF, kBlack}, {0xFF800000, 0xFF800000}, {0x80FFFFFF, 0xFF800000}};
    for (const Case& c : cases) {
        Clear(device, kBlack);
        sprite->SetColor(c.color);
        sprite->Draw(0, 0);
        uint32_t got = PixelAt(device, 5, 5);
        EXPECT_NEAR(static_cast<int>((c.expect >> 16) & 0xFF), static_cast<int>((got >> 16) & 0xFF), 1)
            << std::hex << c.color;
        EXPECT_EQ(c.expect & 0xFFFF, got & 0xFFFF) << std::hex << c.color;
    }
    sprite->Release();
}

TEST_F(SpriteTest, AnimationStripStepsThroughItsFrames) {
    // The pack spells this name in lower case, so the lookup has to ignore case.
    Kite2DSprite* sprite = Load(L"Gift\\LBJN.png");
    ASSERT_NE(nullptr, sprite);
    EXPECT_TRUE(sprite->IsAnimation());
    EXPECT_EQ(3, sprite->GetFrames());
    EXPECT_EQ(10, sprite->GetWidth());
    EXPECT_FALSE(sprite->IsPlaying());
    sprite->Play();
    EXPECT_TRUE(sprite->IsPlaying());
    const uint32_t expect[] = {kRed, kGreen, kBlue, kRed, kGreen};
    for (uint32_t colour : expect) {
        Clear(device, kBlack);
        sprite->Draw(0, 0);
        ASSERT_EQ(colour, PixelAt(device, 4, 4)) << sprite->GetFrameCur();
        ASSERT_EQ(kBlack, PixelAt(device, 12, 4));  // only one frame wide
        sprite->UpdateFrame(0.1f);                  // 10 frames a second
    }
    // Five steps left the strip on frame 2, so one more step wraps to 0. Half a frame's time must
    // be kept between calls, or neither call would step.
    sprite->UpdateFrame(0.05f);
    sprite->UpdateFrame(0.05f);  // two halves make one step
    EXPECT_EQ(0, sprite->GetFrameCur());
    sprite->UpdateFrame(-1.0f);
    sprite->UpdateFrame(std::nanf(""));
    EXPECT_EQ(0, sprite->GetFrameCur());
    // Frame numbers outside 0 to 2 are clamped, not wrapped: 7 becomes 2, where 7 % 3 would be 1.
    sprite->SetFrameCur(7);
    EXPECT_EQ(2, sprite->GetFrameCur());
    sprite->SetFrameCur(-3);
    EXPECT_EQ(0, sprite->GetFrameCur());
    sprite->Release();
}

TEST_F(SpriteTest, NonLoopingAnimationStopsOnItsLastFrame) {
    Kite2DSprite* once = Load(L"Gift\\once.png");
    ASSERT_NE(nullptr, once);
    once->Play();
    // One long step may not run past the end: playback stops with frame 1, the last of two,
    // showing.
    once->UpdateFrame(5.0f);
    EXPECT_FALSE(once->IsPlaying());
    EXPECT_EQ(1, once->GetFrameCur());
    once->Release();
    // A strip that does not divide into whole frames stays one still picture.
    Kite2DSprite* odd = Load(L"Gift\\odd.png");
    ASSERT_NE(nullptr, odd);
    EXPECT_FALSE(odd->IsAnimation());
    EXPECT_EQ(7, odd->GetWidth());
    odd->Play();
    EXPECT_FALSE(odd->IsPlaying());
    odd->Release();
}

}  // namespace
