// Enter and Escape in the room's dialogs, through the root panel's key delivery as the room
// window's key messages reach it: Enter confirms, Escape closes.
#include "GiftsTestSupport.h"

#include "chat/ChatPickers.h"
#include "chat/CurrentAnchorDlg.h"
#include "chat/EnterVIPTableDlg.h"
#include "chat/FlyScreenSenders.h"
#include "chat/SelectAnchorInfo.h"
#include "chat/SelectFavorites.h"
#include "games/ToolPresent.h"
#include "gifts/CardBag.h"
#include "gifts/HandselPanels.h"
#include "gifts/MotoringDlg.h"
#include "gifts/PlayerLists.h"
#include "gifts/PropCells.h"
#include "gifts/RedPackets.h"
#include "gifts/SelectUserInfo.h"
#include "ui/LeaveClientDetention.h"
#include "ui/PanelVideo.h"
#include "ui/RegisterGuestHelp.h"
#include "ui/ToolbarPopups.h"
#include "ui/VideoLiveStartDlg.h"

#include "PtInner.pb.h"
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
        giftstest::ViewerAtTheAnchorsTable();
        g_RoomState.targetNickName = L"主播一";
    }
    void Click(Kite2DWindows& w) { giftstest::Click(*rig.root, w); }
    // A key pressed and let go in the room window.
    void Press(unsigned key) {
        rig.root->Delivery_KeyDown(key);
        rig.root->Delivery_KeyUp(key);
    }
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

    // The user was typing in the chat's public input, which keeps every key it gets.
    Kite2DWindows& ChatInput() {
        PanelChatMsg& chat = *screen::Find<PanelChatMsg>(*rig.root);
        for (Kite2DRichEdit* edit : screen::All<Kite2DRichEdit>(chat))
            if (edit->IsVisible()) return *edit;
        throw std::logic_error("no chat input shows");
    }
    // A click where the user clicks the button drawn with this picture.
    void ClickPictured(std::wstring_view picture) { Click(screen::Pictured<Kite2DButton>(*rig.root, picture)); }
    template <class T>
    Kite2DWindows& Shown() {
        return *screen::Find<T>(*rig.root);
    }
    // Opens a T by clicking the button drawn with `picture`, the anchors put in the room first
    // when `anchors` says so.
    using Open = std::function<Kite2DWindows&()>;
    template <class T>
    Open Clicking(const wchar_t* picture, bool anchors = false) {
        return [this, picture, anchors]() -> Kite2DWindows& {
            if (anchors) PutAnchors();
            ClickPictured(picture);
            return Shown<T>();
        };
    }
    // The room's T, whether it shows or not.
    template <class T>
    Open Kind() {
        return [this]() -> Kite2DWindows& { return Shown<T>(); };
    }
    Kite2DWindows& Popup(RoomPopup popup) {
        rig.root->ShowPopup(popup);
        return *rig.root->Popup(popup);
    }
    void PutAnchors() {
        AVClientMainDlg& r = *rig.root;
        r.UpdateAnchor("anchor001", L"主播一", 5, 100, 1000);
        r.UpdateAnchor("anchor002", L"主播二", 12, 100, 1000);
        for (const char* account : {"anchor001", "anchor002"}) r.SetAnchorCurrent(account, 1);
        r.SetFavoriteAnchors("anchor002", 1);
    }

    RoomUiRig rig;
};

// Every dialog and pop-up of the room, opened as its user or the service opens it while the user
// types in the chat: Escape closes it (a pushed one too, which never takes the keyboard).
TEST_F(DialogKeys, EscapeClosesEveryDialogAndPopUpOfTheRoom) {
    const auto popup = [&](RoomPopup which) -> Open { return [&, which]() -> Kite2DWindows& { return Popup(which); }; };
    struct Row {
        const char* name;
        Open open;
        bool anchor = false;  // the own user hosts the table
        int game = 0;         // the room laid out for this mini-game
    } rows[] = {
        {"gift dialog", [&]() -> Kite2DWindows& { return GiftDialog(); }},
        {"red-packet make dialog", popup(RoomPopup::RedPacketSetting)},
        {"red-packet help", popup(RoomPopup::RedPacketHelp)},
        {"VIP ticket card", [&]() -> Kite2DWindows& { return VipCard(); }},
        {"seat bid", [&]() -> Kite2DWindows& { return SeatBid(); }},
        {"car-seat bid", [&]() -> Kite2DWindows& { return CarSeatBid(); }},
        {"jackpot award", [&]() -> Kite2DWindows& { return Award(); }},
        {"top three", [&]() -> Kite2DWindows& { return TopThree(); }},
        {"jackpot help",
         [&]() -> Kite2DWindows& {
             rig.root->SetHandselProgress(50, 50);
             rig.root->OnLButtonClk(roomscreen::JackpotDetail(*rig.root).GetIDItem(), 0);
             return Shown<TAGHandselHelp>();
         }},
        {"favourites", Clicking<SelectFavorites>(L"favorites_btn.png", true)},
        {"anchor card",
         [&]() -> Kite2DWindows& {
             PutAnchors();
             for (Kite2DWindows* button : screen::AllWithPicture(*rig.root->Video(), L"anchorinfo_btn_normal.png"))
                 if (button->IsVisible()) Click(*button);
             return Shown<SelectAnchorInfo>();
         }},
        {"anchor list", Clicking<CurrentAnchorDlg>(L"header_anchor_normal.png", true)},
        {"skin picker", Clicking<SelectSkin>(L"skin_normal.png")},
        {"garage", popup(RoomPopup::Garage)},
        {"card bag", popup(RoomPopup::CardBag)},
        {"new card",
         [&]() -> Kite2DWindows& {
             g_RoomState.newCards.push_back(1);
             rig.Timer(100);
             return Shown<UserCardNewNtfDlg>();
         }},
        {"coin tool", popup(RoomPopup::ToolPresent), true},
        {"coin tool help", popup(RoomPopup::HelpToolPresent), true},
        {"PK help", popup(RoomPopup::HelpPK)},
        {"dice help", popup(RoomPopup::HelpDS)},
        {"nine-points help", popup(RoomPopup::HelpYJD)},
        {"whack-a-mole help", popup(RoomPopup::HelpGopherbash)},
        {"finger-guessing help", popup(RoomPopup::HelpCQ)},
        {"gift-accumulation help", popup(RoomPopup::HelpFull)},
        {"car park", Clicking<TransportPark>(L"auto_list_spread_btn.png")},
        {"viewers",
         [&]() -> Kite2DWindows& {
             rig.root->DropPlayerList(false, 1000, 100);
             return Shown<PlayerListDlg>();
         },
         false, 3},  // docked beside the video without a game
        {"ranking",
         [&]() -> Kite2DWindows& {
             rig.root->DropPlayerList(true, 1000, 100);
             return Shown<TopPlayerListDlg>();
         },
         false, 3},
        {"emoticons", Clicking<SelectFaceSmall>(L"content_expression.png")},
        {"big emoticons", Clicking<SelectFaceBig>(L"magic_emotion_normal.png")},
        {"fly-screen sender",
         [&]() -> Kite2DWindows& {
             ClickPictured(L"chat_btn.png");
             ClickPictured(L"feiping_btn.png");
             return Shown<PopDialog_FlyScreen>();
         }},
        {"payment prompt",
         [&]() -> Kite2DWindows& {
             rig.root->ShowPayment(Kite2DRect(300, 300, 560, 440), nullptr);
             return roomscreen::SendersPayment(*rig.root);
         }},
        {"leave dialog", Clicking<LeaveClientDetention>(L"header_close.png")},
        {"guest prompt",
         [&]() -> Kite2DWindows& {
             rig.root->ShowRegisterGuestHelp(1);
             return Shown<RegisterGuestHelp>();
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        rig.root->ShowRoom(row.anchor, 0, row.game != 0, row.game);
        rig.root->SetAnchorLive(1);
        rig.Timer(1000);
        Kite2DWindows& input = ChatInput();
        rig.root->SetWndActive(&input);
        Kite2DWindows& dialog = row.open();
        ASSERT_TRUE(dialog.IsVisible());
        Press(K2D_VK_ESCAPE);
        EXPECT_FALSE(dialog.IsShowWindow());
        dialog.ShowWindow(0);
    }
}

// A dialog whose opener keeps a state while it shows (swapped for the button that closes it, or put
// out of use): Escape puts it away as its close does, so that a moment later one click on the
// opener, where the user opened it, opens it again.
TEST_F(DialogKeys, OneClickOnTheOpenerReopensADialogEscapeClosed) {
    const auto button = [&](const wchar_t* picture) -> Open {
        return [this, picture]() -> Kite2DWindows& { return screen::Pictured<Kite2DButton>(*rig.root, picture); };
    };
    struct Row {
        const char* name;
        Open opener;  // the button as it shows while the dialog is closed
        Open dialog;
    } rows[] = {
        {"anchor list", button(L"header_anchor_normal.png"), Kind<CurrentAnchorDlg>()},
        {"game box", button(L"avapp_button.png"), Kind<SelectGameBox>()},
        {"share menu", button(L"share_btn.png"), Kind<SelectShare>()},
        {"favourites", button(L"favorites_btn.png"), Kind<SelectFavorites>()},
        {"car park", button(L"auto_list_spread_btn.png"), Kind<TransportPark>()},
        {"gift quantities",
         [&]() -> Kite2DWindows& { return screen::Pictured<Kite2DButton>(GiftDialog(), L"arrowdown_normal.png"); },
         Kind<SelectPresentNum>()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FreshRoom();
        PutAnchors();
        const Kite2DPoint opener = screen::CentreOf(row.opener());
        screen::ClickAt(*rig.root, opener);
        Kite2DWindows& dialog = row.dialog();
        ASSERT_TRUE(dialog.IsVisible());
        Press(K2D_VK_ESCAPE);
        ASSERT_FALSE(dialog.IsVisible());
        rig.RunFor(200);  // the room's timers run before the user's next click
        screen::ClickAt(*rig.root, opener);
        EXPECT_TRUE(dialog.IsVisible());
    }
}

// The live-start panel shows by itself as the anchor's room loads and has no close: Escape and
// Enter, wherever the user's keys were going, neither hide it nor start the live. A line typed in
// the chat still goes out on Enter.
TEST_F(DialogKeys, TheLiveStartPanelTakesNeitherKey) {
    struct Row {
        const char* name;
        std::function<void()> before;  // where the keys go as the panel shows
        std::function<void()> after;   // and once it shows
        std::vector<uint32_t> posted;  // by the two keys
    } rows[] = {
        {"nothing active as the room loads", [&] { rig.root->SetWndActive(nullptr); }, [] {}, {}},
        {"a line typed in the chat",
         [&] {
             rig.root->SetWndActive(&ChatInput());
             for (wchar_t ch : std::wstring(L"hi")) rig.root->Delivery_IMEChar(ch);
         },
         [] {},
         {PanelCommand::PublicChat}},
        {"the chat's input clicked", [&] { Click(ChatInput()); }, [] {}, {}},
        {"a choice clicked on the panel",
         [] {},
         [&] { Click(screen::Pictured<Kite2DButton>(Shown<VideoLiveStartDlg>(), L"Btn\\avf_btn.png")); },
         {}},
        {"the panel's ground clicked",
         [] {},
         [&] {
             const Kite2DRect& r = Shown<VideoLiveStartDlg>().GetWindowRect();
             screen::ClickAt(*rig.root, Kite2DPoint(r.left + 5, r.top + 5));
         },
         {}},
    };
    rig.root->AddCamera(0, L"cam0");
    for (const Row& row : rows) {
        for (unsigned first : {K2D_VK_ESCAPE, K2D_VK_RETURN}) {
            SCOPED_TRACE(testing::Message()
                         << row.name << (first == K2D_VK_RETURN ? ", Enter first" : ", Escape first"));
            rig.root->ShowRoom(1, 0, 0, 0);
            row.before();
            rig.root->ShowLiveStartDlg(1);
            Kite2DWindows& panel = Shown<VideoLiveStartDlg>();
            row.after();
            rig.commands.Clear();
            const unsigned second = first == K2D_VK_RETURN ? K2D_VK_ESCAPE : K2D_VK_RETURN;
            for (unsigned key : {first, second}) {
                rig.root->Delivery_KeyDown(key);
                rig.root->Delivery_KeyUp(key);
            }
            EXPECT_TRUE(panel.IsVisible());
            std::vector<uint32_t> posted;
            for (const auto& [code, body] : rig.commands.Posted()) posted.push_back(code);
            EXPECT_EQ(row.posted, posted);
            rig.root->ShowLiveStartDlg(0);
        }
    }
}

// The seat bid takes the keyboard as it opens: typed digits replace the least bid in its field.
TEST_F(DialogKeys, TheSeatBidTakesTheTypedBid) {
    FreshRoom();
    rig.root->SetWndActive(&ChatInput());
    rig.root->SetPaySeat(2, 1, 0, 100, L"甲");
    Click(screen::Find<PayTableBig>(*rig.root)->Seat(2));
    auto& dialog = *screen::Find<PayTableKick>(*rig.root);
    ASSERT_TRUE(dialog.IsVisible());
    for (wchar_t ch : std::wstring(L"5000")) rig.root->Delivery_IMEChar(ch);
    EXPECT_EQ(std::wstring(L"5000"), giftstest::BidEdit(dialog).GetText());
    rig.commands.Clear();
    rig.root->Delivery_KeyDown(K2D_VK_RETURN);
    const auto kicks = giftstest::PostedAs<PtInner::PaySeatKick>(rig.commands);
    ASSERT_EQ(1u, kicks.size());
    EXPECT_EQ(5000, kicks[0].second.value());
}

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
