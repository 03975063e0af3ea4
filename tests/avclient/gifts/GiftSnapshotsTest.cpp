// States of the gift, seat and jackpot panels that the program reaches only slowly, painted whole
// on the offscreen device and kept as pictures beside the test program ("roomui-shots/"), each
// checked at a point that only that state paints.
#include "GiftsTestSupport.h"

#include "gifts/HandselPanels.h"
#include "gifts/PanelPropPresent.h"
#include "gifts/PaySeats.h"
#include "gifts/RedPackets.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

class GiftSnapshots : public ::testing::Test {
protected:
    void SetUp() override {
        rig.root->SetSelfNickName(L"观众甲");
        rig.root->SetSelfCoins(250000);
    }
    // Writes the back buffer as last painted, so a PaintAt has to come first. The folder is
    // relative to the working directory, and a picture of the same name is replaced.
    void Save(const char* name) {
        std::filesystem::create_directories("roomui-shots");
        cairo_surface_write_to_png(rig.device.System_GetBackBuffer(),
                                   (std::string("roomui-shots/") + name + ".png").c_str());
    }
    // Paints the whole panel, then reads the pixel at the window's centre, whether or not the
    // window is shown. A hidden window gives the colour of what lies there instead.
    uint32_t PaintAt(const Kite2DWindows& w) {
        const Kite2DPoint p = giftstest::CentreOf(w);
        return rig.PaintAndSample(p.x, p.y);
    }

    RoomUiRig rig;
};

TEST_F(GiftSnapshots, TheSmallSeatTableInAGameLayout) {
    rig.root->ShowRoom(0, 0, 1, 5);
    PanelPropPresent& gifts = *rig.root->Gifts();
    // Taken while the seat page is still closed; a different colour afterwards proves that the
    // seat was painted.
    const uint32_t before = PaintAt(gifts.SeatTable().Seat(1));
    giftstest::Click(*rig.root, giftstest::Pictured(gifts, L"gifttab_seat_btn.png"));
    // Seat 1 is the sampled one; the others give the picture more states to show.
    rig.root->SetPaySeat(1, 1, 60, 300, L"甲");
    rig.root->SetPaySeat(3, 1, 60, 500, L"乙");
    rig.root->SetPaySeat(4, 2, 0, 0, L"");
    ASSERT_TRUE(gifts.SeatTable().IsVisible());
    EXPECT_NE(before, PaintAt(gifts.SeatTable().Seat(1)));
    Save("seats-small-game");
}

TEST_F(GiftSnapshots, TheRedPacketMakeDialog) {
    rig.root->ShowRoom(1, 0, 0, 0);
    rig.root->SetAnchorLive(1);
    Kite2DWindows& setting = *rig.root->Popup(RoomPopup::RedPacketSetting);
    const uint32_t before = PaintAt(setting);
    rig.root->ShowCentred(&setting, 430, 335);
    EXPECT_NE(before, PaintAt(setting));
    Save("redpacket-make");
}

TEST_F(GiftSnapshots, TheJackpotHelpWithThreeWinners) {
    rig.root->ShowRoom(0, 0, 0, 0);
    rig.root->SetHandselProgress(35, 20);
    rig.root->ShowHandselResult(L"冠军", 1, 3000, 1);
    rig.root->ShowHandselResult(L"亚军", 2, 2000, 1);
    rig.root->ShowHandselResult(L"季军", 3, 1000, 1);
    TAGHandselHelp& help = *screen::Find<TAGHandselHelp>(*rig.root);
    const uint32_t before = PaintAt(help);
    help.ShowWindow(1);
    EXPECT_NE(before, PaintAt(help));
    // The podium reads from left to right, with the winner in the middle: results reported as
    // first, second, third appear as second, first, third.
    EXPECT_EQ((std::vector<std::wstring>{L"亚军", L"冠军", L"季军"}), giftstest::Podium(help));
    // The results fill the help window without opening the result window.
    EXPECT_FALSE(screen::Find<TAGHandselResult>(*rig.root)->IsShowWindow()) << "the first list after a log-in";
    Save("jackpot-help");
}

}  // namespace
