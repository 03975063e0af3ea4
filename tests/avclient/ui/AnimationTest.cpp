#include "PictureBombs.h"
#include "RoomUiRig.h"
#include "ScreenQuery.h"

#include "ui/AniMotoring.h"
#include "ui/AniRendering.h"
#include "games/AniSonDice.h"
#include "ui/CountPattern.h"
#include "ui/KQLevelUpDlg.h"

#include <gtest/gtest.h>

namespace {

uint32_t Black(int, int) { return 0x000000; }
uint32_t White(int, int) { return 0xFFFFFF; }
uint32_t PureRed(int, int) { return 0xFF0000; }

// Deliveries of timer 30 until the queue has shrunk by one; -1 when it never does.
int StepsUntilNextItem(RoomUiRig& rig, int limit = 1000) {
    const size_t before = rig.root->Animations()->QueueLength();
    for (int i = 1; i <= limit; ++i) {
        rig.Timer(30);
        if (rig.root->Animations()->QueueLength() < before) return i;
    }
    return -1;
}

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
        CountPattern pattern;
        EXPECT_EQ(c.result, LoadCountPattern(
                                rig.folder.Wide() + std::wstring(c.name, c.name + strlen(c.name)) + L".bmp", &pattern))
            << c.name;
        EXPECT_EQ(c.points, pattern.points.size()) << c.name;
    }
    CountPattern pattern;
    EXPECT_EQ(0, LoadCountPattern(rig.folder.Wide() + L"missing.bmp", &pattern));
    ASSERT_EQ(1, LoadCountPattern(rig.folder.Wide() + L"black.bmp", &pattern));
    for (size_t i = 1; i < pattern.points.size(); ++i)
        EXPECT_LE(pattern.points[i - 1].targetY, pattern.points[i].targetY);
    EXPECT_EQ(16, pattern.points.front().targetY);
    EXPECT_EQ(48, pattern.points.back().targetY);
}

// A header that declares more rows than the file holds is refused before they are allocated.
TEST(CountPatterns, HugeHeadersAreRefusedBeforeAnyRowIsMade) {
    RoomUiRig rig(false);
    std::vector<unsigned char> large = MakeBmp(4, 4, 32);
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

class GiftAnimations : public ::testing::Test {
protected:
    GiftAnimations() : rig(false) {
        rig.WriteProgramFile("Resources/PresentPic/50.bmp", MakeBmp(64, 48, 24, Black));
        // 99 is missing: no later count gets a pattern.
        rig.WriteProgramFile("Resources/PresentPic/188.bmp", MakeBmp(64, 48, 24, Black));
        rig.Create();
    }
    AniRendering* Ani() { return rig.root->Animations(); }
    RoomUiRig rig;
};

TEST_F(GiftAnimations, PatternsLoadUpToTheFirstMissingPicture) {
    EXPECT_TRUE(Ani()->HasPattern(50));
    EXPECT_FALSE(Ani()->HasPattern(99));
    EXPECT_FALSE(Ani()->HasPattern(188));
}

TEST_F(GiftAnimations, GiftMessagesQueueTheirAnimations) {
    struct Case {
        int giftId, count;
        size_t queued;
        int kind;
    };
    for (const Case& c : {Case{3026, 1, 1, 11}, Case{3014, 3, 3, 1}, Case{1, 520, 1, 0}, Case{1, 521, 0, 0},
                          Case{5003, 2, 2, 9}, Case{42, 1, 0, 0}}) {
        Ani()->StopAll();
        rig.root->AddGiftMessage(L"甲赠送给<乙>", c.giftId, c.count, 0);
        EXPECT_EQ(c.queued, Ani()->QueueLength()) << c.giftId << " x" << c.count;
        if (!c.queued) continue;
        EXPECT_TRUE(Ani()->IsShowWindow());
        rig.Timer(30);
        EXPECT_EQ(c.kind, Ani()->CurrentKind()) << c.giftId;
    }
}

TEST_F(GiftAnimations, BigGiftsPlayOneAfterAnotherForTheirSteps) {
    rig.root->AddGiftMessage(L"castle", 5003, 3, 0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(123, StepsUntilNextItem(rig)) << i;  // the start, then 122 steps
    rig.Timer(30);
    EXPECT_FALSE(Ani()->IsShowWindow());
}

TEST_F(GiftAnimations, CountAnimationEndsFiftyFiveStepsAfterTheLastArrival) {
    rig.root->AddGiftMessage(L"甲赠送给<乙>", 7, 50, 0);
    rig.Timer(30);
    ASSERT_TRUE(Ani()->IsPlaying());
    EXPECT_TRUE(Ani()->BannerText()->IsShowWindow());
    EXPECT_EQ(std::wstring(L"甲赠送给<乙>"), Ani()->BannerText()->GetText());
    // Points 48 pixels away arrive in the third step; 55 quiet steps follow.
    EXPECT_EQ(58, StepsUntilNextItem(rig));
    for (const PatternPoint& p : Ani()->ActivePattern().points) {
        EXPECT_EQ(p.targetX, p.x);
        EXPECT_EQ(p.targetY, p.y);
    }
    EXPECT_FALSE(Ani()->BannerText()->IsShowWindow());
}

TEST_F(GiftAnimations, ACountWithoutPatternIsSkippedAndTheQueueGoesOn) {
    rig.root->AddGiftMessage(L"a", 7, 99, 0);
    rig.root->AddGiftMessage(L"b", 3014, 1, 0);
    EXPECT_EQ(1, StepsUntilNextItem(rig, 5));
    rig.Timer(30);
    EXPECT_EQ(1, Ani()->CurrentKind());
    EXPECT_GT(StepsUntilNextItem(rig), 0);  // the slide leaves the window
}

TEST_F(GiftAnimations, LevelUpsShowTheirDialogForTheirSteps) {
    rig.root->UpdatePlayer("u", L"小明", 12);
    rig.Timer(30);
    KQLevelUpDlg* dialog = Ani()->UserLevelUp();
    EXPECT_TRUE(dialog->IsShowWindow());
    EXPECT_EQ(std::wstring(L"小明"), dialog->Name()->GetText());
    EXPECT_EQ(102, StepsUntilNextItem(rig));
    EXPECT_FALSE(dialog->IsShowWindow());
}

TEST_F(GiftAnimations, StopAllEmptiesTheQueue) {
    rig.root->AddGiftMessage(L"x", 5001, 4, 0);
    rig.Timer(30, 3);
    rig.root->ShowRoom(0, 0, 0, 0);
    EXPECT_EQ(0u, Ani()->QueueLength());
    EXPECT_FALSE(Ani()->IsPlaying());
}

TEST(CarEntry, CarsPlayTheirFramesOneAfterAnother) {
    RoomUiRig rig(false);
    for (int i = 0; i < 2; ++i)
        rig.WriteProgramFile("Resources/tmpAni/1_2_" + std::to_string(i) + ".png", MakePng(8, 8, 0xFF00FF00));
    rig.Create();
    rig.root->ShowRoom(0, 0, 0, 0);
    AniMotoring* car = rig.root->CarEntry();
    rig.root->AddMountsEnter(1, 2, L"甲");
    rig.root->AddMountsEnter(1, 3, L"乙");  // no frames at all
    rig.Timer(50);
    EXPECT_TRUE(car->IsPlaying());
    EXPECT_EQ(std::wstring(L"欢迎甲开着座驾进入房间！"), car->BannerText()->GetText());
    rig.Timer(50);
    EXPECT_EQ(1, car->FrameIndex());
    EXPECT_EQ(0xFF00FF00u, rig.PaintAndSample(512, 40 + (738 - 40) / 2));
    rig.Timer(50);
    EXPECT_EQ(2, car->FrameIndex());
    rig.Timer(50);  // the gap ends the first car and starts the second
    EXPECT_TRUE(car->IsPlaying());
    EXPECT_EQ(std::wstring(L"欢迎乙开着座驾进入房间！"), car->BannerText()->GetText());
    rig.Timer(50);
    EXPECT_FALSE(car->IsPlaying());
    EXPECT_FALSE(car->HasFrame());
    EXPECT_FALSE(car->BannerText()->IsShowWindow());
}

TEST(Dice, ShakesRisesAndShowsOnlyValidPoints) {
    RoomUiRig rig;
    AniSonDice* dice = rig.root->Dice();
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
    for (auto [a, b] : {std::pair{0, 3}, std::pair{7, 1}, std::pair{3, -2}}) {
        dice->SetDicePoint(a, b);
        EXPECT_TRUE(pointsShown().empty()) << a << "," << b;
    }
    dice->SetDicePoint(6, 1);
    EXPECT_EQ((std::vector<int>{1, 6}), pointsShown());
    dice->SetDiceAni(2);
    EXPECT_TRUE(pointsShown().empty());
    rig.Timer(200, 10);
    EXPECT_EQ(startY - 120 + 4 * 40, drawnCup().top);
    rig.PaintAndSample(0, 0);
}

}  // namespace
