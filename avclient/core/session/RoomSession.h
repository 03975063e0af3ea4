#pragma once
// The room window's operations with the room service: room and table entry with the requests
// they send, the heart-beat, table choice and VIP rooms, anchors and favourites, live video,
// and the notifications that keep them current. Everything here runs on the worker thread, one
// exchange at a time; further operations join the two dispatch tables the same way.

#include "core/session/RoomExchange.h"
#include "core/session/WebLinks.h"

#include <cstdint>
#include <functional>
#include <string>

struct AnchorRecord;
struct ClientState;
class CommandDispatch;
class MediaClient;
class NetEventTarget;
class NotificationDispatch;
class PictureQueue;
class RootPanel;
class WndNetClient;

namespace KQAVRProtocol {
class KQAVAnchorBaseInfo;
}

// An anchor record as the list and its update notification build it.
AnchorRecord AnchorRecordOf(const KQAVRProtocol::KQAVAnchorBaseInfo& info);

class RoomSession {
public:
    // Bound on consecutive table-entry redirects to other room servers.
    static constexpr int kMaxRedirects = 3;
    // Bound on the pages of one anchor list.
    static constexpr uint32_t kMaxAnchorPages = 200;
    // The pay seats of a table.
    static constexpr int kPaySeats = 5;
    // The seats a car carries at most.
    static constexpr int kCarSeats = 8;

    RoomSession(ClientState& state, RootPanel& panel, WndNetClient& net, NetEventTarget* target,
                PictureQueue& pictures, MediaClient& media);

    // Drops the queued server messages of a connection that a redirect leaves (set by the worker).
    void SetServerMessagePurge(std::function<void()> purge) { purgeServerMessages_ = std::move(purge); }
    // The platform web server, prefix of the payment, exchange and anchor page addresses and of
    // the pages the panels open.
    void SetWebServer(std::wstring address) { links_.SetWebServer(std::move(address)); }
    // The web pages the panels open.
    WebLinks& Links() { return links_; }

    // Connects the room connection, reporting to the room window.
    int Connect(const std::wstring& address, int port, int* error);
    // Ends the room connection without a report.
    void Close();
    // Ends a request wait under way, and every later one, at once: the worker is stopping.
    void AbandonWaits();
    // What went wrong in the room exchanges since the last re-entry began.
    const RoomExchange& Exchange() const { return exchange_; }

    // Room and table entry.
    int Room_EnterReq(const std::string& account, const std::string& certificate);
    int Room_TableEnterReq(const std::string& anchorAccount);
    int Room_EnterRetry();
    int Room_TableStatusNtf(const std::string& body);
    int Room_TableCCUNtf(const std::string& body);
    int Room_TableEnterNtf(const std::string& body);
    int ShowGamePanel(int anchorView);

    int Room_HeartBeat();

    // The lists and terms the entry asks for.
    int Room_PropDictReq();
    int Room_PropListReq(const std::string& account);
    int Room_AnchorListReq();
    int Room_CollectAnchorListReq();
    int Room_FeipingStatReq();
    int Room_FollowerStatReq();
    int Room_TimeGiftReq();
    int Room_CardConfigGet();
    int Room_GetMotoringConfig();
    int Room_GetMotoringList();
    int Room_RedPacketRule();
    int Room_PayTableStatReq(const std::string& unused);
    int GameFull_RuleList(const std::string& unused);

    // Anchors and favourites.
    int Room_AnchorListNtf(const std::string& body);
    int Room_AnchorStatusRefresh();
    int Room_CollectAnchorListOpt(const std::string& payload);

    // Chat.
    int Room_ChatPublicReq(const std::string& payload);
    int Room_ChatPrivateReq(const std::string& payload);
    int Room_ChatBannedReq(const std::string& payload);
    int Room_ChatPublicNtf(const std::string& body);
    int Room_ChatPrivateNtf(const std::string& body);
    int Room_ChatCtrlNtf(const std::string& body);

    // Moving to another anchor's table.
    int Room_AnchorSelect(const std::string& payload);
    int Room_AnchorVIPCheck(const std::string& payload);
    int Room_UserVIPStatusReq(const std::string& account, const std::string& anchorAccount,
                              const std::string& tableSeq);
    int Room_VIPAnchorEnter(const std::string& payload);

    // Volume and a balance learnt by a panel.
    int Room_VolumeSet(const std::string& payload);
    int Room_GameChipUpdate(const std::string& payload);

    // Live video.
    int Room_VideoLiveStart(const std::string& payload);
    int Room_VideoLiveStop();
    int Room_RTMPLiveStartNtf(const std::string& body);
    int Room_RTMPLiveStopNtf(const std::string& body);

    // Red packets and gift boxes.
    int Room_RedPacketMake(const std::string& payload);
    int Room_RedPacketGrab(const std::string& payload);
    int Room_GiftBoxGrab(const std::string& payload);
    int Room_RedPacketNewTipNtf(const std::string& body);
    int Room_RedPacketGenerateNtf(const std::string& body);
    int Room_RedPacketGrabNtf(const std::string& body);
    int Room_RedPacketBackNtf(const std::string& body);
    int Room_GiftBoxNewTipNtf(const std::string& body);
    int Room_GiftBoxGenerateNtf(const std::string& body);
    int Room_GiftBoxGrabNtf(const std::string& body);

    // The anchor's PK contest.
    int Room_PKAnchorStart(const std::string& payload);
    int Room_PKAnchorPause();
    int Room_PKAnchorContinue();
    int Room_PKAnchorPrepareStop();
    int Room_PKAnchorStatusNtf(const std::string& body);

    // Pay seats.
    int Room_PayTableKickReq(const std::string& payload);
    int Room_PayTableLightenNtf(const std::string& body);
    int Room_PayTableGrabNtf(const std::string& body);
    int Room_PayTableKickNtf(const std::string& body);
    int Room_PayTableLeaveNtf(const std::string& body);
    int Room_PayTableIncomeNtf(const std::string& body);

    // Gifts, the timed gift and coins added by the service.
    int Room_PresentGiftReq(const std::string& payload);
    int Room_PresentGiftNtf(const std::string& body);
    int Room_TimeGiftPresent(const std::string& payload);
    int Room_TimeGiftCurrentProcessNtf(const std::string& body);
    int Room_TimeGiftNtf(const std::string& body);
    int Room_CoinsAccuNtf(const std::string& body);

    // Cars.
    void Room_SetMotoringDefault(const std::string& payload);
    void Room_MountsEnterNtf(const std::string& body);

    // Car seats.
    int Room_TransportTaxiOpenReq(const std::string& payload);
    int Room_TransportTaxiCloseReq(const std::string& payload);
    int Room_TransportTaxiTableKickReq(const std::string& payload);
    int Room_TransportTaxiOpenNtf(const std::string& body);
    int Room_TransportTaxiCloseNtf(const std::string& body);
    int Room_TransportTaxiStateNtf(const std::string& body);
    int Room_TransportTaxiJoinNtf(const std::string& body);
    int Room_TransportTaxiTableKickNtf(const std::string& body);
    int Room_TransportTaxiTableStandupNtf(const std::string& body);
    void Room_TransportTaxiLeaveNtf(const std::string& body);
    void Room_TransportTaxiSwitchTable(const std::string& body);

    // Cards and card parts.
    int Room_CardObtainNtf(const std::string& body);
    void Room_CardPartNtf(const std::string& body);

    // The player list and the contribution rankings.
    int Room_PlayerListNtf(const std::string& body);
    int Room_UserContrListNtf(const std::string& body);

    // Fly-screen and follower messages.
    int Room_FeipingShowReq(const std::string& payload);
    int Room_FeipingShowNtf(const std::string& body);
    int Room_FollowerShowReq(const std::string& payload);
    int Room_FollowerShowNtf(const std::string& body);

    // The table's mini-game and the players its panels choose.
    int Room_CreateGame(const std::string& payload);
    int Room_DestroyGame();
    int Room_CreateGameNtf(const std::string& body);
    int Room_DestroyGameNtf(const std::string& body);
    int GameCQ_SelectPlayer(const std::string& payload);
    int GameGB_SelPlayer(const std::string& payload);

    // Anchor level, popularity and red diamonds.
    int Room_AnchorLevelInfoNtf(const std::string& body);
    int Room_AnchorRQInfoNtf(const std::string& body);
    int Room_AnchorRedInfoNtf(const std::string& body);
    int Room_AnchorRedIncreNtf(const std::string& body);

    // Puts the operations into the dispatch tables.
    void RegisterNotifications(NotificationDispatch& dispatch);
    void RegisterCommands(CommandDispatch& dispatch);

private:
    int EnterAsGuest(const std::string& account);
    int EnterAsMember(const std::string& account, const std::string& certificate);
    void SetWebAddresses();
    void LogRoleAndFetchConfigs();
    int Redirect(const std::string& anchorAccount, const std::string& address, int port);
    void EnterChosenTable(const std::string& anchorAccount);
    void SwitchToTable(const std::string& anchorAccount);
    // A guest is stopped before member-only requests: the register reminder, nothing sent.
    bool StopsGuest();
    void EndSwitch();
    void ApplyPaySeatAvatar(int seat, const std::wstring& nickname, const std::string& avatarUtf8);
    // The own user's nickname; an empty one names nobody.
    bool IsOwnNickname(const std::wstring& nickname) const;
    void QueueCarSeatAvatar(int32_t mountsId, int32_t seat, const std::wstring& holder, const std::string& avatarUtf8);
    // Puts a car of a state or join notification into the park; the list of its seat holders,
    // each followed by a comma.
    template <typename Car>
    std::wstring ParkCar(const Car& car, const wchar_t* operation);
    void ShowPkState(int32_t status, int32_t leftSeconds);
    // The room view with or without the game, for the anchor's own table or a viewer's.
    void ShowGameRoomView(int gameFlag);
    int RequestAnchorPage(uint32_t pageNo, uint32_t pageSize, uint32_t* nextPage);
    // Hands the room window the favourite list as the worker holds it, replacing the window's.
    void ShowFavourites();

    ClientState& state_;
    RootPanel& panel_;
    RoomExchange exchange_;
    NetEventTarget* target_;
    PictureQueue& pictures_;
    MediaClient& media_;
    std::function<void()> purgeServerMessages_;
    WebLinks links_;
    int redirectDepth_ = 0;
    uint32_t tableStateCount_ = 0;
    uint32_t lastRefreshTick_ = 0;  // of the last anchor-state refresh sent
    int32_t heartBeatCounter_ = 0;
    bool heartBeatStarted_ = false;
};
