// The jackpot's gauge, notices and banner and the red packets while a game panel is up, in the real
// root panel: the game lies above the gauge, so that the pointer reaches the game where they
// overlap and nothing of the gauge is drawn over it or seen through it; what the service pushes
// (the top three, the winner banner, the red packets) lies above the game's pieces, and waits off
// the coin tool, a dialog of the user's.
#include "GamePanelRig.h"
#include "RoomScreen.h"

#include "gifts/HandselPanels.h"
#include "gifts/RedPackets.h"
#include "games/PanelGameCQ.h"
#include "games/PanelGameDS.h"
#include "games/PanelGameFull.h"
#include "games/PanelGameGopherbash.h"
#include "games/PanelGameYJD.h"
#include "games/ToolPresent.h"
#include "ui/PanelVideo.h"

#include "kite2d/Kite2DButton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <ostream>
#include <vector>

namespace {

constexpr int kRedPackets = 100;

bool Inside(const Kite2DWindows* window, const Kite2DWindows* panel) {
    for (const Kite2DWindows* w = window; w; w = w->GetParent())
        if (w == panel) return true;
    return false;
}

struct GameCase {
    const char* name;
    int gameType;
    // Shows the game's panel and gives it.
    std::function<Kite2DWindows*(AVClientMainDlg&)> show;
};

void PrintTo(const GameCase& c, std::ostream* out) { *out << c.name; }

class JackpotOverGames : public testing::TestWithParam<GameCase> {};

TEST_P(JackpotOverGames, TheGaugeLiesBeneathTheGameAndWhatIsPushedAboveIt) {
    GamePanelRig rig(GetParam().gameType);
    AVClientMainDlg& root = *rig.root;
    const roomscreen::JackpotPanels jackpot = roomscreen::Jackpot(root);
    Kite2DWindows* game = GetParam().show(root);
    ASSERT_TRUE(game->IsVisible());
    const Kite2DRect gameRect = game->GetWindowRect();
    const bool usersDialog = game->IsUserDialog();
    root.SetHandselProgress(50, 50);
    root.ShowHandselResult(L"甲", 1, 1000, 0);
    root.ShowHandselWinning(L"乙", 1, 1000, 0);
    root.ShowRedPacket(L"丙", kRedPackets, 5000, 60, 0);
    ASSERT_TRUE(jackpot.gauge->IsShowWindow());
    ASSERT_TRUE(jackpot.result->IsShowWindow());
    ASSERT_TRUE(jackpot.banner->IsShowWindow());
    std::vector<Kite2DWindows*> pushed{jackpot.result, jackpot.banner};
    for (int i = 0; i < kRedPackets; ++i) pushed.push_back(&roomscreen::RedPacketButton(root, 0, i));
    // Over the coin tool what is pushed waits: neither drawn nor hit.
    for (Kite2DWindows* w : pushed)
        EXPECT_EQ(usersDialog && !w->GetWindowRect().Intersect(gameRect).IsEmpty(), w->IsHeld());

    // Where a picture of the gauge meets a control of the game, the control is drawn after it;
    // where a pushed window's picture meets one, the pushed one is drawn after the control.
    struct Control {
        std::wstring picture;
        Kite2DRect at;
    };
    std::vector<Control> controls;
    for (Kite2DWindows* w : screen::Tree(*game))
        if (w != game && w->IsVisible() && !screen::PictureOf(*w).empty())
            controls.push_back({screen::PictureOf(*w), w->GetWindowRect()});
    ASSERT_FALSE(controls.empty());
    const auto picturesOf = [](const std::vector<Kite2DWindows*>& widgets) {
        std::vector<std::wstring> names;
        for (Kite2DWindows* widget : widgets)
            for (Kite2DWindows* w : screen::Tree(*widget))
                if (!screen::PictureOf(*w).empty()) names.push_back(screen::PictureOf(*w));
        return names;
    };
    const std::vector<std::wstring> gaugePictures = picturesOf({jackpot.gauge});
    // The top three and the banner draw their backgrounds themselves.
    std::vector<std::wstring> pushedPictures = picturesOf(pushed);
    for (const wchar_t* background :
         {L"CJ\\notice_end_bg.png", L"CJ\\notice_special_bg.png", L"CJ\\notice_normal_bg.png"})
        pushedPictures.push_back(background);
    const screen::ScreenReader reader(root);
    const std::vector<screen::ScreenReader::Drawn>& drawn = reader.Pictures();
    const auto among = [](const std::wstring& what, const std::vector<std::wstring>& names) {
        for (const std::wstring& name : names)
            if (screen::SamePicture(what, name)) return true;
        return false;
    };
    // Whether a picture of the control is drawn over `at` after (or before) draw k.
    const auto controlDrawn = [&](const Control& control, size_t k, bool after) {
        for (size_t j = after ? k + 1 : 0; j < (after ? drawn.size() : k); ++j)
            if (screen::SamePicture(drawn[j].what, control.picture) && !drawn[j].at.Intersect(control.at).IsEmpty())
                return true;
        return false;
    };
    int pushedOverControls = 0;
    for (size_t k = 0; k < drawn.size(); ++k) {
        const bool gauge = among(drawn[k].what, gaugePictures);
        const bool isPushed = among(drawn[k].what, pushedPictures);
        if (!gauge && !isPushed) continue;
        for (const Control& control : controls) {
            if (drawn[k].at.Intersect(control.at).IsEmpty()) continue;
            if (gauge) {
                EXPECT_TRUE(controlDrawn(control, k, true)) << "the gauge over a control of the game";
            }
            if (isPushed) {
                ++pushedOverControls;
                EXPECT_TRUE(controlDrawn(control, k, false)) << "a control of the game over what is pushed";
            }
        }
    }
    EXPECT_EQ(!usersDialog, pushedOverControls > 0) << "the top three or the banner meets the game's controls";

    // Where the gauge lies under the game, clicks reach the game, or what is pushed over both;
    // where a pushed window lies over the game, it or another pushed one takes them, unless it waits.
    const auto inPushed = [&](const Kite2DWindows* hit) {
        for (Kite2DWindows* w : pushed)
            if (!w->IsHeld() && Inside(hit, w)) return true;
        return false;
    };
    int overlapping = 0;
    for (Kite2DWindows* widget : std::vector<Kite2DWindows*>{jackpot.gauge, jackpot.result, jackpot.banner}) {
        const bool above = widget != jackpot.gauge && !widget->IsHeld();
        const Kite2DRect overlap = widget->GetWindowRect().Intersect(gameRect);
        for (int x = overlap.left; x < overlap.right; x += 5)
            for (int y = overlap.top; y < overlap.bottom; y += 5) {
                ++overlapping;
                const Kite2DWindows* hit = root.HitTest({x, y});
                ASSERT_TRUE(above ? inPushed(hit) : Inside(hit, game) || inPushed(hit)) << x << ", " << y;
            }
    }
    EXPECT_GT(overlapping, 0);

    // Nor does anything of the gauge show through the game's see-through background and the gaps of
    // its pictures: inside the game the screen is the same with it up as with it put away,
    // repainted where it was as after a whole paint. (The coin tool's rounded corners show what
    // lies beneath them, as a pop-up's do.)
    constexpr int kCorner = 8;
    const auto inside = [&] {
        std::vector<uint32_t> pixels;
        for (int x = gameRect.left + kCorner; x < gameRect.right - kCorner; x += 3)
            for (int y = gameRect.top + kCorner; y < gameRect.bottom - kCorner; y += 3)
                pixels.push_back(rig.PaintAndSample(x, y));
        return pixels;
    };
    rig.device.Render_InvalidateAll();
    const std::vector<uint32_t> withIt = inside();
    jackpot.gauge->ShowWindow(0);
    EXPECT_TRUE(withIt == inside()) << "the gauge shows through the game";
    rig.device.Render_InvalidateAll();
    EXPECT_TRUE(withIt == inside()) << "the gauge shows through the game";
}

// Red packets fall only where they are seen and take their clicks: beside the open game, still at
// random over the room's whole scatter range less what the game covers. Those that fell before the
// game opened move out from under it.
TEST_P(JackpotOverGames, RedPacketsFallBesideTheGameWhereTheyTakeTheirClicks) {
    GamePanelRig rig(GetParam().gameType);
    AVClientMainDlg& root = *rig.root;
    for (int kind : {0, 1}) root.ShowRedPacket(L"丙", kRedPackets, 5000, 60, kind);
    Kite2DWindows* game = GetParam().show(root);
    ASSERT_TRUE(game->IsVisible());
    const Kite2DRect& gameRect = game->GetWindowRect();
    const Kite2DRect& R = root.GetWindowRect();
    constexpr int kSide = 50;

    // The corners a button may take: those of the scatter range whose button meets no game.
    Kite2DRect free(R.right, R.bottom, R.left, R.top);
    for (int x = R.left + 100; x <= R.right - 200; ++x)
        for (int y = R.top + 100; y <= R.bottom - 200; ++y)
            if (Kite2DRect(x, y, x + kSide, y + kSide).Intersect(gameRect).IsEmpty())
                free = Kite2DRect(std::min(free.left, x), std::min(free.top, y), std::max(free.right, x),
                                  std::max(free.bottom, y));
    ASSERT_FALSE(free.IsEmpty());

    Kite2DRect fell(R.right, R.bottom, R.left, R.top);
    for (int scatter = 0; scatter < 40; ++scatter) {
        if (scatter > 0) root.ShowRedPacket(L"丙", kRedPackets, 5000, 60, scatter % 2);
        for (int bank : {0, 1})
            for (int i = 0; i < kRedPackets; ++i) {
                RedPacket& packet = roomscreen::RedPacketButton(root, bank, i);
                ASSERT_TRUE(packet.IsVisible());
                const Kite2DRect& r = packet.GetWindowRect();
                ASSERT_TRUE(r.Intersect(gameRect).IsEmpty()) << bank << "/" << i << " under the game";
                Kite2DWindows* hit = root.HitTest({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
                // Packets lie over each other: the one on top takes the click.
                bool packetTakesIt = false;
                for (Kite2DWindows* w = hit; w; w = w->GetParent())
                    packetTakesIt = packetTakesIt || dynamic_cast<RedPacket*>(w) != nullptr;
                ASSERT_TRUE(packetTakesIt) << bank << "/" << i << " at " << r.left << ", " << r.top;
                fell = Kite2DRect(std::min(fell.left, r.left), std::min(fell.top, r.top), std::max(fell.right, r.left),
                                  std::max(fell.bottom, r.top));
            }
    }
    // Thousands of falls reach the free corners' edges, and never beyond.
    constexpr int kNear = 10;
    EXPECT_GE(fell.left, free.left);
    EXPECT_LE(fell.left, free.left + kNear);
    EXPECT_GE(fell.top, free.top);
    EXPECT_LE(fell.top, free.top + kNear);
    EXPECT_LE(fell.right, free.right);
    EXPECT_GE(fell.right, free.right - kNear);
    EXPECT_LE(fell.bottom, free.bottom);
    EXPECT_GE(fell.bottom, free.bottom - kNear);
}

INSTANTIATE_TEST_SUITE_P(Games, JackpotOverGames,
                         testing::Values(GameCase{"NinePoints", 4,
                                                  [](AVClientMainDlg& root) {
                                                      root.ShowGameYJD(0);
                                                      return screen::Find<PanelGameYJD>(root);
                                                  }},
                                         GameCase{"OddEven", 3,
                                                  [](AVClientMainDlg& root) {
                                                      root.ShowGameDS(0);
                                                      return screen::Find<PanelGameDS>(root);
                                                  }},
                                         GameCase{"WhackAMole", 6,
                                                  [](AVClientMainDlg& root) {
                                                      root.ShowGameGopherbash(0);
                                                      return screen::Find<PanelGameGopherbash>(root);
                                                  }},
                                         GameCase{"FingerGuess", 5,
                                                  [](AVClientMainDlg& root) {
                                                      root.ShowGameCQ(0);
                                                      return screen::Find<PanelGameCQ>(root);
                                                  }},
                                         GameCase{"GiftAccumulation", 101,
                                                  [](AVClientMainDlg& root) {
                                                      root.ShowGameFull(0);
                                                      return screen::Find<PanelGameFull>(root);
                                                  }},
                                         GameCase{"CoinTool", 5,
                                                  [](AVClientMainDlg& root) -> Kite2DWindows* {
                                                      root.ShowPopup(RoomPopup::ToolPresent);
                                                      return screen::Find<ToolPresent>(root);
                                                  }}),
                         [](const testing::TestParamInfo<GameCase>& info) { return info.param.name; });

// The gauge hangs over the corner of the video picture, and the video's toolbar and share menu lie
// above it: in the room without a game (the toolbar's first buttons) and while a gift accumulation
// runs (its share menu's first button), each button that meets it is drawn over it and clicked
// where they meet.
struct LayoutCase {
    const char* name;
    int gameRunning;
    int gameType;
};

void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.name; }

class JackpotGauge : public testing::TestWithParam<LayoutCase> {};

TEST_P(JackpotGauge, LiesUnderTheVideosToolbarAndShareMenu) {
    GamePanelRig rig(GetParam().gameType);
    AVClientMainDlg& root = *rig.root;
    root.ShowRoom(0, 0, GetParam().gameRunning, GetParam().gameType);
    root.SetHandselProgress(50, 50);
    Kite2DWindows* gauge = roomscreen::Jackpot(root).gauge;
    ASSERT_TRUE(gauge->IsVisible());
    auto* video = screen::Find<PanelVideo>(root);
    rig.Click(screen::FindPictured<Kite2DButton>(*video, L"Btn\\share_btn.png"));
    ASSERT_TRUE(screen::FindPictured<Kite2DButton>(*video, L"Btn\\qq_btn.png")->IsVisible()) << "the share menu opens";

    std::vector<std::wstring> gaugePictures;
    for (Kite2DWindows* w : screen::Tree(*gauge))
        if (!screen::PictureOf(*w).empty()) gaugePictures.push_back(screen::PictureOf(*w));
    const screen::ScreenReader reader(root);
    const std::vector<screen::ScreenReader::Drawn>& drawn = reader.Pictures();
    // The last picture drawn over `area` that `mine` says is its own; -1 when none.
    const auto lastOver = [&](const Kite2DRect& area, const std::function<bool(const std::wstring&)>& mine) {
        int last = -1;
        for (size_t k = 0; k < drawn.size(); ++k)
            if (!drawn[k].at.Intersect(area).IsEmpty() && mine(drawn[k].what)) last = static_cast<int>(k);
        return last;
    };
    int met = 0;
    for (Kite2DButton* button : screen::All<Kite2DButton>(*video)) {
        const Kite2DRect overlap = button->GetWindowRect().Intersect(gauge->GetWindowRect());
        if (!button->IsVisible() || overlap.IsEmpty()) continue;
        ++met;
        const std::wstring picture = screen::PictureOf(*button);
        const int buttonAt =
            lastOver(overlap, [&](const std::wstring& what) { return screen::SamePicture(what, picture); });
        const int gaugeAt = lastOver(overlap, [&](const std::wstring& what) {
            bool isGauge = false;
            for (const std::wstring& name : gaugePictures) isGauge = isGauge || screen::SamePicture(what, name);
            return isGauge;
        });
        EXPECT_GT(buttonAt, gaugeAt) << "the gauge is drawn over the video's button "
                                     << testing::PrintToString(picture);
        for (int x = overlap.left; x < overlap.right; x += 3)
            for (int y = overlap.top; y < overlap.bottom; y += 3)
                EXPECT_TRUE(Inside(root.HitTest({x, y}), button))
                    << testing::PrintToString(picture) << " at " << x << ", " << y;
    }
    EXPECT_GT(met, 0) << "the gauge meets a button of the video";
}

INSTANTIATE_TEST_SUITE_P(Layouts, JackpotGauge,
                         testing::Values(LayoutCase{"NoGame", 0, 0}, LayoutCase{"GiftAccumulation", 1, 101}),
                         [](const testing::TestParamInfo<LayoutCase>& info) { return info.param.name; });

}  // namespace
