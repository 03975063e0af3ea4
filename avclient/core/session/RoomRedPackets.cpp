/*
 * Handles red packets and gift boxes, which run through the same steps with different message
 * types. Templates hold the shared work, and the kind value passed to them tells the panel which
 * of the two it is dealing with. Commands parse the panel's payload, exchange a request with the
 * server and take the new balance from the reply; notifications go the other way, from a parsed
 * body to the log, the chat and the grab buttons. The user's own grab is shown from the reply, and
 * the later notice about it is dropped by comparing nicknames. The coin balance in the shared
 * client state is overwritten with server totals, never computed here.
 */
#include "core/session/RoomRedPackets.h"

#include "core/worker/AreaHandler.h"
#include "core/worker/CommandDispatch.h"
#include "core/worker/PanelCommands.h"
#include "core/worker/NotificationDispatch.h"
#include "core/state/ClientState.h"
#include "core/session/NoticeParse.h"
#include "core/view/RootPanel.h"
#include "core/session/ServerValues.h"
#include "core/state/TextValues.h"

#include "kqprotocol/MessageIds.h"
#include "KQPAVRoom.pb.h"
#include "PtInner.pb.h"

#include "platform/Win32Format.h"

using namespace KQAVRProtocol;

namespace {

// Kind values given to the panel, which uses the same calls for red packets and gift boxes.
constexpr int kRedPacket = 0;
constexpr int kGiftBox = 1;
// The room window holds this many grab buttons of each kind.
constexpr int kGrabButtons = 100;
constexpr const wchar_t* kNoticeParseFailure = L"ParseFromString failed";

// The wording that differs between the two grab commands. The pointers are not owned; the callers
// pass string literals, which outlive the call. Both requestFormat and refusalFormat take one
// integer.
struct GrabTexts {
    const wchar_t* operation;
    int line;  // the operation's source line
    const wchar_t* requestFormat;
    const wchar_t* replyLine;
    const wchar_t* refusalFormat;
};

// The announcement, drop and grab notices of both kinds share their fields.
template <typename Notice>
void LogAndSchedule(const Notice& notice, const wchar_t* format, RootPanel& panel, int kind) {
    // Converted once and used for both the log and the chat line.
    const std::wstring nickname = WideFromUtf8(notice.nickname());
    WriteLogLine(format, nickname.c_str(), notice.count(), notice.total_coins(), notice.stime());
    // The panel takes the time before the count, unlike the log line above, so the arguments
    // cannot simply be copied from one call to the other.
    panel.AddChatRedPacketSchedule(nickname, notice.stime(), static_cast<int>(notice.count()), notice.total_coins(),
                                   kind);
}

// Shows a fresh drop of packets with one grab button for each entry in infos. The log line gives
// the full number received, and only the number handed to the panel is limited.
template <typename Notice>
void LogAndDrop(const Notice& notice, const wchar_t* operation, const wchar_t* format, RootPanel& panel, int kind) {
    const std::wstring nickname = WideFromUtf8(notice.nickname());
    int packets = notice.infos_size();
    WriteLogLine(format, nickname.c_str(), packets, notice.total_coins(), notice.livetime());
    if (packets > kGrabButtons) {
        // No button beyond the window's hundred may be addressed: show the first hundred.
        WriteLogLineTagged(operation, __LINE__, L"packets:%d shown:%d", packets, kGrabButtons);
        // A drop of 120 is logged as 120 and shown as 100; a drop of exactly 100 passes unchanged.
        packets = kGrabButtons;
    }
    panel.ShowRedPacket(nickname, packets, notice.total_coins(), static_cast<int>(notice.livetime()), kind);
}

// Reports another user's grab in the chat. The format must take a wide string and two integers, in
// the order nickname, index, coins.
template <typename Notice>
void LogAndShowGrab(const Notice& notice, const wchar_t* operation, const wchar_t* format, const ClientState& state,
                    RootPanel& panel, int kind) {
    const std::wstring nickname = WideFromUtf8(notice.nickname());
    // The own user is recognised by nickname alone, so this relies on state.nickname matching the
    // name the server sends. Without the return the own grab would be reported twice.
    if (nickname == state.nickname) {
        return;  // the grab reply has shown the own result
    }
    WriteLogLine(format, nickname.c_str(), notice.index(), notice.coins());
    // The index comes from the server and is checked before the panel sees it; a bad one leaves
    // the log line above but no chat entry.
    if (!IndexInRange(notice.index(), kGrabButtons, operation, __LINE__, L"index")) {
        return;
    }
    panel.AddChatRedPacketGrab(nickname, notice.index(), notice.coins(), kind);
}

// The common path of both grab commands: parse the payload, send the index, then show the reply
// and take over the balance. Returns 0 if the payload does not parse or the exchange is not Ok,
// and in both cases the panel and the balance stay as they were. The index is passed to the server
// as the panel gave it, without a range check.
template <typename Request, typename Reply>
int GrabPacket(RoomExchange& exchange, RootPanel& panel, ClientState& state, uint32_t requestId,
               const std::string& payload, int kind, const GrabTexts& texts) {
    PtInner::RedPacketGrab grab;
    if (!ParsedOrLogged(&grab, payload, texts.operation, texts.line)) {
        return 0;
    }
    Request request;
    request.set_index(grab.index());
    Reply reply;
    // The request line names the chosen packet, so it is formatted here, before the exchange; the
    // refusal text stays a format because its code is known only afterwards.
    const ExchangeTexts exchangeTexts{texts.operation, texts.line, FormatW(texts.requestFormat, grab.index()),
                                      texts.refusalFormat};
    if (exchange.Run(requestId, request, &reply, exchangeTexts) != ExchangeStatus::Ok) {
        return 0;
    }
    // Printed through %s, so that the text is treated as data and not as a format.
    WriteLogLine(L"%s", texts.replyLine);
    // Logged before the presence test below, so an omitted total appears here as the field's
    // default although the stored balance is kept.
    WriteLogLine(L"--PackCoin:%d TotalCoin:%I64d LeftCNT:%d", reply.coins(), reply.total_coins(), reply.left_times());
    panel.SetRedPacketGrabbed(reply.coins(), reply.left_times(), kind);
    // A total the server left out is not a zero balance.
    if (reply.has_total_coins()) {
        state.coins = reply.total_coins();
    }
    return 1;
}

}  // namespace

// Fetches the table's packet count and the grab limit and hands both to the panel. On any status
// but Ok the panel keeps the rule it had.
int RoomRedPackets::Room_RedPacketRule() {
    KQAVRoomRedEnvelopsRuleReq request;
    KQAVRoomRedEnvelopsRuleAck reply;
    const ExchangeTexts texts{L"KQAVClientDlg::Room_RedPacketRule", __LINE__, L"[请求]红包规则",
                              L"请求红包规则失败 Ret:%d"};
    if (m_c.exchange.Run(kqid::KQAVRoomRedEnvelopsRuleReq, request, &reply, texts) != ExchangeStatus::Ok) {
        return 0;
    }
    WriteLogLine(L"[应答]红包规则");
    WriteLogLine(L"--CNT:%d GrabNum:%d", reply.count(), reply.max_grab_times());
    m_c.panel.SetRedPacketRule(reply.count(), reply.max_grab_times());
    return 1;
}

// Wraps a packet worth the amount the user entered. The amount is not compared with the balance
// here; the server decides, and a refusal ends in 0 with the balance untouched.
int RoomRedPackets::Room_RedPacketMake(const std::string& payload) {
    PtInner::RedPacketMake make;
    if (!ParsedOrLogged(&make, payload, L"KQAVClientDlg::Room_RedPacketMake", __LINE__)) {
        return 0;
    }
    KQAVRoomRedEnvelopsGiveReq request;
    request.set_coins(make.num());
    KQAVRoomRedEnvelopsGiveAck reply;
    const ExchangeTexts texts{L"KQAVClientDlg::Room_RedPacketMake", __LINE__, L"[请求]包红包",
                              L"请求包红包失败 Ret:%d"};
    if (m_c.exchange.Run(kqid::KQAVRoomRedEnvelopsGiveReq, request, &reply, texts) != ExchangeStatus::Ok) {
        return 0;
    }
    WriteLogLine(L"[应答]包红包");
    // A balance the server left out is not a zero balance.
    if (reply.has_left_coins()) {
        m_c.state.coins = reply.left_coins();
    }
    return 1;
}

int RoomRedPackets::Room_RedPacketGrab(const std::string& payload) {
    // Tested before the payload is parsed. A stopped guest counts as handled, hence 1, and nothing
    // is sent.
    if (m_c.StopsGuest()) {
        return 1;
    }
    return GrabPacket<KQAVRoomRedEnvelopsGrabReq, KQAVRoomRedEnvelopsGrabAck>(
        m_c.exchange, m_c.panel, m_c.state, kqid::KQAVRoomRedEnvelopsGrabReq, payload, kRedPacket,
        {L"KQAVClientDlg::Room_RedPacketGrab", __LINE__, L"[请求]抢红包:%d", L"[应答]抢红包",
         L"请求抢红包失败 Ret:%d"});
}

int RoomRedPackets::Room_GiftBoxGrab(const std::string& payload) {
    return GrabPacket<KQAVRoomSysGiftBoxGrabReq, KQAVRoomSysGiftBoxGrabAck>(
        m_c.exchange, m_c.panel, m_c.state, kqid::KQAVRoomSysGiftBoxGrabReq, payload, kGiftBox,
        {L"KQAVClientDlg::Room_GiftBoxGrab", __LINE__, L"[请求]抢礼盒:%d", L"[应答]抢礼盒", L"请求抢礼盒失败 Ret:%d"});
}

// Announces packets that are still to come: only a schedule line goes to the chat, and no grab
// buttons appear until the generate notice.
int RoomRedPackets::Room_RedPacketNewTipNtf(const std::string& body) {
    return HandleParsed<KQAVRoomRedEnvelopsPrevNtf>(
        body, L"KQAVClientDlg::Room_RedPacketNewTipNtf", __LINE__, kNoticeParseFailure, [this](const auto& notice) {
            LogAndSchedule(notice, L"[通知]红包预计出现通知 NN:%s CNT:%d TotalCoin:%d Time:%d", m_c.panel, kRedPacket);
        });
}

int RoomRedPackets::Room_GiftBoxNewTipNtf(const std::string& body) {
    return HandleParsed<KQAVRoomSysGiftBoxPrevNtf>(
        body, L"KQAVClientDlg::Room_GiftBoxNewTipNtf", __LINE__, kNoticeParseFailure, [this](const auto& notice) {
            LogAndSchedule(notice, L"[通知]礼盒预计出现通知 NN:%s CNT:%d TotalCoin:%d Time:%d", m_c.panel, kGiftBox);
        });
}

// The name is kept in a local because both the parse step and the callback log under it. The
// callback captures it by reference and must therefore run before this method returns.
int RoomRedPackets::Room_RedPacketGenerateNtf(const std::string& body) {
    const wchar_t* operation = L"KQAVClientDlg::Room_RedPacketGenerateNtf";
    return HandleParsed<KQAVRoomRedEnvelopsGiveNtf>(
        body, operation, __LINE__, kNoticeParseFailure, [&](const auto& notice) {
            LogAndDrop(notice, operation, L"[通知]红包正式出现通知 NN:%s CNT:%d TotalCoin:%d LifeTime:%d", m_c.panel,
                       kRedPacket);
        });
}

int RoomRedPackets::Room_GiftBoxGenerateNtf(const std::string& body) {
    const wchar_t* operation = L"KQAVClientDlg::Room_GiftBoxGenerateNtf";
    return HandleParsed<KQAVRoomSysGiftBoxGiveNtf>(
        body, operation, __LINE__, kNoticeParseFailure, [&](const auto& notice) {
            LogAndDrop(notice, operation, L"[通知]礼盒正式出现通知 NN:%s CNT:%d TotalCoin:%d LifeTime:%d", m_c.panel,
                       kGiftBox);
        });
}

// Reports grabs made by others at the table; the own one was already shown by GrabPacket.
int RoomRedPackets::Room_RedPacketGrabNtf(const std::string& body) {
    const wchar_t* operation = L"KQAVClientDlg::Room_RedPacketGrabNtf";
    return HandleParsed<KQAVRoomRedEnvelopsGrabNtf>(
        body, operation, __LINE__, kNoticeParseFailure, [&](const auto& notice) {
            LogAndShowGrab(notice, operation, L"[通知]抢红包数据 NN:%s Index:%d Coins:%d", m_c.state, m_c.panel,
                           kRedPacket);
        });
}

int RoomRedPackets::Room_GiftBoxGrabNtf(const std::string& body) {
    const wchar_t* operation = L"KQAVClientDlg::Room_GiftBoxGrabNtf";
    return HandleParsed<KQAVRoomSysGiftBoxGrabNtf>(
        body, operation, __LINE__, kNoticeParseFailure, [&](const auto& notice) {
            LogAndShowGrab(notice, operation, L"[通知]礼盒包数据 NN:%s Index:%d Coins:%d", m_c.state, m_c.panel,
                           kGiftBox);
        });
}

int RoomRedPackets::Room_RedPacketBackNtf(const std::string& body) {
    KQAVRoomRedEnvelopsBackNtf notice;
    if (!ParsedOrLogged(&notice, body, L"KQAVClientDlg::Room_RedPacketBackNtf", __LINE__, kNoticeParseFailure)) {
        return 0;
    }
    WriteLogLine(L"[通知]未开启红包归还 BackCoin:%d", notice.coins());
    // The notice carries both the returned amount and the resulting total. The total replaces the
    // balance; adding the returned amount on top would count it twice.
    m_c.state.coins = notice.total_coins();
    m_c.panel.AddChatRedPacketBack(notice.coins());
    return 1;
}

void RoomRedPackets::RegisterCommands(CommandDispatch& dispatch) {
    dispatch.Set(PanelCommand::RedPacketMake, Calls(this, &RoomRedPackets::Room_RedPacketMake));
    dispatch.Set(PanelCommand::RedPacketGrab, Calls(this, &RoomRedPackets::Room_RedPacketGrab));
    dispatch.Set(PanelCommand::GiftBoxGrab, Calls(this, &RoomRedPackets::Room_GiftBoxGrab));
}

// Each notice id must be paired with the handler that parses its message type, because the
// dispatcher passes on only raw bytes. The red packet and gift box ids look alike and go to
// separate handlers.
void RoomRedPackets::RegisterNotifications(NotificationDispatch& dispatch) {
    dispatch.Set(kqid::KQAVRoomRedEnvelopsPrevNtf, Calls(this, &RoomRedPackets::Room_RedPacketNewTipNtf));
    dispatch.Set(kqid::KQAVRoomRedEnvelopsGiveNtf, Calls(this, &RoomRedPackets::Room_RedPacketGenerateNtf));
    dispatch.Set(kqid::KQAVRoomRedEnvelopsGrabNtf, Calls(this, &RoomRedPackets::Room_RedPacketGrabNtf));
    dispatch.Set(kqid::KQAVRoomRedEnvelopsBackNtf, Calls(this, &RoomRedPackets::Room_RedPacketBackNtf));
    dispatch.Set(kqid::KQAVRoomSysGiftBoxPrevNtf, Calls(this, &RoomRedPackets::Room_GiftBoxNewTipNtf));
    dispatch.Set(kqid::KQAVRoomSysGiftBoxGiveNtf, Calls(this, &RoomRedPackets::Room_GiftBoxGenerateNtf));
    dispatch.Set(kqid::KQAVRoomSysGiftBoxGrabNtf, Calls(this, &RoomRedPackets::Room_GiftBoxGrabNtf));
}
