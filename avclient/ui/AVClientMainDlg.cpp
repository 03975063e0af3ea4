/*
 * Builds the room window's tree of panels, places it in one of three arrangements, and passes
 * timers, clicks and panel requests on to the panels concerned. OnCreate has to fill the child
 * pointers before any layout runs, since LayoutChildren uses them untested. The arrangement
 * follows gameRunning and gameKind in the shared g_RoomState, whose counters the two timers also
 * run down and display. Panels reach the room through the PanelHost methods here, which show,
 * place or lock on their behalf. A new room size arrives in OnMoveWindow, which takes the render
 * lock and lays the children out again.
 */
#include "ui/AVClientMainDlg.h"

#include "chat/AnchorOverlays.h"
#include "chat/CurrentAnchorDlg.h"
#include "chat/PKAnchor.h"
#include "chat/PanelChatMsg.h"
#include "core/worker/MessageDispatch.h"
#include "games/PanelGameCQ.h"
#include "games/PanelGameDS.h"
#include "games/PanelGameFull.h"
#include "games/PanelGameGopherbash.h"
#include "games/PanelGameYJD.h"
#include "games/ToolPresent.h"
#include "gifts/CardBag.h"
#include "gifts/GiftDialog.h"
#include "gifts/PanelPropPresent.h"
#include "gifts/HandselPanels.h"
#include "gifts/MotoringDlg.h"
#include "gifts/PaySeats.h"
#include "gifts/PlayerLists.h"
#include "gifts/RedPackets.h"
#include "gifts/SeatPopups.h"
#include "gifts/SelectUserInfo.h"
#include "gifts/TransportPark.h"
#include "gifts/TransportTaxiTableKick.h"
#include "ui/AniMotoring.h"
#include "ui/AniRendering.h"
#include "games/AniSonDice.h"
#include "ui/PanelVideo.h"
#include "ui/LeaveClientDetention.h"
#include "ui/NetConnectRetry.h"
#include "ui/NetDisconnect.h"
#include "ui/NoticePopDlg.h"
#include "ui/RegisterGuestHelp.h"
#include "ui/ScatterArea.h"
#include "ui/SysNoticeDlg.h"
#include "panel/RoomPanels.h"
#include "panel/RoomState.h"
#include "ui/ToolbarPopups.h"

#include "common/Utilities.h"
#include "kite2d/Kite2DDevice.h"
#include "platform/Win32Window.h"
#include "platform/Win32WindowTypes.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

AVClientMainDlg::AVClientMainDlg() { g_RoomState.inRoom = 0; }

// Members are destroyed in reverse order of declaration. m_children is declared last, so the
// panels it owns go first, while m_seats and m_gopherbash, which panels work with, still exist.
AVClientMainDlg::~AVClientMainDlg() = default;

void AVClientMainDlg::RenderLock() { Kite2DDialog::RenderLock(); }
void AVClientMainDlg::RenderUnLock() { Kite2DDialog::RenderUnLock(); }
int AVClientMainDlg::OnPaint() { return Kite2DDialog::OnPaint(); }
// The flag is ignored and the base class is not called. Whether the room counts as shown is kept
// apart from this, in m_windowShown.
int AVClientMainDlg::OnShowWindow(int) { return 1; }

// The steps depend on each other: the main panels come first, then the pop-ups that the gift and
// chat panels add to the root, then the late panels, and last the passes over what has been
// created.
int AVClientMainDlg::OnCreate() {
    Kite2DDialog::OnCreate();
    SetBgColor(0xFFFF0000);
    SetTitleBarSystem(1, 40, 0x66000000);
    SetBgPic(L"Skin\\0.png");
    // Kept in step with the picture just set: ApplySkin builds the file name from SkinID, so
    // number 0 and Skin\0.png belong together.
    g_RoomSettings.SkinID = 0;
    // With no game running, the first layout takes the arrangement without a game.
    g_RoomState.gameRunning = 0;
    g_RoomState.anchorLive = 0;
    g_RoomState.gameKind = 0;
    g_RoomState.coinAnimationMs = 0;
    g_RoomState.tableNoticePending = 0;
    m_titleBar.Create(this);
    CreatePanels();
    // Until the room is ready the user sees the loading picture and text. HideAll runs before
    // ShowFrameButtons, so the window's own buttons are what remains of the title bar.
    m_loadingPicture->ShowWindow(1);
    m_loadingText->ShowWindow(1);
    m_titleBar.HideAll();
    m_titleBar.ShowFrameButtons();
    m_gifts->CreatePopups(this);
    m_chat->CreatePopups(this);
    CreateLatePanels();
    roomui::PassClicksThroughLabels(this);
    // Has to follow CreateLatePanels, which creates m_notice and m_bulletin; before that both are
    // null and would be dereferenced.
    MarkPushedWindows();
    return 1;
}

void AVClientMainDlg::MarkPushedWindows() {
    // Wins, notices and red packets come whatever the user is doing: a press on them leaves the
    // user's dialog active and open, and they wait while they would lie over it.
    for (Kite2DWindows* pushed : std::initializer_list<Kite2DWindows*>{
             m_jackpot.award, m_jackpot.result, m_jackpot.banner, m_newCard, m_redDiamond, m_notice, m_bulletin})
        pushed->SetPushed(true);
    // CreatePanels has filled both banks by now, 2 x 100 buttons, so no entry is null.
    for (auto& bank : m_redPackets)
        for (RedPacket* packet : bank) packet->SetPushed(true);
}

// The members set here are plain pointers for quick access; m_children owns the windows, so
// nothing here may be deleted through a member.
void AVClientMainDlg::CreatePanels() {
    OwnedChildren& c = m_children;
    // m_seats is handed over still empty: remind is filled further down, and tip, kick, taxiKick
    // and ufo in CreateSeatPopups. A panel given it must read those pointers when it needs them,
    // not in its constructor.
    m_gifts = c.Add<PanelPropPresent>(this, true, *this, m_seats);
    m_video = c.Add<PanelVideo>(this, true, *this);
    m_jackpot.progress = c.Add<TAGHandselProgress>(this, false);
    m_handselDetail = c.Button(this, L"CJ\\progress_detail_btn.png", L"CJ\\progress_detail_btn_hover.png",
                               L"CJ\\progress_detail_btn_active.png", false);
    m_handselPercent = c.Text(this, L"100%", 0xFFFFFFFF, 1, false);
    m_seatsBig = c.Add<PayTableBig>(this, false, m_seats);
    m_chat = c.Add<PanelChatMsg>(this, true, *this);
    m_loadingPicture = c.Picture(this, L"Animation\\loading_wait.png", false);
    m_loadingText = c.Text(this, L"资源加载中", 0x9F000000, 1, false);
    // Its faint black reads only on a light ground, and the panels below it are dark.
    m_loadingText->SetBgColor(0xFFFFFFFF);
    m_ranking = c.Add<TopPlayerListDlg>(this, false);
    m_players = c.Add<PlayerListDlg>(this, false, *this);
    m_jackpot.result = c.Add<TAGHandselResult>(this, false);
    m_jackpot.banner = c.Add<TAGHandselNotice>(this, false);
    // Bank 1 is created before bank 0, so the gift boxes precede the red packets among the root's
    // children. Each button's index restarts at 0 in its bank, so an index alone does not tell the
    // bank.
    for (int bank : {1, 0})
        for (int i = 0; i < kRedPacketBank; ++i) {
            m_redPackets[bank][i] = c.Add<RedPacket>(this, false, *this);
            m_redPackets[bank][i]->SetIndex(i);
        }
    CreateGamePanels();
    CreateCoinTool();
    SetPopup(RoomPopup::HelpPK, c.Add<PKAnchorHelp>(this, false));
    CreateGameHelps();
    SetPopup(RoomPopup::RedPacketHelp, c.Add<RedPacketHelp>(this, false));
    // Kept in a local because its payment prompt is created a few lines below and can only be
    // joined to it then.
    auto* redPacketSetting = c.Add<RedPacketSetting>(this, false, *this);
    SetPopup(RoomPopup::RedPacketSetting, redPacketSetting);
    m_jackpot.help = c.Add<TAGHandselHelp>(this, false);
    m_jackpot.award = c.Add<TAGHandselMyAward>(this, false);
    m_payment = c.Add<PaymentExchange>(this, false);
    redPacketSetting->SetPayment(m_payment);
    m_seats.remind = c.Add<PaySeatRemind>(this, false);
    m_aniRendering = c.Add<AniRendering>(this, false);
    m_dice = c.Add<AniSonDice>(this, false);
    // The dice come after the game panels, so the cup is given to m_gameDS in this separate step;
    // m_gameDS must already be set here.
    m_gameDS->SetCup(m_dice);
    m_helpAnchorPanel = c.Add<HelpAnchorDescribe>(this, false);
    // The anchor-list help lies over the top of the video picture, under the toolbar and every
    // pop-up, menu and dialog of the room.
    m_helpAnchorList = c.Add<HelpCurrentAnchor>(m_video, false);
    m_video->KeepOverPicture(m_helpAnchorList);
    // The jackpot's gauge hangs over the video picture's corner too, under the video's toolbar and
    // its menus, whose buttons it would cover.
    m_jackpot.gauge = c.Add<TAGHandselGrabState>(m_video, false);
    m_video->KeepOverPicture(m_jackpot.gauge);
    m_motoring = c.Add<AniMotoring>(this, false);
    m_newCard = c.Add<UserCardNewNtfDlg>(this, false);
    m_redDiamond = c.Add<RedDiamondNtfDlg>(this, false);
    m_cardBag = c.Add<UserCardBagDlg>(this, false, *this);
    SetPopup(RoomPopup::CardBag, m_cardBag);
    m_garage = c.Add<MotoringDlg>(this, false, *this);
    SetPopup(RoomPopup::Garage, m_garage);
    m_carList =
        c.Button(this, L"TransportTaxi\\auto_list_spread_btn.png", L"TransportTaxi\\auto_list_spread_btn_hover.png",
                 L"TransportTaxi\\auto_list_packup_btn_active.png", false);
    m_park = c.Add<TransportPark>(this, false, *this, m_seats);
    m_anchorList = c.Add<CurrentAnchorDlg>(this, false, *this);
    // However the list closes (the title bar's button, Escape), the title bar offers to open it.
    m_anchorList->SetClosedNotice([this] { m_titleBar.ShowAnchorListButton(); });
    m_skinPicker = c.Add<SelectSkin>(this, false);
    c.Add<PaySeatRemind>(this, false);
    m_userCard = c.Add<SelectUserInfo>(this, false, *this);
    m_waiting = c.Add<RequestWaiting>(this, false);
    m_netDisconnect = c.Add<NetDisconnect>(this, false);
    m_netRetry = c.Add<NetConnectRetry>(this, false);
}

void AVClientMainDlg::CreateLatePanels() {
    OwnedChildren& c = m_children;
    m_guestHelp = c.Add<RegisterGuestHelp>(this, false, *this);
    m_leave = c.Add<LeaveClientDetention>(this, false);
    m_notice = c.Add<NoticePopDlg>(this, false);
    m_bulletin = c.Add<SysNoticeDlg>(this, false);
    CreateSeatPopups();
}

// Completes m_seats, which the gift panel, the big seat table and the transport park received
// earlier.
void AVClientMainDlg::CreateSeatPopups() {
    OwnedChildren& c = m_children;
    m_seats.tip = c.Add<RichTip>(this, false);
    m_seats.kick = c.Add<PayTableKick>(this, false, *this);
    m_seats.taxiKick = c.Add<TransportTaxiTableKick>(this, false, *this);
    // A second prompt beside m_payment, so that one opened by ShowPayment never moves or replaces
    // the red-packet setting's own.
    m_payment2 = c.Add<PaymentExchange>(this, false);
    // The loop variable is a reference to the pointer, so the assignment lands in m_seats.ufo; a
    // plain copy would leave the array null.
    for (KickoffAni*& ufo : m_seats.ufo) ufo = c.Add<KickoffAni>(this, false);
}

// The popup's enum value is its index. The array's size comes from RedPacketHelp, so that value
// has to stay the highest of the enum.
void AVClientMainDlg::SetPopup(RoomPopup popup, Kite2DWindows* window) { m_popups[static_cast<int>(popup)] = window; }

int AVClientMainDlg::OnMoveWindow() {
    // The window thread resizes while the worker may be changing panels.
    Kite2DRenderLock lock(this);
    // A move may come before the panel is created, when the child pointers are still null.
    if (!IsNull()) LayoutChildren();
    return 1;
}

// Places the video and all that hangs on its edges, so each arrangement only has to name the
// video's rectangle. SetWindowPos takes left, top, right and bottom, while MoveWindow takes left,
// top, width and height.
void AVClientMainDlg::PlaceVideoArea(const Kite2DRect& v) {
    const Kite2DRect& room = GetWindowRect();
    m_video->SetWindowPos(v.left, v.top, v.right, v.bottom);
    // A strip 8 high that ends one pixel above the video: for a video top of 50 it runs from 41 to
    // 49.
    m_jackpot.progress->SetWindowPos(v.left, v.top - 9, v.right, v.top - 1);
    m_handselDetail->MoveWindow((v.left + v.right - 196) / 2, v.top, 195, 43);
    m_handselPercent->MoveWindow((v.left + v.right - 196) / 2, v.top + 3, 160, 30);
    // The gauge hangs at the video's top left corner, in every layout: where the room lays the
    // video out without a game, and not over the middle of a wider video beside a game.
    constexpr int kGaugeTop = 20, kGaugeHeight = 110;
    // With the video at left + 2, v.left - 4 would be two pixels outside the room, so the maximum
    // holds the gauge at the room's edge.
    m_jackpot.gauge->MoveWindow(std::max(room.left, v.left - 4), v.top + kGaugeTop, 124, kGaugeHeight);
    // The bulletin scrolls across the video's upper part: centred over the video rather than the
    // room, whose middle lies at the chat column's edge, and just below the gauge, whose dial it
    // would cross at the video's top; kept inside the room beside a narrower video.
    constexpr int kBulletinWidth = 449;
    // For a room from 0 to 1200 with the video at 800 to 1200, centring gives 775, but the
    // bulletin would then end at 1224; the clamp moves it to 751. std::clamp needs its lower bound
    // not above the upper, so the room must be at least 449 wide.
    const int bulletinLeft =
        std::clamp((v.left + v.right - kBulletinWidth) / 2, room.left, room.right - kBulletinWidth);
    m_bulletin->MoveWindow(bulletinLeft, v.top + kGaugeTop + kGaugeHeight + 5, kBulletinWidth, 35);
}

// Windows are placed whether they show or not, so a hidden one later opens in the right spot. It
// has to run again after gameRunning, gameKind or the room's size changes, as nothing else here
// switches the arrangement.
void AVClientMainDlg::LayoutChildren() {
    const Kite2DRect R = GetWindowRect();
    const int left = R.left, top = R.top, right = R.right, bottom = R.bottom;
    m_aniRendering->MoveWindow(R);
    m_dice->MoveWindow(R);
    m_titleBar.Layout(Kite2DRect(left, top, right, top + 40));
    m_helpAnchorList->MoveWindow(left + 350, top + 40, 260, 175);
    m_helpAnchorPanel->MoveWindow(left + 130, top + 70, 218, 138);
    m_carList->MoveWindow(left + 340, bottom - 25, 170, 24);
    m_toolPresent->SetWindowPos(left + 156, top + 70, left + 692, top + 490);

    if (!g_RoomState.gameRunning) {
        // No game: the video stands between the player lists, which end at left + 180, and the
        // chat, which starts at left + 668.
        PlaceVideoArea(Kite2DRect(left + 184, top + 50, left + 664, top + 440));
        m_gifts->SetWindowPos(left + 184, top + 440, left + 664, top + 600);
        m_seatsBig->SetWindowPos(left + 184, top + 612, left + 664, bottom - 20);
        m_chat->SetWindowPos(left + 668, top + 40, right, bottom);
    } else if (g_RoomState.gameKind < 100) {
        // Kinds below 100: the game takes the room's left side, and video, gifts and chat share a
        // column 400 wide at the right. In a room from 0 to 1200 the game ends at 797 and the
        // column starts at 800.
        PlaceVideoArea(Kite2DRect(right - 400, top + 50, right, top + 380));
        m_gifts->SetWindowPos(right - 400, top + 378, right, top + 468);
        m_chat->SetWindowPos(right - 400, top + 471, right, bottom);
    } else {
        // Kinds from 100 up: the video moves to the left edge, and m_gameFull lies at the right
        // above the chat, which therefore starts at top + 200, where the game ends.
        PlaceVideoArea(Kite2DRect(left + 2, top + 50, left + 484, top + 440));
        m_gifts->SetWindowPos(left + 2, top + 449, left + 484, top + 609);
        m_seatsBig->SetWindowPos(left + 2, top + 610, left + 484, bottom - 20);
        m_chat->SetWindowPos(left + 488, top + 200, right, bottom);
        // Replaces the position set above for the other arrangements, so it must stay after that
        // call.
        m_carList->MoveWindow(left + 160, bottom - 25, 170, 24);
    }

    // Centres across the room at a fixed height: a width of 498 in a room from 0 to 1000 starts at
    // 251.
    auto centreX = [&](Kite2DWindows* w, int width, int height, int y, int shift = 0) {
        w->MoveWindow((left + right - width) / 2 - shift, y, width, height);
    };
    centreX(m_jackpot.help, 498, 418, top + 180);
    centreX(m_jackpot.banner, 389, 71, top + 80);
    centreX(m_jackpot.award, 356, 403, top + 150);
    centreX(m_jackpot.result, 439, 321, top + 150);

    for (Kite2DWindows* game : std::initializer_list<Kite2DWindows*>{m_gameDS, m_gameYJD, m_gameGopherbash, m_gameCQ})
        game->SetWindowPos(left, top + 40, right - 403, bottom);
    m_gameFull->SetWindowPos(left + 488, top + 40, right, top + 200);
    m_loadingPicture->MoveWindow((right - left) / 2 - 250, (bottom - top) / 2 - 250, 500, 200);
    m_loadingText->SetWindowPos(left + 100, bottom - 200, right - 100, bottom - 174);
    m_ranking->SetWindowPos(left, top + 40, left + 180, top + 253);
    m_players->SetWindowPos(left, top + 257, left + 180, bottom - 5);
    m_motoring->SetWindowPos(left, top + 40, right, bottom);
    // The shades start below the 40 pixels of the title bar, so its buttons stay uncovered while a
    // shade holds the room.
    for (Kite2DWindows* shade : Shades()) shade->SetWindowPos(left, top + 40, right, bottom);
    m_anchorList->SetWindowPos(left + 1, top + 40, right - 1, bottom - 1);
    m_park->SetWindowPos(left + 1, bottom - 346, right - 1, bottom - 1);
    m_skinPicker->MoveWindow(right - 261, top + 40, 260, 360);
    m_userCard->MoveWindow(right - 328, top + 40, 327, 180);

    auto centre = [&](Kite2DWindows* w, int width, int height, int dx = 0, int dy = 0) {
        w->MoveWindow((left + right - width) / 2 + dx, (top + bottom - height) / 2 + dy, width, height);
    };
    centre(m_notice, 200, 150);
    centre(m_cardBag, 860, 506);
    centre(m_garage, 860, 506);
    centre(m_newCard, 341, 444);
    const Kite2DRect& card = m_newCard->GetWindowRect();
    // Placed from the card's rectangle, so the card must be centred first. It starts 154 to the
    // left of the card and is 421 wide, so it overlaps the card by 267.
    m_redDiamond->MoveWindow(card.left - 154, card.top + 158, 421, 154);
    // Comes last because it reads the rectangles of the game panels placed above; run earlier, it
    // would keep clear of their old places.
    ScatterRedPackets();
}

// Gives both banks new random places, on each layout and when the coin tool opens. The covers are
// gathered once, and buttons already placed are not added to them.
void AVClientMainDlg::ScatterRedPackets() {
    const Kite2DRect& R = GetWindowRect();
    // A button over an open game panel would hide the game's pieces and take their clicks, and the
    // coin tool or another dialog of the user's would hold back a button under it: none falls there.
    std::vector<Kite2DRect> covers = UserDialogAreas();
    for (Kite2DWindows* game : GameLayers())
        if (game->IsVisible()) covers.push_back(game->GetWindowRect());
    constexpr int kSide = 50;
    // For a room of 1000 by 700 at the origin the area runs from 100, 100 to 800, 500, which keeps
    // the buttons off the title bar and the room's edges.
    const ScatterArea area(Kite2DRect(R.left + 100, R.top + 100, R.right - 200, R.bottom - 200), kSide, covers);
    Kite2DDevice* device = GetKite2DEV();
    for (auto& bank : m_redPackets)
        for (RedPacket* button : bank) {
            const Kite2DPoint at = area.Pick(*device);
            button->SetWindowPos(at.x, at.y, at.x + kSide, at.y + kSide);
        }
}

// Returns 0 and sends nothing without a queue or a room window. A 1 means the command was handed
// to the queue, not that it was carried out.
int AVClientMainDlg::PostCommand(uint32_t code, const std::string& body) {
    if (!m_dispatch || !GetMasterHwnd()) return 0;
    m_dispatch->PostCommand(code, body);
    return 1;
}

void AVClientMainDlg::ShowTip(const std::wstring& text) { m_chat->AddTipMsg(text); }

void AVClientMainDlg::OpenPrivateChat(const std::string& account, const std::wstring& nickname) {
    m_chat->OpenPrivateChat(account, nickname);
}

void AVClientMainDlg::ShowPopup(RoomPopup popup) {
    struct Size {
        RoomPopup popup;
        int width, height;
    };
    static constexpr Size kCentred[] = {
        {RoomPopup::HelpPK, 362, 394},          {RoomPopup::HelpDS, 495, 219},
        {RoomPopup::HelpYJD, 442, 333},         {RoomPopup::HelpGopherbash, 426, 455},
        {RoomPopup::HelpCQ, 463, 401},          {RoomPopup::HelpFull, 310, 411},
        {RoomPopup::HelpToolPresent, 454, 320}, {RoomPopup::RedPacketSetting, 430, 335},
        {RoomPopup::RedPacketHelp, 346, 200},
    };
    // A pop-up in the table is sized and centred each time it opens, because LayoutChildren does
    // not place it. One missing from both this table and the list below would not be shown.
    for (const Size& size : kCentred)
        if (size.popup == popup) ShowCentred(Popup(popup), size.width, size.height);
    // The setting's payment prompt opens where its opener puts it; the others are laid out.
    if (popup == RoomPopup::RedPacketSetting) roomui::Centre(m_payment, GetWindowRect(), 236, 113);
    // These three are placed by LayoutChildren and only need showing. The coin tool must be
    // visible before the red packets are scattered, since only visible layers count as covers
    // there.
    if (popup == RoomPopup::Garage || popup == RoomPopup::CardBag || popup == RoomPopup::ToolPresent)
        Popup(popup)->ShowWindow(1);
    // Red packets that lie where the coin tool opens move out from under it.
    if (popup == RoomPopup::ToolPresent) ScatterRedPackets();
}

// Opens one of the two lists as a drop-down that hides by itself. `right` is the edge it hangs
// from: for 600, the ranking starts at 448 and the player list at 420.
void AVClientMainDlg::DropPlayerList(bool ranking, int right, int top) {
    PlayerPanel* list = ranking ? static_cast<PlayerPanel*>(m_ranking) : m_players;
    const int width = ranking ? 152 : 180;
    list->SetAutoHide(1);
    list->ShowWindow(1);
    // Only a temporary place: the next LayoutChildren puts both lists back in the left column.
    list->MoveWindow(right - width, top, width, 298);
}

void AVClientMainDlg::ShowPayment(const Kite2DRect& at, Kite2DWindows* dialog) {
    m_payment2->MoveWindow(at);
    // With a dialog given, the prompt opens over that dialog; with null it opens as an ordinary
    // window.
    if (dialog)
        m_payment2->ShowOver(dialog);
    else
        m_payment2->ShowWindow(1);
}

// m_payment2 is among the last windows created, so a panel that asks earlier gets false.
bool AVClientMainDlg::PaymentActive() { return m_payment2 && m_payment2->IsActiveChild(); }

Kite2DRect AVClientMainDlg::RoomRect() { return GetWindowRect(); }

// One list for layout and RoomInSight, so a shade added here is both stretched over the room and
// counted as hiding it. The pointers are null until the late panels exist.
std::array<Kite2DWindows*, 5> AVClientMainDlg::Shades() const {
    return {m_waiting, m_netRetry, m_netDisconnect, m_guestHelp, m_leave};
}

bool AVClientMainDlg::RoomInSight() {
    Kite2DRenderLock lock(this);
    // Tested before the shades are touched, because their pointers may still be null.
    if (IsNull() || !m_windowShown) return false;
    const std::array<Kite2DWindows*, 5> shades = Shades();
    return std::none_of(shades.begin(), shades.end(), [](Kite2DWindows* shade) { return shade->IsVisible(); });
}

// Unlike Locked and Kept, this runs the work even when the panel is not created, so the caller has
// to allow for that.
void AVClientMainDlg::WithRoomLocked(const std::function<void()>& work) {
    Kite2DRenderLock lock(this);
    work();
}

// Moves before showing, so the pop-up never appears at its former place. A width of 362 in a room
// from 0 to 1000 starts at 319.
void AVClientMainDlg::ShowCentred(Kite2DWindows* popup, int width, int height) {
    const Kite2DRect& R = GetWindowRect();
    popup->MoveWindow((R.left + R.right - width) / 2, (R.top + R.bottom - height) / 2, width, height);
    popup->ShowWindow(1);
}

int AVClientMainDlg::OnTimer(unsigned int id) {
    if (id == 1000)
        OnCoinTimer();
    else if (id == 100)
        OnTickTimer();
    return 1;
}

void AVClientMainDlg::OnCoinTimer() {
    RoomState& s = g_RoomState;
    // The interval waits until the ban has run out: with a ban of 3 and an interval of 2, the ban
    // ends after three ticks and the interval after five.
    if (s.chatBanRemaining > 0)
        --s.chatBanRemaining;
    else if (s.chatIntervalRemaining > 0)
        --s.chatIntervalRemaining;
    // Rewritten on each tick, so changes of selfCoins appear without a notice of their own. A
    // guest sees 0 whatever selfCoins holds.
    m_titleBar.coinText->SetText(s.selfIsGuest ? L"0" : FormatMoney(s.selfCoins));
}

void AVClientMainDlg::OnTickTimer() {
    RoomState& s = g_RoomState;
    // A tick counts as 100 ms. Starting from 250, the animation shows at 150 and 50 and is hidden
    // at -50; a value of 0 or below means it is over.
    s.coinAnimationMs -= 100;
    m_titleBar.ShowCoinAnimation(s.coinAnimationMs > 0);
    // New cards show one at a time in order of arrival; the others stay queued until the open card
    // is closed.
    if (!s.newCards.empty() && !m_newCard->IsShowWindow()) {
        m_newCard->SetCard(s.newCards.front());
        s.newCards.pop_front();
        m_newCard->ShowWindow(1);
    }
    // Read before the count goes down, so the last tick still shows the detail: a count of 1 gives
    // one tick of display, and the next tick hides both windows.
    const bool detail = s.handselDetailTicks > 0;
    if (detail) --s.handselDetailTicks;
    m_handselDetail->ShowWindow(detail);
    m_handselPercent->ShowWindow(detail);
}

int AVClientMainDlg::OnLButtonDown(Kite2DPoint point) {
    Kite2DDialog::OnLButtonDown(point);
    // The window manager moves the window from here on and keeps the button's release.
    if (m_titleBar.OnPress(point)) ReleaseCapture();
    return 1;
}

int AVClientMainDlg::OnLButtonClk(unsigned int id, intptr_t param) {
    // The emoticon and quantity pickers are the root's children but report to their panels.
    m_chat->OnLButtonClk(id, param);
    // Chat and gifts see every click before the title bar may end the handling, so a click the
    // title bar takes has reached them too.
    m_gifts->OnLButtonClk(id, param);
    if (m_titleBar.OnClick(id)) return 1;
    PanelTitleBar& t = m_titleBar;
    // Clicks are told apart by the ids the windows carry. The skin picker reports under its own id
    // without a skin number, so SkinID must already hold the choice when ApplySkin runs.
    if (id == t.anchorListDown->GetIDItem())
        OpenAnchorList();
    else if (id == t.anchorListUp->GetIDItem())
        CloseAnchorList();
    else if (id == t.skin->GetIDItem())
        m_skinPicker->ShowWindow(1);
    else if (id == t.avatar->GetIDItem() || id == t.anchorInfo->GetIDItem())
        m_userCard->ShowWindow(1);
    else if (id == t.close->GetIDItem())
        OnCloseClick();
    else if (id == m_skinPicker->GetIDItem())
        ApplySkin();
    else if (id == m_carList->GetIDItem())
        m_park->ShowWindow(1);
    else if (id == m_handselDetail->GetIDItem())
        m_jackpot.help->ShowWindow(1);
    else if (id == m_bulletin->GetIDItem())
        HelpComesBack();
    return 1;
}

void AVClientMainDlg::OpenAnchorList() {
    m_titleBar.anchorListDown->ShowWindow(0);
    m_titleBar.anchorListUp->ShowWindow(1);
    m_helpAnchorList->CloseHelp();
    m_anchorList->ShowWindow(1);
}

// Only hides the list: the notice set in CreatePanels then has the title bar bring its open button
// back, as with any other way of closing.
void AVClientMainDlg::CloseAnchorList() { m_anchorList->ShowWindow(0); }

// Developer mode asks the room window to close at once; otherwise the leave dialog opens and
// nothing closes here.
void AVClientMainDlg::OnCloseClick() {
    if (g_RoomSettings.developerMode)
        SendMessageW(static_cast<HWND>(GetMasterHwnd()), WM_SYSCOMMAND, SC_CLOSE, 0);
    else
        m_leave->ShowWindow(1);
}

void AVClientMainDlg::ApplySkin() { SetBgPic(roomui::Pic(L"Skin\\", g_RoomSettings.SkinID).c_str()); }

// The window and the queue are set before Create, so panels can already post commands while they
// are being created; without either, PostCommand drops them.
std::unique_ptr<AVClientMainDlg> CreateRoomRootPanel(Kite2DDevice* device, void* master, MessageDispatch* dispatch) {
    auto root = std::make_unique<AVClientMainDlg>();
    root->SetMasterHwnd(master);
    root->SetMessageDispatch(dispatch);
    root->Create(nullptr, device);
    root->ClearRoomState();
    // Covers the first sizing, since other threads may use the panel from now on. It is released
    // after the return value has taken over the panel; only the unique_ptr moves, so the lock's
    // pointer stays valid.
    Kite2DRenderLock lock(root.get());
    root->MoveWindow(0, 0, device->System_GetWidth(), device->System_GetHeight());
    return root;
}
