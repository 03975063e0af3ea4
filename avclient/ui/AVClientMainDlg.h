#pragma once
// The root of the room window's panel tree: fills the room window, holds every panel, lays them
// out, runs the root timers, and owns the render lock that serialises every change of the tree.
// Its operations (the RootPanel interface) are called from the worker, jackpot, media and window
// threads; each takes the lock and does nothing while the panel is not created.
//
// Panels of the car park and mini-game parts are empty dialogs in their places until those parts
// join; the operations that drive them keep the room state only.

#include "ui/OwnedChildren.h"
#include "ui/PanelTitleBar.h"

#include "ui/RootPanel.h"
#include "gopherbash/GopherbashAPI.h"
#include "kite2d/Kite2DDialog.h"

#include <functional>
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

class AVClientMainDlg : public Kite2DDialog, public RootPanel {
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

    // The panels other panels reach through the root.
    struct Stands {
        Kite2DWindows* chat = nullptr;
        Kite2DWindows* gifts = nullptr;
        Kite2DWindows* handselProgress = nullptr;
        Kite2DWindows* paySeatsBig = nullptr;
        Kite2DWindows* topPlayers = nullptr;
        Kite2DWindows* players = nullptr;
        Kite2DWindows* gameDS = nullptr;
        Kite2DWindows* gameYJD = nullptr;
        Kite2DWindows* gameGopherbash = nullptr;
        Kite2DWindows* gameFull = nullptr;
        Kite2DWindows* gameCQ = nullptr;
        Kite2DWindows* toolPresent = nullptr;
        Kite2DWindows* helpPK = nullptr;
        Kite2DWindows* helpDS = nullptr;
        Kite2DWindows* helpYJD = nullptr;
        Kite2DWindows* helpGopherbash = nullptr;
        Kite2DWindows* helpFull = nullptr;
        Kite2DWindows* helpCQ = nullptr;
        Kite2DWindows* helpToolPresent = nullptr;
        Kite2DWindows* redPacketHelp = nullptr;
        Kite2DWindows* redPacketSetting = nullptr;
        Kite2DWindows* handselGrabState = nullptr;
        Kite2DWindows* handselHelp = nullptr;
        Kite2DWindows* handselNotice = nullptr;
        Kite2DWindows* handselMyAward = nullptr;
        Kite2DWindows* handselResult = nullptr;
        Kite2DWindows* payment = nullptr;
        Kite2DWindows* paySeatRemind = nullptr;
        Kite2DWindows* helpAnchorPanel = nullptr;
        Kite2DWindows* helpAnchorList = nullptr;
        Kite2DWindows* newCardNotice = nullptr;
        Kite2DWindows* redDiamondNotice = nullptr;
        Kite2DWindows* cardBag = nullptr;
        Kite2DWindows* motoring = nullptr;
        Kite2DWindows* transportPark = nullptr;
        Kite2DWindows* anchorList = nullptr;
        Kite2DWindows* paySeatRemind2 = nullptr;
        Kite2DWindows* userCard = nullptr;
        Kite2DWindows* waiting = nullptr;
        Kite2DWindows* seatTip = nullptr;
        Kite2DWindows* seatKick = nullptr;
        Kite2DWindows* taxiKick = nullptr;
        Kite2DWindows* payment2 = nullptr;
        Kite2DWindows* redPackets[2][kRedPacketBank] = {};
    };
    const Stands& Panels() const { return m_stand; }
    PanelTitleBar& TitleBar() { return m_titleBar; }
    PanelVideo* Video() const { return m_video; }
    PanelChatMsg* Chat() const { return m_chat; }
    PanelGameDS* GameDS() const { return m_gameDS; }
    PanelGameYJD* GameYJD() const { return m_gameYJD; }
    PanelGameFull* GameFull() const { return m_gameFull; }
    PanelGameCQ* GameCQ() const { return m_gameCQ; }
    PanelGameGopherbash* GameGopherbash() const { return m_gameGopherbash; }
    ToolPresent* CoinTool() const { return m_toolPresent; }
    GopherbashAPI& Gopherbash() { return m_gopherbash; }
    CurrentAnchorDlg* AnchorList() const { return m_anchorList; }
    RequestWaiting* Waiting() const { return m_waiting; }
    HelpCurrentAnchor* AnchorListHelp() const { return m_helpAnchorList; }
    HelpAnchorDescribe* AnchorPanelHelp() const { return m_helpAnchorPanel; }
    PanelPropPresent* Gifts() const { return m_gifts; }
    // The payment prompts: the red-packet setting's, and the one the senders and seat bids open.
    PaymentExchange* Payment() const { return m_payment; }
    PaymentExchange* Payment2() const { return m_payment2; }
    PayTableBig* SeatsBig() const { return m_seatsBig; }
    // Bank 0 holds the red packets, bank 1 the gift boxes.
    RedPacket* RedPacketButton(int bank, int index) const { return m_redPackets[bank][index]; }
    RedDiamondNtfDlg* RedDiamondNotice() const { return m_redDiamond; }
    struct Jackpot {
        TAGHandselProgress* progress = nullptr;
        TAGHandselGrabState* gauge = nullptr;
        TAGHandselHelp* help = nullptr;
        TAGHandselNotice* banner = nullptr;
        TAGHandselMyAward* award = nullptr;
        TAGHandselResult* result = nullptr;
    };
    const Jackpot& JackpotPanels() const { return m_jackpot; }
    PlayerListDlg* Players() const { return m_players; }
    TopPlayerListDlg* Ranking() const { return m_ranking; }
    SelectUserInfo* UserCard() const { return m_userCard; }
    UserCardBagDlg* CardBag() const { return m_cardBag; }
    UserCardNewNtfDlg* NewCardNotice() const { return m_newCard; }
    MotoringDlg* Garage() const { return m_garage; }
    AniRendering* Animations() const { return m_aniRendering; }
    AniSonDice* Dice() const { return m_dice; }
    AniMotoring* CarEntry() const { return m_motoring; }
    SelectSkin* SkinPicker() const { return m_skinPicker; }
    NetDisconnect* Disconnected() const { return m_netDisconnect; }
    NetConnectRetry* Reconnecting() const { return m_netRetry; }
    LeaveClientDetention* LeaveConfirm() const { return m_leave; }
    RegisterGuestHelp* GuestHelp() const { return m_guestHelp; }
    NoticePopDlg* NoticePopup() const { return m_notice; }
    SysNoticeDlg* Bulletin() const { return m_bulletin; }
    Kite2DStatic* LoadingPicture() const { return m_loadingPicture; }
    Kite2DStatic* LoadingText() const { return m_loadingText; }
    Kite2DButton* HandselDetailButton() const { return m_handselDetail; }
    Kite2DStatic* HandselPercentText() const { return m_handselPercent; }
    Kite2DButton* CarListButton() const { return m_carList; }

    // RootPanel.
    void AddCamera(int index, const std::wstring& name) override;
    void AddAudioInput(int index, const std::wstring& name) override;
    void SetCameraID(int id) override;
    void SetAudioInputID(int id) override;
    void AddChatCardObtained(int cardId, const std::wstring& nickname) override;
    void AddChatCoinGiven(const std::wstring& nickname, int gameKind, int coins) override;
    void AddChatNotice(const std::wstring& text) override;
    void AddChatPrivate(const std::string& fromAccount, const std::wstring& fromNickname, const std::string& ownAccount,
                        const std::wstring& ownNickname, int time, const std::string& content) override;
    void AddChatPublic(const std::string& fromAccount, const std::wstring& fromNickname, int time,
                       const std::string& content) override;
    void AddChatRedDiamond(const std::string& receiverNicknameUtf8, int count) override;
    void AddChatRedPacketBack(int64_t coins) override;
    void AddChatRedPacketGrab(const std::wstring& nickname, int index, int64_t coins, int kind) override;
    void AddChatRedPacketSchedule(const std::wstring& nickname, int64_t dropTime, int count, int64_t totalCoins,
                                  int kind) override;
    void AddChatSeatIncome(const std::wstring& name, int coins, int contribution, int popularity) override;
    void AddChatSeatKick(const std::wstring& newHolder, const std::wstring& displacedHolder) override;
    void AddChatTaxiClosed(const std::wstring& ownerNickname) override;
    void AddChatTaxiJoined(const std::wstring& ownerNickname, const std::wstring& holders) override;
    void AddChatTaxiKicked(const std::wstring& newHolder, const std::wstring& displacedHolder) override;
    void AddChatTaxiOpened(const std::wstring& ownerNickname) override;
    void AddChatWelcome(const std::string& anchorAccount) override;
    void AddFlyScreen(const std::wstring& senderNickname, const std::string& richText) override;
    void AddFollowerChat(const std::string& display) override;
    void AddGiftMessage(const std::wstring& text, int giftId, int count, int time) override;
    void SetChatBanSeconds(int seconds) override;
    void SetChatLimit(int seconds) override;
    void SetChatTextColor(uint32_t color) override;
    void GetChatTextColor(uint32_t* color) override;
    void SetChatTextHeight(int height) override;
    void GetChatTextHeight(int* height) override;
    void AddCurrentRanking(const std::string& account, const std::wstring& nickname, unsigned level,
                           uint64_t contribution) override;
    void AddGlobalRanking(const std::string& account, const std::wstring& nickname, int position, unsigned level,
                          uint64_t contribution) override;
    void ClearCurrentRanking() override;
    void ClearGlobalRanking() override;
    void EndRankingUpdate() override;
    void RefreshTopPlayerList() override;
    void AddPlayer(const std::string& account, const std::wstring& nickname, int level) override;
    void UpdatePlayer(const std::string& account, const std::wstring& nickname, int level) override;
    void RemovePlayer(const std::string& account) override;
    void ClearPlayers() override;
    void SetPlayerFamily(const std::string& account, int familyId, const std::wstring& familyName, int medalId,
                         int familyLevel, int familyState) override;
    void SetPlayerFamilyRank(const std::string& account, int titleId, int level, int64_t contribution) override;
    void SetPlayerHasFamily(const std::string& account, int has) override;
    void SetPlayerNewRich(const std::string& account, int mark) override;
    void SetPlayerNewbie(const std::string& account, int mark) override;
    void UpdateAnchor(const std::string& account, const std::wstring& nickname, int wealthLevel,
                      int64_t nextLevelValue, int64_t nextLevelNeed) override;
    void RemoveAnchor(const std::string& account) override;
    void SetAnchorCurrent(const std::string& account, int current) override;
    void SetAnchorDiamondInfo(const std::string& account, int weekDiamonds, int weekPlace, int lastWeekPlace) override;
    void SetAnchorFamily(const std::string& account, int familyId, const std::wstring& familyName, int medalId,
                         int familyLevel, int familyState) override;
    void SetAnchorFamilyTitle(const std::string& account, int titleId, int memberLevel, int64_t contributions) override;
    void SetAnchorHasFamily(const std::string& account, int has) override;
    void SetAnchorInfoText(const std::string& account, const std::wstring& pageAddress) override;
    void SetAnchorKind(const std::string& account, int anchorType) override;
    void SetAnchorLevel(const std::string& account, int level, int64_t nextLevelValue, int64_t nextLevelNeed) override;
    void SetAnchorLive(int live) override;
    void SetAnchorPicture(const std::string& account, const std::wstring& file) override;
    void SetAnchorRQInfo(const std::string& account, int weekPopularity, int weekPlace, int lastWeekPlace) override;
    void SetAnchorTableStatus(const std::string& account, int liveState, int gameType) override;
    void SetAnchorUserCount(const std::string& account, int count) override;
    void ClearFavoriteAnchors() override;
    void SetFavoriteAnchors(const std::string& account, int flag) override;
    void SetVIPRoomStatus(const std::string& anchorAccount, int ticketGoodsId, int ticketsHeld,
                          int ticketsNeeded) override;
    void ClearRoomState() override;
    void SetSelfAccount(const std::string& account, int guest) override;
    void SetSelfAvatar(const std::wstring& file) override;
    void SetSelfCoins(int64_t coins) override;
    void SetSelfFamily(int familyId, const std::wstring& familyName, int medalId, int familyLevel,
                       int familyState) override;
    void SetSelfFamilyRank(int titleId, int level, int64_t contribution) override;
    void SetSelfHasFamily(int has) override;
    void SetSelfLevel(int level, int64_t levelValue, int64_t nextLevelNeed) override;
    void SetSelfNickName(const std::wstring& nickname) override;
    void SetSelfSeated(int seated) override;
    void GetSelfSeated(int* seated) override;
    void SetSkinID(int id) override;
    void GetSkinID(int* id) override;
    void SetNewPlayerHelp(int flag) override;
    void GetNewPlayerHelp(int* flag) override;
    void SetDeveloperMode(int developer) override;
    void SetMessageDispatch(MessageDispatch* dispatch) override;
    void SetPaymentUrl(const std::wstring& address) override;
    void SetExchangeUrl(const std::wstring& address) override;
    void StartCoinAnimation(int increment) override;
    void SetCurrentTable(const std::string& anchorAccount) override;
    void SetTargetUser(const std::string& account) override;
    void SetTableNotice(const std::wstring& title, const std::wstring& text) override;
    void SetTableUserCount(int count) override;
    void SetLoadingText(const std::wstring& text) override;
    void ShowRoom(int ownTable, int secondFlag, int gameFlag, int gameType) override;
    void ShowRequestWaiting(int show) override;
    void ShowRegisterGuestHelp(int show) override;
    void ShowSystemNotice(int seconds, const std::wstring& text) override;
    void ShowNetConnectRetry(int attempt) override;
    void ShowNetDisconnect(int unused) override;
    void SetDisconnectError(int error) override;
    void ClearVideo() override;
    void ShowVideoLoading() override;
    void ShowLiveStartDlg(int show) override;
    void ShowLiveStopButton(int show) override;
    void UpdateVideoFrame(const char* rgb24, int width, int height, int status) override;
    void SetPropDict(int goodsId, int goodsType, int display, int unitPrice, const std::wstring& name,
                     const std::wstring& unit) override;
    void SetPropCount(int goodsId, int64_t count) override;
    void SetPropPicture(int goodsId, const std::wstring& file) override;
    void SetPropState(int goodsId, int increment, int64_t total, int continueFlag) override;
    void RefreshPropPanel() override;
    void SetTimeGiftProcess(int progress, int speedUp, int continueFlag) override;
    void ClearCardConfig() override;
    void SetCardConfig(int categoryId, int cardId) override;
    void SetUserCards(int cardId, int count, int newFlag) override;
    void SetFlyScreenAvatar(const std::wstring& key, const std::wstring& file) override;
    void SetFlyScreenFreeTimes(int count) override;
    void SetFlyScreenPrice(int unitPrice, int levelLimit) override;
    void SetFollowerFreeTimes(int count) override;
    void SetFollowerPrice(int unitPrice, int levelLimit) override;
    void SetRedPacketGrabbed(int64_t coins, int grabsLeft, int kind) override;
    void SetRedPacketRule(int count, int grabLimit) override;
    void ShowRedPacket(const std::wstring& nickname, int packets, int64_t totalCoins, int lifetimeSeconds,
                       int kind) override;
    void ShowRedDiamondNotice(const std::string& giverNicknameUtf8, const std::string& receiverNicknameUtf8,
                              int count) override;
    void ClearPayTables() override;
    void LightenPaySeat(int seat) override;
    void SetPaySeat(int seat, int state, int remainingTime, int price, const std::wstring& nickname) override;
    void SetPaySeatAvatar(int seat, const std::wstring& file) override;
    void AddMountsEnter(int categoryId, int mountsTypeId, const std::wstring& nickname) override;
    void ClearMountsEnter() override;
    void ClearMotoringConfig() override;
    void SetMotoringConfig(int categoryId, int mountsTypeId, int seatCount, int price) override;
    void SetMotoringList(int categoryId, int mountsTypeId, int mountsId, bool used) override;
    void ClearTransportPark() override;
    void SetTransportTaxi(int mountsId, int categoryId, int mountsTypeId, int seatCount, const std::string& ownerAccount,
                          const std::wstring& ownerNickname, int level, int opened) override;
    void SetTransportTaxiAvatar(int first, int second, const std::wstring& text, const std::wstring& file) override;
    void SetTransportTaxiSeat(int mountsId, int seat, const std::wstring& holder, const std::wstring& displacedHolder,
                              int price) override;
    void TransportTaxiOpen(int mountsId, std::wstring* ownerNickname) override;
    void TransportTaxiClose(int mountsId, std::wstring* ownerNickname) override;
    void TransportTaxiLeave(int mountsId) override;
    void TransportTaxiStandUp(int mountsId, int seat, int price) override;
    void SetPKActor(int row, const std::wstring& nickname, const std::wstring& score) override;
    void SetPKEndCountdown(int anchorControl, int seconds) override;
    void SetPKEnded(int anchorControl, int gameFlag) override;
    void SetPKPaused(int anchorControl) override;
    void SetPKStarted(int anchorControl) override;
    void ShowGameCQ(int anchorView) override;
    void ShowGameDS(int anchorView) override;
    void ShowGameFull(int anchorView) override;
    void ShowGameGopherbash(int anchorView) override;
    void ShowGameYJD(int anchorView) override;
    void ClearGameFullRules() override;
    void AddGameFullRule(int ruleId, int64_t accumulateCount, const std::wstring& action) override;
    void SetGameCQAvatar(const std::wstring& nickname, const std::wstring& file) override;
    void SetGameCQPlayer(const std::string& account, const std::string& nickname) override;
    void AddToolPresentPlayer(int id, const std::string& nickname) override;
    void StartToolPresent(const std::vector<GiveCoinsReceiver>& receivers) override;
    void ClearToolPresent() override;
    void SetGameDSStart(int left, int fullBet, int side, int stake, int anchorView) override;
    void SetGameDSStatus(int status, int oddPlayers, int oddSum, int evenPlayers, int evenSum, int left) override;
    void SetGameDSBet(int side, int stake) override;
    void SetGameDSResult(int die1, int die2, int anchorView) override;
    void EnableGameDSStart(int enable) override;
    void EnableGameDSQuit(int enable) override;
    void SetGameYJDStart(int left, int limit, const std::vector<NinePointStake>& stakes, int anchorView) override;
    void SetGameYJDBet(int stack, int stake, int betLeft) override;
    void SetGameYJDStatus(int status, const std::vector<NinePointStackBets>& bets, int left) override;
    void SetGameYJDResult(const NinePointResult& result, int anchorView) override;
    void EnableGameYJDStart(int enable) override;
    void EnableGameYJDQuit(int enable) override;
    void SetGameFullStart(int anchorView, int64_t target, const std::wstring& show) override;
    void SetGameFullStatus(int anchorView, int status, int64_t current, int64_t target) override;
    void SetGameCQStart(const FingerGuessStart& start, int anchorView) override;
    void SetGameCQStatus(int status, int left, int gameNo) override;
    void SetGameCQResult(const FingerGuessResult& result, int anchorView) override;
    void ShowGopherbashAnchorButtons(int show, int enable) override;
    void ShowGopherbashQuitButton(int show, int enable) override;
    void ShowGopherbashSignUpButton(int show) override;
    void ShowGopherbashCancelButton(int show) override;
    void SetGopherbashSignUpCount(int count) override;
    void SetGopherbashRule(const std::vector<GopherbashPrizeRule>& rules) override;
    void EnterGopherbashGame(const std::string& address, int port, int sessionId, const std::string& tableSeq) override;
    void ExitGopherbashGame(const std::vector<GopherbashResult>& results) override;
    void SetHandselProgress(int contributionRate, int returnsPrizeRate) override;
    void ShowHandselWinning(const std::wstring& nickname, int type, int coins, int timestamp) override;
    void ShowHandselResult(const std::wstring& nickname, int type, int coins, int first) override;

private:
    // Runs `work` under the render lock while the panel exists. An operation may change anything
    // the panels draw from the room state, so the next paint repaints the whole window.
    template <class F>
    void Locked(F&& work) {
        Kite2DRenderLock lock(this);
        if (IsNull()) return;
        work();
        RepaintAll();
    }
    // The same for reads and for work that invalidates what it changes itself (video frames).
    template <class F>
    void LockedNoRepaint(F&& work) {
        Kite2DRenderLock lock(this);
        if (!IsNull()) work();
    }
    void RepaintAll();
    Kite2DWindows* StandIn(bool shown = false);
    void CreatePanels();
    void CreateLatePanels();
    void CreateSeatPopups();
    void PlaceVideoArea(const Kite2DRect& video);
    void QueueLevelUp(const std::wstring& nickname, int level, int kind);
    // Shows a game panel: its children hidden, then set up by `setUp`.
    void ShowGamePanel(Kite2DWindows* panel, const std::function<void()>& setUp);
    void CreateGamePanels();
    void CreateGameHelps();
    void CreateCoinTool();
    void OnCoinTimer();
    void OnTickTimer();

    // The whack-a-mole plug-in's game, hosted by its panel; outlives the panels that reach it.
    GopherbashAPI m_gopherbash;
    PanelTitleBar m_titleBar;
    Stands m_stand;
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
    PaymentExchange* m_payment = nullptr;
    PaymentExchange* m_payment2 = nullptr;
    PayTableBig* m_seatsBig = nullptr;
    RedPacket* m_redPackets[2][kRedPacketBank] = {};
    RedDiamondNtfDlg* m_redDiamond = nullptr;
    Jackpot m_jackpot;
    PlayerListDlg* m_players = nullptr;
    TopPlayerListDlg* m_ranking = nullptr;
    SelectUserInfo* m_userCard = nullptr;
    UserCardBagDlg* m_cardBag = nullptr;
    UserCardNewNtfDlg* m_newCard = nullptr;
    MotoringDlg* m_garage = nullptr;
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
    OwnedChildren m_children;
};

// The root panel the room window holds: created on its device under the window `master`, given
// the worker's queue, its state cleared and laid out over the whole device.
std::unique_ptr<AVClientMainDlg> CreateRoomRootPanel(Kite2DDevice* device, void* master, MessageDispatch* dispatch);
