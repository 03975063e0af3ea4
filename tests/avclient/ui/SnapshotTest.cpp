// The room window's main states painted whole, kept as pictures beside the test program
// ("roomui-shots/"), each checked at a point that tells the state apart.
#include "AnimationLayer.h"
#include "RoomUiRig.h"
#include "ScreenQuery.h"

#include "ui/AniRendering.h"
#include "ui/PanelVideo.h"
#include "ui/ToolbarPopups.h"
#include "ui/VideoDisplayDlg.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

// GoogleTest builds a new fixture for each test, so each state starts from a fresh rig.
class Snapshot : public ::testing::Test {
protected:
    // Writes the back buffer as the last paint left it, so a test must paint after its final
    // change and before saving.
    void Save(const char* name) {
        std::filesystem::create_directories("roomui-shots");
        cairo_surface_write_to_png(rig.device.System_GetBackBuffer(),
                                   (std::string("roomui-shots/") + name + ".png").c_str());
    }
    // Puts a signed-in viewer in a room without a game. The anchor is added before it becomes the
    // current table, so that its name can be found.
    void EnterRoom() {
        rig.root->SetSelfAccount("viewer", 0);
        rig.root->SetSelfNickName(L"观众甲");
        rig.root->SetSelfCoins(1234567);
        rig.root->UpdateAnchor("anchor", L"主播小美", 12, 0, 0);
        rig.root->SetCurrentTable("anchor");
        rig.root->ShowRoom(0, 0, 0, 0);
        std::vector<char> frame(320 * 240 * 3);
        // The buffer starts as zeros, and setting the first of each three bytes gives a red frame,
        // which the tests expect as 0xFFFF0000.
        for (size_t i = 0; i < frame.size(); i += 3) frame[i] = static_cast<char>(255);
        rig.root->UpdateVideoFrame(frame.data(), 320, 240, 0);
    }
    Kite2DPoint VideoMiddle() {
        const Kite2DRect& r = rig.root->Video()->Display()->GetWindowRect();
        return Kite2DPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    RoomUiRig rig;
};

TEST_F(Snapshot, Loading) {
    const Kite2DRect& r = screen::WithPicture(*rig.root, L"loading_wait.png")->GetWindowRect();
    const uint32_t loading = rig.PaintAndSample((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    const uint32_t background = rig.PaintAndSample(5, 700);
    Save("loading");
    EXPECT_NE(loading, background);
}

TEST_F(Snapshot, RoomWithVideo) {
    EnterRoom();
    EXPECT_EQ(0xFFFF0000u, rig.PaintAndSample(VideoMiddle().x, VideoMiddle().y));
    Save("room");
}

TEST_F(Snapshot, Disconnected) {
    EnterRoom();
    // (512, 389) is the middle of the disconnect panel, which spans 0 to 1024 and 40 to 738. The
    // same point is sampled before and after.
    const uint32_t room = rig.PaintAndSample(512, 389);
    rig.root->SetDisconnectError(10054);
    rig.root->ShowNetDisconnect(0);
    EXPECT_NE(room, rig.PaintAndSample(512, 389));
    EXPECT_NE(0xFFFF0000u, rig.PaintAndSample(VideoMiddle().x, VideoMiddle().y));
    Save("disconnected");
}

TEST_F(Snapshot, AnimationMidFlight) {
    EnterRoom();
    const uint32_t before = rig.PaintAndSample(512, 369);
    rig.root->AddGiftMessage(L"观众甲赠送给<主播小美>", 5003, 1, 0);
    // Forty ticks bring the animation partway, so the castle is still being drawn when the picture
    // is taken.
    rig.Timer(30, 40);
    EXPECT_TRUE(animationtest::Shown(animationtest::Layer(rig)).ShowsPicture(L"castle_animation.png"));
    EXPECT_NE(before, rig.PaintAndSample(512, 369));
    Save("animation");
}

TEST_F(Snapshot, SkinPickerAfterAChoice) {
    EnterRoom();
    // A point near the lower left corner is sampled before and after the choice, to show that the
    // background changed.
    const uint32_t skin0 = rig.PaintAndSample(5, 700);
    rig.root->OnLButtonClk(screen::WithPicture(*rig.root, L"skin_normal.png")->GetIDItem(), 0);
    SelectSkin* picker = screen::Find<SelectSkin>(*rig.root);
    screen::Click(*screen::WithPicture(*picker, L"Skin\\3.png"));
    // Opens the picker again so that the saved picture has it together with the new skin.
    picker->ShowWindow(1);
    EXPECT_NE(skin0, rig.PaintAndSample(5, 700));
    Save("skin");
}

}  // namespace
