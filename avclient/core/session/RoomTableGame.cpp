/*
 * Runs the table's mini-game from both ends: panel commands ask the service to open or close a
 * game, and the service's notifications change what the client shows. A successful answer to a
 * request changes nothing on the screen; the stored game type, the running flag and the views move
 * only when the notification arrives. The room view and the game panel are both chosen from the
 * stored type, so it has to be set before either is shown. Players and coin balances picked up by
 * the game panels come in as commands too and stay on the client.
 */
#include "core/session/RoomTableGame.h"

#include "core/worker/AreaHandler.h"
#include "core/worker/CommandDispatch.h"
#include "core/worker/PanelCommands.h"
#include "core/worker/NotificationDispatch.h"
#include "KQPGame_GiftAccu.pb.h"
#include "core/state/ClientState.h"
#include "core/session/NoticeParse.h"
#include "core/state/TextValues.h"
#include "core/view/RootPanel.h"

#include "platform/Win32Format.h"

#include "kqprotocol/MessageIds.h"
#include "KQPAVRoom.pb.h"
#include "PtInner.pb.h"

#include <limits>

using namespace KQAVRProtocol;

namespace {

constexpr wchar_t kGameSendFailure[] = L"请求失败Error:%d";

}  // namespace

// Picks the panel from the stored game type, so the type must be set before the call. A type
// without a case shows no panel, and the result is 1 all the same.
int RoomTableGame::ShowGamePanel(int anchorView) {
    switch (m_c.state.gameType) {
    case 3: m_c.panel.ShowGameDS(anchorView); break;
    case 4: m_c.panel.ShowGameYJD(anchorView); break;
    case 5: m_c.panel.ShowGameCQ(anchorView); break;
    case 6: m_c.panel.ShowGameGopherbash(anchorView); break;
    case 101:
        // The rules are fetched first so that the panel opens with them filled in. The result is
        // ignored: when the query fails the panel still opens, with the rules it had before.
        GameFull_RuleList("");
        m_c.panel.ShowGameFull(anchorView);
        break;
    default: break;
    }
    return 1;
}

// Asks the service for the rule list and rebuilds the panel's list from the reply. The string
// parameter is not used. Returns 0 when the exchange does not end in Ok.
int RoomTableGame::GameFull_RuleList(const std::string&) {
    KQGame_GiftAccu::KQGiftAccuRuleListReq request;
    request.set_rev(0);
    KQGame_GiftAccu::KQGiftAccuRuleListAck reply;
    ExchangeTexts texts{L"KQAVClientDlg::GameFull_RuleList", __LINE__, L"[礼物累计游戏-请求]查询规则",
                        L"规则查询失败 Ret:%d"};
    texts.sendFailureFormat = L"请求失败Error:%d";
    if (m_c.exchange.Run(kqid::KQGiftAccuRuleListReq, request, &reply, texts) != ExchangeStatus::Ok) {
        return 0;
    }
    WriteLogLine(L"[礼物累计游戏-请求]查询规则成功");
    // Cleared only once a good reply is in hand, so a failed query leaves the old rules in place
    // and a repeated one does not mix old rules with new.
    m_c.panel.ClearGameFullRules();
    for (const KQGame_GiftAccu::KQGiftAccuRuleListAck::Rule& rule : reply.rules()) {
        const std::wstring action = WideFromUtf8(rule.action());
        WriteLogLine(L"--RuleID:%d CNT:%I64d Act:%s", rule.ruleid(), rule.accu_count(), action.c_str());
        m_c.panel.AddGameFullRule(rule.ruleid(), rule.accu_count(), action);
    }
    return 1;
}

// Sends the game type chosen on a panel to the service. Returns 0 when the payload does not parse
// or the exchange does not end in Ok. The stored game type is left alone here; Room_CreateGameNtf
// sets it.
int RoomTableGame::Room_CreateGame(const std::string& payload) {
    const wchar_t* operation = L"KQAVClientDlg::Room_CreateGame";
    PtInner::CreateGame choice;
    if (!ParsedOrLogged(&choice, payload, operation, __LINE__)) {
        return 0;
    }
    KQAVRoomCreateGameReq request;
    request.set_gametype(choice.gametype());
    KQAVRoomCreateGameAck reply;
    ExchangeTexts texts{operation, __LINE__, FormatW(L"[请求]创建游戏Type:%d", choice.gametype()),
                        L"创建游戏失败 Ret:%d"};
    texts.sendFailureFormat = kGameSendFailure;
    if (m_c.exchange.Run(kqid::KQAVRoomCreateGameReq, request, &reply, texts) != ExchangeStatus::Ok) {
        return 0;
    }
    // The opened-game notification brings the game to the screen.
    WriteLogLine(L"[应答]创建游戏成功");
    return 1;
}

// The request names no game; it carries only a zero revision. The view and the running flag stay
// as they are until Room_DestroyGameNtf handles the service's notice.
int RoomTableGame::Room_DestroyGame() {
    KQAVRoomDestroyGameReq request;
    request.set_rev(0);
    KQAVRoomDestroyGameAck reply;
    ExchangeTexts texts{L"KQAVClientDlg::Room_DestroyGame", __LINE__, L"[请求]销毁游戏", L"销毁游戏失败 Ret:%d"};
    texts.sendFailureFormat = kGameSendFailure;
    if (m_c.exchange.Run(kqid::KQAVRoomDestroyGameReq, request, &reply, texts) != ExchangeStatus::Ok) {
        return 0;
    }
    WriteLogLine(L"[应答]销毁游戏成功");
    return 1;
}

// A non-zero user type gets the anchor's form of the room, together with the stop button while the
// video is live or the start dialog while it is not. Anyone else gets the viewer's form, and only
// while the current anchor is in the anchor map; otherwise the view stays untouched. The lookup
// uses count, which adds no entry for an unknown anchor.
void RoomTableGame::ShowGameRoomView(int gameFlag) {
    if (m_c.state.userType != 0) {
        m_c.panel.ShowRoom(1, ReceptionistFlag(m_c.state), gameFlag, m_c.state.gameType);
        if (m_c.state.videoLive) {
            m_c.panel.ShowLiveStopButton(1);
        } else {
            m_c.panel.ShowLiveStartDlg(1);
        }
    } else if (m_c.state.anchorMap.count(m_c.state.currentAnchor) != 0) {
        m_c.panel.ShowRoom(0, ReceptionistFlag(m_c.state), gameFlag, m_c.state.gameType);
    }
}

// For example, a notice of type 4 at a viewer's client stores 4, shows the room with game flag 1
// and type 4, then opens the YJD panel with anchor flag 0.
int RoomTableGame::Room_CreateGameNtf(const std::string& body) {
    return HandleParsed<KQAVRoomCreateGameNtf>(body, L"KQAVClientDlg::Room_CreateGameNtf", __LINE__,
                                               L"ParseFromString failed.", [&](const auto& notice) {
                                                   // Stored before anything is shown, because
                                                   // ShowGameRoomView and ShowGamePanel both read the
                                                   // type from the state and not from the notice.
                                                   m_c.state.gameType = notice.gametype();
                                                   // The room view is told a game runs; the handlers that pass the flag
                                                   // on later (a PK ending) must tell it the same.
                                                   m_c.state.gameRunning = 1;
                                                   WriteLogLine(L"[通知]创建游戏,类型:%d", m_c.state.gameType);
                                                   ShowGameRoomView(1);
                                                   ShowGamePanel(m_c.state.userType != 0 ? 1 : 0);
                                               });
}

// Takes the room view out of game mode by passing flag 0. The notice's content is not read;
// parsing it only decides whether the handler runs.
int RoomTableGame::Room_DestroyGameNtf(const std::string& body) {
    return HandleParsed<KQAVRoomDestroyGameNtf>(body, L"KQAVClientDlg::Room_DestroyGameNtf", __LINE__,
                                                L"ParseFromString failed.", [&](const auto&) {
                                                    WriteLogLine(L"[通知]销毁游戏");
                                                    ShowGameRoomView(0);
                                                    m_c.state.gameRunning = 0;  // the game type stays for the next view
                                                });
}

// The chosen player goes straight to the CQ panel; nothing is stored in the client state and
// nothing is sent to the service.
int RoomTableGame::GameCQ_SelectPlayer(const std::string& payload) {
    return HandleParsed<PtInner::GameCQSelectPlayer>(
        payload, L"KQAVClientDlg::GameCQ_SelectPlayer", __LINE__, L"Parse error",
        [&](const auto& choice) { m_c.panel.SetGameCQPlayer(choice.username(), choice.nickname()); });
}

int RoomTableGame::GameGB_SelPlayer(const std::string& payload) {
    const wchar_t* operation = L"KQAVClientDlg::GameGB_SelPlayer";
    return HandleParsed<PtInner::GameGBSelPlayer>(
        payload, operation, __LINE__, L"Parse Error", [&](const auto& choice) {
            // The panel keeps signed ids; one beyond them would turn negative.
            if (choice.id() > static_cast<uint32_t>(std::numeric_limits<int>::max())) {
                // An id of 2147483647 still passes, 2147483648 ends here. The return leaves only
                // the lambda, so the player is not added, while the method still returns whatever
                // HandleParsed gives.
                WriteLogLineTagged(operation, __LINE__, L"id out of range:%u", choice.id());
                return;
            }
            m_c.panel.AddToolPresentPlayer(static_cast<int>(choice.id()), choice.nickname());
        });
}

// Replaces the own balance with the one a game panel reports; it is not added to the old one. A
// payload that does not parse leaves the balance unchanged without a log line, and the result is 1
// either way.
int RoomTableGame::Room_GameChipUpdate(const std::string& payload) {
    PtInner::GameChipUpdate update;
    if (update.ParseFromString(payload)) {
        m_c.state.coins = update.chips();
    }
    return 1;
}

// ShowGamePanel and GameFull_RuleList are not entered here; they are reached by direct calls.
void RoomTableGame::RegisterCommands(CommandDispatch& dispatch) {
    dispatch.Set(PanelCommand::GameCreate, Calls(this, &RoomTableGame::Room_CreateGame));
    dispatch.Set(PanelCommand::GameDestroy, Calls(this, &RoomTableGame::Room_DestroyGame));
    dispatch.Set(PanelCommand::FingerGuessPlayer, Calls(this, &RoomTableGame::GameCQ_SelectPlayer));
    dispatch.Set(PanelCommand::GiveCoinsPlayer, Calls(this, &RoomTableGame::GameGB_SelPlayer));
    dispatch.Set(PanelCommand::GameChips, Calls(this, &RoomTableGame::Room_GameChipUpdate));
}

void RoomTableGame::RegisterNotifications(NotificationDispatch& dispatch) {
    dispatch.Set(kqid::KQAVRoomCreateGameNtf, Calls(this, &RoomTableGame::Room_CreateGameNtf));
    dispatch.Set(kqid::KQAVRoomDestroyGameNtf, Calls(this, &RoomTableGame::Room_DestroyGameNtf));
}
