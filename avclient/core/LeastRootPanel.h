/*
 * Stands in for a full root panel by giving RootPanel's operations a body of some kind, so that
 * callers need no test for which panel is running. Operations with an empty body drop their
 * arguments on the spot, while the setters and getters declared without one work on the private
 * fields at the end. Those fields are the only state the class adds, and no list of players,
 * anchors, seats or chat lines exists behind them. For the dropped operations, the order,
 * repetition or range of the calls therefore makes no difference here.
 */
#pragma once
// The smallest root panel the room window can run with: it shows the room window's state (the
// loading text, whether the user is in the room, the reconnect state, nickname and balance) as
// lines of text, keeps the values the settings file stores, and ignores the panels' other
// operations. The program runs with it until the full root panel is linked in.

#include "core/RootPanel.h"

#include "kite2d/Kite2DWindows.h"

#include <cstdint>
#include <string>

// The object is both a window of the 2D tree and a root panel, so one instance serves through
// either base. The two base parts sit at different places in the object, so let the compiler
// convert between pointer types and don't pass the pointer through void* or an integer. An
// operation added to RootPanel as pure virtual needs a body here as well, or this class becomes
// abstract and can't be created. The override keyword turns a changed signature in a base into a
// compile error here.
class LeastRootPanel : public Kite2DWindows, public RootPanel {
public:
    int OnPaint() override;

    // Devices are not collected, and SetCameraID and SetAudioInputID likewise remember no choice.
    // Listing a device twice or choosing an id that was never added has no effect.
    void AddCamera(int, const std::wstring&) override {}
    void AddAudioInput(int, const std::wstring&) override {}
    void SetCameraID(int) override {}
    void SetAudioInputID(int) override {}
    void AddChatCardObtained(int, const std::wstring&) override {}
    void AddChatNotice(const std::wstring&) override {}
    // Chat text is dropped as it arrives. Nothing is buffered, so a message received under this
    // panel can't be shown by it later.
    void AddChatPrivate(const std::string&, const std::wstring&, const std::string&, const std::wstring&, int, const std::string&) override {}
    void AddChatPublic(const std::string&, const std::wstring&, int, const std::string&) override {}
    void AddChatRedDiamond(const std::string&, int) override {}
    void AddChatRedPacketBack(int64_t) override {}
    void AddChatRedPacketGrab(const std::wstring&, int, int64_t, int) override {}
    void AddChatRedPacketSchedule(const std::wstring&, int64_t, int, int64_t, int) override {}
    void AddChatSeatIncome(const std::wstring&, int, int, int) override {}
    void AddChatSeatKick(const std::wstring&, const std::wstring&) override {}
    void AddChatTaxiClosed(const std::wstring&) override {}
    void AddChatTaxiJoined(const std::wstring&, const std::wstring&) override {}
    void AddChatTaxiKicked(const std::wstring&, const std::wstring&) override {}
    void AddChatTaxiOpened(const std::wstring&) override {}
    void AddChatWelcome(const std::string&) override {}
    void AddFlyScreen(const std::wstring&, const std::string&) override {}
    void AddFollowerChat(const std::string&) override {}
    void AddGiftMessage(const std::wstring&, int, int, int) override {}
    void SetChatBanSeconds(int) override {}
    void SetChatLimit(int) override {}
    // Colour and height are the part of the chat group that is not dropped: each has a setter and
    // a getter, with chatTextColor_ and chatTextHeight_ as the fields for them. Keep each pair
    // together when changing it, since an empty getter would leave the caller's variable
    // unwritten.
    void SetChatTextColor(uint32_t color) override;
    void GetChatTextColor(uint32_t* color) override;
    void SetChatTextHeight(int height) override;
    void GetChatTextHeight(int* height) override;
    // A ranking arrives as clear, add and end calls. As no rows are kept, an update that is cut
    // short leaves nothing half filled here.
    void AddCurrentRanking(const std::string&, const std::wstring&, unsigned, uint64_t) override {}
    void AddGlobalRanking(const std::string&, const std::wstring&, int, unsigned, uint64_t) override {}
    void ClearCurrentRanking() override {}
    void ClearGlobalRanking() override {}
    void EndRankingUpdate() override {}
    void RefreshTopPlayerList() override {}
    // No player table stands behind these calls, so adding the same id twice, or updating or
    // removing an id that was never added, does nothing.
    void AddPlayer(const std::string&, const std::wstring&, int) override {}
    void UpdatePlayer(const std::string&, const std::wstring&, int) override {}
    void RemovePlayer(const std::string&) override {}
    void ClearPlayers() override {}
    void SetPlayerFamily(const std::string&, int, const std::wstring&, int, int, int) override {}
    void SetPlayerFamilyRank(const std::string&, int, int, int64_t) override {}
    void SetPlayerHasFamily(const std::string&, int) override {}
    void SetPlayerNewRich(const std::string&, int) override {}
    void SetPlayerNewbie(const std::string&, int) override {}
    // Anchor details are keyed by the id in the first string. No record is created for it, so the
    // detail setters below may come before UpdateAnchor or after RemoveAnchor without effect.
    void UpdateAnchor(const std::string&, const std::wstring&, int, int64_t, int64_t) override {}
    void RemoveAnchor(const std::string&) override {}
    void SetAnchorCurrent(const std::string&, int) override {}
    void SetAnchorDiamondInfo(const std::string&, int, int, int) override {}
    void SetAnchorFamily(const std::string&, int, const std::wstring&, int, int, int) override {}
    void SetAnchorFamilyTitle(const std::string&, int, int, int64_t) override {}
    void SetAnchorHasFamily(const std::string&, int) override {}
    void SetAnchorInfoText(const std::string&, const std::wstring&) override {}
    void SetAnchorKind(const std::string&, int) override {}
    void SetAnchorLevel(const std::string&, int, int64_t, int64_t) override {}
    void SetAnchorLive(int) override {}
    void SetAnchorPicture(const std::string&, const std::wstring&) override {}
    void SetAnchorRQInfo(const std::string&, int, int, int) override {}
    void SetAnchorTableStatus(const std::string&, int, int) override {}
    void SetAnchorUserCount(const std::string&, int) override {}
    void ClearFavoriteAnchors() override {}
    void SetFavoriteAnchors(const std::string&, int) override {}
    void SetVIPRoomStatus(const std::string&, int, int, int) override {}
    // Being empty, this leaves every field as it is: nickname_, coins_ and selfSeated_ are not
    // reset by it and change only through other calls.
    void ClearRoomState() override {}
    void SetSelfAccount(const std::string&, int) override {}
    void SetSelfAvatar(const std::wstring&) override {}
    // Of the setters for the user's own data, coins, nickname and the seated value have code of
    // their own. Account, avatar, family and level are dropped.
    void SetSelfCoins(int64_t coins) override;
    void SetSelfFamily(int, const std::wstring&, int, int, int) override {}
    void SetSelfFamilyRank(int, int, int64_t) override {}
    void SetSelfHasFamily(int) override {}
    void SetSelfLevel(int, int64_t, int64_t) override {}
    void SetSelfNickName(const std::wstring& nickname) override;
    void SetSelfSeated(int seated) override;
    // The result goes back through the pointer, as in the other getters of this class, because the
    // function returns void.
    void GetSelfSeated(int* seated) override;
    // Skin id and new player help are set and read back in pairs like the chat text values, so
    // each getter belongs with the setter above it.
    void SetSkinID(int id) override;
    void GetSkinID(int* id) override;
    void SetNewPlayerHelp(int flag) override;
    void GetNewPlayerHelp(int* flag) override;
    void SetDeveloperMode(int) override {}
    // The pointer is not stored, so this panel has no dispatch through which to issue a command,
    // and it puts no demand on the lifetime of the object passed.
    void SetMessageDispatch(MessageDispatch*) override {}
    void SetPaymentUrl(const std::wstring&) override {}
    void SetExchangeUrl(const std::wstring&) override {}
    void StartCoinAnimation(int) override {}
    void SetCurrentTable(const std::string&) override {}
    void SetTargetUser(const std::string&) override {}
    void SetTableNotice(const std::wstring&, const std::wstring&) override {}
    void SetTableUserCount(int) override {}
    void SetLoadingText(const std::wstring& text) override;
    void ShowRoom(int ownTable, int secondFlag, int gameFlag, int gameType) override;
    void ShowRequestWaiting(int) override {}
    void ShowRegisterGuestHelp(int) override {}
    void ShowSystemNotice(int, const std::wstring&) override {}
    void ShowNetConnectRetry(int attempt) override;
    void ShowNetDisconnect(int unused) override;
    void SetDisconnectError(int) override {}
    void ClearVideo() override {}
    void ShowVideoLoading() override {}
    void ShowLiveStartDlg(int) override {}
    void ShowLiveStopButton(int) override {}
    // The frame pointer is neither read nor stored, so the caller may reuse or free its buffer as
    // soon as the call returns.
    void UpdateVideoFrame(const char*, int, int, int) override {}
    // Props are keyed by number, but no dictionary is built. A count, picture or state for a
    // number that SetPropDict never named is harmless here.
    void SetPropDict(int, int, int, int, const std::wstring&, const std::wstring&) override {}
    void SetPropCount(int, int64_t) override {}
    void SetPropPicture(int, const std::wstring&) override {}
    void SetPropState(int, int, int64_t, int) override {}
    void RefreshPropPanel() override {}
    void SetTimeGiftProcess(int, int, int) override {}
    void ClearCardConfig() override {}
    void SetCardConfig(int, int) override {}
    void SetUserCards(int, int, int) override {}
    void SetFlyScreenAvatar(const std::wstring&, const std::wstring&) override {}
    void SetFlyScreenFreeTimes(int) override {}
    void SetFlyScreenPrice(int, int) override {}
    void SetFollowerFreeTimes(int) override {}
    void SetFollowerPrice(int, int) override {}
    void SetRedPacketGrabbed(int64_t, int, int) override {}
    void SetRedPacketRule(int, int) override {}
    void ShowRedPacket(const std::wstring&, int, int64_t, int, int) override {}
    void ShowRedDiamondNotice(const std::string&, const std::string&, int) override {}
    // The seat number addresses nothing in these bodies, so a value outside the row of seats can't
    // reach an array here. A body that does use it needs a range test such as IndexInRange.
    void ClearPayTables() override {}
    void LightenPaySeat(int) override {}
    void SetPaySeat(int, int, int, int, const std::wstring&) override {}
    void SetPaySeatAvatar(int, const std::wstring&) override {}
    void AddMountsEnter(int, int, const std::wstring&) override {}
    void ClearMountsEnter() override {}
    void ClearMotoringConfig() override {}
    void SetMotoringConfig(int, int, int, int) override {}
    void SetMotoringList(int, int, int, bool) override {}
    void ClearTransportPark() override {}
    void SetTransportTaxi(int, int, int, int, const std::string&, const std::wstring&, int, int) override {}
    void SetTransportTaxiAvatar(int, int, const std::wstring&, const std::wstring&) override {}
    void SetTransportTaxiSeat(int, int, const std::wstring&, const std::wstring&, int) override {}
    // The string behind the pointer is not written, by this call or by TransportTaxiClose. A
    // caller that reads it afterwards finds what it held before, so it should start with a usable
    // value.
    void TransportTaxiOpen(int, std::wstring*) override {}
    void TransportTaxiClose(int, std::wstring*) override {}
    void TransportTaxiLeave(int) override {}
    void TransportTaxiStandUp(int, int, int) override {}
    void SetPKActor(int, const std::wstring&, const std::wstring&) override {}
    void SetPKEndCountdown(int, int) override {}
    void SetPKEnded(int, int) override {}
    void SetPKPaused(int) override {}
    void SetPKStarted(int) override {}
    // No game view is opened or remembered, so the flag has no effect and the game setters further
    // down need no view to be showing first.
    void ShowGameCQ(int) override {}
    void ShowGameDS(int) override {}
    void ShowGameFull(int) override {}
    void ShowGameGopherbash(int) override {}
    void ShowGameYJD(int) override {}
    void ClearGameFullRules() override {}
    void AddGameFullRule(int, int64_t, const std::wstring&) override {}
    void SetGameCQAvatar(const std::wstring&, const std::wstring&) override {}
    void SetGameCQPlayer(const std::string&, const std::string&) override {}
    void AddToolPresentPlayer(int, const std::string&) override {}
    void SetHandselProgress(int, int) override {}
    void ShowHandselWinning(const std::wstring&, int, int, int) override {}
    void ShowHandselResult(const std::wstring&, int, int, int) override {}

private:
    std::wstring status_;
    std::wstring nickname_;
    // 64 bits wide to match SetSelfCoins, so a balance above 2,147,483,647 fits without wrapping.
    int64_t coins_ = 0;
    // The zero initialisers on this and the other numeric fields give them a defined value from
    // construction, before any setter has run.
    int skinId_ = 0;
    int newPlayerHelp_ = 0;
    int chatTextHeight_ = 0;
    uint32_t chatTextColor_ = 0;
    int selfSeated_ = 0;
};
