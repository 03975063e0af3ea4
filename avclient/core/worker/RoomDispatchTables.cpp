// The dispatch tables' entries for the room operations: panel commands by code, room
// notifications by message id.
#include "core/session/RoomSession.h"

#include "core/worker/CommandDispatch.h"
#include "core/media/MediaClient.h"
#include "core/worker/NotificationDispatch.h"

#include "kqprotocol/MessageIds.h"

namespace {

constexpr uint32_t kCommandPublicChat = 1;
constexpr uint32_t kCommandPrivateChat = 2;
constexpr uint32_t kCommandPresentGift = 3;
constexpr uint32_t kCommandAnchorSelect = 4;
constexpr uint32_t kCommandVIPEnter = 5;
constexpr uint32_t kCommandLiveStart = 6;
constexpr uint32_t kCommandLiveStop = 7;
constexpr uint32_t kCommandChatBan = 8;
constexpr uint32_t kCommandVIPCheck = 9;
constexpr uint32_t kCommandPkStart = 10;
constexpr uint32_t kCommandPkPause = 11;
constexpr uint32_t kCommandPkContinue = 12;
constexpr uint32_t kCommandPkPrepareStop = 13;
constexpr uint32_t kCommandGameCreate = 14;
constexpr uint32_t kCommandGameDestroy = 15;
constexpr uint32_t kCommandGameChips = 16;
constexpr uint32_t kCommandFavourites = 17;
constexpr uint32_t kCommandRedPacketMake = 20;
constexpr uint32_t kCommandRedPacketGrab = 21;
constexpr uint32_t kCommandGiftBoxGrab = 22;
constexpr uint32_t kCommandPaySeatKick = 24;
constexpr uint32_t kCommandFlyScreen = 25;
constexpr uint32_t kCommandFollowerChat = 26;
constexpr uint32_t kCommandDefaultCar = 27;
constexpr uint32_t kCommandRefreshAnchors = 28;
constexpr uint32_t kCommandVolume = 29;
constexpr uint32_t kCommandCarSeatsOpen = 30;
constexpr uint32_t kCommandCarSeatsClose = 31;
constexpr uint32_t kCommandCarSeatKick = 32;
constexpr uint32_t kCommandLiveRestart = 0x1001;
constexpr uint32_t kCommandPlayAgain = 0x1002;
constexpr uint32_t kCommandTiebaShare = 0x2001;
constexpr uint32_t kCommandWeiboShare = 0x2002;
constexpr uint32_t kCommandQzoneShare = 0x2003;
constexpr uint32_t kCommandQQShare = 0x2004;
constexpr uint32_t kCommandRegisterPage = 0x2005;
constexpr uint32_t kCommandFamilyPage = 0x2006;
constexpr uint32_t kCommandCardComposePage = 0x2007;
constexpr uint32_t kCommandHelpPage = 0x2008;
constexpr uint32_t kCommandTimedGiftPresent = 0x8405;
constexpr uint32_t kCommandGiveCoinsPlayer = 0x8404;
constexpr uint32_t kCommandFingerGuessPlayer = 0x8888;

}  // namespace

void RoomSession::RegisterCommands(CommandDispatch& dispatch) {
    dispatch.Set(kCommandPublicChat, [this](const std::string& body) { Room_ChatPublicReq(body); });
    dispatch.Set(kCommandPrivateChat, [this](const std::string& body) { Room_ChatPrivateReq(body); });
    dispatch.Set(kCommandChatBan, [this](const std::string& body) { Room_ChatBannedReq(body); });
    dispatch.Set(kCommandLiveStart, [this](const std::string& body) { Room_VideoLiveStart(body); });
    dispatch.Set(kCommandLiveStop, [this](const std::string&) { Room_VideoLiveStop(); });
    dispatch.Set(kCommandLiveRestart, [this](const std::string& body) {
        Room_VideoLiveStop();
        Room_VideoLiveStart(body);
    });
    dispatch.Set(kCommandPlayAgain, [this](const std::string&) { media_.StartVideoRecv(); });
    dispatch.Set(kCommandAnchorSelect, [this](const std::string& body) { Room_AnchorSelect(body); });
    dispatch.Set(kCommandVIPEnter, [this](const std::string& body) { Room_VIPAnchorEnter(body); });
    dispatch.Set(kCommandVIPCheck, [this](const std::string& body) { Room_AnchorVIPCheck(body); });
    dispatch.Set(kCommandFavourites, [this](const std::string& body) { Room_CollectAnchorListOpt(body); });
    dispatch.Set(kCommandRefreshAnchors, [this](const std::string&) { Room_AnchorStatusRefresh(); });
    dispatch.Set(kCommandGameChips, [this](const std::string& body) { Room_GameChipUpdate(body); });
    dispatch.Set(kCommandVolume, [this](const std::string& body) { Room_VolumeSet(body); });
    dispatch.Set(kCommandPkStart, [this](const std::string& body) { Room_PKAnchorStart(body); });
    dispatch.Set(kCommandPkPause, [this](const std::string&) { Room_PKAnchorPause(); });
    dispatch.Set(kCommandPkContinue, [this](const std::string&) { Room_PKAnchorContinue(); });
    dispatch.Set(kCommandPkPrepareStop, [this](const std::string&) { Room_PKAnchorPrepareStop(); });
    dispatch.Set(kCommandRedPacketMake, [this](const std::string& body) { Room_RedPacketMake(body); });
    dispatch.Set(kCommandRedPacketGrab, [this](const std::string& body) { Room_RedPacketGrab(body); });
    dispatch.Set(kCommandGiftBoxGrab, [this](const std::string& body) { Room_GiftBoxGrab(body); });
    dispatch.Set(kCommandPaySeatKick, [this](const std::string& body) { Room_PayTableKickReq(body); });
    dispatch.Set(kCommandPresentGift, [this](const std::string& body) { Room_PresentGiftReq(body); });
    dispatch.Set(kCommandTimedGiftPresent, [this](const std::string& body) { Room_TimeGiftPresent(body); });
    dispatch.Set(kCommandFlyScreen, [this](const std::string& body) { Room_FeipingShowReq(body); });
    dispatch.Set(kCommandFollowerChat, [this](const std::string& body) { Room_FollowerShowReq(body); });
    dispatch.Set(kCommandGameCreate, [this](const std::string& body) { Room_CreateGame(body); });
    dispatch.Set(kCommandGameDestroy, [this](const std::string&) { Room_DestroyGame(); });
    dispatch.Set(kCommandFingerGuessPlayer, [this](const std::string& body) { GameCQ_SelectPlayer(body); });
    dispatch.Set(kCommandGiveCoinsPlayer, [this](const std::string& body) { GameGB_SelPlayer(body); });
    dispatch.Set(kCommandDefaultCar, [this](const std::string& body) { Room_SetMotoringDefault(body); });
    dispatch.Set(kCommandCarSeatsOpen, [this](const std::string& body) { Room_TransportTaxiOpenReq(body); });
    dispatch.Set(kCommandCarSeatsClose, [this](const std::string& body) { Room_TransportTaxiCloseReq(body); });
    dispatch.Set(kCommandCarSeatKick, [this](const std::string& body) { Room_TransportTaxiTableKickReq(body); });
    dispatch.Set(kCommandTiebaShare, [this](const std::string&) { links_.OpenTiebaShare(); });
    dispatch.Set(kCommandWeiboShare, [this](const std::string&) { links_.OpenWeiboShare(); });
    dispatch.Set(kCommandQzoneShare, [this](const std::string&) { links_.OpenQzoneShare(); });
    dispatch.Set(kCommandQQShare, [this](const std::string&) { links_.OpenQQShare(); });
    dispatch.Set(kCommandRegisterPage, [this](const std::string&) { links_.OpenRegisterPage(); });
    dispatch.Set(kCommandFamilyPage, [this](const std::string&) { links_.OpenFamilyPage(); });
    dispatch.Set(kCommandCardComposePage, [this](const std::string&) { links_.OpenCardComposePage(); });
    dispatch.Set(kCommandHelpPage, [this](const std::string&) { links_.OpenHelpPage(); });
}

void RoomSession::RegisterNotifications(NotificationDispatch& dispatch) {
    dispatch.Set(kqid::KQAVRoomPubChatNtf, [this](const std::string& body) { Room_ChatPublicNtf(body); });
    dispatch.Set(kqid::KQAVRoomPriChatNtf, [this](const std::string& body) { Room_ChatPrivateNtf(body); });
    dispatch.Set(kqid::KQAVRoomChatCtrlNtf, [this](const std::string& body) { Room_ChatCtrlNtf(body); });
    dispatch.Set(kqid::KQAVRoomStatusNtf, [this](const std::string& body) { Room_TableStatusNtf(body); });
    dispatch.Set(kqid::KQAVRoomTableCCUNtf, [this](const std::string& body) { Room_TableCCUNtf(body); });
    dispatch.Set(kqid::KQAVRoomJoinTableNtf, [this](const std::string& body) { Room_TableEnterNtf(body); });
    dispatch.Set(kqid::KQAVRoomAnchorUptNtf, [this](const std::string& body) { Room_AnchorListNtf(body); });
    dispatch.Set(kqid::KQAVRoomStartRtmpNtf, [this](const std::string& body) { Room_RTMPLiveStartNtf(body); });
    dispatch.Set(kqid::KQAVRoomStopRtmpNtf, [this](const std::string& body) { Room_RTMPLiveStopNtf(body); });
    dispatch.Set(kqid::KQAVRoomPKStatusNtf, [this](const std::string& body) { Room_PKAnchorStatusNtf(body); });
    dispatch.Set(kqid::KQAVRoomRedEnvelopsPrevNtf, [this](const std::string& body) { Room_RedPacketNewTipNtf(body); });
    dispatch.Set(kqid::KQAVRoomRedEnvelopsGiveNtf, [this](const std::string& body) { Room_RedPacketGenerateNtf(body); });
    dispatch.Set(kqid::KQAVRoomRedEnvelopsGrabNtf, [this](const std::string& body) { Room_RedPacketGrabNtf(body); });
    dispatch.Set(kqid::KQAVRoomRedEnvelopsBackNtf, [this](const std::string& body) { Room_RedPacketBackNtf(body); });
    dispatch.Set(kqid::KQAVRoomSysGiftBoxPrevNtf, [this](const std::string& body) { Room_GiftBoxNewTipNtf(body); });
    dispatch.Set(kqid::KQAVRoomSysGiftBoxGiveNtf, [this](const std::string& body) { Room_GiftBoxGenerateNtf(body); });
    dispatch.Set(kqid::KQAVRoomSysGiftBoxGrabNtf, [this](const std::string& body) { Room_GiftBoxGrabNtf(body); });
    dispatch.Set(kqid::KQAVRoomSofaOpenExNtf, [this](const std::string& body) { Room_PayTableLightenNtf(body); });
    dispatch.Set(kqid::KQAVRoomSofaGrabExNtf, [this](const std::string& body) { Room_PayTableGrabNtf(body); });
    dispatch.Set(kqid::KQAVRoomSofaKickoffExNtf, [this](const std::string& body) { Room_PayTableKickNtf(body); });
    dispatch.Set(kqid::KQAVRoomSofaLeaveExNtf, [this](const std::string& body) { Room_PayTableLeaveNtf(body); });
    dispatch.Set(kqid::KQAVRoomSofaIncomeExNtf, [this](const std::string& body) { Room_PayTableIncomeNtf(body); });
    dispatch.Set(kqid::KQAVRoomGiftNtf, [this](const std::string& body) { Room_PresentGiftNtf(body); });
    dispatch.Set(kqid::KQAVRoomRQGiftStatExNtf, [this](const std::string& body) { Room_TimeGiftCurrentProcessNtf(body); });
    dispatch.Set(kqid::KQAVRoomRQGiftNtf, [this](const std::string& body) { Room_TimeGiftNtf(body); });
    dispatch.Set(kqid::KQAVRoomCoinsAccuNtf, [this](const std::string& body) { Room_CoinsAccuNtf(body); });
    dispatch.Set(kqid::KQAVRoomCardObtainNtf, [this](const std::string& body) { Room_CardObtainNtf(body); });
    dispatch.Set(kqid::KQAVRoomGoodsObtainNtf, [this](const std::string& body) { Room_CardPartNtf(body); });
    dispatch.Set(kqid::KQAVRoomUserListNtf, [this](const std::string& body) { Room_PlayerListNtf(body); });
    dispatch.Set(kqid::KQAVRoomUserContributionNtf, [this](const std::string& body) { Room_UserContrListNtf(body); });
    dispatch.Set(kqid::KQAVRoomDoFeipingNtf, [this](const std::string& body) { Room_FeipingShowNtf(body); });
    dispatch.Set(kqid::KQAVRoomFollowerChatNtf, [this](const std::string& body) { Room_FollowerShowNtf(body); });
    dispatch.Set(kqid::KQAVRoomCreateGameNtf, [this](const std::string& body) { Room_CreateGameNtf(body); });
    dispatch.Set(kqid::KQAVRoomDestroyGameNtf, [this](const std::string& body) { Room_DestroyGameNtf(body); });
    dispatch.Set(kqid::KQAVRoomAnchorLevelInfoNtf, [this](const std::string& body) { Room_AnchorLevelInfoNtf(body); });
    dispatch.Set(kqid::KQAVRoomAnchorRQInfoNtf, [this](const std::string& body) { Room_AnchorRQInfoNtf(body); });
    dispatch.Set(kqid::KQAVRoomAnchorDiamondInfoNtf, [this](const std::string& body) { Room_AnchorRedInfoNtf(body); });
    dispatch.Set(kqid::KQAVRoomDiamondGiftNtf, [this](const std::string& body) { Room_AnchorRedIncreNtf(body); });
    dispatch.Set(kqid::KQAVRoomRideMountsNtf, [this](const std::string& body) { Room_MountsEnterNtf(body); });
    dispatch.Set(kqid::KQAVRoomMountsSofaOpenNtf, [this](const std::string& body) { Room_TransportTaxiOpenNtf(body); });
    dispatch.Set(kqid::KQAVRoomMountsSofaCloseNtf, [this](const std::string& body) { Room_TransportTaxiCloseNtf(body); });
    dispatch.Set(kqid::KQAVRoomMountsSofaStatNtf, [this](const std::string& body) { Room_TransportTaxiStateNtf(body); });
    dispatch.Set(kqid::KQAVRoomNewMountsJoinNtf, [this](const std::string& body) { Room_TransportTaxiJoinNtf(body); });
    dispatch.Set(kqid::KQAVRoomMountsSofaKickoffNtf,
                 [this](const std::string& body) { Room_TransportTaxiTableKickNtf(body); });
    dispatch.Set(kqid::KQAVRoomMountsSofaLeaveNtf,
                 [this](const std::string& body) { Room_TransportTaxiTableStandupNtf(body); });
    dispatch.Set(kqid::KQAVRoomMountsSofaQuitNtf, [this](const std::string& body) { Room_TransportTaxiLeaveNtf(body); });
    dispatch.Set(kqid::KQAVRoomSwitchTableNtf, [this](const std::string& body) { Room_TransportTaxiSwitchTable(body); });
}

