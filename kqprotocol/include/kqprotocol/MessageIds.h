// Message ids of every service, and the helpers that take an id apart.
//
// An id is 32 bits: bits 28-31 zero, 24-27 the kind (0 request, 8 reply, 1 notification),
// 16-23 the service, 0-15 the number within service and kind. A reply's id is its request's
// id + 0x08000000; nothing else in a reply names the request. The body of a frame carries no
// type tag, so the id alone selects the message type.
#pragma once

#include <cstdint>

namespace kqid {

// The values are the raw contents of bits 24-27, so KindOf and MakeId need no more than a cast, a
// mask and a shift. The fixed underlying type lets a Kind also hold the nibble values that have no
// enumerator, so a switch over KindOf's result needs a path for those.
enum class Kind : uint32_t { Request = 0, Notification = 1, Reply = 8 };

// Equal to Kind::Reply moved into its place, 8 << 24, which is also MakeId(Kind::Reply, 0, 0). The
// two must change together: ReplyIdOf adds this offset, while IsReply compares with the
// enumerator.
inline constexpr uint32_t kReplyOffset = 0x08000000;

// Bits 28-31 are masked off and therefore go unnoticed: 0x180E0001 gives Reply although it breaks
// the layout. HasKind makes the stricter test. A nibble outside the enum is passed on as it is, so
// 0x020E0001 gives the value 2.
constexpr Kind KindOf(uint32_t id) { return static_cast<Kind>((id >> 24) & 0x0F); }
// For 0x010E0104 the shift leaves 0x010E, and the mask then removes the kind, leaving 0x0E, which
// is kServiceRoom. The result is the key that FindService expects.
constexpr uint32_t ServiceOf(uint32_t id) { return (id >> 16) & 0xFF; }
// A number identifies a message only together with its service and kind: number 1 occurs both in
// 0x000E0001 (room) and in 0x00220001 (odd/even dice).
constexpr uint32_t NumberOf(uint32_t id) { return id & 0xFFFF; }
// The inverse of the three functions above. MakeId(Kind::Notification, kServiceRoom, 0x104)
// combines 0x01000000, 0x000E0000 and 0x0104 into 0x010E0104. Bits 28-31 of the result are zero
// for whatever arguments are given.
constexpr uint32_t MakeId(Kind kind, uint32_t service, uint32_t number) {
    // Each part is masked to its width before the shift, so an oversized argument loses its high
    // bits instead of spilling into the neighbouring field: service 0x10E becomes 0x0E and does
    // not alter the kind. The inner parentheses are required because & binds more loosely than <<.
    return (static_cast<uint32_t>(kind) & 0x0F) << 24 | (service & 0xFF) << 16 | (number & 0xFFFF);
}
// The test of bits 28-31 is needed because KindOf drops them. Without it 0x180E0001 would pass as
// a reply, and RequestIdOf would turn it into 0x100E0001, which is no request id.
constexpr bool HasKind(uint32_t id, Kind kind) { return (id >> 28) == 0 && KindOf(id) == kind; }
// Tests the layout only. An id of 0 and ids that appear in no list also count as requests;
// FindMessageId tells whether an id is known.
constexpr bool IsRequest(uint32_t id) { return HasKind(id, Kind::Request); }
// This is the precondition of RequestIdOf: for an id that passes, the subtraction there clears the
// kind and leaves service and number as they were.
constexpr bool IsReply(uint32_t id) { return HasKind(id, Kind::Reply); }
// A notification has no partner id, so neither ReplyIdOf nor RequestIdOf gives a meaningful result
// for one.
constexpr bool IsNotification(uint32_t id) { return HasKind(id, Kind::Notification); }
// 0x000E0001 becomes 0x080E0001. The argument is not checked: the notification 0x010E0104 would
// become 0x090E0104, whose kind nibble 9 belongs to no enumerator, so all three kind tests reject
// it.
constexpr uint32_t ReplyIdOf(uint32_t requestId) { return requestId + kReplyOffset; }
// 0x080E0001 becomes 0x000E0001. For an id below the offset the unsigned subtraction wraps around:
// 0x000E0001 gives 0xF80E0001, which has bits 28-31 set and so fails every kind test. Check with
// IsReply first.
constexpr uint32_t RequestIdOf(uint32_t replyId) { return replyId - kReplyOffset; }

// Services. The room service and the mini-games share the room connection; the jackpot
// service has a connection of its own; the hall service is a third server.
inline constexpr uint32_t kServiceHall = 0x05;
// As the mini-games use the same connection, the connection alone does not tell the service of a
// frame. ServiceOf does: 0x010E0104 belongs to the room, 0x01220101 to the odd/even dice.
inline constexpr uint32_t kServiceRoom = 0x0E;
inline constexpr uint32_t kServiceDanShuang = 0x22;  // odd/even dice
inline constexpr uint32_t kServiceNinePoint = 0x23;
inline constexpr uint32_t kServiceDishu = 0x24;     // whack-a-mole room control
inline constexpr uint32_t kServiceGiftAccu = 0x25;  // gift accumulation
inline constexpr uint32_t kServiceFingerGuess = 0x26;
inline constexpr uint32_t kServicePrize = 0x27;  // jackpot

// Ties the service number inside an id to the protobuf names. Both strings are stored because
// neither follows from the other: service 0x27 has package KQPReturnsPrize2Client but file
// KQPPrize2Client.proto.
struct ServiceInfo {
    uint32_t service;
    // The part before the dot in a full message type name. It has to agree with the package column
    // of the id lists below, and the compiler does not compare the two.
    const char* package;
    // The bare file name, without a directory.
    const char* file;
};

// One row for each service constant above. A new service needs a constant and a row here; if the
// row is forgotten, FindMessageId still finds its messages but FindService returns nullptr.
// PtInner, which SchemaFiles also names, has no row because no id in the lists uses it.
inline constexpr ServiceInfo kServices[] = {
    {kServiceHall, "KQPHall2Client", "KQPHall2Client.proto"},
    {kServiceRoom, "KQAVRProtocol", "KQPAVRoom.proto"},
    {kServiceDanShuang, "KQGame_ds", "KQPGame_DanShuang.proto"},
    {kServiceNinePoint, "KQGame_9point", "KQPGame_9Point.proto"},
    {kServiceDishu, "KQRoom_Dishu", "KQPRoom2Client_Dishu.proto"},
    {kServiceGiftAccu, "KQGame_GiftAccu", "KQPGame_GiftAccu.proto"},
    {kServiceFingerGuess, "KQPGame_FingerGuess", "KQPGame_FingerGuess.proto"},
    {kServicePrize, "KQPReturnsPrize2Client", "KQPPrize2Client.proto"},
};

}  // namespace kqid

// One message a row: the lists stay tables.
// clang-format off
// Every request the programs send, with its reply:
// X(request constant, request id, reply constant, reply id, package, request type, reply type).
// The constant is named after the message, except that the whack-a-mole sign-up cancel is sent as
// a KQDishuSignupReq (the cancel pair has the same fields, so the bytes are the same).
// The reply ids are written out, not derived, so that the list can be checked against the rule.
#define KQ_REQUEST_IDS(X) \
  X(KQAVRoomEnterReq, 0x000E0001, KQAVRoomEnterAck, 0x080E0001, KQAVRProtocol, KQAVRoomEnterReq, KQAVRoomEnterAck) \
  X(KQAVRoomGetAnchorListReq, 0x000E0004, KQAVRoomGetAnchorListAck, 0x080E0004, KQAVRProtocol, KQAVRoomGetAnchorListReq, KQAVRoomGetAnchorListAck) \
  X(KQAVRoomPubChatReq, 0x000E0008, KQAVRoomPubChatAck, 0x080E0008, KQAVRProtocol, KQAVRoomPubChatReq, KQAVRoomPubChatAck) \
  X(KQAVRoomPriChatReq, 0x000E0009, KQAVRoomPriChatAck, 0x080E0009, KQAVRProtocol, KQAVRoomPriChatReq, KQAVRoomPriChatAck) \
  X(KQAVRoomGiftReq, 0x000E000A, KQAVRoomGiftAck, 0x080E000A, KQAVRProtocol, KQAVRoomGiftReq, KQAVRoomGiftAck) \
  X(KQAVRoomFreeGiftReq, 0x000E000B, KQAVRoomFreeGiftAck, 0x080E000B, KQAVRProtocol, KQAVRoomFreeGiftReq, KQAVRoomFreeGiftAck) \
  X(KQAVRoomRQGiftReq, 0x000E000D, KQAVRoomRQGiftAck, 0x080E000D, KQAVRProtocol, KQAVRoomRQGiftReq, KQAVRoomRQGiftAck) \
  X(KQAVRoomCreateGameReq, 0x000E0013, KQAVRoomCreateGameAck, 0x080E0013, KQAVRProtocol, KQAVRoomCreateGameReq, KQAVRoomCreateGameAck) \
  X(KQAVRoomDestroyGameReq, 0x000E0014, KQAVRoomDestroyGameAck, 0x080E0014, KQAVRProtocol, KQAVRoomDestroyGameReq, KQAVRoomDestroyGameAck) \
  X(KQAVRoomStartAVReq, 0x000E0016, KQAVRoomStartAVAck, 0x080E0016, KQAVRProtocol, KQAVRoomStartAVReq, KQAVRoomStartAVAck) \
  X(KQAVRoomStopAVReq, 0x000E0017, KQAVRoomStopAVAck, 0x080E0017, KQAVRProtocol, KQAVRoomStopAVReq, KQAVRoomStopAVAck) \
  X(KQAVRoomPropsCfgReq, 0x000E001D, KQAVRoomPropsCfgAck, 0x080E001D, KQAVRProtocol, KQAVRoomPropsCfgReq, KQAVRoomPropsCfgAck) \
  X(KQAVRoomPropsListReq, 0x000E001E, KQAVRoomPropsListAck, 0x080E001E, KQAVRProtocol, KQAVRoomPropsListReq, KQAVRoomPropsListAck) \
  X(KQAVRoomChatCtrlReq, 0x000E001F, KQAVRoomChatCtrlAck, 0x080E001F, KQAVRProtocol, KQAVRoomChatCtrlReq, KQAVRoomChatCtrlAck) \
  X(KQAVRoomVIPRoomStatusReq, 0x000E0020, KQAVRoomVIPRoomStatusAck, 0x080E0020, KQAVRProtocol, KQAVRoomVIPRoomStatusReq, KQAVRoomVIPRoomStatusAck) \
  X(KQAVRoomPKStartReq, 0x000E0021, KQAVRoomPKStartAck, 0x080E0021, KQAVRProtocol, KQAVRoomPKStartReq, KQAVRoomPKStartAck) \
  X(KQAVRoomPKPauseReq, 0x000E0022, KQAVRoomPKPauseAck, 0x080E0022, KQAVRProtocol, KQAVRoomPKPauseReq, KQAVRoomPKPauseAck) \
  X(KQAVRoomPKContinueReq, 0x000E0023, KQAVRoomPKContinueAck, 0x080E0023, KQAVRProtocol, KQAVRoomPKContinueReq, KQAVRoomPKContinueAck) \
  X(KQAVRoomPKToBeEndReq, 0x000E0024, KQAVRoomPKToBeEndAck, 0x080E0024, KQAVRProtocol, KQAVRoomPKToBeEndReq, KQAVRoomPKToBeEndAck) \
  X(KQAVRoomGetDispatchListReq, 0x000E0025, KQAVRoomGetDispatchListAck, 0x080E0025, KQAVRProtocol, KQAVRoomGetDispatchListReq, KQAVRoomGetDispatchListAck) \
  X(KQAVRoomDoDispatchReq, 0x000E0026, KQAVRoomDoDispatchAck, 0x080E0026, KQAVRProtocol, KQAVRoomDoDispatchReq, KQAVRoomDoDispatchAck) \
  X(KQAVRoomDispatchFinishReq, 0x000E0027, KQAVRoomDispatchFinishAck, 0x080E0027, KQAVRProtocol, KQAVRoomDispatchFinishReq, KQAVRoomDispatchFinishAck) \
  X(KQAVRoomGuestEnterReq, 0x000E0028, KQAVRoomGuestEnterAck, 0x080E0028, KQAVRProtocol, KQAVRoomGuestEnterReq, KQAVRoomGuestEnterAck) \
  X(KQAVRoomCollectAnchorReq, 0x000E0029, KQAVRoomCollectAnchorAck, 0x080E0029, KQAVRProtocol, KQAVRoomCollectAnchorReq, KQAVRoomCollectAnchorAck) \
  X(KQAVRoomRedEnvelopsRuleReq, 0x000E003A, KQAVRoomRedEnvelopsRuleAck, 0x080E003A, KQAVRProtocol, KQAVRoomRedEnvelopsRuleReq, KQAVRoomRedEnvelopsRuleAck) \
  X(KQAVRoomRedEnvelopsGiveReq, 0x000E003B, KQAVRoomRedEnvelopsGiveAck, 0x080E003B, KQAVRProtocol, KQAVRoomRedEnvelopsGiveReq, KQAVRoomRedEnvelopsGiveAck) \
  X(KQAVRoomRedEnvelopsGrabReq, 0x000E003C, KQAVRoomRedEnvelopsGrabAck, 0x080E003C, KQAVRProtocol, KQAVRoomRedEnvelopsGrabReq, KQAVRoomRedEnvelopsGrabAck) \
  X(KQAVRoomSysGiftBoxGrabReq, 0x000E003D, KQAVRoomSysGiftBoxGrabAck, 0x080E003D, KQAVRProtocol, KQAVRoomSysGiftBoxGrabReq, KQAVRoomSysGiftBoxGrabAck) \
  X(KQAVRoomGetFeipingStatReq, 0x000E0040, KQAVRoomGetFeipingStatAck, 0x080E0040, KQAVRProtocol, KQAVRoomGetFeipingStatReq, KQAVRoomGetFeipingStatAck) \
  X(KQAVRoomDoFeipingReq, 0x000E0041, KQAVRoomDoFeipingAck, 0x080E0041, KQAVRProtocol, KQAVRoomDoFeipingReq, KQAVRoomDoFeipingAck) \
  X(KQAVRoomGetFollowerStatReq, 0x000E0042, KQAVRoomGetFollowerStatAck, 0x080E0042, KQAVRProtocol, KQAVRoomGetFollowerStatReq, KQAVRoomGetFollowerStatAck) \
  X(KQAVRoomFollowerChatReq, 0x000E0043, KQAVRoomFollowerChatAck, 0x080E0043, KQAVRProtocol, KQAVRoomFollowerChatReq, KQAVRoomFollowerChatAck) \
  X(KQAVRoomRQGiftStatExReq, 0x000E0049, KQAVRoomRQGiftStatExAck, 0x080E0049, KQAVRProtocol, KQAVRoomRQGiftStatExReq, KQAVRoomRQGiftStatExAck) \
  X(KQAVRoomSofaStatExReq, 0x000E004A, KQAVRoomSofaStatExAck, 0x080E004A, KQAVRProtocol, KQAVRoomSofaStatExReq, KQAVRoomSofaStatExAck) \
  X(KQAVRoomSofaKickoffExReq, 0x000E004B, KQAVRoomSofaKickoffExAck, 0x080E004B, KQAVRProtocol, KQAVRoomSofaKickoffExReq, KQAVRoomSofaKickoffExAck) \
  X(KQAVRoomCardCfgReq, 0x000E004D, KQAVRoomCardCfgAck, 0x080E004D, KQAVRProtocol, KQAVRoomCardCfgReq, KQAVRoomCardCfgAck) \
  X(KQAVRoomMountsCategoryReq, 0x000E004E, KQAVRoomMountsCategoryAck, 0x080E004E, KQAVRProtocol, KQAVRoomMountsCategoryReq, KQAVRoomMountsCategoryAck) \
  X(KQAVRoomMountsListReq, 0x000E004F, KQAVRoomMountsListAck, 0x080E004F, KQAVRProtocol, KQAVRoomMountsListReq, KQAVRoomMountsListAck) \
  X(KQAVRoomSetDefaultMountsReq, 0x000E0050, KQAVRoomSetDefaultMountsAck, 0x080E0050, KQAVRProtocol, KQAVRoomSetDefaultMountsReq, KQAVRoomSetDefaultMountsAck) \
  X(KQAVRoomRefreshAnchorStatReq, 0x000E0051, KQAVRoomRefreshAnchorStatAck, 0x080E0051, KQAVRProtocol, KQAVRoomRefreshAnchorStatReq, KQAVRoomRefreshAnchorStatAck) \
  X(KQAVRoomJoinTableExReq, 0x000E0052, KQAVRoomJoinTableExAck, 0x080E0052, KQAVRProtocol, KQAVRoomJoinTableExReq, KQAVRoomJoinTableExAck) \
  X(KQAVRoomMountsSofaOpenReq, 0x000E0053, KQAVRoomMountsSofaOpenAck, 0x080E0053, KQAVRProtocol, KQAVRoomMountsSofaOpenReq, KQAVRoomMountsSofaOpenAck) \
  X(KQAVRoomMountsSofaCloseReq, 0x000E0054, KQAVRoomMountsSofaCloseAck, 0x080E0054, KQAVRProtocol, KQAVRoomMountsSofaCloseReq, KQAVRoomMountsSofaCloseAck) \
  X(KQAVRoomMountsSofaKickoffReq, 0x000E0055, KQAVRoomMountsSofaKickoffAck, 0x080E0055, KQAVRProtocol, KQAVRoomMountsSofaKickoffReq, KQAVRoomMountsSofaKickoffAck) \
  X(KQAVRoomHeartBeatReq, 0x000E00FF, KQAVRoomHeartBeatAck, 0x080E00FF, KQAVRProtocol, KQAVRoomHeartBeatReq, KQAVRoomHeartBeatAck) \
  X(KQDSStartReq, 0x00220001, KQDSStartAck, 0x08220001, KQGame_ds, KQDSStartReq, KQDSStartAck) \
  X(KQDSBetReq, 0x00220002, KQDSBetAck, 0x08220002, KQGame_ds, KQDSBetReq, KQDSBetAck) \
  X(KQ9PointStartReq, 0x00230001, KQ9PointStartAck, 0x08230001, KQGame_9point, KQ9PointStartReq, KQ9PointStartAck) \
  X(KQ9PointBetReq, 0x00230002, KQ9PointBetAck, 0x08230002, KQGame_9point, KQ9PointBetReq, KQ9PointBetAck) \
  X(KQDishuStartReq, 0x00240001, KQDishuStartAck, 0x08240001, KQRoom_Dishu, KQDishuStartReq, KQDishuStartAck) \
  X(KQDishuSignupReq, 0x00240002, KQDishuSignupAck, 0x08240002, KQRoom_Dishu, KQDishuSignupReq, KQDishuSignupAck) \
  X(KQDishuCancelSignupReq, 0x00240003, KQDishuCancelSignupAck, 0x08240003, KQRoom_Dishu, KQDishuSignupReq, KQDishuSignupAck) \
  X(KQGiftAccuRuleListReq, 0x00250001, KQGiftAccuRuleListAck, 0x08250001, KQGame_GiftAccu, KQGiftAccuRuleListReq, KQGiftAccuRuleListAck) \
  X(KQGiftAccuStartReq, 0x00250002, KQGiftAccuStartAck, 0x08250002, KQGame_GiftAccu, KQGiftAccuStartReq, KQGiftAccuStartAck) \
  X(KQGiftAccuStopReq, 0x00250003, KQGiftAccuStopAck, 0x08250003, KQGame_GiftAccu, KQGiftAccuStopReq, KQGiftAccuStopAck) \
  X(KQFingerGuessStartReq, 0x00260001, KQFingerGuessStartAck, 0x08260001, KQPGame_FingerGuess, KQFingerGuessStartReq, KQFingerGuessStartAck) \
  X(KQFingerGuessActionReq, 0x00260002, KQFingerGuessActionAck, 0x08260002, KQPGame_FingerGuess, KQFingerGuessActionReq, KQFingerGuessActionAck) \
  X(KQPlayerEnterReq, 0x00271001, KQPlayerEnterAck, 0x08271001, KQPReturnsPrize2Client, KQPlayerEnterReq, KQPlayerEnterAck) \
  X(KQPUserLoginReq, 0x00051001, KQPUserLoginAck, 0x08051001, KQPHall2Client, KQPUserLoginReq, KQPUserLoginAck) \
  X(KQPUserGetRoomInfoReq, 0x00051003, KQPUserGetRoomInfoAck, 0x08051003, KQPHall2Client, KQPUserGetRoomInfoReq, KQPUserGetRoomInfoAck) \
  X(KQPNewUserPropBagReq, 0x0005100C, KQPNewUserPropBagAck, 0x0805100C, KQPHall2Client, KQPNewUserPropBagReq, KQPNewUserPropBagAck) \
  X(KQPFamilyInfoListReq, 0x0005100D, KQPFamilyInfoListAck, 0x0805100D, KQPHall2Client, KQPFamilyInfoListReq, KQPFamilyInfoListAck) \
  X(KQPGetPreviewAnchorReq, 0x0005100E, KQPGetPreviewAnchorAck, 0x0805100E, KQPHall2Client, KQPGetPreviewAnchorReq, KQPGetPreviewAnchorAck) \
  X(KQPGetRecommendAnchorReq, 0x0005100F, KQPGetRecommendAnchorAck, 0x0805100F, KQPHall2Client, KQPGetRecommendAnchorReq, KQPGetRecommendAnchorAck) \
  X(KQPYXB2YXDReq, 0x00051010, KQPYXB2YXDAck, 0x08051010, KQPHall2Client, KQPYXB2YXDReq, KQPYXB2YXDAck) \
  X(KQPYXD2YXBReq, 0x00051011, KQPYXD2YXBAck, 0x08051011, KQPHall2Client, KQPYXD2YXBReq, KQPYXD2YXBAck) \
  X(KQPGetVisitorInfoReq, 0x00051014, KQPGetVisitorInfoAck, 0x08051014, KQPHall2Client, KQPGetVisitorInfoReq, KQPGetVisitorInfoAck) \

// Every notification the programs handle: X(constant, id, package, type).
#define KQ_NOTIFICATION_IDS(X) \
  X(KQAVRoomPubChatNtf, 0x010E0104, KQAVRProtocol, KQAVRoomPubChatNtf) \
  X(KQAVRoomGiftNtf, 0x010E0105, KQAVRProtocol, KQAVRoomGiftNtf) \
  X(KQAVRoomPriChatNtf, 0x010E010C, KQAVRProtocol, KQAVRoomPriChatNtf) \
  X(KQAVRoomCreateGameNtf, 0x010E010D, KQAVRProtocol, KQAVRoomCreateGameNtf) \
  X(KQAVRoomDestroyGameNtf, 0x010E010E, KQAVRProtocol, KQAVRoomDestroyGameNtf) \
  X(KQAVRoomJoinTableNtf, 0x010E0116, KQAVRProtocol, KQAVRoomJoinTableNtf) \
  X(KQAVRoomUserListNtf, 0x010E0119, KQAVRProtocol, KQAVRoomUserListNtf) \
  X(KQAVRoomChatCtrlNtf, 0x010E011D, KQAVRProtocol, KQAVRoomChatCtrlNtf) \
  X(KQAVRoomUserContributionNtf, 0x010E011E, KQAVRProtocol, KQAVRoomUserContributionNtf) \
  X(KQAVRoomPKStatusNtf, 0x010E011F, KQAVRProtocol, KQAVRoomPKStatusNtf) \
  X(KQAVRoomAnchorUptNtf, 0x010E0120, KQAVRProtocol, KQAVRoomAnchorUptNtf) \
  X(KQAVRoomDoDispatchNtf, 0x010E0121, KQAVRProtocol, KQAVRoomDoDispatchNtf) \
  X(KQAVRoomRQGiftNtf, 0x010E0122, KQAVRProtocol, KQAVRoomRQGiftNtf) \
  X(KQAVRoomRedEnvelopsPrevNtf, 0x010E0123, KQAVRProtocol, KQAVRoomRedEnvelopsPrevNtf) \
  X(KQAVRoomRedEnvelopsGiveNtf, 0x010E0124, KQAVRProtocol, KQAVRoomRedEnvelopsGiveNtf) \
  X(KQAVRoomRedEnvelopsGrabNtf, 0x010E0125, KQAVRProtocol, KQAVRoomRedEnvelopsGrabNtf) \
  X(KQAVRoomRedEnvelopsBackNtf, 0x010E0126, KQAVRProtocol, KQAVRoomRedEnvelopsBackNtf) \
  X(KQAVRoomSysGiftBoxPrevNtf, 0x010E0127, KQAVRProtocol, KQAVRoomSysGiftBoxPrevNtf) \
  X(KQAVRoomSysGiftBoxGiveNtf, 0x010E0128, KQAVRProtocol, KQAVRoomSysGiftBoxGiveNtf) \
  X(KQAVRoomSysGiftBoxGrabNtf, 0x010E0129, KQAVRProtocol, KQAVRoomSysGiftBoxGrabNtf) \
  X(KQAVRoomDoFeipingNtf, 0x010E012D, KQAVRProtocol, KQAVRoomDoFeipingNtf) \
  X(KQAVRoomFollowerChatNtf, 0x010E012E, KQAVRProtocol, KQAVRoomFollowerChatNtf) \
  X(KQAVRoomCoinsAccuNtf, 0x010E012F, KQAVRProtocol, KQAVRoomCoinsAccuNtf) \
  X(KQAVRoomStartRtmpNtf, 0x010E0130, KQAVRProtocol, KQAVRoomStartRtmpNtf) \
  X(KQAVRoomStopRtmpNtf, 0x010E0131, KQAVRProtocol, KQAVRoomStopRtmpNtf) \
  X(KQAVRoomRQGiftStatExNtf, 0x010E0139, KQAVRProtocol, KQAVRoomRQGiftStatExNtf) \
  X(KQAVRoomSofaGrabExNtf, 0x010E013A, KQAVRProtocol, KQAVRoomSofaGrabExNtf) \
  X(KQAVRoomSofaLeaveExNtf, 0x010E013B, KQAVRProtocol, KQAVRoomSofaLeaveExNtf) \
  X(KQAVRoomSofaIncomeExNtf, 0x010E013C, KQAVRProtocol, KQAVRoomSofaIncomeExNtf) \
  X(KQAVRoomSofaOpenExNtf, 0x010E013D, KQAVRProtocol, KQAVRoomSofaOpenExNtf) \
  X(KQAVRoomSofaKickoffExNtf, 0x010E013E, KQAVRProtocol, KQAVRoomSofaKickoffExNtf) \
  X(KQAVRoomCardObtainNtf, 0x010E013F, KQAVRProtocol, KQAVRoomCardObtainNtf) \
  X(KQAVRoomRideMountsNtf, 0x010E0140, KQAVRProtocol, KQAVRoomRideMountsNtf) \
  X(KQAVRoomAnchorLevelInfoNtf, 0x010E0141, KQAVRProtocol, KQAVRoomAnchorLevelInfoNtf) \
  X(KQAVRoomAnchorRQInfoNtf, 0x010E0142, KQAVRProtocol, KQAVRoomAnchorRQInfoNtf) \
  X(KQAVRoomTableCCUNtf, 0x010E0143, KQAVRProtocol, KQAVRoomTableCCUNtf) \
  X(KQAVRoomStatusNtf, 0x010E0144, KQAVRProtocol, KQAVRoomStatusNtf) \
  X(KQAVRoomAnchorDiamondInfoNtf, 0x010E0145, KQAVRProtocol, KQAVRoomAnchorDiamondInfoNtf) \
  X(KQAVRoomDiamondGiftNtf, 0x010E0146, KQAVRProtocol, KQAVRoomDiamondGiftNtf) \
  X(KQAVRoomMountsSofaOpenNtf, 0x010E0147, KQAVRProtocol, KQAVRoomMountsSofaOpenNtf) \
  X(KQAVRoomMountsSofaCloseNtf, 0x010E0148, KQAVRProtocol, KQAVRoomMountsSofaCloseNtf) \
  X(KQAVRoomMountsSofaStatNtf, 0x010E0149, KQAVRProtocol, KQAVRoomMountsSofaStatNtf) \
  X(KQAVRoomNewMountsJoinNtf, 0x010E014A, KQAVRProtocol, KQAVRoomNewMountsJoinNtf) \
  X(KQAVRoomMountsSofaKickoffNtf, 0x010E014B, KQAVRProtocol, KQAVRoomMountsSofaKickoffNtf) \
  X(KQAVRoomMountsSofaLeaveNtf, 0x010E014C, KQAVRProtocol, KQAVRoomMountsSofaLeaveNtf) \
  X(KQAVRoomMountsSofaQuitNtf, 0x010E014D, KQAVRProtocol, KQAVRoomMountsSofaQuitNtf) \
  X(KQAVRoomSwitchTableNtf, 0x010E014E, KQAVRProtocol, KQAVRoomSwitchTableNtf) \
  X(KQAVRoomGoodsObtainNtf, 0x010E014F, KQAVRProtocol, KQAVRoomGoodsObtainNtf) \
  X(KQDSStartNtf, 0x01220101, KQGame_ds, KQDSStartNtf) \
  X(KQDSStatusNtf, 0x01220102, KQGame_ds, KQDSStatusNtf) \
  X(KQDSResultNtf, 0x01220103, KQGame_ds, KQDSResultNtf) \
  X(KQ9PointStartNtf, 0x01230101, KQGame_9point, KQ9PointStartNtf) \
  X(KQ9PointStatusNtf, 0x01230102, KQGame_9point, KQ9PointStatusNtf) \
  X(KQ9PointResultNtf, 0x01230103, KQGame_9point, KQ9PointResultNtf) \
  X(KQDishuRuleNtf, 0x01240101, KQRoom_Dishu, KQDishuRuleNtf) \
  X(KQDishuStatusNtf, 0x01240102, KQRoom_Dishu, KQDishuStatusNtf) \
  X(KQDishuStartNtf, 0x01240103, KQRoom_Dishu, KQDishuStartNtf) \
  X(KQDishuResultNtf, 0x01240104, KQRoom_Dishu, KQDishuResultNtf) \
  X(KQDishuPrizeNtf, 0x01240105, KQRoom_Dishu, KQDishuPrizeNtf) \
  X(KQGiftAccuStartNtf, 0x01250101, KQGame_GiftAccu, KQGiftAccuStartNtf) \
  X(KQGiftAccuStatusNtf, 0x01250102, KQGame_GiftAccu, KQGiftAccuStatusNtf) \
  X(KQFingerGuessStartNtf, 0x01260101, KQPGame_FingerGuess, KQFingerGuessStartNtf) \
  X(KQFingerGuessStatusNtf, 0x01260102, KQPGame_FingerGuess, KQFingerGuessStatusNtf) \
  X(KQFingerGuessResultNtf, 0x01260103, KQPGame_FingerGuess, KQFingerGuessResultNtf) \
  X(KQPTopThreeWinnerNtf, 0x01271010, KQPReturnsPrize2Client, KQPTopThreeWinnerNtf) \
  X(KQPReturnsPrizeStatNtf, 0x01271011, KQPReturnsPrize2Client, KQPReturnsPrizeStatNtf) \
  X(KQPUserReturnsPrizeNtf, 0x01271012, KQPReturnsPrize2Client, KQPUserReturnsPrizeNtf) \
  X(KQPFieldInfoUpdateNotify, 0x01051010, KQPHall2Client, KQPFieldInfoUpdateNotify) \
  X(KQPBroadCastMsg, 0x01051012, KQPHall2Client, KQPBroadCastMsg) \
  X(KQPForceOfflineNotify, 0x01051013, KQPHall2Client, KQPForceOfflineNotify) \
// clang-format on

namespace kqid {

// Each request row yields two constants, and the package and type columns go unused. The constants
// carry the names of protobuf classes, so they rely on namespace kqid: kqid::KQAVRoomEnterReq is
// the number 0x000E0001, KQAVRProtocol::KQAVRoomEnterReq is the class. Importing both namespaces
// whole makes the bare name ambiguous.
#define KQ_ID_REQUEST_CONSTANTS(req, reqId, ack, ackId, pkg, reqType, ackType) \
    inline constexpr uint32_t req = reqId;                                  \
    inline constexpr uint32_t ack = ackId;
// A notification has no reply, so its row yields a single constant. The parameter order must
// follow the columns of KQ_NOTIFICATION_IDS, since macro arguments are matched by position alone.
#define KQ_ID_NOTIFICATION_CONSTANT(ntf, ntfId, pkg, type) inline constexpr uint32_t ntf = ntfId;
// Expanding the lists here makes a repeated constant name a compile error, because it would be
// defined twice in kqid. A repeated id under another name still compiles; FindMessageId then
// returns the earlier entry.
KQ_REQUEST_IDS(KQ_ID_REQUEST_CONSTANTS)
KQ_NOTIFICATION_IDS(KQ_ID_NOTIFICATION_CONSTANT)
#undef KQ_ID_REQUEST_CONSTANTS
#undef KQ_ID_NOTIFICATION_CONSTANT

// One entry per id: the constant's name and the full name of the message type its body holds.
struct MessageIdInfo {
    // The complete 32-bit id with kind and service included, so a request and its reply have
    // separate entries.
    uint32_t id;
    // The constant's name, which can differ from the message type: 0x00240003 has the name
    // KQDishuCancelSignupReq, while its type is KQRoom_Dishu.KQDishuSignupReq.
    const char* name;
    // Package and message joined by a dot, the form that FindMessageTypeByName takes in
    // MessageTypeOfId. Types can repeat: 0x00240002 and 0x00240003 share one, so a type does not
    // always lead back to a single id.
    const char* type;
};

// # turns an argument into a string and the compiler joins adjacent strings, so KQAVRProtocol and
// KQAVRoomEnterReq become "KQAVRProtocol.KQAVRoomEnterReq". A row gives two entries, each ending
// in a comma so that rows can follow one another without a separator.
#define KQ_ID_REQUEST_ENTRIES(req, reqId, ack, ackId, pkg, reqType, ackType) \
    {reqId, #req, #pkg "." #reqType}, {ackId, #ack, #pkg "." #ackType},
// The name comes from the constant column and the type from the last column, so a row may give the
// two different values, as the cancel request does in the other list.
#define KQ_ID_NOTIFICATION_ENTRY(ntf, ntfId, pkg, type) {ntfId, #ntf, #pkg "." #type},
// Built from the same lists as the constants, so a new row in a list gives both the constant and
// its entry here. The order is request, reply, request, reply and so on, then the notifications.
// It is not sorted by id, as the hall rows with service 0x05 come after 0x27, so a binary search
// would not work. The comma left after the last entry is allowed in an initializer.
inline constexpr MessageIdInfo kMessageIds[] = {
    KQ_REQUEST_IDS(KQ_ID_REQUEST_ENTRIES) KQ_NOTIFICATION_IDS(KQ_ID_NOTIFICATION_ENTRY)};
#undef KQ_ID_REQUEST_ENTRIES
#undef KQ_ID_NOTIFICATION_ENTRY

// Lets code walk the request and reply ids together without picking them out of kMessageIds by
// kind.
struct RequestPair {
    uint32_t request;
    // Taken from the written-out column of the list, not calculated. Comparing it with
    // ReplyIdOf(request) is therefore a real check of the row.
    uint32_t reply;
};

// Keeps only the two id columns; names and types stay reachable by passing either id to
// FindMessageId.
#define KQ_ID_PAIR(req, reqId, ack, ackId, pkg, reqType, ackType) {reqId, ackId},
// The pairs keep the order of KQ_REQUEST_IDS, starting with {0x000E0001, 0x080E0001}.
// Notifications are left out because they answer no request.
inline constexpr RequestPair kRequestPairs[] = {KQ_REQUEST_IDS(KQ_ID_PAIR)};
#undef KQ_ID_PAIR

// The entry of an id, or nullptr for an id that the programs neither send nor handle.
constexpr const MessageIdInfo* FindMessageId(uint32_t id)
{
    // A linear scan, since the table is unsorted; an unknown id costs a pass over the whole table.
    // The loop variable must be a reference: its address is returned, and a copy would be gone by
    // then.
    for (const MessageIdInfo& info : kMessageIds) {
        // The whole id is compared, so stray high bits are not forgiven: 0x180E0001 does not find
        // the entry of 0x080E0001. The returned entry is part of a constant table that lasts as
        // long as the program, so the caller neither frees it nor needs to copy it.
        if (info.id == id)
            return &info;
    }
    // Callers must test for this before they read the entry, as MessageTypeOfId does. A
    // well-formed id can end here too: 0x000E0002 has a valid layout but no row.
    return nullptr;
}

// Takes the service number, not a whole id: FindService(ServiceOf(0x080E0001)) searches for 0x0E
// and finds the KQAVRProtocol row, whereas FindService(0x080E0001) finds nothing. Being constexpr,
// it can also be evaluated at compile time.
constexpr const ServiceInfo* FindService(uint32_t service)
{
    // By reference for the same reason as in FindMessageId: the result points into kServices
    // itself.
    for (const ServiceInfo& info : kServices) {
        if (info.service == service)
            return &info;
    }
    // The number belongs to no listed service. ServiceOf accepts any id and can return any value
    // from 0 to 0xFF, so this result is to be expected for ids that come from outside the lists.
    return nullptr;
}

} // namespace kqid
