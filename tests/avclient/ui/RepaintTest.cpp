// The room window repaints only what its timers and operations change: a quiet room's ticks leave
// nothing to paint, an animation step or a video frame asks for its own place again, a root
// operation that only keeps state asks for nothing and one that drives a panel for that panel.
#include "RoomScreen.h"
#include "RoomUiRig.h"

#include "chat/PanelChatMsg.h"
#include "gifts/PlayerLists.h"
#include "ui/PanelVideo.h"
#include "ui/VideoDisplayDlg.h"

#include "kite2d/Kite2DDrawListener.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The periods of the room window's timers.
constexpr unsigned kRoomTimers[] = {0, 10, 20, 30, 50, 100, 200, 300, 500, 1000, 2000, 3000, 5000, 10000, 20000};

std::string Describe(const Kite2DRect& r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

class RoomRepaintTest : public ::testing::Test {
protected:
    RoomRepaintTest() {
        rig.root->SetSelfNickName(L"观众甲");
        rig.root->SetSelfCoins(1234567);
        rig.root->ShowRoom(0, 0, 0, 0);
        // The first ticks settle what the panels show (the video toolbar's finish button).
        EveryTimerOnce();
        rig.PaintAndSample(0, 0);
    }
    void EveryTimerOnce() {
        for (unsigned id : kRoomTimers) rig.Timer(id);
    }

    RoomUiRig rig;
};

TEST_F(RoomRepaintTest, TicksOfAQuietRoomLeaveNothingToPaint) {
    for (int second = 0; second < 3; ++second) EveryTimerOnce();
    EXPECT_FALSE(rig.device.Render_IsInvalid());
}

TEST_F(RoomRepaintTest, TheScrollingBulletinAsksForAPaintAtEveryTick) {
    rig.root->ShowSystemNotice(30, L"系统公告：今晚八点维护");
    rig.PaintAndSample(0, 0);
    ASSERT_FALSE(rig.device.Render_IsInvalid());
    rig.Timer(0);
    EXPECT_TRUE(rig.device.Render_IsInvalid());
}

// Fills its place with a colour the test changes behind the tree's back, so a repaint that
// reaches it shows.
class Spy : public Kite2DWindows {
public:
    int OnPaint() override {
        GetKite2DEV()->Render_Fill(GetWindowRect(), colour);
        return 1;
    }
    uint32_t colour = 0xFF00FF00;
};

TEST_F(RoomRepaintTest, AVideoFrameRepaintsTheVideoAndNotTheRestOfTheRoom) {
    const Kite2DRect video = rig.root->Video()->GetWindowRect();
    Spy spy;
    spy.Create(rig.root.get());
    spy.MoveWindow(video.left, video.bottom + 40, 20, 20);
    ASSERT_EQ(0xFF00FF00u, rig.PaintAndSample(video.left + 5, video.bottom + 45));
    spy.colour = 0xFF0000FF;
    std::vector<char> frame(64 * 48 * 3, 0);
    for (size_t i = 0; i < frame.size(); i += 3) frame[i] = static_cast<char>(0xFF);  // red
    rig.root->UpdateVideoFrame(frame.data(), 64, 48, 0);
    EXPECT_EQ(0xFFFF0000u, rig.PaintAndSample(video.left + 5, video.top + 60));
    EXPECT_EQ(0xFF00FF00u, rig.PaintAndSample(video.left + 5, video.bottom + 45));
    // Nothing further was asked for: the next ticks paint nothing.
    EveryTimerOnce();
    EXPECT_FALSE(rig.device.Render_IsInvalid());
}

// Hears where each fill, picture and text of a paint lands.
class WhereDrawn : public Kite2DDrawListener {
public:
    void OnClear(const Kite2DRect& clip) override { places.push_back(clip); }
    void OnFill(const Kite2DRect&, const Kite2DRect& rect, K2DCOLOR) override { places.push_back(rect); }
    void OnPicture(const Kite2DRect&, const Kite2DDrawnPicture& picture) override {
        double x0 = picture.x, y0 = picture.y, x1 = picture.x + picture.width, y1 = picture.y + picture.height;
        cairo_matrix_transform_point(&picture.matrix, &x0, &y0);
        cairo_matrix_transform_point(&picture.matrix, &x1, &y1);
        places.emplace_back(static_cast<int>(std::min(x0, x1)), static_cast<int>(std::min(y0, y1)),
                            static_cast<int>(std::max(x0, x1)) + 1, static_cast<int>(std::max(y0, y1)) + 1);
    }
    void OnText(const Kite2DRect&, const Kite2DDrawnText& text) override {
        places.push_back(text.box);
        texts.push_back(text.utf8);
    }
    std::vector<Kite2DRect> places;
    std::vector<std::string> texts;
};

// Frames with a status word: the line over the picture is repainted with each of them, its text
// laid out only once, and nothing that does not reach into the picture is drawn.
TEST_F(RoomRepaintTest, AVideoFrameRepaintsOnlyWhatOverlapsItAndLaysNoTextOutAgain) {
    const Kite2DRect video = rig.root->Video()->Display()->GetWindowRect();
    std::vector<char> frame(64 * 48 * 3, 0x40);
    rig.root->UpdateVideoFrame(frame.data(), 64, 48, 1);
    rig.PaintAndSample(0, 0);
    const uint64_t laidOut = rig.device.Render_TextLayoutsMade();
    WhereDrawn heard;
    rig.device.Render_SetDrawListener(&heard);
    for (int i = 0; i < 5; ++i) {
        rig.root->UpdateVideoFrame(frame.data(), 64, 48, 1);
        rig.PaintAndSample(0, 0);
    }
    rig.device.Render_SetDrawListener(nullptr);
    EXPECT_EQ(laidOut, rig.device.Render_TextLayoutsMade());
    EXPECT_EQ(5u, heard.texts.size()) << "the status line over each frame";
    for (const Kite2DRect& place : heard.places)
        EXPECT_FALSE(place.Intersect(video).IsEmpty()) << Describe(place) << " drawn for the video " << Describe(video);
}

// What the root operations keep without showing it: the panels read it on their timers, when
// they open or when clicked.
struct StateOnly {
    const char* name;
    std::function<void(AVClientMainDlg&)> operation;
};
std::ostream& operator<<(std::ostream& out, const StateOnly& c) { return out << c.name; }

class StateOnlyOperationTest : public RoomRepaintTest, public ::testing::WithParamInterface<StateOnly> {};

TEST_P(StateOnlyOperationTest, LeavesNothingToPaint) {
    GetParam().operation(*rig.root);
    EXPECT_FALSE(rig.device.Render_IsInvalid()) << "asked for " << Describe(rig.device.Render_InvalidExtents());
}

INSTANTIATE_TEST_SUITE_P(
    RoomRepaint, StateOnlyOperationTest,
    ::testing::Values(
        StateOnly{"SetSelfAccount", [](AVClientMainDlg& r) { r.SetSelfAccount("guest01", 1); }},
        StateOnly{"SetSelfLevel", [](AVClientMainDlg& r) { r.SetSelfLevel(12, 3400, 600); }},
        StateOnly{"SetSelfFamily", [](AVClientMainDlg& r) { r.SetSelfFamily(7, L"家族", 3, 2, 1); }},
        StateOnly{"StartCoinAnimation", [](AVClientMainDlg& r) { r.StartCoinAnimation(100); }},
        StateOnly{"SetTargetUser", [](AVClientMainDlg& r) { r.SetTargetUser("anchor01"); }},
        StateOnly{"SetTableNotice", [](AVClientMainDlg& r) { r.SetTableNotice(L"公告", L"欢迎"); }},
        StateOnly{"SetTableUserCount", [](AVClientMainDlg& r) { r.SetTableUserCount(88); }},
        StateOnly{"SetPaymentUrl", [](AVClientMainDlg& r) { r.SetPaymentUrl(L"http://pay.example/"); }},
        StateOnly{"AddCamera", [](AVClientMainDlg& r) { r.AddCamera(0, L"摄像头"); }},
        StateOnly{"SetCameraID", [](AVClientMainDlg& r) { r.SetCameraID(1); }},
        StateOnly{"SetVolume", [](AVClientMainDlg& r) { r.SetVolume(40); }},  // the slider shows on hover only
        StateOnly{"SetChatLimit", [](AVClientMainDlg& r) { r.SetChatLimit(5); }},
        StateOnly{"GetChatTextHeight",
                  [](AVClientMainDlg& r) {
                      int height = 0;
                      r.GetChatTextHeight(&height);
                  }},
        StateOnly{"UpdateAnchor", [](AVClientMainDlg& r) { r.UpdateAnchor("anchor02", L"主播乙", 5, 100, 50); }},
        StateOnly{"SetAnchorUserCount", [](AVClientMainDlg& r) { r.SetAnchorUserCount("anchor02", 9); }},
        StateOnly{"SetFavoriteAnchors", [](AVClientMainDlg& r) { r.SetFavoriteAnchors("anchor02", 1); }},
        StateOnly{"AddCurrentRanking", [](AVClientMainDlg& r) { r.AddCurrentRanking("u1", L"甲", 3, 500); }},
        StateOnly{"EndRankingUpdate", [](AVClientMainDlg& r) { r.EndRankingUpdate(); }},
        StateOnly{"SetFlyScreenPrice", [](AVClientMainDlg& r) { r.SetFlyScreenPrice(1000, 3); }},
        StateOnly{"AddFlyScreen", [](AVClientMainDlg& r) { r.AddFlyScreen(L"甲", "飞屏"); }},
        StateOnly{"SetPropDict", [](AVClientMainDlg& r) { r.SetPropDict(3001, 1, 1, 10, L"鲜花", L"朵"); }},
        StateOnly{"SetAnchorLive", [](AVClientMainDlg& r) { r.SetAnchorLive(1); }},
        StateOnly{"SetRedPacketRule", [](AVClientMainDlg& r) { r.SetRedPacketRule(10, 3); }},
        StateOnly{"SetSelfSeated", [](AVClientMainDlg& r) { r.SetSelfSeated(1); }},
        StateOnly{"SetCardConfig", [](AVClientMainDlg& r) { r.SetCardConfig(1, 101); }},
        StateOnly{"SetMotoringConfig", [](AVClientMainDlg& r) { r.SetMotoringConfig(1, 2, 4, 500); }},
        StateOnly{"AddMountsEnter", [](AVClientMainDlg& r) { r.AddMountsEnter(1, 2, L"乘客"); }}),
    [](const ::testing::TestParamInfo<StateOnly>& info) { return std::string(info.param.name); });

// A root operation that drives one panel, and that panel.
struct PanelChange {
    const char* name;
    std::function<void(AVClientMainDlg&)> operation;
    std::function<Kite2DWindows*(AVClientMainDlg&)> panel;
};
std::ostream& operator<<(std::ostream& out, const PanelChange& c) { return out << c.name; }

class PanelOperationTest : public RoomRepaintTest, public ::testing::WithParamInterface<PanelChange> {};

TEST_P(PanelOperationTest, AsksForThatPanelOnly) {
    // Where the panel with everything inside it lies (its bars may reach out of its rectangle).
    GetParam().panel(*rig.root)->InvalidateTree();
    const Kite2DRect panel = rig.device.Render_InvalidExtents();
    ASSERT_FALSE(panel.IsEmpty());
    ASSERT_NE(Kite2DRect(0, 0, RoomUiRig::kWidth, RoomUiRig::kHeight), panel);
    rig.PaintAndSample(0, 0);

    GetParam().operation(*rig.root);
    ASSERT_TRUE(rig.device.Render_IsInvalid());
    const Kite2DRect asked = rig.device.Render_InvalidExtents();
    EXPECT_EQ(asked, asked.Intersect(panel)) << "asked for " << Describe(asked) << " beyond " << Describe(panel);
}

INSTANTIATE_TEST_SUITE_P(
    RoomRepaint, PanelOperationTest,
    ::testing::Values(PanelChange{"AddChatNotice", [](AVClientMainDlg& r) { r.AddChatNotice(L"一行提示"); },
                                  [](AVClientMainDlg& r) -> Kite2DWindows* { return r.Chat(); }},
                      PanelChange{"SetPKActor", [](AVClientMainDlg& r) { r.SetPKActor(0, L"甲", L"120"); },
                                  [](AVClientMainDlg& r) -> Kite2DWindows* { return r.Video(); }},
                      PanelChange{"AddPlayer", [](AVClientMainDlg& r) { r.AddPlayer("u2", L"观众乙", 4); },
                                  [](AVClientMainDlg& r) -> Kite2DWindows* { return screen::Find<PlayerListDlg>(r); }},
                      PanelChange{"SetSelfCoins", [](AVClientMainDlg& r) { r.SetSelfCoins(42); },
                                  [](AVClientMainDlg& r) -> Kite2DWindows* { return &roomscreen::CoinCount(r); }}),
    [](const ::testing::TestParamInfo<PanelChange>& info) { return std::string(info.param.name); });

}  // namespace
