// Enter and Escape in the room's dialogs, through the root panel's key delivery as the room
// window's key messages reach it: Enter confirms, Escape closes.
#include "GiftsTestSupport.h"

#include "chat/EnterVIPTableDlg.h"
#include "gifts/HandselPanels.h"
#include "gifts/PropCells.h"
#include "gifts/RedPackets.h"
#include "ui/PanelVideo.h"

#include "core/worker/PanelCommands.h"
#include "kite2d/Kite2DTypes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

class DialogKeys : public ::testing::Test {
protected:
    void SetUp() override {
        RoomState& s = g_RoomState;
        s.selfAccount = "viewer001";
        s.selfNickName = L"我";
        s.currentTable = "anchor001";
        s.targetAccount = "anchor001";
        s.targetNickName = L"主播一";
        s.selfCoins = 10000000;
    }
    void Click(Kite2DWindows& w) { giftstest::Click(*rig.root, w); }
    // The room anew, with the anchor live: every dialog closed.
    void FreshRoom() {
        rig.root->ShowRoom(0, 0, 0, 0);
        rig.root->SetAnchorLive(1);
        rig.Timer(1000);  // the seats take clicks while the anchor is live
        rig.commands.Clear();
    }
    // The user goes on typing where the dialog asks for a number.
    void IntoEdit(Kite2DWindows& dialog) { Click(giftstest::BidEdit(dialog)); }

    Kite2DWindows& GiftDialog() {
        rig.root->SetPropDict(3001, 0, 0x10f, 10, L"礼物3001", L"个");
        rig.root->RefreshPropPanel();
        for (Kite2DListItem* item : giftstest::GiftPanelGrid(*rig.root->Gifts(), 0).Items())
            if (static_cast<PropVirtualItem*>(item)->PropId() == 3001) Click(*item);
        auto& dialog = *screen::Find<PopDialog_VirtualPropOpt>(*rig.root);
        IntoEdit(dialog);
        return dialog;
    }
    Kite2DWindows& MakeDialog() {
        rig.root->ShowPopup(RoomPopup::RedPacketSetting);
        Kite2DWindows& dialog = *rig.root->Popup(RoomPopup::RedPacketSetting);
        IntoEdit(dialog);
        return dialog;
    }
    Kite2DWindows& VipCard() {
        rig.root->OnLButtonClk(screen::WithPicture(*rig.root, L"header_anchor_normal.png")->GetIDItem(), 0);
        rig.root->SetVIPRoomStatus("v1", 6001, 3, 3);
        return *screen::Find<EnterVIPTableDlg>(*rig.root);
    }
    Kite2DWindows& SeatBid() {
        rig.root->SetPaySeat(2, 1, 0, 100, L"甲");
        Click(screen::Find<PayTableBig>(*rig.root)->Seat(2));
        auto& dialog = *screen::Find<PayTableKick>(*rig.root);
        IntoEdit(dialog);
        return dialog;
    }
    Kite2DWindows& CarSeatBid() {
        Click(*screen::WithPicture(*rig.root, L"auto_list_spread_btn.png"));
        rig.root->SetTransportTaxi(6, 1, 301, 4, "account", L"甲", 12, 1);
        rig.root->SetTransportTaxiSeat(6, 2, L"乙", L"", 100);
        auto& park = *screen::Find<TransportPark>(*rig.root);
        Click(giftstest::SelectButton(*park.Cell(6)));
        Click(giftstest::Pictured(giftstest::SeatPanel(park, 2), L"auto_seat_cover.png"));
        auto& dialog = *screen::Find<TransportTaxiTableKick>(*rig.root);
        IntoEdit(dialog);
        return dialog;
    }
    // The pushed pop-ups come while the user last clicked the video, not a dialog.
    Kite2DWindows& Award() {
        Click(*rig.root->Video());
        rig.root->ShowHandselWinning(L"我", 2, 500, 0);
        return *roomscreen::Jackpot(*rig.root).award;
    }
    Kite2DWindows& TopThree() {
        Click(*rig.root->Video());
        rig.root->ShowHandselResult(L"新", 1, 10, 0);
        return *roomscreen::Jackpot(*rig.root).result;
    }

    RoomUiRig rig;
};

TEST_F(DialogKeys, EnterConfirmsAndEscapeClosesEveryDialogOfTheRoom) {
    struct Row {
        const char* name;
        std::function<Kite2DWindows&()> open;
        uint32_t confirmPosts;  // the command Enter posts, 0 for none
        bool confirmCloses;     // a viewer's gift dialog stays open to send again
    } rows[] = {
        {"gift dialog", [&]() -> Kite2DWindows& { return GiftDialog(); }, PanelCommand::PresentGift, false},
        {"red-packet make dialog", [&]() -> Kite2DWindows& { return MakeDialog(); }, PanelCommand::RedPacketMake, true},
        {"VIP ticket card", [&]() -> Kite2DWindows& { return VipCard(); }, PanelCommand::VIPEnter, true},
        {"seat bid", [&]() -> Kite2DWindows& { return SeatBid(); }, PanelCommand::PaySeatKick, true},
        {"car-seat bid", [&]() -> Kite2DWindows& { return CarSeatBid(); }, PanelCommand::CarSeatKick, true},
        {"jackpot award", [&]() -> Kite2DWindows& { return Award(); }, 0, true},
        {"top three", [&]() -> Kite2DWindows& { return TopThree(); }, 0, true},
    };
    for (const Row& row : rows) {
        for (unsigned key : {K2D_VK_RETURN, K2D_VK_ESCAPE}) {
            SCOPED_TRACE(testing::Message() << row.name << (key == K2D_VK_RETURN ? ", Enter" : ", Escape"));
            FreshRoom();
            Kite2DWindows& dialog = row.open();
            ASSERT_TRUE(dialog.IsVisible());
            rig.commands.Clear();
            rig.root->Delivery_KeyDown(key);
            EXPECT_EQ(key == K2D_VK_RETURN && !row.confirmCloses, dialog.IsShowWindow());
            std::vector<uint32_t> posted;
            for (const auto& [code, body] : rig.commands.Posted()) posted.push_back(code);
            const bool confirms = key == K2D_VK_RETURN && row.confirmPosts != 0;
            EXPECT_EQ(confirms ? std::vector<uint32_t>{row.confirmPosts} : std::vector<uint32_t>{}, posted);
        }
    }
}

}  // namespace
