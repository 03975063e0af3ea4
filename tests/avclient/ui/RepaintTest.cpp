// The room window repaints only what its timers and operations change: a quiet room's ticks leave
// nothing to paint, while an animation step or a video frame asks for its own place again.
#include "RoomUiRig.h"

#include "ui/PanelVideo.h"
#include "ui/VideoDisplayDlg.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The periods of the room window's timers.
constexpr unsigned kRoomTimers[] = {0, 10, 20, 30, 50, 100, 200, 300, 500, 1000, 2000, 3000, 5000, 10000, 20000};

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

}  // namespace
