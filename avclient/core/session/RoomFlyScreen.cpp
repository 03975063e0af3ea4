/*
 * Loads the prices and free uses of the two paid message kinds, sends such messages and shows the
 * ones that the table receives. A panel command arrives as serialised PtInner bytes, is repacked
 * into a room request and goes through the shared exchange; only an accepted reply changes the
 * panel's free count or the coin balance. Notifications take the opposite way, from the room's
 * wire message to the panel. Requests return 1 once the server has accepted them and 0 on any
 * failure, which has been logged by then.
 */
#include "core/session/RoomFlyScreen.h"

#include "core/worker/AreaHandler.h"
#include "core/worker/CommandDispatch.h"
#include "core/worker/PanelCommands.h"
#include "core/worker/NotificationDispatch.h"
#include "core/state/ClientState.h"
#include "core/session/NoticeParse.h"
#include "core/session/PictureQueue.h"
#include "core/view/RootPanel.h"
#include "core/state/TextValues.h"

#include "kqprotocol/MessageIds.h"
#include "KQPAVRoom.pb.h"
#include "PtInner.pb.h"

using namespace KQAVRProtocol;

namespace {

// Fills a wire chat part with rich-text bytes; type and face are set even though they are 0.
template <typename ChatInfo>
void FillChatPart(ChatInfo* part, const std::string& richText) {
    // The target is a template parameter because a fly-screen request carries these three fields
    // itself, while a follower request holds them in two sub-messages.
    part->set_type(0);
    part->set_faceid(0);
    part->set_content(richText);
}

// A rich-text part received from the table; one that does not parse stays empty.
PtInner::RichEditContent RichTextOf(const std::string& bytes) {
    PtInner::RichEditContent content;
    if (!content.ParseFromString(bytes)) {
        // A failed parse can leave behind the fields read before the error, so they are dropped
        // rather than shown as half a message.
        content.Clear();
    }
    return content;
}

// What a paid send's reply leaves: the free uses and the balance, each only when the reply holds it.
template <typename Reply>
void ApplyPaidMessageReply(const Reply& reply, ClientState& state, GiftSeatView& panel,
                           void (GiftSeatView::*setFreeTimes)(int)) {
    // A field the reply lacks is logged with its default value, so a 0 in this line may mean
    // absent rather than used up.
    WriteLogLine(L"-- left_times:%d left_coins:%I64d", reply.left_times(), reply.left_coins());
    // An absent field must not overwrite what is known. With left_times 2 and no left_coins, the
    // panel shows 2 free uses and state.coins keeps its former value.
    if (reply.has_left_times()) {
        (panel.*setFreeTimes)(reply.left_times());
    }
    if (reply.has_left_coins()) {
        state.coins = reply.left_coins();
    }
}

}  // namespace

int RoomFlyScreen::Room_FeipingStatReq() {
    KQAVRoomGetFeipingStatReq request;
    KQAVRoomGetFeipingStatAck reply;
    const ExchangeTexts texts{L"KQAVClientDlg::Room_FeipingStatReq", __LINE__, L"[请求]飞屏状态",
                              L"[请求]飞屏状态失败 Ret:%d"};
    // The exchange logs lost, unparsable and refused requests itself, so this only has to leave,
    // with the panel's price and count as they were.
    if (m_c.exchange.Run(kqid::KQAVRoomGetFeipingStatReq, request, &reply, texts) != ExchangeStatus::Ok) {
        return 0;
    }
    WriteLogLine(L"[应答]飞屏状态");
    WriteLogLine(L"--Free times:%d,Uint price:%d,Limit level:%d", reply.free_times(), reply.unit_price(),
                 reply.limit_level());
    m_c.panel.SetFlyScreenPrice(reply.unit_price(), reply.limit_level());
    m_c.panel.SetFlyScreenFreeTimes(reply.free_times());
    return 1;
}

int RoomFlyScreen::Room_FollowerStatReq() {
    KQAVRoomGetFollowerStatReq request;
    KQAVRoomGetFollowerStatAck reply;
    const ExchangeTexts texts{L"KQAVClientDlg::Room_FollowerStatReq", __LINE__, L"[请求]跟班说话状态",
                              L"[请求]跟班说话状态失败 Ret:%d"};
    if (m_c.exchange.Run(kqid::KQAVRoomGetFollowerStatReq, request, &reply, texts) != ExchangeStatus::Ok) {
        return 0;
    }
    WriteLogLine(L"[应答]跟班说话状态");
    WriteLogLine(L"--Free times:%d,Uint prices:%d,Limit level:%d,Followers:%d", reply.free_times(), reply.unit_price(),
                 reply.limit_level(), reply.followers());
    m_c.panel.SetFollowerPrice(reply.unit_price(), reply.limit_level());
    m_c.panel.SetFollowerFreeTimes(reply.free_times());
    return 1;
}

int RoomFlyScreen::Room_FeipingShowReq(const std::string& payload) {
    const wchar_t* operation = L"KQAVClientDlg::Room_FeipingShowReq";
    WriteLogLine(L"[请求]飞屏秀");
    PtInner::ChatMsg4FlyScreenPub message;
    if (!ParsedOrLogged(&message, payload, operation, __LINE__)) {
        return 0;
    }
    std::string richText;
    // The rich text travels as opaque bytes inside the request, so the nested message is
    // serialised on its own first.
    if (!message.content().SerializeToString(&richText)) {
        WriteLogLineTagged(operation, __LINE__, L"SerializeToString falied.");
        return 0;
    }
    KQAVRoomDoFeipingReq request;
    FillChatPart(&request, richText);
    KQAVRoomDoFeipingAck reply;
    // The request line is empty because the request was already logged on entry, before the
    // payload was parsed. A text here would log it twice.
    const ExchangeTexts texts{operation, __LINE__, L"", L"[请求]飞屏秀失败 Ret:%d"};
    // A reply that is lost or late also ends here. The server may still have carried out the send,
    // so 0 does not prove that no free use or coins were spent; the local values stay unchanged
    // until a later reply brings new ones.
    if (m_c.exchange.Run(kqid::KQAVRoomDoFeipingReq, request, &reply, texts) != ExchangeStatus::Ok) {
        return 0;
    }
    WriteLogLine(L"[应答]飞屏秀");
    ApplyPaidMessageReply(reply, m_c.state, m_c.panel, &GiftSeatView::SetFlyScreenFreeTimes);
    return 1;
}

int RoomFlyScreen::Room_FeipingShowNtf(const std::string& body) {
    return HandleParsed<KQAVRoomDoFeipingNtf>(body, L"KQAVClientDlg::Room_FeipingShowNtf", __LINE__,
                                              L"ParseFromString failed.", [&](const auto& notice) {
                                                  const std::wstring nickname = WideFromUtf8(notice.from_nickname());
                                                  WriteLogLine(L"[通知]飞屏秀 NName:%s", nickname.c_str());
                                                  const std::wstring avatar = WideFromUtf8(notice.from_avatar());
                                                  // Only the picture depends on an avatar being named;
                                                  // the message itself is added either way.
                                                  if (!avatar.empty()) {
                                                      m_c.pictures.AddTask(kPictureFlyScreen, nickname, avatar);
                                                  }
                                                  m_c.panel.AddFlyScreen(nickname, notice.content());
                                              });
}

int RoomFlyScreen::Room_FollowerShowReq(const std::string& payload) {
    const wchar_t* operation = L"KQAVClientDlg::Room_FollowerShowReq";
    WriteLogLine(L"[请求]跟班说话");
    PtInner::ChatMsg4BossErrandPub message;
    if (!ParsedOrLogged(&message, payload, operation, __LINE__)) {
        return 0;
    }
    std::string boss;
    std::string errand;
    // Both lines must serialise before anything is sent, so a message never goes out with only one
    // of its halves.
    if (!message.boss().SerializeToString(&boss) || !message.errand().SerializeToString(&errand)) {
        WriteLogLineTagged(operation, __LINE__, L"SerializeToString failed.");
        return 0;
    }
    KQAVRoomFollowerChatReq request;
    // The boss part becomes the user's content and the errand part the follower's.
    // Room_FollowerShowNtf maps them back the same way, so the two must change together.
    FillChatPart(request.mutable_user_content(), boss);
    FillChatPart(request.mutable_follower_content(), errand);
    KQAVRoomFollowerChatAck reply;
    const ExchangeTexts texts{operation, __LINE__, L"", L"[请求]跟班说话失败 Ret:%d"};
    if (m_c.exchange.Run(kqid::KQAVRoomFollowerChatReq, request, &reply, texts) != ExchangeStatus::Ok) {
        return 0;
    }
    WriteLogLine(L"[应答]跟班说话");
    ApplyPaidMessageReply(reply, m_c.state, m_c.panel, &GiftSeatView::SetFollowerFreeTimes);
    return 1;
}

int RoomFlyScreen::Room_FollowerShowNtf(const std::string& body) {
    return HandleParsed<KQAVRoomFollowerChatNtf>(
        body, L"KQAVClientDlg::Room_FollowerShowNtf", __LINE__, L"ParseFromString failed.", [&](const auto& notice) {
            WriteLogLine(L"[通知]跟班说话 nick:%s level:%d time:%d", WideFromUtf8(notice.from_nickname()).c_str(),
                         notice.from_level(), notice.curtime());
            // The panel takes this message as serialised bytes, so the notice is rebuilt in the
            // panel's own format. A line whose rich text does not parse is left empty, while the
            // nickname, level, time and other line are still shown.
            PtInner::ChatMsg4BossErrandDsp display;
            display.set_nickname(notice.from_nickname());
            display.set_viplevel(notice.from_level());
            *display.mutable_boss() = RichTextOf(notice.user_content().content());
            *display.mutable_errand() = RichTextOf(notice.follower_content().content());
            display.set_timestamp(notice.curtime());
            std::string bytes;
            if (display.SerializeToString(&bytes)) {
                m_c.panel.AddFollowerChat(bytes);
            }
        });
}

// The handlers are bound to this object, which therefore has to outlive their use by the dispatch.
// The same holds for the notifications below.
void RoomFlyScreen::RegisterCommands(CommandDispatch& dispatch) {
    dispatch.Set(PanelCommand::FlyScreen, Calls(this, &RoomFlyScreen::Room_FeipingShowReq));
    dispatch.Set(PanelCommand::FollowerChat, Calls(this, &RoomFlyScreen::Room_FollowerShowReq));
}

void RoomFlyScreen::RegisterNotifications(NotificationDispatch& dispatch) {
    dispatch.Set(kqid::KQAVRoomDoFeipingNtf, Calls(this, &RoomFlyScreen::Room_FeipingShowNtf));
    dispatch.Set(kqid::KQAVRoomFollowerChatNtf, Calls(this, &RoomFlyScreen::Room_FollowerShowNtf));
}
