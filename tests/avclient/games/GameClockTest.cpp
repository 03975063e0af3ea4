// The betting games' clock in the real root panel at the room window's size: while a round runs
// the anchor's start controls lie over it (drawn after it and reached by the pointer), and it goes
// when its game ends, leaving nothing of it on the screen.
#include "GamePanelRig.h"

#include "games/PanelGameDS.h"
#include "games/PanelGameYJD.h"
#include "kite2d/Kite2DDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cwctype>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr wchar_t kClock[] = L"clock_bg.png";

// The file name of a picture without its folder and extension, in lower case.
std::wstring Stem(std::wstring_view name) {
    const size_t slash = name.find_last_of(L"\\/");
    if (slash != std::wstring_view::npos) name.remove_prefix(slash + 1);
    const size_t dot = name.rfind(L'.');
    std::wstring stem(name.substr(0, dot));
    std::transform(stem.begin(), stem.end(), stem.begin(), [](wchar_t c) { return std::towlower(c); });
    return stem;
}

struct ClockCase {
    const char* name;
    int gameType;
    // Shows the game's panel in the anchor's (1) or a viewer's (0) view and starts a round whose
    // clock shows 30 seconds; gives the panel.
    std::function<Kite2DWindows*(AVClientMainDlg&, int anchorView)> round;
    // The round's result.
    std::function<void(AVClientMainDlg&, int anchorView)> result;
};

void PrintTo(const ClockCase& c, std::ostream* out) { *out << c.name; }

class GameClock : public testing::TestWithParam<ClockCase> {};

TEST_P(GameClock, TheAnchorsButtonsLieOverTheRunningClock) {
    GamePanelRig rig(GetParam().gameType, 1);
    AVClientMainDlg& root = *rig.root;
    Kite2DWindows* panel = GetParam().round(root, 1);
    ASSERT_TRUE(screen::Pictured(*panel, kClock).IsVisible());
    std::vector<Kite2DButton*> buttons;
    for (Kite2DButton* b : screen::All<Kite2DButton>(*panel))
        if (b->IsVisible()) buttons.push_back(b);
    ASSERT_TRUE(AutoStartButton(*panel)->IsVisible());
    ASSERT_TRUE(ManualStartButton(*panel)->IsVisible());

    const screen::ScreenReader reader(root);
    const std::vector<screen::ScreenReader::Drawn>& drawn = reader.Pictures();
    int met = 0;
    for (size_t k = 0; k < drawn.size(); ++k) {
        if (!screen::SamePicture(drawn[k].what, kClock)) continue;
        for (Kite2DButton* button : buttons) {
            const Kite2DRect overlap = drawn[k].at.Intersect(button->GetWindowRect());
            if (overlap.IsEmpty()) continue;
            ++met;
            // One of the button's own pictures (any state) is drawn there after the clock.
            const std::wstring own = Stem(screen::PictureOf(*button));
            bool after = false;
            for (size_t later = k + 1; later < drawn.size() && !after; ++later)
                after = Stem(drawn[later].what).rfind(own, 0) == 0 && !drawn[later].at.Intersect(overlap).IsEmpty();
            EXPECT_TRUE(after) << "the clock over " << std::string(own.begin(), own.end());
            // An enabled one takes the pointer there (the mode in force is shown disabled).
            if (!button->IsEnableWindow()) continue;
            for (int x = overlap.left; x < overlap.right; x += 3)
                for (int y = overlap.top; y < overlap.bottom; y += 3)
                    EXPECT_EQ(button, root.HitTest({x, y})) << x << ", " << y;
        }
    }
    // At the room's size the clock and the start controls do meet: the check above had work.
    EXPECT_GT(met, 0);
}

TEST_P(GameClock, TheClockGoesWithTheRoundAndWithItsGame) {
    GamePanelRig rig(GetParam().gameType, 0);
    AVClientMainDlg& root = *rig.root;
    Kite2DWindows* panel = GetParam().round(root, 0);
    const Kite2DRect face = screen::Pictured(*panel, kClock).GetWindowRect();
    ASSERT_TRUE(screen::ScreenReader(root).ShowsPicture(kClock));
    GetParam().result(root, 0);
    EXPECT_FALSE(screen::ScreenReader(root).ShowsPicture(kClock));

    // The next round's clock, then the game ends as the room shows it: the room without a game.
    GetParam().round(root, 0);
    ASSERT_TRUE(screen::ScreenReader(root).ShowsPicture(kClock));
    rig.PaintAndSample(0, 0);
    root.ShowRoom(0, 0, 0, GetParam().gameType);
    // What the window's next paint leaves where the clock was is what a whole paint draws there.
    std::vector<uint32_t> next, whole;
    for (int x = face.left; x < face.right; x += 2)
        for (int y = face.top; y < face.bottom; y += 2) next.push_back(rig.PaintAndSample(x, y));
    rig.device.Render_InvalidateAll();
    for (int x = face.left; x < face.right; x += 2)
        for (int y = face.top; y < face.bottom; y += 2) whole.push_back(rig.PaintAndSample(x, y));
    EXPECT_TRUE(next == whole);
    EXPECT_FALSE(screen::ScreenReader(root).ShowsPicture(kClock));
}

INSTANTIATE_TEST_SUITE_P(Games, GameClock,
                         testing::Values(ClockCase{"OddEven", 3,
                                                   [](AVClientMainDlg& root, int anchorView) -> Kite2DWindows* {
                                                       root.ShowGameDS(anchorView);
                                                       root.SetGameDSStart(60, 50000, 0, 0, anchorView);
                                                       root.SetGameDSStatus(1, 3, 7000, 4, 9000, 30);
                                                       return screen::Find<PanelGameDS>(root);
                                                   },
                                                   [](AVClientMainDlg& root, int anchorView) {
                                                       root.SetGameDSResult(1, 2, anchorView);
                                                   }},
                                         ClockCase{"NinePoints", 4,
                                                   [](AVClientMainDlg& root, int anchorView) -> Kite2DWindows* {
                                                       root.ShowGameYJD(anchorView);
                                                       root.SetGameYJDStart(60, 100000, {}, anchorView);
                                                       root.SetGameYJDStatus(1, {{0, 3, 7000}}, 30);
                                                       return screen::Find<PanelGameYJD>(root);
                                                   },
                                                   [](AVClientMainDlg& root, int anchorView) {
                                                       NinePointResult result;
                                                       root.SetGameYJDResult(result, anchorView);
                                                   }}),
                         [](const testing::TestParamInfo<ClockCase>& info) { return info.param.name; });

}  // namespace
