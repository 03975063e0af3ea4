/*
 * Checks the animations drawn over the room by delivering timer ticks by hand and reading what
 * each paint shows. The first tests give LoadCountPattern good and broken bitmaps. The gift tests
 * then queue messages through the root panel and step timer 30 until the layer hides, counting
 * steps and comparing pictures and texts. The car and dice tests do the same with timers 50 and
 * 200. Picture files a test supplies for the room are written before Create.
 */
#include "AnimationLayer.h"
#include "PictureBombs.h"
#include "RoomUiRig.h"
#include "ScreenQuery.h"

#include "ui/AniMotoring.h"
#include "ui/AniRendering.h"
#include "games/AniSonDice.h"
#include "ui/CountPattern.h"

#include <gtest/gtest.h>

#include <iterator>

namespace {

uint32_t Black(int, int) { return 0x000000; }
uint32_t White(int, int) { return 0xFFFFFF; }
uint32_t PureRed(int, int) { return 0xFF0000; }

TEST(CountPatterns, PicturesBecomePointsOrAreRefused) {
    RoomUiRig rig(false);
    struct Case {
        const char* name;
        std::vector<unsigned char> bytes;
        int result;
        size_t points;
    };
    std::vector<unsigned char> cut = MakeBmp(64, 48, 24, Black);
    cut.resize(cut.size() - 10);
    // A result of 1 with no points is a picture that loads but leaves nothing to draw, as white,
    // pure red and 16-bit ones do; -1 is a file that exists but is refused. A missing file gives
    // 0, checked after the loop.
    const Case cases[] = {
        {"black", MakeBmp(64, 48, 24, Black), 1, 12},
        {"white", MakeBmp(64, 48, 24, White), 1, 0},
        {"pure", MakeBmp(64, 48, 24, PureRed), 1, 0},
        {"depth16", MakeBmp(64, 48, 16), 1, 0},
        {"huge", MakeBmp(kMaxPatternSide + 1, 1, 24), -1, 0},
        {"negative", MakeBmp(-4, 4, 24), -1, 0},
        {"cut", cut, -1, 0},
        {"header", std::vector<unsigned char>(20, 0), -1, 0},
    };
    for (const Case& c : cases) {
        rig.WriteProgramFile(std::string(c.name) + ".bmp", c.bytes);
        // A fresh pattern for each case, so a refused file must leave it with no points and cannot
        // pass or fail on the points of the case before.
        CountPattern pattern;
        EXPECT_EQ(c.result, LoadCountPattern(
                                rig.folder.Wide() + std::wstring(c.name, c.name + strlen(c.name)) + L".bmp", &pattern))
            << c.name;
        EXPECT_EQ(c.points, pattern.points.size()) << c.name;
    }
    CountPattern pattern;
    EXPECT_EQ(0, LoadCountPattern(rig.folder.Wide() + L"missing.bmp", &pattern));
    ASSERT_EQ(1, LoadCountPattern(rig.folder.Wide() + L"black.bmp", &pattern));
    // The points must come sorted by targetY, equal values allowed.
    for (size_t i = 1; i < pattern.points.size(); ++i)
        EXPECT_LE(pattern.points[i - 1].targetY, pattern.points[i].targetY);
    EXPECT_EQ(16, pattern.points.front().targetY);
    EXPECT_EQ(48, pattern.points.back().targetY);
}

// A header that declares more rows than the file holds is refused before they are allocated.
TEST(CountPatterns, HugeHeadersAreRefusedBeforeAnyRowIsMade) {
    RoomUiRig rig(false);
    std::vector<unsigned char> large = MakeBmp(4, 4, 32);
    // Little-endian bytes: 0x0FA0 is 4,000. Offsets 18 and 22 of a BMP file hold width and height,
    // so the header claims 4,000 x 4,000 pixels at 4 bytes each, 64,000,000 bytes, over data for 4
    // x 4. Allocating that would break the limit of 10 << 20, or 10,485,760, below.
    const unsigned char side[] = {0xA0, 0x0F, 0, 0};  // 4,000
    std::copy(side, side + 4, large.begin() + 18);
    std::copy(side, side + 4, large.begin() + 22);
    const std::pair<const char*, std::vector<unsigned char>> cases[] = {{"bomb", picturetest::BmpBomb()},
                                                                        {"large", large}};
    for (const auto& [name, bytes] : cases) {
        rig.WriteProgramFile(std::string(name) + ".bmp", bytes);
        CountPattern pattern;
        int result = 0;
        const long long growth = picturetest::PeakGrowth([&] {
            result = LoadCountPattern(rig.folder.Wide() + std::wstring(name, name + strlen(name)) + L".bmp", &pattern);
        });
        EXPECT_EQ(-1, result) << name;
        EXPECT_LT(growth, 10 << 20) << name;
    }
}

using animationtest::Frame;
using animationtest::PlayAll;
using animationtest::Played;
using animationtest::Shown;
using animationtest::StepsUntilItEnds;

class GiftAnimations : public ::testing::Test {
protected:
    // The room is not created yet at this point: the pattern pictures have to be in the folder
    // before Create, since the tests expect them to be loaded by then.
    GiftAnimations() : rig(false) {
        rig.WriteProgramFile("Resources/PresentPic/50.bmp", MakeBmp(64, 48, 24, Black));
        // 99 is missing: no later count gets a pattern.
        rig.WriteProgramFile("Resources/PresentPic/188.bmp", MakeBmp(64, 48, 24, Black));
        rig.Create();
    }
    AniRendering& Ani() { return animationtest::Layer(rig); }
    // The animations a gift message of `count` shows, one after another.
    std::vector<Played> PlayedFor(int count) {
        rig.root->AddGiftMessage(L"甲赠送给<乙>", 7, count, 0);
        return PlayAll(rig);
    }
    RoomUiRig rig;
};

TEST_F(GiftAnimations, PatternsLoadUpToTheFirstMissingPicture) {
    struct Case {
        int count;
        bool shown;
    };
    // The cases can share one room because PlayAll runs until the layer hides, which leaves
    // nothing queued for the next count.
    for (const Case& c : {Case{50, true}, Case{99, false}, Case{188, false}})
        EXPECT_EQ(c.shown ? 1u : 0u, PlayedFor(c.count).size()) << c.count;
}

TEST_F(GiftAnimations, GiftMessagesQueueTheirAnimations) {
    struct Case {
        int giftId, count;
        size_t played;
        const wchar_t* picture;  // what each of them shows
    };
    // Gifts 3026, 3014 and 5003 play once for each piece given, so 3014 x3 gives three animations.
    // Gift 1 plays a single count animation when its count has a pattern: 50 has one, 521 has
    // none. Gift 42 with a count of 1 queues nothing.
    for (const Case& c :
         {Case{3026, 1, 1, L"festival.png"}, Case{3014, 3, 3, L"hl.png"}, Case{1, 50, 1, L"Gift\\1.png"},
          Case{1, 521, 0, L""}, Case{5003, 2, 2, L"castle_animation.png"}, Case{42, 1, 0, L""}}) {
        Ani().StopAll();
        rig.root->AddGiftMessage(L"甲赠送给<乙>", c.giftId, c.count, 0);
        // Asked before any timer tick: the layer shows as soon as something is queued, and stays
        // hidden when nothing is.
        EXPECT_EQ(c.played != 0, Ani().IsShowWindow()) << c.giftId;
        const std::vector<Played> played = PlayAll(rig);
        ASSERT_EQ(c.played, played.size()) << c.giftId << " x" << c.count;
        for (const Played& p : played) EXPECT_TRUE(p.first.ShowsPicture(c.picture)) << c.giftId;
    }
}

TEST_F(GiftAnimations, BigGiftsPlayOneAfterAnotherForTheirSteps) {
    rig.root->AddGiftMessage(L"castle", 5003, 3, 0);
    // Each call starts on a blank layer, so it first waits for the next animation to appear. The
    // delivery that starts it counts as 1 and the one that finds the layer blank again as 123.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(123, StepsUntilItEnds(rig)) << i;  // the start, then 122 steps
    // One more delivery with the queue empty must leave the layer hidden, not merely blank.
    rig.Timer(30);
    EXPECT_FALSE(Ani().IsShowWindow());
}

TEST_F(GiftAnimations, CountAnimationEndsFiftyFiveStepsAfterTheLastArrival) {
    rig.root->AddGiftMessage(L"甲赠送给<乙>", 7, 50, 0);
    rig.Timer(30);
    const Frame start = Shown(Ani());
    EXPECT_TRUE(start.ShowsPicture(L"sendgift_info_bg.png"));
    EXPECT_EQ((std::vector<std::wstring>{L"甲赠送给<乙>"}), start.texts);
    // Points 48 pixels away arrive in the third step; 55 quiet steps follow.
    const std::vector<Played> played = PlayAll(rig);
    ASSERT_EQ(1u, played.size());
    // The delivery above was step 1 and is not counted here. Steps 2 and 3 bring the points in and
    // 55 quiet steps follow: 2 + 55 = 57.
    EXPECT_EQ(57, played[0].steps);
    // At the end every point has reached its place in the pattern, drawn 30 pixels square.
    CountPattern pattern;
    ASSERT_EQ(1, LoadCountPattern(rig.folder.Wide() + L"Resources\\PresentPic\\50.bmp", &pattern));
    const Kite2DRect& r = Ani().GetWindowRect();
    // Centres the pattern in the layer. Right and bottom stand for its width and height, which
    // holds for a layer whose corner is at 0,0.
    const int x = (r.right - pattern.width) / 2, y = (r.bottom - pattern.height) / 2;
    std::vector<Kite2DRect> expected, drawn;
    for (const PatternPoint& p : pattern.points)
        expected.emplace_back(x + p.targetX, y + p.targetY, x + p.targetX + 30, y + p.targetY + 30);
    // Keeps only the gift's own picture, so the banner's background is not taken for a point.
    for (const screen::ScreenReader::Drawn& d : played[0].last.pictures)
        if (screen::SamePicture(d.what, L"Gift\\7.png")) drawn.push_back(d.at);
    // Without this, an empty pattern would match an empty drawing and the comparison would prove
    // nothing.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(expected.size(), drawn.size());
    // Compared index by index, so the points must also be drawn in the pattern's order. Both sizes
    // bound the loop, since a mismatch above does not stop the test.
    for (size_t i = 0; i < expected.size() && i < drawn.size(); ++i) {
        EXPECT_EQ(expected[i].left, drawn[i].left) << i;
        EXPECT_EQ(expected[i].top, drawn[i].top) << i;
    }
    EXPECT_TRUE(Shown(Ani()).texts.empty());
}

// The message without a pattern must not block the queue or flash its own text: the one animation
// played carries the text of the second message.
TEST_F(GiftAnimations, ACountWithoutPatternIsSkippedAndTheQueueGoesOn) {
    rig.root->AddGiftMessage(L"a", 7, 99, 0);
    rig.root->AddGiftMessage(L"b", 3014, 1, 0);
    const std::vector<Played> played = PlayAll(rig);
    ASSERT_EQ(1u, played.size());
    EXPECT_TRUE(played[0].first.ShowsPicture(L"hl.png"));
    EXPECT_EQ((std::vector<std::wstring>{L"b"}), played[0].first.texts);
}

TEST_F(GiftAnimations, LevelUpsShowTheirDialogForTheirSteps) {
    rig.root->UpdatePlayer("u", L"小明", 12);
    rig.Timer(30);
    const Frame shown = Shown(Ani());
    EXPECT_TRUE(shown.ShowsPicture(L"user_upgrade_bg.png"));
    EXPECT_EQ((std::vector<std::wstring>{L"小明"}), shown.texts);
    // The pop-up is already showing after the tick above, so these 102 deliveries come on top of
    // that one; the last of them finds the layer blank.
    EXPECT_EQ(102, StepsUntilItEnds(rig));
    EXPECT_TRUE(Shown(Ani()).Blank());
}

TEST_F(GiftAnimations, StopAllEmptiesTheQueue) {
    rig.root->AddGiftMessage(L"x", 5001, 4, 0);
    rig.Timer(30, 3);
    // Showing a room is what empties the queue here: of four gifts only three steps of the first
    // have run, and none of the rest may appear later.
    rig.root->ShowRoom(0, 0, 0, 0);
    EXPECT_FALSE(Ani().IsShowWindow());
    // Only the next gift plays.
    rig.root->AddGiftMessage(L"y", 3014, 1, 0);
    const std::vector<Played> played = PlayAll(rig);
    ASSERT_EQ(1u, played.size());
    EXPECT_TRUE(played[0].first.ShowsPicture(L"hl.png"));
}

// What the car layer draws now.
Frame CarShown(RoomUiRig& rig) { return Shown(*screen::Find<AniMotoring>(*rig.root)); }

TEST(CarEntry, CarsPlayTheirFramesOneAfterAnother) {
    RoomUiRig rig(false);
    for (int i = 0; i < 2; ++i)
        rig.WriteProgramFile("Resources/tmpAni/1_2_" + std::to_string(i) + ".png", MakePng(8, 8, 0xFF00FF00));
    rig.Create();
    rig.root->ShowRoom(0, 0, 0, 0);
    rig.root->AddMountsEnter(1, 2, L"甲");
    rig.root->AddMountsEnter(1, 3, L"乙");  // no frames at all
    struct Step {
        const wchar_t* banner;  // empty: none
        const wchar_t* frame;   // empty: none
    };
    // One row for each tick of timer 50. A car's first tick shows only its banner and its frames
    // follow one a tick, so the first car takes three ticks. The second has no frames and is gone
    // after its banner.
    const Step steps[] = {
        {L"欢迎甲开着座驾进入房间！", L""},
        {L"欢迎甲开着座驾进入房间！", L"1_2_0.png"},
        {L"欢迎甲开着座驾进入房间！", L"1_2_1.png"},
        {L"欢迎乙开着座驾进入房间！", L""},  // the gap ends the first car and starts the second
        {L"", L""},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        rig.Timer(50);
        const Frame shown = CarShown(rig);
        const std::wstring banner = steps[i].banner;
        EXPECT_EQ(banner.empty() ? std::vector<std::wstring>{} : std::vector<std::wstring>{banner}, shown.texts) << i;
        EXPECT_EQ(!banner.empty(), shown.ShowsPicture(L"auto_enter_tip_bg.png")) << i;
        const std::wstring frame = steps[i].frame;
        if (!frame.empty()) {
            EXPECT_TRUE(shown.ShowsPicture(frame)) << i;
        }
        // Counts the pictures so that nothing extra is drawn: the banner's background and a frame
        // make 2 in row 1, the banner alone 1 in row 0, and the last row 0.
        EXPECT_EQ(size_t(!banner.empty()) + size_t(!frame.empty()), shown.pictures.size()) << i;
        if (i == 1) {
            // Row 1 shows the first frame, a plain opaque green picture. The sample is taken at y
            // = 40 + 698 / 2 = 389, halfway between 40 and 738.
            EXPECT_EQ(0xFF00FF00u, rig.PaintAndSample(512, 40 + (738 - 40) / 2));
        }
    }
}

TEST(Dice, ShakesRisesAndShowsOnlyValidPoints) {
    RoomUiRig rig;
    AniSonDice* dice = screen::Find<AniSonDice>(*rig.root);
    // Loaded only to learn the cup's unscaled height, which the scale and the start position below
    // are worked out from, then released.
    HTEXTURE cupPicture = rig.device.Texture_Load(L"Gift\\Cap.png");
    ASSERT_NE(nullptr, cupPicture);
    const int cupHeight = rig.device.Texture_Height(cupPicture);
    rig.device.Texture_Release(cupPicture);
    // The cup as one paint draws it, hung from its top: where its top is and how far it is scaled.
    struct Cup {
        int top;
        double scale;
    };
    auto drawnCup = [&rig, cupHeight] {
        const std::vector<Kite2DRect> places = screen::ScreenReader(*rig.root).PlacesOf(L"Gift\\Cap.png");
        EXPECT_EQ(1u, places.size());
        return places.empty() ? Cup{-1, 0} : Cup{places[0].top, double(places[0].bottom - places[0].top) / cupHeight};
    };
    EXPECT_TRUE(screen::ScreenReader(*rig.root).PlacesOf(L"Gift\\Cap.png").empty());  // not yet shaken
    dice->SetDiceAniFirst(300, 400);
    EXPECT_TRUE(dice->IsShowWindow());
    const int startY = drawnCup().top;  // drawn: the cup is active
    // The cup starts its own height above the place.
    EXPECT_EQ(400 - cupHeight, startY);
    // Over 25 ticks the cup rises 120 pixels and shrinks to a fifth of its size. The scale is read
    // from whole pixels, so it may be off by one pixel of the cup's height.
    rig.Timer(200, 25);
    EXPECT_EQ(startY - 120, drawnCup().top);
    EXPECT_NEAR(0.2, drawnCup().scale, 1.0 / cupHeight);
    // The dice points the cup shows, as their pictures.
    auto pointsShown = [&rig] {
        const screen::ScreenReader shown(*rig.root);
        std::vector<int> points;
        for (int i = 1; i <= 6; ++i)
            if (shown.ShowsPicture(L"dot_" + std::to_wstring(i) + L".png")) points.push_back(i);
        return points;
    };
    // One number outside 1 to 6 refuses the pair as a whole: with 0 and 3, the valid 3 is not
    // shown either.
    for (auto [a, b] : {std::pair{0, 3}, std::pair{7, 1}, std::pair{3, -2}}) {
        dice->SetDicePoint(a, b);
        EXPECT_TRUE(pointsShown().empty()) << a << "," << b;
    }
    dice->SetDicePoint(6, 1);
    // Ascending because pointsShown asks for the pictures from 1 to 6, whatever order the points
    // were set in.
    EXPECT_EQ((std::vector<int>{1, 6}), pointsShown());
    // A new shake hides the points of the last throw at once, before any tick.
    dice->SetDiceAni(2);
    EXPECT_TRUE(pointsShown().empty());
    rig.Timer(200, 10);
    // The cup comes down 4 * 40 = 160 pixels from its raised place, which leaves its top 40 below
    // where it first started.
    EXPECT_EQ(startY - 120 + 4 * 40, drawnCup().top);
    rig.PaintAndSample(0, 0);
}

}  // namespace
