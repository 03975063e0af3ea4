/*
 * Builds the list of states the room can be brought into, each a name, a function that brings it
 * about and a test of whether it was reached. All first gives the room a video frame and free
 * seats, then adds the states for each kind of user and after them the game states. Building the
 * list runs none of the states. They hold references to the rig and its room, so the rig must
 * outlive the list. They share that one room, so what one leaves open can meet the next, and the
 * order of the list matters.
 */
#include "RoomStates.h"

#include "RoomScreen.h"
#include "ScreenQuery.h"

#include "chat/AnchorOverlays.h"
#include "chat/ChatContent.h"
#include "chat/ChatPickers.h"
#include "chat/CurrentAnchorDlg.h"
#include "chat/EnterVIPTableDlg.h"
#include "chat/FlyScreenDisp.h"
#include "chat/FlyScreenSenders.h"
#include "chat/PKAnchor.h"
#include "chat/PanelChatMsg.h"
#include "chat/SelectAnchorInfo.h"
#include "chat/SelectFavorites.h"
#include "games/GamePopups.h"
#include "games/PanelGameCQ.h"
#include "games/PanelGameDS.h"
#include "games/PanelGameFull.h"
#include "games/PanelGameGopherbash.h"
#include "games/PanelGameYJD.h"
#include "games/ToolPresent.h"
#include "gifts/CardBag.h"
#include "gifts/GiftDialog.h"
#include "gifts/HandselPanels.h"
#include "gifts/MotoringDlg.h"
#include "gifts/PanelPropPresent.h"
#include "gifts/PlayerLists.h"
#include "gifts/PropCells.h"
#include "gifts/PropStorePack.h"
#include "gifts/RedPackets.h"
#include "gifts/SelectUserInfo.h"
#include "gifts/TransportPark.h"
#include "panel/RoomState.h"
#include "ui/LeaveClientDetention.h"
#include "ui/NetConnectRetry.h"
#include "ui/NetDisconnect.h"
#include "ui/RegisterGuestHelp.h"
#include "ui/SysNoticeDlg.h"
#include "ui/ToolbarPopups.h"
#include "ui/VideoLiveStartDlg.h"

namespace roomstates {

namespace {

// The room as each kind of user meets it: the anchor and the receptionist host the table.
struct Role {
    // Goes before the slash in the state's name, as in "viewer/room".
    const char* name;
    // Passed on to ShowRoom as they are. The receptionist has `anchor` set as well, so each test
    // of `role.anchor` below covers both hosts.
    int anchor, receptionist;
};
const Role kRoles[] = {{"viewer", 0, 0}, {"anchor", 1, 0}, {"receptionist", 1, 1}};

// The receiver of the private chat lines, and the winner in "jackpot-award" where "jackpot-banner"
// names somebody else. The finger-guessing states spell the same name as a narrow literal, so a
// change here has to be made there too.
constexpr const wchar_t* kSelf = L"观众甲";
// Handed to ShowRoom as its last argument, after a 1, to lay the room out for that game; the role
// states pass 0 for both.
constexpr int kDice = 3, kNinePoints = 4, kFingerGuessing = 5, kWhackAMole = 6, kGiftAccumulation = 101;

// The window is looked up at each call of the test, not when the list is built, so one created by
// the state itself is found. A window that does not exist counts as not shown.
template <class T>
std::function<bool()> Shows(AVClientMainDlg& r, size_t n = 0) {
    return [&r, n] {
        T* found = screen::Find<T>(r, n);
        return found && found->IsVisible();
    };
}

// Some window of kind T shows.
template <class T>
std::function<bool()> ShowsAny(AVClientMainDlg& r) {
    // Used with games::GamePanel, so that one test serves the different games. It tells that some
    // panel shows, not which one.
    return [&r] {
        for (T* found : screen::All<T>(r))
            if (found->IsVisible()) return true;
        return false;
    };
}

// A click where the user clicks the button drawn with this picture.
void ClickPictured(AVClientMainDlg& r, std::wstring_view picture) {
    // The picture's file name is the only key to the button: a picture that is renamed has to be
    // renamed in the states below as well.
    screen::Click(screen::Pictured<Kite2DButton>(r, picture));
}

// Shows the window directly, without the clicks that would lead to it. The result of Find is used
// unchecked, so the room must already hold a T.
template <class T>
void Open(AVClientMainDlg& r) {
    screen::Find<T>(r)->ShowWindow(1);
}

// Climbs from `window` through its parents. A window counts as inside itself, and a null `window`
// gives false at once.
bool Inside(const Kite2DWindows* window, const Kite2DWindows* of) {
    for (const Kite2DWindows* w = window; w; w = w->GetParent())
        if (w == of) return true;
    return false;
}

// A chat line as the room service passes it on: white text at the default size.
std::string Line(const std::string& from, const std::string& to, const std::wstring& text) {
    return chat::BuildText(from, to, 0xFFFFFFFF, 20, {{0, text}});
}

// The anchors the anchor list, its cards and the favourites show.
void PutAnchors(AVClientMainDlg& r) {
    // The anchors are put in before the calls that set details by account. "v1" is also the
    // account that "vip-ticket-card" reports a status for, so that state needs this to have run
    // first.
    g_RoomState.currentTable = "anchor001";
    r.UpdateAnchor("anchor001", L"主播一号", 5, 100, 1000);
    r.UpdateAnchor("anchor002", L"主播二号", 12, 100, 1000);
    r.UpdateAnchor("v1", L"贵宾主播", 20, 100, 1000);
    for (const char* account : {"anchor001", "anchor002", "v1"}) r.SetAnchorCurrent(account, 1);
    r.SetAnchorKind("v1", 3);
    r.SetAnchorTableStatus("anchor002", 1, 0);
    r.SetAnchorUserCount("anchor002", 321);
    r.SetFavoriteAnchors("anchor002", 1);
}

void OpenAnchorList(RoomUiRig& rig) {
    PutAnchors(*rig.root);
    // Clicked only when the anchors are in, so the list opens with rows to show.
    screen::Click(*screen::WithPicture(*rig.root, L"header_anchor_normal.png"));
}

// The hall's bulletin stays for its seconds across layouts: its user closes it.
void CloseBulletin(AVClientMainDlg& r) {
    SysNoticeDlg& bulletin = *screen::Find<SysNoticeDlg>(r);
    // The close button is searched for inside the bulletin only. A hidden bulletin is left alone,
    // which lets each role state call this at its start.
    if (bulletin.IsVisible()) screen::Click(screen::Pictured(bulletin, L"bulletin_close_btn.png"));
}

// Leaves the jackpot under way with three winners, all reported with a last argument of 1. The
// states that want the top three add one more result with 0 after this.
void StartJackpot(AVClientMainDlg& r) {
    r.SetHandselProgress(50, 50);
    r.ShowHandselResult(L"观众乙", 1, 1000, 1);
    r.ShowHandselResult(L"观众丙", 2, 500, 1);
    r.ShowHandselResult(L"观众丁", 3, 100, 1);
}

// One mini-game at its betting and at its result, for a player and for an onlooker.
struct Game {
    // Becomes the middle of the state's name, as in "game/dice-betting-player".
    const char* name;
    int kind;
    // Both run after ShowRoom has laid the room out for `kind`. `result` sets up what it needs by
    // itself and does not count on `betting` having run.
    std::function<void(AVClientMainDlg&, bool player, int anchor)> betting, result;
};

// Makes a new vector at each call, so whoever keeps a game beyond the loop over it must copy it.
std::vector<Game> Games() {
    return {
        {"dice", kDice,
         [](AVClientMainDlg& r, bool player, int anchor) {
             r.ShowGameDS(anchor);
             r.SetGameDSStart(15, 100000, 1, 1000, anchor);
             r.SetGameDSStatus(1, 3, 12000, 2, 6000, 15);
             // The bet is the only difference between the player's view and the onlooker's in this
             // game.
             if (player) r.SetGameDSBet(1, 1000);
         },
         [](AVClientMainDlg& r, bool player, int anchor) {
             r.ShowGameDS(anchor);
             // The round is started again here, and the player's bet placed again, so that the
             // result has a round to belong to when this runs alone.
             r.SetGameDSStart(15, 100000, 1, 1000, anchor);
             if (player) r.SetGameDSBet(1, 1000);
             r.SetGameDSResult(3, 4, anchor);
         }},
        {"nine-points", kNinePoints,
         [](AVClientMainDlg& r, bool player, int anchor) {
             r.ShowGameYJD(anchor);
             r.SetGameYJDStart(15, 100000, {{1, 1000}}, anchor);
             r.SetGameYJDStatus(1, {{0, 3, 7000}, {1, 2, 3000}, {2, 1, 500}}, 15);
             if (player) r.SetGameYJDBet(1, 1000, 4);
         },
         [](AVClientMainDlg& r, bool player, int anchor) {
             r.ShowGameYJD(anchor);
             r.SetGameYJDStart(15, 100000, {{1, 1000}}, anchor);
             if (player) r.SetGameYJDBet(1, 1000, 4);
             NinePointResult result;
             // The figures agree with each other: 1+2+3 is 6, 4+5 is 9, and 6+7+8 is 21, of which
             // the last digit 1 is given. Stack 1, the one the player bet on, has the highest
             // figure and carries the 1000 that `change` repeats; for an onlooker both are 0.
             result.stacks = {
                 {0, {1, 2, 3}, 6, 0, true}, {1, {4, 5}, 9, player ? 1000 : 0, false}, {2, {6, 7, 8}, 1, 0, false}};
             result.change = player ? 1000 : 0;
             result.left = 1234567;
             r.SetGameYJDResult(result, anchor);
         }},
        {"finger-guessing", kFingerGuessing,
         [](AVClientMainDlg& r, bool player, int anchor) {
             r.ShowGameCQ(anchor);
             // There is no bet call in this game. `player` decides instead whether the first of
             // the two names is the user's own or a stranger's.
             FingerGuessStart start;
             start.player1 = {player ? "观众甲" : "观众乙", "", 1};
             start.player2 = {"观众丙", "", 0};
             r.SetGameCQStart(start, anchor);
             r.SetGameCQStatus(1, 10, 1);
         },
         [](AVClientMainDlg& r, bool player, int anchor) {
             r.ShowGameCQ(anchor);
             // Unlike dice and nine-points, this goes straight from showing the panel to the
             // result, without a start. `winner` repeats the name in `player1`, so the two must be
             // changed together.
             FingerGuessResult result;
             result.winner = player ? "观众甲" : "观众乙";
             result.player1 = {player ? "观众甲" : "观众乙", 1, 2};
             result.player2 = {"观众丙", 2, 1};
             result.over = 1;
             result.maxCoins = 5000;
             result.winnerCoins = 5000;
             r.SetGameCQResult(result, anchor);
         }},
        {"gift-accumulation", kGiftAccumulation,
         [](AVClientMainDlg& r, bool, int anchor) {
             r.ShowGameFull(anchor);
             // Cleared first because several states run this in the same room, and the rules are
             // added one by one.
             r.ClearGameFullRules();
             r.AddGameFullRule(1, 100, L"主播唱一首歌");
             r.AddGameFullRule(2, 500, L"主播跳一支舞");
             // Repeats the amount and the text of rule 2 above, so the running round matches a
             // rule on show. The status then puts it at 120 of 500; in the result below it stands
             // at 500 of 500.
             r.SetGameFullStart(anchor, 500, L"主播跳一支舞");
             r.SetGameFullStatus(anchor, 1, 120, 500);
         },
         [](AVClientMainDlg& r, bool, int anchor) {
             r.ShowGameFull(anchor);
             r.SetGameFullStart(anchor, 500, L"主播跳一支舞");
             r.SetGameFullStatus(anchor, 2, 500, 500);
         }},
    };
}

void AddRoleStates(RoomUiRig& rig, const Role& role, std::vector<RoomState>* out) {
    AVClientMainDlg& r = *rig.root;
    // Common start of the role states: it ends a wait, lays out the room for the role without a
    // game and closes the bulletin. A state that leaves one of these up is thus tidied by the
    // next.
    const auto room = [&r, role] {
        r.ShowRequestWaiting(0);  // as the core ends each wait
        r.ShowRoom(role.anchor, role.receptionist, 0, 0);
        CloseBulletin(r);
    };
    // Puts the role's name before the state's and runs `room` before `show`. Both are copied into
    // the stored function, because it is called after this function and its locals are gone.
    // `reached` is only handed over, not called.
    const auto add = [&](const std::string& name, std::function<void()> show, std::function<bool()> reached) {
        out->push_back({std::string(role.name) + "/" + name,
                        [room, show] {
                            room();
                            show();
                        },
                        std::move(reached)});
    };
    // Nothing to do beyond the common start: this is the plain room.
    add(
        "room", [] {}, Shows<PanelChatMsg>(r));
    // The title bar and its pop-ups.
    add(
        "skin-picker", [&r] { ClickPictured(r, L"skin_normal.png"); }, Shows<SelectSkin>(r));
    add(
        "anchor-list", [&rig] { OpenAnchorList(rig); }, Shows<CurrentAnchorDlg>(r));
    add(
        "anchor-card",
        [&rig, &r] {
            OpenAnchorList(rig);
            Open<SelectAnchorInfo>(r);
        },
        Shows<SelectAnchorInfo>(r));
    add(
        "vip-ticket-card",
        [&rig, &r] {
            OpenAnchorList(rig);
            r.SetVIPRoomStatus("v1", 6001, 1, 3);
        },
        Shows<EnterVIPTableDlg>(r));
    add(
        "favourites",
        [&r] {
            PutAnchors(r);
            Open<SelectFavorites>(r);
        },
        Shows<SelectFavorites>(r));
    // The chat: each tab, with the other's count of new lines.
    add(
        "chat-public-with-private-count",
        [&rig, &r] {
            // One line goes to the public chat and two to the private one, so the two counts
            // differ. The test only asks for the chat panel; the count itself is for whoever looks
            // at the shot.
            r.AddChatPublic("u2", L"观众乙", 0, Line("u2", "", L"大家好"));
            r.AddChatPrivate("u3", L"观众丙", "self", kSelf, 0, Line("u3", "self", L"你好"));
            r.AddChatPrivate("u3", L"观众丙", "self", kSelf, 0, Line("u3", "self", L"在吗"));
            // The timer is ticked by hand once the lines are in, so the state need not wait for
            // it.
            rig.Timer(PanelChatMsg::kUnreadTimer);
        },
        Shows<PanelChatMsg>(r));
    add(
        "chat-private-with-public-count",
        [&rig, &r] {
            // The tab is changed before the lines arrive, so that they come in for the chat that
            // is not in view.
            ClickPictured(r, L"privatechat_normal.png");
            r.AddChatPublic("u2", L"观众乙", 0, Line("u2", "", L"大家好"));
            r.AddChatPublic("u4", L"观众丁", 0, Line("u4", "", L"主播好"));
            rig.Timer(PanelChatMsg::kUnreadTimer);
        },
        Shows<PanelChatMsg>(r));
    add(
        "emoticons", [&r] { ClickPictured(r, L"content_expression.png"); }, Shows<SelectFaceSmall>(r));
    add(
        "big-emoticons", [&r] { ClickPictured(r, L"magic_emotion_normal.png"); }, Shows<SelectFaceBig>(r));
    // The font pickers are the hosts', the paid senders the viewers'.
    if (role.anchor) {
        add(
            "font-colours", [&r] { ClickPictured(r, L"colour_normal.png"); }, Shows<SelectFontColor>(r));
        add(
            "font-sizes", [&r] { ClickPictured(r, L"arrowup_normal.png"); }, Shows<SelectFontHeight>(r));
    } else {
        add(
            "fly-screen-sender",
            [&r] {
                // Two clicks in this order: the second button is looked up only after the first
                // has been clicked.
                ClickPictured(r, L"chat_btn.png");
                ClickPictured(r, L"feiping_btn.png");
            },
            Shows<PopDialog_FlyScreen>(r));
        add(
            "errand-sender",
            [&r] {
                ClickPictured(r, L"chat_btn.png");
                ClickPictured(r, L"genban_btn.png");
            },
            Shows<PopDialog_Servant>(r));
    }
    add(
        "fly-screen", [&r] { r.AddFlyScreen(L"观众乙", "主播今晚唱得真好"); }, Shows<FlyScreenItem>(r));
    // The gift panel and what opens from it.
    add(
        "gift-dialog", [&r] { Open<PopDialog_VirtualPropOpt>(r); }, Shows<PopDialog_VirtualPropOpt>(r));
    add(
        "gift-count-picker", [&r] { Open<SelectPresentNum>(r); }, Shows<SelectPresentNum>(r));
    // Asks for the senders' payment window through its accessor; Shows would take the first window
    // of a type.
    add(
        "payment-prompt", [&r] { r.ShowPayment(Kite2DRect(300, 300, 560, 440), nullptr); },
        [&r] { return roomscreen::SendersPayment(r).IsVisible(); });
    add(
        "prop-store", [&r] { Open<PropStorePack>(r); }, Shows<PropStorePack>(r));
    add(
        "seats",
        [&r] {
            r.SetPaySeat(0, 1, 60, 1000, L"观众乙");
            r.SetPaySeat(1, 0, 0, 500, L"");
        },
        Shows<PayTableBig>(r));
    add(
        "seat-bid", [&r] { roomscreen::SeatPopups(r).kick->ShowWindow(1); }, Shows<PayTableKick>(r));
    add(
        "seat-reminder", [&r] { roomscreen::SeatPopups(r).remind->ShowWindow(1); },
        [&r] { return roomscreen::SeatPopups(r).remind->IsVisible(); });
    add(
        "seat-tip", [&r] { giftui::ShowSeatTip(roomscreen::SeatPopups(r), Kite2DRect(200, 300, 390, 320), 1000000); },
        Shows<RichTip>(r));
    add(
        "garage", [&r] { r.ShowPopup(RoomPopup::Garage); }, Shows<MotoringDlg>(r));
    add(
        "car-park",
        [&r] {
            r.SetTransportTaxi(1, 1, 1, 4, "u2", L"观众乙", 3, 1);
            Open<TransportPark>(r);
        },
        Shows<TransportPark>(r));
    add(
        "car-seat-bid", [&r] { roomscreen::SeatPopups(r).taxiKick->ShowWindow(1); }, Shows<TransportTaxiTableKick>(r));
    // The first argument picks the list: false drops the players, true the ranking in the next
    // state.
    add(
        "players", [&r] { r.DropPlayerList(false, 1000, 100); }, Shows<PlayerListDlg>(r));
    add(
        "ranking", [&r] { r.DropPlayerList(true, 1000, 100); }, Shows<TopPlayerListDlg>(r));
    add(
        "user-card", [&r] { Open<SelectUserInfo>(r); }, Shows<SelectUserInfo>(r));
    // The jackpot.
    add(
        "jackpot-detail",
        [&rig, &r] {
            r.SetHandselProgress(50, 50);
            // The pointer rests on the bar: the detail button shows on the next tick.
            r.Delivery_MouseMove(screen::CentreOf(*screen::Find<TAGHandselProgress>(r)));
            rig.Timer(100);
        },
        [&r] { return roomscreen::JackpotDetail(r).IsVisible(); });
    add(
        "jackpot-help",
        [&r] {
            StartJackpot(r);
            screen::Find<TAGHandselHelp>(r)->ShowWindow(1);
        },
        Shows<TAGHandselHelp>(r));
    add(
        "jackpot-banner",
        [&rig, &r] {
            r.ShowHandselWinning(L"观众乙", 1, 10000000, 0);
            rig.Timer(100);  // the banner's first tick writes its text
        },
        Shows<TAGHandselNotice>(r));
    add(
        "jackpot-award", [&r] { r.ShowHandselWinning(kSelf, 1, 1010, 0); }, Shows<TAGHandselMyAward>(r));
    add(
        "jackpot-top-three",
        [&r] {
            StartJackpot(r);
            r.ShowHandselResult(L"观众戊", 1, 10, 0);
        },
        Shows<TAGHandselResult>(r));
    // Cards, red packets and the red-diamond notice.
    add(
        "card-bag", [&r] { r.ShowPopup(RoomPopup::CardBag); }, Shows<UserCardBagDlg>(r));
    add(
        "card-new", [&r] { Open<UserCardNewNtfDlg>(r); }, Shows<UserCardNewNtfDlg>(r));
    add(
        "red-packets", [&r] { r.ShowRedPacket(L"观众乙", 5, 5000, 60, 0); },
        [&r] { return roomscreen::RedPacketButton(r, 0, 0).IsVisible(); });
    add(
        "red-packet-make", [&r] { r.ShowPopup(RoomPopup::RedPacketSetting); }, Shows<RedPacketSetting>(r));
    add(
        "red-packet-help", [&r] { r.ShowPopup(RoomPopup::RedPacketHelp); }, Shows<RedPacketHelp>(r));
    add(
        "red-diamond", [&r] { r.ShowRedDiamondNotice("观众乙", "主播一号", 25); }, Shows<RedDiamondNtfDlg>(r));
    // The coin tool with its list of receivers.
    add(
        "coin-tool",
        [&r] {
            // The tool is opened first and then given its three receivers.
            r.ShowPopup(RoomPopup::ToolPresent);
            r.StartToolPresent({{11, L"观众乙", 1000}, {12, L"观众丙", 2000}, {13, L"观众丁", 300}});
        },
        Shows<ToolPresent>(r));
    // PK, alone and with the jackpot's help card open over it.
    const auto pk = [&r, role] {
        // The PK is started before its two sides are filled in. Later states copy this function
        // and run it as one of their steps.
        r.SetPKStarted(role.anchor);
        r.SetPKActor(0, L"主播一号", L"1200");
        r.SetPKActor(1, L"主播二号", L"800");
    };
    add("pk", pk, Shows<PKAnchorDlg>(r));
    // A PK reported while a new user's anchor-list help card is up: the card makes way for the
    // strip without being dismissed, and the next room view after the PK brings it back.
    const auto newUser = [&r, role] {
        // With the setting at 0 no help card counts as dismissed. The room is shown a second time
        // because the common start has already shown it under the old setting.
        r.SetNewPlayerHelp(0);
        r.ShowRoom(role.anchor, role.receptionist, 0, 0);
    };
    // Bit 0 stands for the anchor-list card: the card is still owed at 0 or 2, and no longer at 1
    // or 3.
    const auto helpOwed = [] { return (g_RoomSettings.NewPlayerHelp & 1) == 0; };
    // The third condition tells a card that stepped aside from one that was dismissed: both are
    // hidden, but only the first leaves its bit clear.
    add(
        "pk-with-help-card",
        [newUser, pk] {
            newUser();
            pk();
        },
        [&r, helpOwed] { return Shows<PKAnchorDlg>(r)() && !Shows<HelpCurrentAnchor>(r)() && helpOwed(); });
    // Ending the PK is followed by another ShowRoom, since it is the next room view that brings
    // the card back. The test wants the card up and the strip gone.
    add(
        "help-card-after-pk",
        [&r, role, newUser, pk] {
            newUser();
            pk();
            r.SetPKEnded(role.anchor, 1);
            r.ShowRoom(role.anchor, role.receptionist, 0, 0);
        },
        [&r] { return Shows<HelpCurrentAnchor>(r)() && !Shows<PKAnchorDlg>(r)(); });
    add(
        "pk-with-jackpot-help",
        [&r, pk] {
            pk();
            StartJackpot(r);
            screen::Find<TAGHandselHelp>(r)->ShowWindow(1);
        },
        Shows<TAGHandselHelp>(r));
    // True for the anchor and the receptionist, so the viewer's list has no such state.
    if (role.anchor)
        add(
            "live-start", [&r] { r.ShowLiveStartDlg(1); }, Shows<VideoLiveStartDlg>(r));
    add(
        "leave-confirmation", [&r] { ClickPictured(r, L"header_close.png"); }, Shows<LeaveClientDetention>(r));
    // Leaves the wait up; the common start of the next role state ends it.
    add(
        "request-waiting", [&r] { r.ShowRequestWaiting(1); }, Shows<RequestWaiting>(r));
    add(
        "reconnecting", [&r] { r.ShowNetConnectRetry(2); }, Shows<NetConnectRetry>(r));
    add(
        "system-notice", [&r] { r.ShowSystemNotice(30, L"系统通知：今晚八点有新主播开播"); }, Shows<SysNoticeDlg>(r));
    // The help card makes way for the bulletin and is back once its user closes it.
    add(
        "help-card-after-system-notice",
        [&r, newUser] {
            // The card has to be owed before the notice arrives, or there would be nothing to
            // bring back. The bulletin is then closed by a click on its button, as its user would.
            newUser();
            r.ShowSystemNotice(30, L"系统通知：今晚八点有新主播开播");
            CloseBulletin(r);
        },
        [&r] { return Shows<HelpCurrentAnchor>(r)() && !Shows<SysNoticeDlg>(r)(); });
    add(
        "guest-help", [&r] { r.ShowRegisterGuestHelp(1); }, Shows<RegisterGuestHelp>(r));
    add(
        "disconnected", [&r] { r.ShowNetDisconnect(0); }, Shows<NetDisconnect>(r));
}

void AddGameStates(RoomUiRig& rig, std::vector<RoomState>* out) {
    AVClientMainDlg& r = *rig.root;
    // Who looks at the game: a viewer who bet, a viewer who did not, and the anchor hosting it.
    const struct {
        const char* who;
        bool player;
        int anchor;
    } seats[] = {{"player", true, 0}, {"onlooker", false, 0}, {"anchor", false, 1}};
    // Four games, three seats and two moments give 24 states. For each seat the betting comes
    // directly before the result.
    for (const Game& game : Games()) {
        for (const auto& seat : seats) {
            const bool player = seat.player;
            const int anchor = seat.anchor, kind = game.kind;
            // The game is captured by value: Games() returns a temporary that is gone after the
            // loop, while the state runs later. The same holds for the values copied out of
            // `seat`.
            out->push_back({std::string("game/") + game.name + "-betting-" + seat.who,
                            [&r, game, player, anchor, kind] {
                                r.ShowRoom(anchor, 0, 1, kind);
                                game.betting(r, player, anchor);
                            },
                            ShowsAny<games::GamePanel>(r)});
            out->push_back({std::string("game/") + game.name + "-result-" + seat.who,
                            [&r, game, player, anchor, kind] {
                                r.ShowRoom(anchor, 0, 1, kind);
                                game.result(r, player, anchor);
                            },
                            ShowsAny<games::GamePanel>(r)});
        }
    }
    // The jackpot in each game layout: gauge, top three and red packets falling over the game.
    for (const Game& game : Games()) {
        const int kind = game.kind;
        // Built on the player's betting, with the jackpot and the red packet laid over it. The
        // test asks only for TAGHandselGrabState; the rest is there to be seen in the shot.
        out->push_back({std::string("game/") + game.name + "-with-jackpot-and-red-packets",
                        [&rig, &r, game, kind] {
                            r.ShowRoom(0, 0, 1, kind);
                            game.betting(r, true, 0);
                            StartJackpot(r);
                            r.ShowHandselResult(L"观众戊", 1, 10, 0);
                            r.ShowRedPacket(L"观众丙", 5, 5000, 60, 0);
                            (void)rig;
                        },
                        Shows<TAGHandselGrabState>(r)});
    }
    // Whack-a-mole: sign-up, the board (its game server is not there) and the result.
    out->push_back({"game/whack-a-mole-sign-up",
                    [&r] {
                        // This game is not in Games(): it has three moments of its own, each with
                        // a different window to test for.
                        r.ShowRoom(0, 0, 1, kWhackAMole);
                        r.ShowGameGopherbash(0);
                        r.SetGopherbashRule({{1, L"一千金币"}, {2, L"五百金币"}});
                        r.ShowGopherbashSignUpButton(1);
                        r.SetGopherbashSignUpCount(3);
                    },
                    Shows<PanelGameGopherbash>(r)});
    out->push_back({"game/whack-a-mole-board",
                    [&r] {
                        r.ShowRoom(0, 0, 1, kWhackAMole);
                        r.ShowGameGopherbash(0);
                        r.EnterGopherbashGame("127.0.0.1", 1, 7, "G1");  // nothing listens there
                    },
                    Shows<PanelGameGopherbashAPI>(r)});
    out->push_back({"game/whack-a-mole-result",
                    [&r] {
                        r.ShowRoom(0, 0, 1, kWhackAMole);
                        r.ShowGameGopherbash(0);
                        // The result is given without entering the game first, so this state does
                        // not depend on the board before it.
                        r.ExitGopherbashGame({{1, 30, kSelf}, {2, 20, L"观众乙"}, {3, 10, L"观众丙"}});
                    },
                    Shows<PanelGameGopherbashGameOver>(r)});
    // A red packet grabbed: what it drew goes with it.
    // A red packet grabbed, in the room and over a game in each layout: what it drew goes with
    // it, and nothing left behind stays on screen while the room runs on.
    const auto grab = [&rig, &r] {
        r.ShowRedPacket(L"观众乙", 5, 5000, 60, 0);
        // A frame is painted between the arrival of the packets and the search for one that can be
        // clicked.
        rig.PaintAndSample(0, 0);
        for (int i = 0; i < 5; ++i) {
            RedPacket& packet = roomscreen::RedPacketButton(r, 0, i);
            const Kite2DPoint at = screen::CentreOf(packet);
            // What lies at the packet's centre must be the packet or a child of it. One covered
            // there by something else is passed over and the next is tried.
            if (!Inside(r.HitTest(at), &packet)) continue;
            screen::Click(packet);
            // The pointer rests where the packet was: the window system tells the room what now
            // lies under it.
            r.Delivery_MouseMove(at);
            // One packet is enough; the others are left as they are.
            break;
        }
        // Reported after the loop, as the answer to the click. The room then runs on before the
        // state counts as shown, so that what should go away has time to do so.
        r.SetRedPacketGrabbed(1000, 2, 0);
        rig.RunFor(16000);
    };
    out->push_back({"viewer/red-packet-grabbed",
                    [&r, grab] {
                        r.ShowRoom(0, 0, 0, 0);
                        grab();
                    },
                    Shows<PanelChatMsg>(r)});
    for (const Game& game : Games()) {
        // Only nine-points and gift-accumulation get this state; dice and finger-guessing are
        // skipped.
        if (game.kind != kNinePoints && game.kind != kGiftAccumulation) continue;
        out->push_back({std::string("game/") + game.name + "-red-packet-grabbed",
                        [&r, grab, game] {
                            r.ShowRoom(0, 0, 1, game.kind);
                            game.betting(r, true, 0);
                            grab();
                        },
                        ShowsAny<games::GamePanel>(r)});
    }
    // The red-packet make dialog opened over a finished dice round, its cup and dice still up; last,
    // for the dialog stays open.
    out->push_back({"game/dice-result-with-red-packet-make",
                    [&r] {
                        // A round without a bet, started and finished before the dialog opens. A
                        // new game state belongs above this one, because the dialog is not closed
                        // again.
                        r.ShowRoom(0, 0, 1, kDice);
                        r.ShowGameDS(0);
                        r.SetGameDSStart(15, 100000, 1, 1000, 0);
                        r.SetGameDSResult(3, 4, 0);
                        r.ShowPopup(RoomPopup::RedPacketSetting);
                    },
                    Shows<RedPacketSetting>(r)});
}

}  // namespace

std::vector<RoomState> All(RoomUiRig& rig) {
    // A frame of video, so that what lies over the video shows against it.
    std::vector<char> frame(64 * 48 * 3);
    // A ramp of three bytes a pixel, brighter by 2 with each column and by 20 with each channel.
    // The first pixel of a row is 60, 80, 100 and the last, column 63, is 186, 206, 226, so no
    // value passes 255.
    for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<char>(60 + (i / 3 % 64) * 2 + i % 3 * 20);
    rig.root->UpdateVideoFrame(frame.data(), 64, 48, 0);
    // The service sends every paid seat on entry: free ones at their least bid.
    for (int seat = 0; seat < 5; ++seat) rig.root->SetPaySeat(seat, 0, 0, 500, L"");
    // The frame and the seats above are set at once, while the list is being built; the states
    // added from here on act only when they are run.
    std::vector<RoomState> states;
    for (const Role& role : kRoles) AddRoleStates(rig, role, &states);
    // Added last, so that the state that leaves its dialog open ends the whole list.
    AddGameStates(rig, &states);
    return states;
}

}  // namespace roomstates
