// The gift-side panels alone with a recording host: what they ask of the room goes to the host,
// and their cells report to them.

#include "GiftsTestSupport.h"
#include "HostedPanelRig.h"

#include "gifts/SeatPopups.h"
#include "gifts/SelectUserInfo.h"
#include "gifts/TransportPark.h"
#include "gifts/TransportTaxiTableKick.h"

#include "PtInner.pb.h"
#include "core/worker/PanelCommands.h"
#include "panel/RoomState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Drives the car park and the user card in a panel rig of their own, with real clicks, and checks
// what reaches the recording host: posts with their payloads, tips and popup requests. The fixture
// places a park and a hidden bid dialog, which the park reaches through the shared seat popups.
// The park tests first fill it with one car, then click that car's cell or, once the car is
// selected, a seat.
class HostedCarPark : public ::testing::Test {
protected:
    void SetUp() override {
        g_RoomState.selfNickName = L"我";
        g_RoomState.anchorLive = 1;
        seats.taxiKick = &hosted.Add<TransportTaxiTableKick>(hosted.host);
        seats.taxiKick->ShowWindow(0);
        Kite2DRenderLock lock(&hosted.room);
        park.SetWindowPos(1, RoomUiRig::kHeight - 346, RoomUiRig::kWidth - 1, RoomUiRig::kHeight - 1);
    }
    // Parks a single car and returns the park for chaining; the render lock ends with the call, so
    // the clicks that follow run without it.
    TransportPark& Park(int id, const std::wstring& owner, int opened) {
        Kite2DRenderLock lock(&hosted.room);
        park.SetCars(ParkedCar{id, 1, 301, 4, owner, 12, opened});
        return park;
    }

    HostedPanelRig hosted;
    giftui::SeatPopups seats;
    // Must stay declared after the rig and the popups, since its initializer uses both.
    TransportPark& park = hosted.Add<TransportPark>(hosted.host, seats);
};

TEST_F(HostedCarPark, TheOwnCarsSeatButtonsPostThroughTheHost) {
    const struct {
        int opened;
        uint32_t posted;
    } cases[] = {{0, PanelCommand::CarSeatsOpen}, {1, PanelCommand::CarSeatsClose}};
    int id = 40;
    for (const auto& c : cases) {
        hosted.host.posts.clear();
        // A fresh id for each case, 41 then 42, ties the posted mounts_id to the car parked in
        // that round.
        ++id;
        TransportTaxi& cell = *Park(id, L"我", c.opened).Cell(id);
        hosted.Click(giftstest::Pictured(cell, c.opened ? L"close_seat_btn.png" : L"open_seat_btn.png"));
        ASSERT_EQ(1u, hosted.host.posts.size()) << c.opened;
        EXPECT_EQ(c.posted, hosted.host.posts[0].first);
        PtInner::TransportTaxiOpt option;
        ASSERT_TRUE(option.ParseFromString(hosted.host.posts[0].second));
        EXPECT_EQ(id, option.mounts_id());
    }
}

TEST_F(HostedCarPark, ASeatOfAnotherCarIsRefusedByATipWhileOwningOne) {
    // This owned car, 88 and not the parked 7, is all that sets the case apart from the next test,
    // where the same clicks open the bid dialog.
    g_RoomState.motoringConfig[2][21].ownedCars.push_back(OwnedCar{88, 0});
    Park(7, L"甲", 1);
    hosted.Click(giftstest::SelectButton(*park.Cell(7)));
    hosted.Click(giftstest::SeatButton(giftstest::SeatPanel(park, 2)));
    EXPECT_EQ((std::vector<std::string>{"ShowTip(自己有座驾，不能坐到别人的座驾上了哦)"}), hosted.host.calls);
    EXPECT_FALSE(seats.taxiKick->IsShowWindow());
}

TEST_F(HostedCarPark, AFreeSeatOpensTheBidDialogHandedToThePark) {
    Park(7, L"甲", 1);
    hosted.Click(giftstest::SelectButton(*park.Cell(7)));
    TransportTaxiTable& seat = giftstest::SeatPanel(park, 2);
    hosted.Click(giftstest::SeatButton(seat));
    ASSERT_TRUE(seats.taxiKick->IsShowWindow());
    const Kite2DRect& r = seat.GetWindowRect();
    // The dialog sits on top of the seat: with the seat's right edge at 600, its left edge is at
    // 405.
    EXPECT_EQ(r.right - 195, seats.taxiKick->GetWindowRect().left);
    EXPECT_EQ(r.top, seats.taxiKick->GetWindowRect().bottom);
    EXPECT_TRUE(hosted.host.calls.empty());
}

TEST(HostedUserCard, CarAndCardBagOpenTheRoomsPopups) {
    HostedPanelRig hosted;
    SelectUserInfo& card = hosted.Add<SelectUserInfo>(hosted.host);
    card.MoveWindow(RoomUiRig::kWidth - 328, 40, 327, 180);
    hosted.Click(giftstest::Pictured(card, L"car_btn.png"));
    // Shown again so that the second click finds the card on view, whatever the first did to it.
    card.ShowWindow(1);
    hosted.Click(giftstest::Pictured(card, L"cardbag_btn.png"));
    EXPECT_EQ(
        (std::vector<std::string>{RecordingHost::Popup(RoomPopup::Garage), RecordingHost::Popup(RoomPopup::CardBag)}),
        hosted.host.calls);
}

}  // namespace
