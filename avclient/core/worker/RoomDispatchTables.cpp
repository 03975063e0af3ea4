// The dispatch tables' entries for the room operations: panel commands by code, room
// notifications by message id.
#include "core/session/RoomSession.h"

#include "core/worker/CommandDispatch.h"
#include "core/media/MediaClient.h"
#include "core/worker/NotificationDispatch.h"
#include "core/worker/PanelCommands.h"

#include "kqprotocol/MessageIds.h"

// Fills the command table with lambdas that hold this session's address, so the session has to
// stay in place for as long as the table can dispatch; the room window declares it before both
// tables, which are therefore destroyed first. The table has no lock, so this must finish before
// another thread dispatches. The order of the calls is free because lookup is by code, but a code
// set twice would keep only its later handler.
void RoomSession::RegisterCommands(CommandDispatch& dispatch) {
    dispatch.Set(PanelCommand::PublicChat, [this](const std::string& body) { Room_ChatPublicReq(body); });
    dispatch.Set(PanelCommand::PrivateChat, [this](const std::string& body) { Room_ChatPrivateReq(body); });
    dispatch.Set(PanelCommand::ChatBan, [this](const std::string& body) { Room_ChatBannedReq(body); });
    dispatch.Set(PanelCommand::LiveStart, [this](const std::string& body) { Room_VideoLiveStart(body); });
    // The handler type always passes a body, so an operation without parameters needs a lambda
    // that takes the body unnamed and drops it.
    dispatch.Set(PanelCommand::LiveStop, [this](const std::string&) { Room_VideoLiveStop(); });
    // Running both halves in one handler keeps another queued command from being dispatched
    // between them on the worker thread. The payload, the same LiveStart message that code 6
    // carries, goes to the start alone.
    dispatch.Set(PanelCommand::LiveRestart, [this](const std::string& body) {
        Room_VideoLiveStop();
        Room_VideoLiveStart(body);
    });
    // Calls the media client directly, with no Room_ operation between, so a check needed before
    // playing again belongs in this lambda or in StartVideoRecv.
    dispatch.Set(PanelCommand::PlayAgain, [this](const std::string&) { media_.StartVideoRecv(); });
    dispatch.Set(PanelCommand::AnchorSelect, [this](const std::string& body) { Room_AnchorSelect(body); });
    dispatch.Set(PanelCommand::VIPEnter, [this](const std::string& body) { Room_VIPAnchorEnter(body); });
    // Code 9 asks and code 5 enters, but the table does not link them: an enter is dispatched
    // whether or not a check came before it.
    dispatch.Set(PanelCommand::VIPCheck, [this](const std::string& body) { Room_AnchorVIPCheck(body); });
    dispatch.Set(PanelCommand::Favourites, [this](const std::string& body) { Room_CollectAnchorListOpt(body); });
    // The reply comes back as message 0x080E0051, which NotificationDispatch drops before its
    // lookup, so a handler must not be expected to see it.
    dispatch.Set(PanelCommand::RefreshAnchors, [this](const std::string&) { Room_AnchorStatusRefresh(); });
    dispatch.Set(PanelCommand::GameChips, [this](const std::string& body) { Room_GameChipUpdate(body); });
    dispatch.Set(PanelCommand::Volume, [this](const std::string& body) { Room_VolumeSet(body); });
    dispatch.Set(PanelCommand::PkStart, [this](const std::string& body) { Room_PKAnchorStart(body); });
    dispatch.Set(PanelCommand::PkPause, [this](const std::string&) { Room_PKAnchorPause(); });
    dispatch.Set(PanelCommand::PkContinue, [this](const std::string&) { Room_PKAnchorContinue(); });
    dispatch.Set(PanelCommand::PkPrepareStop, [this](const std::string&) { Room_PKAnchorPrepareStop(); });
    dispatch.Set(PanelCommand::RedPacketMake, [this](const std::string& body) { Room_RedPacketMake(body); });
    dispatch.Set(PanelCommand::RedPacketGrab, [this](const std::string& body) { Room_RedPacketGrab(body); });
    // The payload has the same type as a red packet grab, so the code alone tells the two apart:
    // 21 runs Room_RedPacketGrab, 22 runs Room_GiftBoxGrab.
    dispatch.Set(PanelCommand::GiftBoxGrab, [this](const std::string& body) { Room_GiftBoxGrab(body); });
    dispatch.Set(PanelCommand::PaySeatKick, [this](const std::string& body) { Room_PayTableKickReq(body); });
    dispatch.Set(PanelCommand::PresentGift, [this](const std::string& body) { Room_PresentGiftReq(body); });
    // Code 0x8405 lies among the games' codes, but an entry wins: Dispatch finds it, runs this
    // operation and returns before its loop over the games. 0x8404 and 0x8888 below work the same
    // way, while 0x8403, with no entry here, is left for the games.
    dispatch.Set(PanelCommand::TimedGiftPresent, [this](const std::string& body) { Room_TimeGiftPresent(body); });
    dispatch.Set(PanelCommand::FlyScreen, [this](const std::string& body) { Room_FeipingShowReq(body); });
    dispatch.Set(PanelCommand::FollowerChat, [this](const std::string& body) { Room_FollowerShowReq(body); });
    dispatch.Set(PanelCommand::GameCreate, [this](const std::string& body) { Room_CreateGame(body); });
    dispatch.Set(PanelCommand::GameDestroy, [this](const std::string&) { Room_DestroyGame(); });
    // The entry keeps this code from every DispatchCmd, so the chosen opponent can reach a game
    // only through what this operation does with it.
    dispatch.Set(PanelCommand::FingerGuessPlayer, [this](const std::string& body) { GameCQ_SelectPlayer(body); });
    dispatch.Set(PanelCommand::GiveCoinsPlayer, [this](const std::string& body) { GameGB_SelPlayer(body); });
    dispatch.Set(PanelCommand::DefaultCar, [this](const std::string& body) { Room_SetMotoringDefault(body); });
    // Opening and closing carry the same TransportTaxiOpt payload type; the direction lies in the
    // code, 30 to open and 31 to close.
    dispatch.Set(PanelCommand::CarSeatsOpen, [this](const std::string& body) { Room_TransportTaxiOpenReq(body); });
    dispatch.Set(PanelCommand::CarSeatsClose, [this](const std::string& body) { Room_TransportTaxiCloseReq(body); });
    dispatch.Set(PanelCommand::CarSeatKick, [this](const std::string& body) { Room_TransportTaxiTableKickReq(body); });
    // Codes 0x2001 to 0x2008 go to the links object, and each drops its body, so a payload cannot
    // influence which page opens.
    dispatch.Set(PanelCommand::TiebaShare, [this](const std::string&) { links_.OpenTiebaShare(); });
    dispatch.Set(PanelCommand::WeiboShare, [this](const std::string&) { links_.OpenWeiboShare(); });
    dispatch.Set(PanelCommand::QzoneShare, [this](const std::string&) { links_.OpenQzoneShare(); });
    dispatch.Set(PanelCommand::QQShare, [this](const std::string&) { links_.OpenQQShare(); });
    dispatch.Set(PanelCommand::RegisterPage, [this](const std::string&) { links_.OpenRegisterPage(); });
    dispatch.Set(PanelCommand::FamilyPage, [this](const std::string&) { links_.OpenFamilyPage(); });
    dispatch.Set(PanelCommand::CardComposePage, [this](const std::string&) { links_.OpenCardComposePage(); });
    dispatch.Set(PanelCommand::HelpPage, [this](const std::string&) { links_.OpenHelpPage(); });
}

// Every id named here has to lie within 0x010E0104 to 0x010E014F: Set adds nothing for another and
// says so only in its result, which these calls do not read, and messages with that id would pass
// to the games. The lambdas hold the session's address as the commands' do, and registration
// likewise has to precede dispatching. All the operations take the same string, so an id paired
// with the wrong one still compiles.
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
    // Red packets and gift boxes follow the same pattern: Prev goes to a NewTip operation, Give to
    // Generate, Grab to Grab. Only red packets have a Back message in this table.
    dispatch.Set(kqid::KQAVRoomRedEnvelopsPrevNtf, [this](const std::string& body) { Room_RedPacketNewTipNtf(body); });
    dispatch.Set(kqid::KQAVRoomRedEnvelopsGiveNtf, [this](const std::string& body) { Room_RedPacketGenerateNtf(body); });
    dispatch.Set(kqid::KQAVRoomRedEnvelopsGrabNtf, [this](const std::string& body) { Room_RedPacketGrabNtf(body); });
    dispatch.Set(kqid::KQAVRoomRedEnvelopsBackNtf, [this](const std::string& body) { Room_RedPacketBackNtf(body); });
    dispatch.Set(kqid::KQAVRoomSysGiftBoxPrevNtf, [this](const std::string& body) { Room_GiftBoxNewTipNtf(body); });
    dispatch.Set(kqid::KQAVRoomSysGiftBoxGiveNtf, [this](const std::string& body) { Room_GiftBoxGenerateNtf(body); });
    dispatch.Set(kqid::KQAVRoomSysGiftBoxGrabNtf, [this](const std::string& body) { Room_GiftBoxGrabNtf(body); });
    // The word Sofa in an id does not settle its target: the SofaEx ids feed the PayTable
    // operations, the MountsSofa ids further down the TransportTaxi ones.
    dispatch.Set(kqid::KQAVRoomSofaOpenExNtf, [this](const std::string& body) { Room_PayTableLightenNtf(body); });
    dispatch.Set(kqid::KQAVRoomSofaGrabExNtf, [this](const std::string& body) { Room_PayTableGrabNtf(body); });
    dispatch.Set(kqid::KQAVRoomSofaKickoffExNtf, [this](const std::string& body) { Room_PayTableKickNtf(body); });
    dispatch.Set(kqid::KQAVRoomSofaLeaveExNtf, [this](const std::string& body) { Room_PayTableLeaveNtf(body); });
    dispatch.Set(kqid::KQAVRoomSofaIncomeExNtf, [this](const std::string& body) { Room_PayTableIncomeNtf(body); });
    dispatch.Set(kqid::KQAVRoomGiftNtf, [this](const std::string& body) { Room_PresentGiftNtf(body); });
    // The RQGift ids belong to the TimeGift operations; the one with Stat in its name reports to
    // CurrentProcess, the plain one to Room_TimeGiftNtf.
    dispatch.Set(kqid::KQAVRoomRQGiftStatExNtf, [this](const std::string& body) { Room_TimeGiftCurrentProcessNtf(body); });
    dispatch.Set(kqid::KQAVRoomRQGiftNtf, [this](const std::string& body) { Room_TimeGiftNtf(body); });
    dispatch.Set(kqid::KQAVRoomCoinsAccuNtf, [this](const std::string& body) { Room_CoinsAccuNtf(body); });
    dispatch.Set(kqid::KQAVRoomCardObtainNtf, [this](const std::string& body) { Room_CardObtainNtf(body); });
    dispatch.Set(kqid::KQAVRoomGoodsObtainNtf, [this](const std::string& body) { Room_CardPartNtf(body); });
    dispatch.Set(kqid::KQAVRoomUserListNtf, [this](const std::string& body) { Room_PlayerListNtf(body); });
    dispatch.Set(kqid::KQAVRoomUserContributionNtf, [this](const std::string& body) { Room_UserContrListNtf(body); });
    dispatch.Set(kqid::KQAVRoomDoFeipingNtf, [this](const std::string& body) { Room_FeipingShowNtf(body); });
    dispatch.Set(kqid::KQAVRoomFollowerChatNtf, [this](const std::string& body) { Room_FollowerShowNtf(body); });
    // Creating and destroying a game are room messages: Dispatch returns after these handlers, so
    // no game sees either message through its own DispatchNtf.
    dispatch.Set(kqid::KQAVRoomCreateGameNtf, [this](const std::string& body) { Room_CreateGameNtf(body); });
    dispatch.Set(kqid::KQAVRoomDestroyGameNtf, [this](const std::string& body) { Room_DestroyGameNtf(body); });
    dispatch.Set(kqid::KQAVRoomAnchorLevelInfoNtf, [this](const std::string& body) { Room_AnchorLevelInfoNtf(body); });
    dispatch.Set(kqid::KQAVRoomAnchorRQInfoNtf, [this](const std::string& body) { Room_AnchorRQInfoNtf(body); });
    // Diamond in an id corresponds to Red in the operation's name, here and in the next entry.
    dispatch.Set(kqid::KQAVRoomAnchorDiamondInfoNtf, [this](const std::string& body) { Room_AnchorRedInfoNtf(body); });
    dispatch.Set(kqid::KQAVRoomDiamondGiftNtf, [this](const std::string& body) { Room_AnchorRedIncreNtf(body); });
    dispatch.Set(kqid::KQAVRoomRideMountsNtf, [this](const std::string& body) { Room_MountsEnterNtf(body); });
    dispatch.Set(kqid::KQAVRoomMountsSofaOpenNtf, [this](const std::string& body) { Room_TransportTaxiOpenNtf(body); });
    dispatch.Set(kqid::KQAVRoomMountsSofaCloseNtf, [this](const std::string& body) { Room_TransportTaxiCloseNtf(body); });
    dispatch.Set(kqid::KQAVRoomMountsSofaStatNtf, [this](const std::string& body) { Room_TransportTaxiStateNtf(body); });
    dispatch.Set(kqid::KQAVRoomNewMountsJoinNtf, [this](const std::string& body) { Room_TransportTaxiJoinNtf(body); });
    dispatch.Set(kqid::KQAVRoomMountsSofaKickoffNtf,
                 [this](const std::string& body) { Room_TransportTaxiTableKickNtf(body); });
    // Names cross over here: the id with Leave runs TableStandup, and the id with Quit runs the
    // operation called Leave. Matching them by name would swap the two.
    dispatch.Set(kqid::KQAVRoomMountsSofaLeaveNtf,
                 [this](const std::string& body) { Room_TransportTaxiTableStandupNtf(body); });
    dispatch.Set(kqid::KQAVRoomMountsSofaQuitNtf, [this](const std::string& body) { Room_TransportTaxiLeaveNtf(body); });
    // The id reads like any change of table, yet the message goes to a TransportTaxi operation, so
    // a change to that operation affects every switch the server announces with this id.
    dispatch.Set(kqid::KQAVRoomSwitchTableNtf, [this](const std::string& body) { Room_TransportTaxiSwitchTable(body); });
}

