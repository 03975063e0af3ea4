#pragma once
// A root panel that records every call with its arguments and thread, holds the render lock
// during each call as the real panel does, keeps the values the core reads back, and lets a test
// wait for a call. As the root of a 2D tree it records the timer ticks it is handed.

#include "ui/RootPanel.h"

#include "kite2d/Kite2DWindows.h"

#include "common/Utilities.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

struct PanelCall {
    std::string name;
    std::string args;  // comma-separated; wide texts as UTF-8
    std::thread::id thread;
};

class RecordingPanel : public Kite2DWindows, public RootPanel {
public:
    void RenderLock() override { renderLock_.lock(); }
    void RenderUnLock() override { renderLock_.unlock(); }
    int OnTimer(unsigned int id) override {
        Record("OnTimer", std::to_string(id));
        return 1;
    }

    std::vector<PanelCall> Calls() const;
    // Arguments of every call of that name, in call order.
    std::vector<std::string> ArgsOf(const std::string& name) const;
    size_t CountOf(const std::string& name) const;
    // Waits for the nth (from 1) call of that name; its arguments, or nothing on time-out.
    std::optional<std::string> WaitFor(const std::string& name, size_t nth = 1,
                                       std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // Waits for a call of that name with exactly these arguments.
    bool WaitForCall(const std::string& name, const std::string& args,
                     std::chrono::milliseconds timeout = std::chrono::seconds(10));
    void Clear();


    void AddCamera(int index, const std::wstring& name) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("AddCamera", Args(index, name));
    }
    void AddAudioInput(int index, const std::wstring& name) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("AddAudioInput", Args(index, name));
    }
    void SetCameraID(int id) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("SetCameraID", Args(id));
    }
    void SetAudioInputID(int id) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("SetAudioInputID", Args(id));
    }
    void AddChatCardObtained(int cardId, const std::wstring& nickname) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("AddChatCardObtained", Args(cardId, nickname));
    }
    void AddChatCoinGiven(const std::wstring& nickname, int gameKind, int coins) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("AddChatCoinGiven", Args(nickname, gameKind, coins));
    }
    void AddChatNotice(const std::wstring& text) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("AddChatNotice", Args(text));
    }
    void AddChatPrivate(const std::string& fromAccount, const std::wstring& fromNickname, const std::string& ownAccount, const std::wstring& ownNickname, int time, const std::string& content) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("AddChatPrivate", Args(fromAccount, fromNickname, ownAccount, ownNickname, time, content));
    }
    void AddChatPublic(const std::string& fromAccount, const std::wstring& fromNickname, int time, const std::string& content) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("AddChatPublic", Args(fromAccount, fromNickname, time, content));
    }
    void AddChatRedDiamond(const std::string& receiverNicknameUtf8, int count) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("AddChatRedDiamond", Args(receiverNicknameUtf8, count));
    }
    void AddChatRedPacketBack(int64_t coins) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("AddChatRedPacketBack", Args(coins));
    }
    void AddChatRedPacketGrab(const std::wstring& nickname, int index, int64_t coins, int kind) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("AddChatRedPacketGrab", Args(nickname, index, coins, kind));
    }
    void AddChatRedPacketSchedule(const std::wstring& nickname, int64_t dropTime, int count, int64_t totalCoins, int kind) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("AddChatRedPacketSchedule", Args(nickname, dropTime, count, totalCoins, kind));
    }
    void AddChatSeatIncome(const std::wstring& name, int coins, int contribution, int popularity) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("AddChatSeatIncome", Args(name, coins, contribution, popularity));
    }
    void AddChatSeatKick(const std::wstring& newHolder, const std::wstring& displacedHolder) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("AddChatSeatKick", Args(newHolder, displacedHolder));
    }
    void AddChatTaxiClosed(const std::wstring& ownerNickname) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("AddChatTaxiClosed", Args(ownerNickname));
    }
    void AddChatTaxiJoined(const std::wstring& ownerNickname, const std::wstring& holders) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("AddChatTaxiJoined", Args(ownerNickname, holders));
    }
    void AddChatTaxiKicked(const std::wstring& newHolder, const std::wstring& displacedHolder) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("AddChatTaxiKicked", Args(newHolder, displacedHolder));
    }
    void AddChatTaxiOpened(const std::wstring& ownerNickname) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("AddChatTaxiOpened", Args(ownerNickname));
    }
    void AddChatWelcome(const std::string& anchorAccount) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("AddChatWelcome", Args(anchorAccount));
    }
    void AddFlyScreen(const std::wstring& senderNickname, const std::string& richText) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("AddFlyScreen", Args(senderNickname, richText));
    }
    void AddFollowerChat(const std::string& display) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("AddFollowerChat", Args(display));
    }
    void AddGiftMessage(const std::wstring& text, int giftId, int count, int time) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("AddGiftMessage", Args(text, giftId, count, time));
    }
    void SetChatBanSeconds(int seconds) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("SetChatBanSeconds", Args(seconds));
    }
    void SetChatLimit(int seconds) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("SetChatLimit", Args(seconds));
    }
    void SetChatTextColor(uint32_t color) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        chatTextColor_ = color;
        Record("SetChatTextColor", Args(color));
    }
    void GetChatTextColor(uint32_t* color) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        *color = chatTextColor_;
        Record("GetChatTextColor", "");
    }
    void SetChatTextHeight(int height) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        chatTextHeight_ = height;
        Record("SetChatTextHeight", Args(height));
    }
    void GetChatTextHeight(int* height) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        *height = chatTextHeight_;
        Record("GetChatTextHeight", "");
    }
    void AddCurrentRanking(const std::string& account, const std::wstring& nickname, unsigned level, uint64_t contribution) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("AddCurrentRanking", Args(account, nickname, level, contribution));
    }
    void AddGlobalRanking(const std::string& account, const std::wstring& nickname, int position, unsigned level, uint64_t contribution) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("AddGlobalRanking", Args(account, nickname, position, level, contribution));
    }
    void ClearCurrentRanking() override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("ClearCurrentRanking", Args());
    }
    void ClearGlobalRanking() override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("ClearGlobalRanking", Args());
    }
    void EndRankingUpdate() override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("EndRankingUpdate", Args());
    }
    void RefreshTopPlayerList() override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("RefreshTopPlayerList", Args());
    }
    void AddPlayer(const std::string& account, const std::wstring& nickname, int level) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("AddPlayer", Args(account, nickname, level));
    }
    void UpdatePlayer(const std::string& account, const std::wstring& nickname, int level) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("UpdatePlayer", Args(account, nickname, level));
    }
    void RemovePlayer(const std::string& account) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("RemovePlayer", Args(account));
    }
    void ClearPlayers() override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("ClearPlayers", Args());
    }
    void SetPlayerFamily(const std::string& account, int familyId, const std::wstring& familyName, int medalId, int familyLevel, int familyState) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("SetPlayerFamily", Args(account, familyId, familyName, medalId, familyLevel, familyState));
    }
    void SetPlayerFamilyRank(const std::string& account, int titleId, int level, int64_t contribution) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("SetPlayerFamilyRank", Args(account, titleId, level, contribution));
    }
    void SetPlayerHasFamily(const std::string& account, int has) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("SetPlayerHasFamily", Args(account, has));
    }
    void SetPlayerNewRich(const std::string& account, int mark) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("SetPlayerNewRich", Args(account, mark));
    }
    void SetPlayerNewbie(const std::string& account, int mark) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("SetPlayerNewbie", Args(account, mark));
    }
    void UpdateAnchor(const std::string& account, const std::wstring& nickname, int wealthLevel, int64_t nextLevelValue, int64_t nextLevelNeed) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("UpdateAnchor", Args(account, nickname, wealthLevel, nextLevelValue, nextLevelNeed));
    }
    void RemoveAnchor(const std::string& account) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("RemoveAnchor", Args(account));
    }
    void SetAnchorCurrent(const std::string& account, int current) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("SetAnchorCurrent", Args(account, current));
    }
    void SetAnchorDiamondInfo(const std::string& account, int weekDiamonds, int weekPlace, int lastWeekPlace) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("SetAnchorDiamondInfo", Args(account, weekDiamonds, weekPlace, lastWeekPlace));
    }
    void SetAnchorFamily(const std::string& account, int familyId, const std::wstring& familyName, int medalId, int familyLevel, int familyState) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("SetAnchorFamily", Args(account, familyId, familyName, medalId, familyLevel, familyState));
    }
    void SetAnchorFamilyTitle(const std::string& account, int titleId, int memberLevel, int64_t contributions) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("SetAnchorFamilyTitle", Args(account, titleId, memberLevel, contributions));
    }
    void SetAnchorHasFamily(const std::string& account, int has) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("SetAnchorHasFamily", Args(account, has));
    }
    void SetAnchorInfoText(const std::string& account, const std::wstring& pageAddress) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("SetAnchorInfoText", Args(account, pageAddress));
    }
    void SetAnchorKind(const std::string& account, int anchorType) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("SetAnchorKind", Args(account, anchorType));
    }
    void SetAnchorLevel(const std::string& account, int level, int64_t nextLevelValue, int64_t nextLevelNeed) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("SetAnchorLevel", Args(account, level, nextLevelValue, nextLevelNeed));
    }
    void SetAnchorLive(int live) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("SetAnchorLive", Args(live));
    }
    void SetAnchorPicture(const std::string& account, const std::wstring& file) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("SetAnchorPicture", Args(account, file));
    }
    void SetAnchorRQInfo(const std::string& account, int weekPopularity, int weekPlace, int lastWeekPlace) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("SetAnchorRQInfo", Args(account, weekPopularity, weekPlace, lastWeekPlace));
    }
    void SetAnchorTableStatus(const std::string& account, int liveState, int gameType) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("SetAnchorTableStatus", Args(account, liveState, gameType));
    }
    void SetAnchorUserCount(const std::string& account, int count) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("SetAnchorUserCount", Args(account, count));
    }
    void ClearFavoriteAnchors() override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("ClearFavoriteAnchors", Args());
    }
    void SetFavoriteAnchors(const std::string& account, int flag) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("SetFavoriteAnchors", Args(account, flag));
    }
    void SetVIPRoomStatus(const std::string& anchorAccount, int ticketGoodsId, int ticketsHeld, int ticketsNeeded) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("SetVIPRoomStatus", Args(anchorAccount, ticketGoodsId, ticketsHeld, ticketsNeeded));
    }
    void ClearRoomState() override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("ClearRoomState", Args());
    }
    void SetSelfAccount(const std::string& account, int guest) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("SetSelfAccount", Args(account, guest));
    }
    void SetSelfAvatar(const std::wstring& file) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("SetSelfAvatar", Args(file));
    }
    void SetSelfCoins(int64_t coins) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("SetSelfCoins", Args(coins));
    }
    void SetSelfFamily(int familyId, const std::wstring& familyName, int medalId, int familyLevel, int familyState) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("SetSelfFamily", Args(familyId, familyName, medalId, familyLevel, familyState));
    }
    void SetSelfFamilyRank(int titleId, int level, int64_t contribution) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("SetSelfFamilyRank", Args(titleId, level, contribution));
    }
    void SetSelfHasFamily(int has) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("SetSelfHasFamily", Args(has));
    }
    void SetSelfLevel(int level, int64_t levelValue, int64_t nextLevelNeed) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("SetSelfLevel", Args(level, levelValue, nextLevelNeed));
    }
    void SetSelfNickName(const std::wstring& nickname) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("SetSelfNickName", Args(nickname));
    }
    void SetSelfSeated(int seated) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        selfSeated_ = seated;
        Record("SetSelfSeated", Args(seated));
    }
    void GetSelfSeated(int* seated) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        *seated = selfSeated_;
        Record("GetSelfSeated", "");
    }
    void SetSkinID(int id) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        skinId_ = id;
        Record("SetSkinID", Args(id));
    }
    void GetSkinID(int* id) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        *id = skinId_;
        Record("GetSkinID", "");
    }
    void SetNewPlayerHelp(int flag) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        newPlayerHelp_ = flag;
        Record("SetNewPlayerHelp", Args(flag));
    }
    void GetNewPlayerHelp(int* flag) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        *flag = newPlayerHelp_;
        Record("GetNewPlayerHelp", "");
    }
    void SetDeveloperMode(int developer) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("SetDeveloperMode", Args(developer));
    }
    void SetMessageDispatch(MessageDispatch* dispatch) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("SetMessageDispatch", Args(dispatch));
    }
    void SetPaymentUrl(const std::wstring& address) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("SetPaymentUrl", Args(address));
    }
    void SetExchangeUrl(const std::wstring& address) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("SetExchangeUrl", Args(address));
    }
    void StartCoinAnimation(int increment) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("StartCoinAnimation", Args(increment));
    }
    void SetCurrentTable(const std::string& anchorAccount) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("SetCurrentTable", Args(anchorAccount));
    }
    void SetTargetUser(const std::string& account) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("SetTargetUser", Args(account));
    }
    void SetTableNotice(const std::wstring& title, const std::wstring& text) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("SetTableNotice", Args(title, text));
    }
    void SetTableUserCount(int count) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("SetTableUserCount", Args(count));
    }
    void SetLoadingText(const std::wstring& text) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("SetLoadingText", Args(text));
    }
    void ShowRoom(int ownTable, int secondFlag, int gameFlag, int gameType) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("ShowRoom", Args(ownTable, secondFlag, gameFlag, gameType));
    }
    void ShowRequestWaiting(int show) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("ShowRequestWaiting", Args(show));
    }
    void ShowRegisterGuestHelp(int show) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("ShowRegisterGuestHelp", Args(show));
    }
    void ShowSystemNotice(int seconds, const std::wstring& text) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("ShowSystemNotice", Args(seconds, text));
    }
    void ShowNetConnectRetry(int attempt) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("ShowNetConnectRetry", Args(attempt));
    }
    void ShowNetDisconnect(int unused) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("ShowNetDisconnect", Args(unused));
    }
    void SetDisconnectError(int error) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("SetDisconnectError", Args(error));
    }
    void ClearVideo() override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("ClearVideo", Args());
    }
    void ShowVideoLoading() override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("ShowVideoLoading", Args());
    }
    void ShowLiveStartDlg(int show) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("ShowLiveStartDlg", Args(show));
    }
    void ShowLiveStopButton(int show) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("ShowLiveStopButton", Args(show));
    }
    void UpdateVideoFrame(const char* rgb24, int width, int height, int status) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("UpdateVideoFrame", Args(rgb24, width, height, status));
    }
    void SetPropDict(int goodsId, int goodsType, int display, int unitPrice, const std::wstring& name, const std::wstring& unit) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("SetPropDict", Args(goodsId, goodsType, display, unitPrice, name, unit));
    }
    void SetPropCount(int goodsId, int64_t count) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("SetPropCount", Args(goodsId, count));
    }
    void SetPropPicture(int goodsId, const std::wstring& file) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("SetPropPicture", Args(goodsId, file));
    }
    void SetPropState(int goodsId, int increment, int64_t total, int continueFlag) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("SetPropState", Args(goodsId, increment, total, continueFlag));
    }
    void RefreshPropPanel() override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("RefreshPropPanel", Args());
    }
    void SetTimeGiftProcess(int progress, int speedUp, int continueFlag) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("SetTimeGiftProcess", Args(progress, speedUp, continueFlag));
    }
    void ClearCardConfig() override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("ClearCardConfig", Args());
    }
    void SetCardConfig(int categoryId, int cardId) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("SetCardConfig", Args(categoryId, cardId));
    }
    void SetUserCards(int cardId, int count, int newFlag) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("SetUserCards", Args(cardId, count, newFlag));
    }
    void SetFlyScreenAvatar(const std::wstring& key, const std::wstring& file) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("SetFlyScreenAvatar", Args(key, file));
    }
    void SetFlyScreenFreeTimes(int count) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("SetFlyScreenFreeTimes", Args(count));
    }
    void SetFlyScreenPrice(int unitPrice, int levelLimit) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("SetFlyScreenPrice", Args(unitPrice, levelLimit));
    }
    void SetFollowerFreeTimes(int count) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("SetFollowerFreeTimes", Args(count));
    }
    void SetFollowerPrice(int unitPrice, int levelLimit) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("SetFollowerPrice", Args(unitPrice, levelLimit));
    }
    void SetRedPacketGrabbed(int64_t coins, int grabsLeft, int kind) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("SetRedPacketGrabbed", Args(coins, grabsLeft, kind));
    }
    void SetRedPacketRule(int count, int grabLimit) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("SetRedPacketRule", Args(count, grabLimit));
    }
    void ShowRedPacket(const std::wstring& nickname, int packets, int64_t totalCoins, int lifetimeSeconds, int kind) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("ShowRedPacket", Args(nickname, packets, totalCoins, lifetimeSeconds, kind));
    }
    void ShowRedDiamondNotice(const std::string& giverNicknameUtf8, const std::string& receiverNicknameUtf8, int count) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("ShowRedDiamondNotice", Args(giverNicknameUtf8, receiverNicknameUtf8, count));
    }
    void ClearPayTables() override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("ClearPayTables", Args());
    }
    void LightenPaySeat(int seat) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("LightenPaySeat", Args(seat));
    }
    void SetPaySeat(int seat, int state, int remainingTime, int price, const std::wstring& nickname) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("SetPaySeat", Args(seat, state, remainingTime, price, nickname));
    }
    void SetPaySeatAvatar(int seat, const std::wstring& file) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("SetPaySeatAvatar", Args(seat, file));
    }
    void AddMountsEnter(int categoryId, int mountsTypeId, const std::wstring& nickname) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("AddMountsEnter", Args(categoryId, mountsTypeId, nickname));
    }
    void ClearMountsEnter() override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("ClearMountsEnter", Args());
    }
    void ClearMotoringConfig() override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("ClearMotoringConfig", Args());
    }
    void SetMotoringConfig(int categoryId, int mountsTypeId, int seatCount, int price) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("SetMotoringConfig", Args(categoryId, mountsTypeId, seatCount, price));
    }
    void SetMotoringList(int categoryId, int mountsTypeId, int mountsId, bool used) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("SetMotoringList", Args(categoryId, mountsTypeId, mountsId, used));
    }
    void ClearTransportPark() override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        parkedOwners_.clear();
        Record("ClearTransportPark", Args());
    }
    void SetTransportTaxi(int mountsId, int categoryId, int mountsTypeId, int seatCount, const std::string& ownerAccount, const std::wstring& ownerNickname, int level, int opened) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        parkedOwners_[mountsId] = ownerNickname;
        Record("SetTransportTaxi", Args(mountsId, categoryId, mountsTypeId, seatCount, ownerAccount, ownerNickname, level, opened));
    }
    void SetTransportTaxiAvatar(int first, int second, const std::wstring& text, const std::wstring& file) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("SetTransportTaxiAvatar", Args(first, second, text, file));
    }
    void SetTransportTaxiSeat(int mountsId, int seat, const std::wstring& holder, const std::wstring& displacedHolder, int price) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("SetTransportTaxiSeat", Args(mountsId, seat, holder, displacedHolder, price));
    }
    void TransportTaxiOpen(int mountsId, std::wstring* ownerNickname) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        GiveParkedOwner(mountsId, ownerNickname);
        Record("TransportTaxiOpen", Args(mountsId, ownerNickname));
    }
    void TransportTaxiClose(int mountsId, std::wstring* ownerNickname) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        GiveParkedOwner(mountsId, ownerNickname);
        Record("TransportTaxiClose", Args(mountsId, ownerNickname));
    }
    void TransportTaxiLeave(int mountsId) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        parkedOwners_.erase(mountsId);
        Record("TransportTaxiLeave", Args(mountsId));
    }
    void TransportTaxiStandUp(int mountsId, int seat, int price) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("TransportTaxiStandUp", Args(mountsId, seat, price));
    }
    void SetPKActor(int row, const std::wstring& nickname, const std::wstring& score) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("SetPKActor", Args(row, nickname, score));
    }
    void SetPKEndCountdown(int anchorControl, int seconds) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("SetPKEndCountdown", Args(anchorControl, seconds));
    }
    void SetPKEnded(int anchorControl, int gameFlag) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("SetPKEnded", Args(anchorControl, gameFlag));
    }
    void SetPKPaused(int anchorControl) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("SetPKPaused", Args(anchorControl));
    }
    void SetPKStarted(int anchorControl) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("SetPKStarted", Args(anchorControl));
    }
    void ShowGameCQ(int anchorView) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("ShowGameCQ", Args(anchorView));
    }
    void ShowGameDS(int anchorView) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("ShowGameDS", Args(anchorView));
    }
    void ShowGameFull(int anchorView) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("ShowGameFull", Args(anchorView));
    }
    void ShowGameGopherbash(int anchorView) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("ShowGameGopherbash", Args(anchorView));
    }
    void ShowGameYJD(int anchorView) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("ShowGameYJD", Args(anchorView));
    }
    void ClearGameFullRules() override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("ClearGameFullRules", Args());
    }
    void AddGameFullRule(int ruleId, int64_t accumulateCount, const std::wstring& action) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("AddGameFullRule", Args(ruleId, accumulateCount, action));
    }
    void SetGameCQAvatar(const std::wstring& nickname, const std::wstring& file) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("SetGameCQAvatar", Args(nickname, file));
    }
    void SetGameCQPlayer(const std::string& account, const std::string& nickname) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("SetGameCQPlayer", Args(account, nickname));
    }
    void AddToolPresentPlayer(int id, const std::string& nickname) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("AddToolPresentPlayer", Args(id, nickname));
    }
    void StartToolPresent(const std::vector<GiveCoinsReceiver>& receivers) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("StartToolPresent", Args(receivers));
    }
    void ClearToolPresent() override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("ClearToolPresent", Args());
    }
    void SetGameDSStart(int left, int fullBet, int side, int stake, int anchorView) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("SetGameDSStart", Args(left, fullBet, side, stake, anchorView));
    }
    void SetGameDSStatus(int status, int oddPlayers, int oddSum, int evenPlayers, int evenSum, int left) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("SetGameDSStatus", Args(status, oddPlayers, oddSum, evenPlayers, evenSum, left));
    }
    void SetGameDSBet(int side, int stake) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("SetGameDSBet", Args(side, stake));
    }
    void SetGameDSResult(int die1, int die2, int anchorView) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("SetGameDSResult", Args(die1, die2, anchorView));
    }
    void EnableGameDSStart(int enable) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("EnableGameDSStart", Args(enable));
    }
    void EnableGameDSQuit(int enable) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("EnableGameDSQuit", Args(enable));
    }
    void SetGameYJDStart(int left, int limit, const std::vector<NinePointStake>& stakes, int anchorView) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("SetGameYJDStart", Args(left, limit, stakes, anchorView));
    }
    void SetGameYJDBet(int stack, int stake, int betLeft) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("SetGameYJDBet", Args(stack, stake, betLeft));
    }
    void SetGameYJDStatus(int status, const std::vector<NinePointStackBets>& bets, int left) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("SetGameYJDStatus", Args(status, bets, left));
    }
    void SetGameYJDResult(const NinePointResult& result, int anchorView) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("SetGameYJDResult", Args(result, anchorView));
    }
    void EnableGameYJDStart(int enable) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("EnableGameYJDStart", Args(enable));
    }
    void EnableGameYJDQuit(int enable) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("EnableGameYJDQuit", Args(enable));
    }
    void SetGameFullStart(int anchorView, int64_t target, const std::wstring& show) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("SetGameFullStart", Args(anchorView, target, show));
    }
    void SetGameFullStatus(int anchorView, int status, int64_t current, int64_t target) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("SetGameFullStatus", Args(anchorView, status, current, target));
    }
    void SetGameCQStart(const FingerGuessStart& start, int anchorView) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("SetGameCQStart", Args(start, anchorView));
    }
    void SetGameCQStatus(int status, int left, int gameNo) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("SetGameCQStatus", Args(status, left, gameNo));
    }
    void SetGameCQResult(const FingerGuessResult& result, int anchorView) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("SetGameCQResult", Args(result, anchorView));
    }
    void ShowGopherbashAnchorButtons(int show, int enable) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("ShowGopherbashAnchorButtons", Args(show, enable));
    }
    void ShowGopherbashQuitButton(int show, int enable) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("ShowGopherbashQuitButton", Args(show, enable));
    }
    void ShowGopherbashSignUpButton(int show) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("ShowGopherbashSignUpButton", Args(show));
    }
    void ShowGopherbashCancelButton(int show) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("ShowGopherbashCancelButton", Args(show));
    }
    void SetGopherbashSignUpCount(int count) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("SetGopherbashSignUpCount", Args(count));
    }
    void SetGopherbashRule(const std::vector<GopherbashPrizeRule>& rules) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("SetGopherbashRule", Args(rules));
    }
    void EnterGopherbashGame(const std::string& address, int port, int sessionId, const std::string& tableSeq) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("EnterGopherbashGame", Args(address, port, sessionId, tableSeq));
    }
    void ExitGopherbashGame(const std::vector<GopherbashResult>& results) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("ExitGopherbashGame", Args(results));
    }
    void SetHandselProgress(int contributionRate, int returnsPrizeRate) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("SetHandselProgress", Args(contributionRate, returnsPrizeRate));
    }
    void ShowHandselWinning(const std::wstring& nickname, int type, int coins, int timestamp) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("ShowHandselWinning", Args(nickname, type, coins, timestamp));
    }
    void ShowHandselResult(const std::wstring& nickname, int type, int coins, int first) override {
        std::lock_guard<std::recursive_mutex> render(renderLock_);
        Record("ShowHandselResult", Args(nickname, type, coins, first));
    }

private:
    void Record(const char* name, std::string args);
    // As the car park does: the owner of a parked car, the out text left alone for another.
    void GiveParkedOwner(int mountsId, std::wstring* ownerNickname) const {
        const auto parked = parkedOwners_.find(mountsId);
        if (parked != parkedOwners_.end()) {
            *ownerNickname = parked->second;
        }
    }

    static std::string Arg(const std::string& v) { return v; }
    static std::string Arg(const std::wstring& v) {
        std::string out;
        WideToUtf8(v, &out);
        return out;
    }
    static std::string Arg(const char*) { return "pixels"; }
    static std::string Arg(std::wstring*) { return "out"; }
    static std::string Arg(MessageDispatch* v) { return v ? "dispatch" : "null"; }
    static std::string Arg(bool v) { return v ? "1" : "0"; }
    // The games' records, in braces; lists in brackets.
    static std::string Arg(const NinePointStake& v) { return "{" + Args(v.stack, v.total) + "}"; }
    static std::string Arg(const NinePointStackBets& v) { return "{" + Args(v.stack, v.users, v.total) + "}"; }
    static std::string Arg(const NinePointStackResult& v) {
        return "{" + Args(v.stack, v.cards, v.points, v.change, v.banker) + "}";
    }
    static std::string Arg(const NinePointResult& v) {
        return "{" + Args(v.stacks, v.returned, v.change, v.left) + "}";
    }
    static std::string Arg(const FingerGuessPlayer& v) { return "{" + Args(v.nickname, v.avatar, v.wins) + "}"; }
    static std::string Arg(const FingerGuessStart& v) { return "{" + Args(v.player1, v.player2) + "}"; }
    static std::string Arg(const FingerGuessHand& v) { return "{" + Args(v.nickname, v.action, v.wins) + "}"; }
    static std::string Arg(const FingerGuessResult& v) {
        return "{" + Args(v.winner, v.player1, v.player2, v.over, v.maxCoins, v.winnerCoins) + "}";
    }
    static std::string Arg(const GopherbashPrizeRule& v) { return "{" + Args(v.place, v.prize) + "}"; }
    static std::string Arg(const GopherbashResult& v) { return "{" + Args(v.place, v.hits, v.nickname) + "}"; }
    static std::string Arg(const GiveCoinsReceiver& v) { return "{" + Args(v.id, v.nickname, v.coins) + "}"; }
    template <typename T>
    static std::string Arg(const std::vector<T>& list) {
        std::string text = "[";
        for (size_t i = 0; i < list.size(); ++i) text += (i ? "," : "") + Arg(list[i]);
        return text + "]";
    }
    template <typename T>
    static std::string Arg(T v) {
        return std::to_string(v);
    }
    static std::string Args() { return ""; }
    template <typename First, typename... Rest>
    static std::string Args(const First& first, const Rest&... rest) {
        std::string text = Arg(first);
        ((text += "," + Arg(rest)), ...);
        return text;
    }

    std::recursive_mutex renderLock_;
    mutable std::mutex callsLock_;
    std::condition_variable called_;
    std::vector<PanelCall> calls_;
    int skinId_ = 0;
    int newPlayerHelp_ = 0;
    int chatTextHeight_ = 0;
    uint32_t chatTextColor_ = 0;
    int selfSeated_ = 0;
    std::map<int, std::wstring> parkedOwners_;
};
