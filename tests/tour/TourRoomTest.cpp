// The tour of the room: the contact sheets of every picture, then the room window as a viewer
// meets it and the pickers and pop-ups of its tool rows, each grab kept in "roomgui-shots/" and
// listed on the tour's index page.
#include "RoomGuiRig.h"
#include "TourIndex.h"

#include <gtest/gtest.h>

namespace {

// Places in the room window, from the root panel's layout for a room without a game.
constexpr int kChatL = 668, kChatR = 1024, kChatB = 738;
constexpr int kToolRowY = kChatB - 77 + 11;
constexpr int kSmallFaceButtonX = kChatR - 76 + 12, kBigFaceButtonX = kChatR - 50 + 12;
constexpr int kInputX = kChatL + 120, kInputY = kChatB - 26;
constexpr int kVideoR = 664, kToolbarY = 50 + 16;

TEST(Tour, RoomWindowAndItsPickers) {
    EXPECT_TRUE(kqtour::WriteContactSheets());
    RoomGuiRig rig;
    ASSERT_TRUE(rig.Start());
    ASSERT_TRUE(rig.AwaitEntered());
    const auto any = [](const Screenshot& screen) { return screen.Width() == RoomGuiRig::kWidth; };
    EXPECT_TRUE(rig.AwaitScreen("room", any));
    ASSERT_TRUE(rig.DismissAnchorListHelp());
    EXPECT_TRUE(rig.AwaitScreen("room-anchor-list", any));
    ASSERT_TRUE(rig.Click(kInputX, kInputY));
    ASSERT_TRUE(rig.Click(kSmallFaceButtonX, kToolRowY));
    EXPECT_TRUE(rig.AwaitScreen("room-small-faces", any));
    ASSERT_TRUE(rig.Click(kBigFaceButtonX, kToolRowY));
    EXPECT_TRUE(rig.AwaitScreen("room-big-faces", any));
    ASSERT_TRUE(rig.Click(kInputX, kInputY));
    ASSERT_TRUE(rig.Click(kVideoR - 20, kToolbarY));
    EXPECT_TRUE(rig.AwaitScreen("room-game-box", any));
    EXPECT_GE(kqtour::WriteIndex(), 5);
}

}  // namespace
