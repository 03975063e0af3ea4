#include "core/session/RoomChat.h"

#include "core/worker/AreaHandler.h"
#include "core/worker/CommandDispatch.h"
#include "core/worker/NotificationDispatch.h"
#include "core/worker/PanelCommands.h"
#include "core/state/ClientState.h"
#include "core/session/NoticeParse.h"
#include "core/view/RootPanel.h"
#include "core/session/ServerValues.h"
#include "core/state/TextValues.h"

#include "kqprotocol/MessageIds.h"
#include "KQPAVRoom.pb.h"
#include "PtInner.pb.h"

using namespace KQAVRProtocol;

namespace {

constexpr int kPublicChatWaitSeconds = 5;
constexpr int kPrivateChatWaitSeconds = 1;
constexpr uint32_t kBanSeconds = 1800;

// A chat line as its writer sees it: its texts, each picture as a mark; empty when it does not parse.
std::wstring LineText(const std::string& payload) {
    PtInner::ChatMsgContent line;
    if (!line.ParseFromString(payload)) {
        return std::wstring();
    }
    std::wstring text;
    for (const PtInner::ChatMsgItem& item : line.listmsg()) {
        text += item.type() == 0 ? WideFromUtf8(item.content()) : L"[表情]";
    }
    return text;
}

}  // namespace

// A line the service did not take is gone: its writer reads that in the chat, with the line, and may
// send it again. It is not sent again unasked, as the service may have taken it after all: a line
// whose bytes had left the client when the connection failed may still reach the room, and its
// notice says so, so that sending it again is the writer's informed choice. The notice stays
// through the chat's clear as the room comes back.
void RoomChat::ReportUnsent(const std::string& payload, bool sentWhole) {
    m_c.panel.AddChatKeptNotice((sentWhole ? L"消息可能未发出:" : L"消息未发出:") + LineText(payload));
}

// A refusal is the service's answer: the line is not in the room.
void RoomChat::ReportFailed(const std::string& payload, ExchangeStatus status) {
    ReportUnsent(payload, status != ExchangeStatus::Refused && m_c.exchange.LastSentWhole());
}

void RoomChat::TellUnsent(const std::string& payload) {
    if (!m_c.StopsGuest()) {
        ReportUnsent(payload, false);
    }
}

int RoomChat::Room_ChatPublicReq(const std::string& payload) {
    if (m_c.StopsGuest()) {
        return 1;
    }
    KQAVRoomPubChatReq request;
    request.set_type(0);
    request.set_faceid(0);
    request.set_content(payload);
    KQAVRoomPubChatAck reply;
    const ExchangeTexts texts{L"KQAVClientDlg::Room_ChatPublicReq", __LINE__, L"[请求]公共聊天",
                              L"公共聊天失败 Ret:%d"};
    const ExchangeStatus status = m_c.exchange.Run(kqid::KQAVRoomPubChatReq, request, &reply, texts);
    if (status != ExchangeStatus::Ok) {
        ReportFailed(payload, status);
        return 0;
    }
    WriteLogLine(L"[应答]公共聊天");
    m_c.panel.SetChatLimit(kPublicChatWaitSeconds);
    return 1;
}

int RoomChat::Room_ChatPrivateReq(const std::string& payload) {
    if (m_c.StopsGuest()) {
        return 1;
    }
    PtInner::ChatMsgContent line;
    if (!ParsedOrLogged(&line, payload, L"KQAVClientDlg::Room_ChatPrivateReq", __LINE__)) {
        return 0;
    }
    KQAVRoomPriChatReq request;
    request.set_type(1);
    request.set_faceid(0);
    request.set_content(payload);
    request.set_touser(line.username_dst());
    KQAVRoomPriChatAck reply;
    const ExchangeTexts texts{L"KQAVClientDlg::Room_ChatPrivateReq", __LINE__, L"[请求]私聊", L"私聊失败 Ret:%d"};
    const ExchangeStatus status = m_c.exchange.Run(kqid::KQAVRoomPriChatReq, request, &reply, texts);
    if (status != ExchangeStatus::Ok) {
        ReportFailed(payload, status);
        return 0;
    }
    WriteLogLine(L"[应答]私聊");
    m_c.panel.SetChatLimit(kPrivateChatWaitSeconds);
    return 1;
}

int RoomChat::Room_ChatBannedReq(const std::string& payload) {
    PtInner::PlayerChatBanned banned;
    if (!ParsedOrLogged(&banned, payload, L"KQAVClientDlg::Room_ChatBannedReq", __LINE__)) {
        return 0;
    }
    KQAVRoomChatCtrlReq request;
    request.set_username(banned.username());
    request.set_seconds(kBanSeconds);
    KQAVRoomChatCtrlAck reply;
    ExchangeTexts texts{L"KQAVClientDlg::Room_ChatBannedReq", __LINE__, L"[请求]发言控制", L"发言控制失败 Ret:%d"};
    texts.examineSend = false;
    if (m_c.exchange.Run(kqid::KQAVRoomChatCtrlReq, request, &reply, texts) != ExchangeStatus::Ok) {
        return 0;
    }
    WriteLogLine(L"[应答]发言控制");
    return 1;
}

int RoomChat::Room_ChatPublicNtf(const std::string& body) {
    KQAVRoomPubChatNtf line;
    if (!ParsedOrLogged(&line, body, L"KQAVClientDlg::Room_ChatPublicNtf", __LINE__)) {
        return 0;
    }
    std::string sender;
    Utf8ToAnsi(line.from_username(), &sender);
    m_c.panel.AddChatPublic(sender, WideFromUtf8(line.from_nickname()), line.curtime(), line.content());
    return 1;
}

int RoomChat::Room_ChatPrivateNtf(const std::string& body) {
    KQAVRoomPriChatNtf line;
    if (!ParsedOrLogged(&line, body, L"KQAVClientDlg::Room_ChatPrivateNtf", __LINE__)) {
        return 0;
    }
    WriteLogLine(L"[通知]私聊信息");
    m_c.panel.AddChatPrivate(line.from_username(), WideFromUtf8(line.from_nickname()), m_c.state.account,
                             m_c.state.nickname, line.curtime(), line.content());
    return 1;
}

int RoomChat::Room_ChatCtrlNtf(const std::string& body) {
    KQAVRoomChatCtrlNtf notice;
    if (!ParsedOrLogged(&notice, body, L"KQAVClientDlg::Room_ChatCtrlNtf", __LINE__)) {
        return 0;
    }
    // Seconds beyond the panel's signed count are held to the longest ban it can count.
    const int seconds = HeldInt(notice.seconds());
    WriteLogLine(L"自己被禁止发言:%d秒", seconds);
    m_c.panel.SetChatBanSeconds(seconds);
    return 1;
}

void RoomChat::RegisterCommands(CommandDispatch& dispatch) {
    dispatch.Set(PanelCommand::PublicChat, Calls(this, &RoomChat::Room_ChatPublicReq));
    dispatch.Set(PanelCommand::PrivateChat, Calls(this, &RoomChat::Room_ChatPrivateReq));
    dispatch.Set(PanelCommand::ChatBan, Calls(this, &RoomChat::Room_ChatBannedReq));
}

void RoomChat::RegisterNotifications(NotificationDispatch& dispatch) {
    dispatch.Set(kqid::KQAVRoomPubChatNtf, Calls(this, &RoomChat::Room_ChatPublicNtf));
    dispatch.Set(kqid::KQAVRoomPriChatNtf, Calls(this, &RoomChat::Room_ChatPrivateNtf));
    dispatch.Set(kqid::KQAVRoomChatCtrlNtf, Calls(this, &RoomChat::Room_ChatCtrlNtf));
}
