#pragma once
// The root of the room window's panel tree: fills the room window, holds every panel, lays them
// out, runs the root timers, and owns the render lock that serialises every change of the tree.
// It is the host of every panel it creates (PanelHost): panels ask the room through it alone.
// Its operations (the RootPanel interface) are called from the worker, jackpot, media and window
// threads; each takes the lock and does nothing while the panel is not created.

#include "gifts/SeatPopups.h"
#include "panel/OwnedChildren.h"
#include "panel/PanelHost.h"
#include "ui/PanelTitleBar.h"

#include "core/view/RootPanel.h"
#include "gopherbash/GopherbashAPI.h"
#include "kite2d/Kite2DDialog.h"

#include <array>
#include <functional>
#include <initializer_list>
#include <memory>

class AniMotoring;
class AniRendering;
class AniSonDice;
class CurrentAnchorDlg;
class HelpAnchorDescribe;
class HelpCurrentAnchor;
class Kite2DDevice;
class LeaveClientDetention;
class NetConnectRetry;
class NetDisconnect;
class NoticePopDlg;
class PanelChatMsg;
class PanelGameCQ;
class PanelGameDS;
class PanelGameFull;
class PanelGameGopherbash;
class PanelGameYJD;
class ToolPresent;
class PanelPropPresent;
class PaymentExchange;
class MotoringDlg;
class PayTableBig;
class UserCardBagDlg;
class UserCardNewNtfDlg;
class PlayerListDlg;
class SelectUserInfo;
class TopPlayerListDlg;
class RedDiamondNtfDlg;
class RedPacket;
class TAGHandselGrabState;
class TAGHandselHelp;
class TAGHandselMyAward;
class TAGHandselNotice;
class TAGHandselProgress;
class TAGHandselResult;
class PanelVideo;
class RegisterGuestHelp;
class RequestWaiting;
class SelectSkin;
class SysNoticeDlg;
class TransportPark;

class AVClientMainDlg : public Kite2DDialog, public RootPanel, public PanelHost {
public:
    static constexpr int kRedPacketBank = 100;

    AVClientMainDlg();
    ~AVClientMainDlg() override;

    // Kite2D.
    int OnCreate() override;
    int OnPaint() override;
    int OnTimer(unsigned int id) override;
    int OnShowWindow(int show) override;
    int OnMoveWindow() override;
    int OnLButtonDown(Kite2DPoint point) override;
    int OnLButtonClk(unsigned int id, intptr_t param) override;
    void RenderLock() override;
    void RenderUnLock() override;

    void LayoutChildren();
    void ScatterRedPackets();
    void OpenAnchorList();
    void CloseAnchorList();
    void OnCloseClick();
    void ApplySkin();
    // Centres a pop-up of that size on the root window and shows it.
    void ShowCentred(Kite2DWindows* popup, int width, int height);

    // PanelHost.
    int PostCommand(uint32_t code, const std::string& body = std::string()) override;
    void ShowTip(const std::wstring& text) override;
    void OpenPrivateChat(const std::string& account, const std::wstring& nickname) override;
    void ShowPopup(RoomPopup popup) override;
    void DropPlayerList(bool ranking, int right, int top) override;
    void ShowPayment(const Kite2DRect& at, Kite2DWindows* dialog) override;
    bool PaymentActive() override;
    Kite2DRect RoomRect() override;
    bool RoomInSight() override;
    void WithRoomLocked(const std::function<void()>& work) override;

    // The room's pop-ups the panels open.
    Kite2DWindows* Popup(RoomPopup popup) const { return m_popups[static_cast<int>(popup)]; }
    PanelVideo* Video() const { return m_video; }
    PanelChatMsg* Chat() const { return m_chat; }
    CurrentAnchorDlg* AnchorList() const { return m_anchorList; }
    PanelPropPresent* Gifts() const { return m_gifts; }
    struct Jackpot {
        TAGHandselProgress* progress = nullptr;
        TAGHandselGrabState* gauge = nullptr;
        TAGHandselHelp* help = nullptr;
        TAGHandselNotice* banner = nullptr;
        TAGHandselMyAward* award = nullptr;
        TAGHandselResult* result = nullptr;
    };

    // RootPanel: every area view.
#define ROOT_OP(name, params, args) void name params override;
#include "core/view/RootOperations.def"
#undef ROOT_OP

private:
    // Runs `work` under the render lock while the panel exists, then has each panel in `changed`,
    // with everything inside it, repainted at the next paint and nothing else. Showing, hiding,
    // moving and the controls' setters invalidate by themselves wherever they happen; naming the
    // panels an operation drives also covers what they draw from fields of their own.
    template <class F>
    void Locked(std::initializer_list<Kite2DWindows*> changed, F&& work) {
        Kite2DRenderLock lock(this);
        if (IsNull()) return;
        work();
        for (Kite2DWindows* panel : changed) panel->InvalidateTree();
    }
    // The same with nothing invalidated: for operations that only keep state (the panels read it
    // on their timers, when shown or when clicked), for reads, and for work whose changes
    // invalidate by themselves (video frames, windows shown or moved).
    template <class F>
    void Kept(F&& work) {
        Kite2DRenderLock lock(this);
        if (!IsNull()) work();
    }
    void CreatePanels();
    void SetPopup(RoomPopup popup, Kite2DWindows* window);
    void CreateLatePanels();
    void CreateSeatPopups();
    void PlaceVideoArea(const Kite2DRect& video);
    void HelpMakesWay();
    void HelpComesBack();
    void QueueLevelUp(const std::wstring& nickname, int level, int kind);
    // Shows a game panel: its children hidden, then set up by `setUp`.
    void ShowGamePanel(Kite2DWindows* panel, const std::function<void()>& setUp);
    void CreateGamePanels();
    void CreateGameHelps();
    void CreateCoinTool();
    // What the services push at the user unasked, and the dialogs of the user's it keeps off.
    void MarkPushedWindows();
    void OnCoinTimer();
    void OnTickTimer();
    // The game panels and the coin tool: what lies over the video's side while a game is up.
    std::array<Kite2DWindows*, 6> GameLayers() const;
    // The covers laid over the whole room below the title bar, which hold the room from the user
    // while they show: waiting, reconnecting, disconnected, and the two questions.
    std::array<Kite2DWindows*, 5> Shades() const;

    // The whack-a-mole plug-in's game, hosted by its panel; outlives the panels that reach it.
    GopherbashAPI m_gopherbash;
    PanelTitleBar m_titleBar;
    MessageDispatch* m_dispatch = nullptr;
    Kite2DWindows* m_popups[static_cast<int>(RoomPopup::RedPacketHelp) + 1] = {};
    giftui::SeatPopups m_seats;
    PanelVideo* m_video = nullptr;
    PanelChatMsg* m_chat = nullptr;
    PanelGameDS* m_gameDS = nullptr;
    PanelGameYJD* m_gameYJD = nullptr;
    PanelGameGopherbash* m_gameGopherbash = nullptr;
    PanelGameFull* m_gameFull = nullptr;
    PanelGameCQ* m_gameCQ = nullptr;
    ToolPresent* m_toolPresent = nullptr;
    CurrentAnchorDlg* m_anchorList = nullptr;
    RequestWaiting* m_waiting = nullptr;
    HelpCurrentAnchor* m_helpAnchorList = nullptr;
    HelpAnchorDescribe* m_helpAnchorPanel = nullptr;
    PanelPropPresent* m_gifts = nullptr;
    // The red-packet setting's payment prompt.
    PaymentExchange* m_payment = nullptr;
    // The payment prompt the senders and seat bids open.
    PaymentExchange* m_payment2 = nullptr;
    PayTableBig* m_seatsBig = nullptr;
    // Bank 0 holds the red packets, bank 1 the gift boxes.
    RedPacket* m_redPackets[2][kRedPacketBank] = {};
    RedDiamondNtfDlg* m_redDiamond = nullptr;
    Jackpot m_jackpot;
    PlayerListDlg* m_players = nullptr;
    TopPlayerListDlg* m_ranking = nullptr;
    SelectUserInfo* m_userCard = nullptr;
    UserCardBagDlg* m_cardBag = nullptr;
    UserCardNewNtfDlg* m_newCard = nullptr;
    MotoringDlg* m_garage = nullptr;
    TransportPark* m_park = nullptr;
    Kite2DButton* m_handselDetail = nullptr;
    Kite2DStatic* m_handselPercent = nullptr;
    Kite2DStatic* m_loadingPicture = nullptr;
    Kite2DStatic* m_loadingText = nullptr;
    SelectSkin* m_skinPicker = nullptr;
    NetConnectRetry* m_netRetry = nullptr;
    AniRendering* m_aniRendering = nullptr;
    AniSonDice* m_dice = nullptr;
    RegisterGuestHelp* m_guestHelp = nullptr;
    LeaveClientDetention* m_leave = nullptr;
    NoticePopDlg* m_notice = nullptr;
    SysNoticeDlg* m_bulletin = nullptr;
    Kite2DButton* m_carList = nullptr;
    AniMotoring* m_motoring = nullptr;
    NetDisconnect* m_netDisconnect = nullptr;
    // As the room window last told (SetRoomWindowShown); a room without a window counts as shown.
    bool m_windowShown = true;
    OwnedChildren m_children;
};

// The root panel the room window holds: created on its device under the window `master`, given
// the worker's queue, its state cleared and laid out over the whole device.
std::unique_ptr<AVClientMainDlg> CreateRoomRootPanel(Kite2DDevice* device, void* master, MessageDispatch* dispatch);
