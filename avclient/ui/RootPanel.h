#pragma once
// What the room client's threads may do to the screen: the operations of the room window's root
// panel. Each takes the panel's render lock itself, works only while the panel exists and
// returns; callers hold no lock of their own. Called from the worker, the jackpot receive thread,
// the media thread and the window thread.

#include "games/GameRecords.h"

#include <cstdint>
#include <string>
#include <vector>

class MessageDispatch;

class RootPanel {
public:
    virtual ~RootPanel() = default;

    // Devices of the live-start dialog.
    virtual void AddCamera(int index, const std::wstring& name) = 0;
    virtual void AddAudioInput(int index, const std::wstring& name) = 0;
    virtual void SetCameraID(int id) = 0;
    virtual void SetAudioInputID(int id) = 0;

    // Chat rows.
    virtual void AddChatCardObtained(int cardId, const std::wstring& nickname) = 0;
    virtual void AddChatCoinGiven(const std::wstring& nickname, int gameKind, int coins) = 0;
    virtual void AddChatNotice(const std::wstring& text) = 0;
    virtual void AddChatPrivate(const std::string& fromAccount, const std::wstring& fromNickname,
                                const std::string& ownAccount, const std::wstring& ownNickname, int time,
                                const std::string& content) = 0;
    virtual void AddChatPublic(const std::string& fromAccount, const std::wstring& fromNickname, int time,
                               const std::string& content) = 0;
    virtual void AddChatRedDiamond(const std::string& receiverNicknameUtf8, int count) = 0;
    virtual void AddChatRedPacketBack(int64_t coins) = 0;
    virtual void AddChatRedPacketGrab(const std::wstring& nickname, int index, int64_t coins, int kind) = 0;
    virtual void AddChatRedPacketSchedule(const std::wstring& nickname, int64_t dropTime, int count,
                                          int64_t totalCoins, int kind) = 0;
    virtual void AddChatSeatIncome(const std::wstring& name, int coins, int contribution, int popularity) = 0;
    virtual void AddChatSeatKick(const std::wstring& newHolder, const std::wstring& displacedHolder) = 0;
    virtual void AddChatTaxiClosed(const std::wstring& ownerNickname) = 0;
    virtual void AddChatTaxiJoined(const std::wstring& ownerNickname, const std::wstring& holders) = 0;
    virtual void AddChatTaxiKicked(const std::wstring& newHolder, const std::wstring& displacedHolder) = 0;
    virtual void AddChatTaxiOpened(const std::wstring& ownerNickname) = 0;
    virtual void AddChatWelcome(const std::string& anchorAccount) = 0;
    virtual void AddFlyScreen(const std::wstring& senderNickname, const std::string& richText) = 0;
    virtual void AddFollowerChat(const std::string& display) = 0;
    virtual void AddGiftMessage(const std::wstring& text, int giftId, int count, int time) = 0;
    virtual void SetChatBanSeconds(int seconds) = 0;
    virtual void SetChatLimit(int seconds) = 0;
    virtual void SetChatTextColor(uint32_t color) = 0;
    virtual void GetChatTextColor(uint32_t* color) = 0;
    virtual void SetChatTextHeight(int height) = 0;
    virtual void GetChatTextHeight(int* height) = 0;

    // Rankings and viewers.
    virtual void AddCurrentRanking(const std::string& account, const std::wstring& nickname, unsigned level,
                                   uint64_t contribution) = 0;
    virtual void AddGlobalRanking(const std::string& account, const std::wstring& nickname, int position,
                                  unsigned level, uint64_t contribution) = 0;
    virtual void ClearCurrentRanking() = 0;
    virtual void ClearGlobalRanking() = 0;
    virtual void EndRankingUpdate() = 0;
    virtual void RefreshTopPlayerList() = 0;
    virtual void AddPlayer(const std::string& account, const std::wstring& nickname, int level) = 0;
    virtual void UpdatePlayer(const std::string& account, const std::wstring& nickname, int level) = 0;
    virtual void RemovePlayer(const std::string& account) = 0;
    virtual void ClearPlayers() = 0;
    virtual void SetPlayerFamily(const std::string& account, int familyId, const std::wstring& familyName,
                                 int medalId, int familyLevel, int familyState) = 0;
    virtual void SetPlayerFamilyRank(const std::string& account, int titleId, int level, int64_t contribution) = 0;
    virtual void SetPlayerHasFamily(const std::string& account, int has) = 0;
    virtual void SetPlayerNewRich(const std::string& account, int mark) = 0;
    virtual void SetPlayerNewbie(const std::string& account, int mark) = 0;

    // Anchors.
    virtual void UpdateAnchor(const std::string& account, const std::wstring& nickname, int wealthLevel,
                              int64_t nextLevelValue, int64_t nextLevelNeed) = 0;
    virtual void RemoveAnchor(const std::string& account) = 0;
    virtual void SetAnchorCurrent(const std::string& account, int current) = 0;
    virtual void SetAnchorDiamondInfo(const std::string& account, int weekDiamonds, int weekPlace,
                                      int lastWeekPlace) = 0;
    virtual void SetAnchorFamily(const std::string& account, int familyId, const std::wstring& familyName,
                                 int medalId, int familyLevel, int familyState) = 0;
    virtual void SetAnchorFamilyTitle(const std::string& account, int titleId, int memberLevel,
                                      int64_t contributions) = 0;
    virtual void SetAnchorHasFamily(const std::string& account, int has) = 0;
    virtual void SetAnchorInfoText(const std::string& account, const std::wstring& pageAddress) = 0;
    virtual void SetAnchorKind(const std::string& account, int anchorType) = 0;
    virtual void SetAnchorLevel(const std::string& account, int level, int64_t nextLevelValue,
                                int64_t nextLevelNeed) = 0;
    virtual void SetAnchorLive(int live) = 0;
    virtual void SetAnchorPicture(const std::string& account, const std::wstring& file) = 0;
    virtual void SetAnchorRQInfo(const std::string& account, int weekPopularity, int weekPlace,
                                 int lastWeekPlace) = 0;
    virtual void SetAnchorTableStatus(const std::string& account, int liveState, int gameType) = 0;
    virtual void SetAnchorUserCount(const std::string& account, int count) = 0;
    virtual void ClearFavoriteAnchors() = 0;
    virtual void SetFavoriteAnchors(const std::string& account, int flag) = 0;
    virtual void SetVIPRoomStatus(const std::string& anchorAccount, int ticketGoodsId, int ticketsHeld,
                                  int ticketsNeeded) = 0;

    // Own user and room state.
    virtual void ClearRoomState() = 0;
    virtual void SetSelfAccount(const std::string& account, int guest) = 0;
    virtual void SetSelfAvatar(const std::wstring& file) = 0;
    virtual void SetSelfCoins(int64_t coins) = 0;
    virtual void SetSelfFamily(int familyId, const std::wstring& familyName, int medalId, int familyLevel,
                               int familyState) = 0;
    virtual void SetSelfFamilyRank(int titleId, int level, int64_t contribution) = 0;
    virtual void SetSelfHasFamily(int has) = 0;
    virtual void SetSelfLevel(int level, int64_t levelValue, int64_t nextLevelNeed) = 0;
    virtual void SetSelfNickName(const std::wstring& nickname) = 0;
    virtual void SetSelfSeated(int seated) = 0;
    virtual void GetSelfSeated(int* seated) = 0;
    virtual void SetSkinID(int id) = 0;
    virtual void GetSkinID(int* id) = 0;
    virtual void SetNewPlayerHelp(int flag) = 0;
    virtual void GetNewPlayerHelp(int* flag) = 0;
    virtual void SetDeveloperMode(int developer) = 0;
    virtual void SetMessageDispatch(MessageDispatch* dispatch) = 0;
    virtual void SetPaymentUrl(const std::wstring& address) = 0;
    virtual void SetExchangeUrl(const std::wstring& address) = 0;
    virtual void StartCoinAnimation(int increment) = 0;

    // Table, room view and connection state.
    virtual void SetCurrentTable(const std::string& anchorAccount) = 0;
    virtual void SetTargetUser(const std::string& account) = 0;
    virtual void SetTableNotice(const std::wstring& title, const std::wstring& text) = 0;
    virtual void SetTableUserCount(int count) = 0;
    virtual void SetLoadingText(const std::wstring& text) = 0;
    virtual void ShowRoom(int ownTable, int secondFlag, int gameFlag, int gameType) = 0;
    virtual void ShowRequestWaiting(int show) = 0;
    virtual void ShowRegisterGuestHelp(int show) = 0;
    virtual void ShowSystemNotice(int seconds, const std::wstring& text) = 0;
    // The argument is the number of the reconnect attempt under way.
    virtual void ShowNetConnectRetry(int attempt) = 0;
    virtual void ShowNetDisconnect(int unused) = 0;
    virtual void SetDisconnectError(int error) = 0;

    // Video.
    virtual void ClearVideo() = 0;
    virtual void ShowVideoLoading() = 0;
    virtual void ShowLiveStartDlg(int show) = 0;
    virtual void ShowLiveStopButton(int show) = 0;
    virtual void UpdateVideoFrame(const char* rgb24, int width, int height, int status) = 0;

    // Props, gifts, cards, fly-screen and follower terms.
    virtual void SetPropDict(int goodsId, int goodsType, int display, int unitPrice, const std::wstring& name,
                             const std::wstring& unit) = 0;
    virtual void SetPropCount(int goodsId, int64_t count) = 0;
    virtual void SetPropPicture(int goodsId, const std::wstring& file) = 0;
    virtual void SetPropState(int goodsId, int increment, int64_t total, int continueFlag) = 0;
    virtual void RefreshPropPanel() = 0;
    virtual void SetTimeGiftProcess(int progress, int speedUp, int continueFlag) = 0;
    virtual void ClearCardConfig() = 0;
    virtual void SetCardConfig(int categoryId, int cardId) = 0;
    virtual void SetUserCards(int cardId, int count, int newFlag) = 0;
    virtual void SetFlyScreenAvatar(const std::wstring& key, const std::wstring& file) = 0;
    virtual void SetFlyScreenFreeTimes(int count) = 0;
    virtual void SetFlyScreenPrice(int unitPrice, int levelLimit) = 0;
    virtual void SetFollowerFreeTimes(int count) = 0;
    virtual void SetFollowerPrice(int unitPrice, int levelLimit) = 0;

    // Red packets and gift boxes (kind 0 red packet, 1 gift box).
    virtual void SetRedPacketGrabbed(int64_t coins, int grabsLeft, int kind) = 0;
    virtual void SetRedPacketRule(int count, int grabLimit) = 0;
    virtual void ShowRedPacket(const std::wstring& nickname, int packets, int64_t totalCoins, int lifetimeSeconds,
                               int kind) = 0;
    virtual void ShowRedDiamondNotice(const std::string& giverNicknameUtf8, const std::string& receiverNicknameUtf8,
                                      int count) = 0;

    // Pay seats.
    virtual void ClearPayTables() = 0;
    virtual void LightenPaySeat(int seat) = 0;
    virtual void SetPaySeat(int seat, int state, int remainingTime, int price, const std::wstring& nickname) = 0;
    virtual void SetPaySeatAvatar(int seat, const std::wstring& file) = 0;

    // Cars and car seats.
    virtual void AddMountsEnter(int categoryId, int mountsTypeId, const std::wstring& nickname) = 0;
    virtual void ClearMountsEnter() = 0;
    virtual void ClearMotoringConfig() = 0;
    virtual void SetMotoringConfig(int categoryId, int mountsTypeId, int seatCount, int price) = 0;
    virtual void SetMotoringList(int categoryId, int mountsTypeId, int mountsId, bool used) = 0;
    virtual void ClearTransportPark() = 0;
    virtual void SetTransportTaxi(int mountsId, int categoryId, int mountsTypeId, int seatCount,
                                  const std::string& ownerAccount, const std::wstring& ownerNickname, int level,
                                  int opened) = 0;
    virtual void SetTransportTaxiAvatar(int first, int second, const std::wstring& text, const std::wstring& file) = 0;
    virtual void SetTransportTaxiSeat(int mountsId, int seat, const std::wstring& holder,
                                      const std::wstring& displacedHolder, int price) = 0;
    virtual void TransportTaxiOpen(int mountsId, std::wstring* ownerNickname) = 0;
    virtual void TransportTaxiClose(int mountsId, std::wstring* ownerNickname) = 0;
    virtual void TransportTaxiLeave(int mountsId) = 0;
    virtual void TransportTaxiStandUp(int mountsId, int seat, int price) = 0;

    // PK contest.
    virtual void SetPKActor(int row, const std::wstring& nickname, const std::wstring& score) = 0;
    virtual void SetPKEndCountdown(int anchorControl, int seconds) = 0;
    virtual void SetPKEnded(int anchorControl, int gameFlag) = 0;
    virtual void SetPKPaused(int anchorControl) = 0;
    virtual void SetPKStarted(int anchorControl) = 0;

    // Mini-game panels.
    virtual void ShowGameCQ(int anchorView) = 0;
    virtual void ShowGameDS(int anchorView) = 0;
    virtual void ShowGameFull(int anchorView) = 0;
    virtual void ShowGameGopherbash(int anchorView) = 0;
    virtual void ShowGameYJD(int anchorView) = 0;
    virtual void ClearGameFullRules() = 0;
    virtual void AddGameFullRule(int ruleId, int64_t accumulateCount, const std::wstring& action) = 0;
    virtual void SetGameCQAvatar(const std::wstring& nickname, const std::wstring& file) = 0;
    virtual void SetGameCQPlayer(const std::string& account, const std::string& nickname) = 0;
    virtual void AddToolPresentPlayer(int id, const std::string& nickname) = 0;
    virtual void StartToolPresent(const std::vector<GiveCoinsReceiver>& receivers) = 0;
    virtual void ClearToolPresent() = 0;
    virtual void SetGameDSStart(int left, int fullBet, int side, int stake, int anchorView) = 0;
    virtual void SetGameDSStatus(int status, int oddPlayers, int oddSum, int evenPlayers, int evenSum, int left) = 0;
    virtual void SetGameDSBet(int side, int stake) = 0;
    virtual void SetGameDSResult(int die1, int die2, int anchorView) = 0;
    virtual void EnableGameDSStart(int enable) = 0;
    virtual void EnableGameDSQuit(int enable) = 0;
    virtual void SetGameYJDStart(int left, int limit, const std::vector<NinePointStake>& stakes, int anchorView) = 0;
    virtual void SetGameYJDBet(int stack, int stake, int betLeft) = 0;
    virtual void SetGameYJDStatus(int status, const std::vector<NinePointStackBets>& bets, int left) = 0;
    virtual void SetGameYJDResult(const NinePointResult& result, int anchorView) = 0;
    virtual void EnableGameYJDStart(int enable) = 0;
    virtual void EnableGameYJDQuit(int enable) = 0;
    virtual void SetGameFullStart(int anchorView, int64_t target, const std::wstring& show) = 0;
    virtual void SetGameFullStatus(int anchorView, int status, int64_t current, int64_t target) = 0;
    virtual void SetGameCQStart(const FingerGuessStart& start, int anchorView) = 0;
    virtual void SetGameCQStatus(int status, int left, int gameNo) = 0;
    virtual void SetGameCQResult(const FingerGuessResult& result, int anchorView) = 0;
    virtual void ShowGopherbashAnchorButtons(int show, int enable) = 0;
    virtual void ShowGopherbashQuitButton(int show, int enable) = 0;
    virtual void ShowGopherbashSignUpButton(int show) = 0;
    virtual void ShowGopherbashCancelButton(int show) = 0;
    virtual void SetGopherbashSignUpCount(int count) = 0;
    virtual void SetGopherbashRule(const std::vector<GopherbashPrizeRule>& rules) = 0;
    // Attaches the game's board under the lock, then joins the game server outside it: the
    // worker may wait here while the window goes on painting.
    virtual void EnterGopherbashGame(const std::string& address, int port, int sessionId,
                                     const std::string& tableSeq) = 0;
    virtual void ExitGopherbashGame(const std::vector<GopherbashResult>& results) = 0;

    // Jackpot.
    virtual void SetHandselProgress(int contributionRate, int returnsPrizeRate) = 0;
    virtual void ShowHandselWinning(const std::wstring& nickname, int type, int coins, int timestamp) = 0;
    virtual void ShowHandselResult(const std::wstring& nickname, int type, int coins, int first) = 0;
};
