/*
 * Works the coin-giving tool: it fetches the receivers of a game type, asks for a payout to one of
 * them, and closes the payout. The list reply fills both the session's dispatchList and the panel,
 * while the payout request names a receiver only by id. The room's notice of a payout is handled
 * separately from the request: it adds a chat entry, and it raises the session's balance when the
 * receiver is this user.
 */
#include "core/games/GameGBHandlers.h"

#include "core/session/NoticeParse.h"
#include "core/state/TextValues.h"
#include "core/worker/PanelCommands.h"
#include "core/view/RootPanel.h"

#include "kqprotocol/MessageIds.h"
#include "KQPAVRoom.pb.h"
#include "PtInner.pb.h"

using namespace KQAVRProtocol;

namespace {

constexpr wchar_t kParseFailure[] = L"Parse Error";

}  // namespace

void GameGBHandlers::DispatchCmd(uint32_t code, const std::string& body) {
    if (code == PanelCommand::GiveCoinsList) {
        GameGB_Start(body);
    } else if (code == PanelCommand::GiveCoinsGive) {
        GameGB_SendCoin(body);
    } else if (code == PanelCommand::GiveCoinsOver) {
        GameGB_Over(body);
    }
}

// The payout notice is the only one this tool handles; other ids pass without effect.
void GameGBHandlers::DispatchNtf(uint32_t id, const std::string& body) {
    if (id == kqid::KQAVRoomDoDispatchNtf) {
        GameGB_SendNtf(body);
    }
}

// Hands the request line on inside the texts and returns a bool, so that callers can stop early or
// turn it into their own 1 or 0.
template <typename Request, typename Reply>
bool GameGBHandlers::Exchange(uint32_t id, const Request& request, Reply* reply, const wchar_t* operation, int line,
                              const wchar_t* requestLine) {
    return m_c.exchange.Run(id, request, reply, ErrorCodeTexts(operation, line, requestLine)) == ExchangeStatus::Ok;
}

int GameGBHandlers::GameGB_Start(const std::string& payload) {
    const wchar_t* operation = L"KQAVClientDlg::GameGB_Start";
    PtInner::GameGBListReq list;
    if (!ParsedOrLogged(&list, payload, operation, __LINE__, kParseFailure)) {
        return 0;
    }
    KQAVRoomGetDispatchListReq request;
    request.set_gametype(list.gametype());
    KQAVRoomGetDispatchListAck reply;
    if (!Exchange(kqid::KQAVRoomGetDispatchListReq, request, &reply, operation, __LINE__,
                  L"[发道具工具REQ]发道具列表")) {
        return 0;
    }
    std::vector<GiveCoinsReceiver> receivers;
    // Cleared only once the reply is in: a failed request leaves the previous list in place, and
    // without the clearing a second request would append the receivers again.
    m_c.state.dispatchList.clear();
    for (const auto& info : reply.infos()) {
        // The two lists differ: the session keeps the username and the nickname as received, while
        // the panel gets the nickname as wide text and no username.
        m_c.state.dispatchList.push_back({info.id(), info.username(), info.nickname(), info.coins()});
        receivers.push_back({info.id(), WideFromUtf8(info.nickname()), info.coins()});
    }
    // Called for an empty reply too, in which case the panel gets a list without rows.
    m_c.panel.StartToolPresent(receivers);
    return 1;
}

int GameGBHandlers::GameGB_SendCoin(const std::string& payload) {
    const wchar_t* operation = L"KQAVClientDlg::GameGB_SendCoin";
    PtInner::GameGBDoGiveReq give;
    if (!ParsedOrLogged(&give, payload, operation, __LINE__, kParseFailure)) {
        return 0;
    }
    KQAVRoomDoDispatchReq request;
    // The id comes from the list reply. Neither the receiver's name nor the amount is repeated in
    // the request.
    request.set_id(give.id());
    KQAVRoomDoDispatchAck reply;
    // The row left the list at the click; the room's notice announces the payout.
    return Exchange(kqid::KQAVRoomDoDispatchReq, request, &reply, operation, __LINE__, L"[发道具工具REQ]发币") ? 1 : 0;
}

int GameGBHandlers::GameGB_Over(const std::string& payload) {
    const wchar_t* operation = L"KQAVClientDlg::GameGB_Over";
    PtInner::GameGBGiveOverReq over;
    if (!ParsedOrLogged(&over, payload, operation, __LINE__, kParseFailure)) {
        return 0;
    }
    KQAVRoomDispatchFinishReq request;
    request.set_gametype(over.gametype());
    KQAVRoomDispatchFinishAck reply;
    if (!Exchange(kqid::KQAVRoomDispatchFinishReq, request, &reply, operation, __LINE__, L"[发道具工具REQ]结束")) {
        return 0;
    }
    // The panel's list is cleared only after the service has accepted the end, so a failed request
    // leaves it in view.
    m_c.panel.ClearToolPresent();
    return 1;
}

int GameGBHandlers::GameGB_SendNtf(const std::string& body) {
    return HandleParsed<KQAVRoomDoDispatchNtf>(
        body, L"KQAVClientDlg::GameGB_SendNtf", __LINE__, kParseFailure, [&](const KQAVRoomDoDispatchNtf& notice) {
            WriteLogLine(L"[发道具工具NTF]通知发道具");
            const std::wstring nickname = WideFromUtf8(notice.nickname());
            // Every payout notice reaches the chat, whoever the receiver is.
            m_c.panel.AddChatCoinGiven(nickname, notice.gametype(), notice.coins());
            // The receiver is recognised by nickname. Without the empty check, a notice lacking a
            // nickname would match a session whose own nickname is still empty, and its coins
            // would be credited.
            if (!nickname.empty() && nickname == m_c.state.nickname) {
                // Adds the payout to the balance: 500 held and 200 given makes 700.
                m_c.state.coins += notice.coins();
            }
        });
}
