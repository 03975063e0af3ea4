// The chat, anchor and contest panels repaint only what their ticks change: once rows, cells, a
// finished flight and a countdown at 0 have settled, the room's ticks leave nothing to paint,
// while a flying message and a running countdown ask for their places again.
#include "ChatScreen.h"
#include "RoomUiRig.h"

#include "chat/FlyScreenDisp.h"
#include "chat/PanelChatMsg.h"
#include "ui/PanelVideo.h"
#include "ui/VideoDisplayDlg.h"

#include "ChatBytes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The periods of the room window's timers.
constexpr unsigned kRoomTimers[] = {0, 10, 20, 30, 50, 100, 200, 300, 500, 1000, 2000, 3000, 5000, 10000, 20000};

class ChatRepaint : public ::testing::Test {
protected:
    ChatRepaint() {
        rig.root->ShowRoom(0, 0, 0, 0);
        rig.root->AddChatWelcome("anchor001");
        for (int i = 0; i < 30; ++i) rig.root->AddChatPublic("fan", L"粉丝", 0, Rich("第" + std::to_string(i) + "行"));
        for (int i = 0; i < 5; ++i) {
            const std::string key = "anchor00" + std::to_string(i);
            rig.root->SetAnchorCurrent(key, 1);
            rig.root->SetAnchorUserCount(key, 10 * i);
            rig.root->SetAnchorTableStatus(key, i % 2, 0);
        }
        rig.root->OpenAnchorList();
        rig.root->CloseAnchorList();
    }
    void EveryTimerOnce() {
        for (unsigned id : kRoomTimers) rig.Timer(id);
    }
    // Ticks and paints until a whole round of ticks leaves nothing to paint; false when it never
    // settles.
    bool Settle(int rounds) {
        for (int i = 0; i < rounds; ++i) {
            rig.PaintAndSample(0, 0);
            EveryTimerOnce();
            if (!rig.device.Render_IsInvalid()) return true;
        }
        return false;
    }

    RoomUiRig rig;
};

TEST_F(ChatRepaint, SettledRowsCellsLanesAndCountdownLeaveNothingToPaint) {
    rig.root->AddFlyScreen(L"甲", Rich("fly"));
    rig.root->SetPKEndCountdown(0, 3);
    // A flight of (lane width + 100 + content) / 2 steps, the countdown three seconds. The first
    // steps lie beyond the lane's right edge and paint nothing, so the flight is awaited first.
    const FlyScreenItem& item = rig.root->Video()->Display()->FlyScreen()->Item(0);
    for (int round = 0; round < 2000 && (round < 3 || chatscreen::Flying(item)); ++round) {
        rig.PaintAndSample(0, 0);
        EveryTimerOnce();
    }
    ASSERT_TRUE(Settle(2000));
    EXPECT_FALSE(chatscreen::Flying(item)) << "the flight is over";
    for (int round = 0; round < 5; ++round) EveryTimerOnce();
    EXPECT_FALSE(rig.device.Render_IsInvalid());
}

TEST_F(ChatRepaint, AFlyingMessageAndARunningCountdownAskForAPaintAtTheirTicks) {
    ASSERT_TRUE(Settle(20));
    rig.root->AddFlyScreen(L"甲", Rich("fly"));
    // The message starts beyond the lane's right edge, where the lane clips it away; a few steps
    // bring it in.
    for (int step = 0; step < 3; ++step) {
        rig.PaintAndSample(0, 0);
        rig.Timer(FlyScreenItem::kTimer);
    }
    rig.PaintAndSample(0, 0);
    rig.Timer(FlyScreenItem::kTimer);
    EXPECT_TRUE(rig.device.Render_IsInvalid()) << "the message moved";

    rig.root->ClearVideo();
    ASSERT_TRUE(Settle(20));
    rig.root->SetPKEndCountdown(0, 30);
    rig.PaintAndSample(0, 0);
    rig.Timer(1000);
    EXPECT_TRUE(rig.device.Render_IsInvalid()) << "the countdown moved";
}

}  // namespace
