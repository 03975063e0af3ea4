// The dispatch tables' entries for the room operations: panel commands by code, room
// notifications by message id.
#include "core/RoomSession.h"

#include "core/CommandDispatch.h"
#include "core/MediaClient.h"
#include "core/NotificationDispatch.h"

#include "kqprotocol/MessageIds.h"

namespace {

// These codes select the entry that RegisterCommands fills, so each must stay distinct: two equal
// codes would make two handlers compete for one entry. The values have gaps, and the last two,
// 0x1001 and 0x1002 (4097 and 4098), lie well above the rest.
constexpr uint32_t kCommandPublicChat = 1;
constexpr uint32_t kCommandPrivateChat = 2;
constexpr uint32_t kCommandAnchorSelect = 4;
constexpr uint32_t kCommandVIPEnter = 5;
constexpr uint32_t kCommandLiveStart = 6;
constexpr uint32_t kCommandLiveStop = 7;
constexpr uint32_t kCommandChatBan = 8;
constexpr uint32_t kCommandVIPCheck = 9;
constexpr uint32_t kCommandGameChips = 16;
constexpr uint32_t kCommandFavourites = 17;
constexpr uint32_t kCommandRefreshAnchors = 28;
constexpr uint32_t kCommandVolume = 29;
constexpr uint32_t kCommandLiveRestart = 0x1001;
constexpr uint32_t kCommandPlayAgain = 0x1002;

}  // namespace

// Binds each panel command code to a method of this session. The lambdas hold a bare this pointer,
// so the session must outlive every call the dispatch can make through them. The body is passed on
// unread, which leaves parsing and checking to the method that receives it.
void RoomSession::RegisterCommands(CommandDispatch& dispatch) {
    dispatch.Set(kCommandPublicChat, [this](const std::string& body) { Room_ChatPublicReq(body); });
    dispatch.Set(kCommandPrivateChat, [this](const std::string& body) { Room_ChatPrivateReq(body); });
    dispatch.Set(kCommandChatBan, [this](const std::string& body) { Room_ChatBannedReq(body); });
    dispatch.Set(kCommandLiveStart, [this](const std::string& body) { Room_VideoLiveStart(body); });
    dispatch.Set(kCommandLiveStop, [this](const std::string&) { Room_VideoLiveStop(); });
    // The stop has to come first, so that the running broadcast is ended before the new one
    // begins. Both happen within one command, and the body goes only to the start, exactly as for
    // kCommandLiveStart.
    dispatch.Set(kCommandLiveRestart, [this](const std::string& body) {
        Room_VideoLiveStop();
        Room_VideoLiveStart(body);
    });
    // Goes straight to the media client and not through a Room_ method. The body is ignored.
    dispatch.Set(kCommandPlayAgain, [this](const std::string&) { media_.StartVideoRecv(); });
    dispatch.Set(kCommandAnchorSelect, [this](const std::string& body) { Room_AnchorSelect(body); });
    dispatch.Set(kCommandVIPEnter, [this](const std::string& body) { Room_VIPAnchorEnter(body); });
    dispatch.Set(kCommandVIPCheck, [this](const std::string& body) { Room_AnchorVIPCheck(body); });
    dispatch.Set(kCommandFavourites, [this](const std::string& body) { Room_CollectAnchorListOpt(body); });
    dispatch.Set(kCommandRefreshAnchors, [this](const std::string&) { Room_AnchorStatusRefresh(); });
    dispatch.Set(kCommandGameChips, [this](const std::string& body) { Room_GameChipUpdate(body); });
    dispatch.Set(kCommandVolume, [this](const std::string& body) { Room_VolumeSet(body); });
}

// The counterpart of RegisterCommands for messages the server sends unasked, keyed by message id
// and with the same lifetime rule for this. Replies that an exchange is waiting for are taken out
// by the connection beforehand and don't need an entry here.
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
}

