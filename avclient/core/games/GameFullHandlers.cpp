/*
 * Turns the gift accumulation commands into start and stop requests and passes the round's start
 * and progress on to the panel. The rule list is not requested here: that command's body goes to a
 * callable given to the constructor. Replies to start and stop are only logged, and the panel
 * changes when a notification comes in. Every notification used here carries the target amount
 * itself, so no running count is kept between calls.
 */
#include "core/games/GameFullHandlers.h"

#include "core/session/NoticeParse.h"
#include "core/state/TextValues.h"
#include "core/worker/PanelCommands.h"
#include "core/view/RootPanel.h"

#include "platform/Win32Format.h"

#include "kqprotocol/MessageIds.h"
#include "KQPGame_GiftAccu.pb.h"
#include "PtInner.pb.h"

using namespace KQGame_GiftAccu;

void GameFullHandlers::DispatchCmd(uint32_t code, const std::string& body) {
    if (code == PanelCommand::GameFullRules) {
        // Calling an empty std::function throws std::bad_function_call, so the constructor must be
        // given a real target. Its result is dropped, like those of the other handlers.
        m_ruleList(body);
    } else if (code == PanelCommand::GameFullStart) {
        GameFull_Start(body);
    } else if (code == PanelCommand::GameFullStop) {
        GameFull_Stop();
    }
}

void GameFullHandlers::DispatchNtf(uint32_t id, const std::string& body) {
    if (id == kqid::KQGiftAccuStartNtf) {
        GameFull_StartNtf(body);
    } else if (id == kqid::KQGiftAccuStatusNtf) {
        GameFull_StatusNtf(body);
    }
}

int GameFullHandlers::GameFull_Start(const std::string& payload) {
    const wchar_t* operation = L"KQAVClientDlg::GameFull_Start";
    PtInner::GameFullStart start;
    if (!ParsedOrLogged(&start, payload, operation, __LINE__)) {
        return 0;
    }
    KQGiftAccuStartReq request;
    // The rule's id is all that is sent; the amount to reach and the performance come back in the
    // start notification.
    request.set_ruleid(static_cast<uint32_t>(start.ruleid()));
    KQGiftAccuStartAck reply;
    const ExchangeTexts texts = GameTexts(
        operation, __LINE__, FormatW(L"[礼物累计游戏-请求]开始游戏RuleID:%d", start.ruleid()), L"开始游戏失败 Ret:%d");
    if (m_c.exchange.Run(kqid::KQGiftAccuStartReq, request, &reply, texts) != ExchangeStatus::Ok) {
        return 0;
    }
    // The start notification brings the round to the panel.
    WriteLogLine(L"[礼物累计游戏-应答]开始游戏成功");
    // 1 means that the service accepted the request, not that the round is already on the panel.
    return 1;
}

// Needs no payload, so the command's body is not passed on. On success only the log changes here.
int GameFullHandlers::GameFull_Stop() {
    // The service ends the running round whichever rule it was started with.
    constexpr uint32_t kRuleId = 1;
    KQGiftAccuStopReq request;
    request.set_ruleid(kRuleId);
    KQGiftAccuStopAck reply;
    const ExchangeTexts texts =
        GameTexts(L"KQAVClientDlg::GameFull_Stop", __LINE__, FormatW(L"[礼物累计游戏-请求]停止游戏RuleID:%d", kRuleId),
                  L"停止游戏失败 Ret:%d");
    if (m_c.exchange.Run(kqid::KQGiftAccuStopReq, request, &reply, texts) != ExchangeStatus::Ok) {
        return 0;
    }
    WriteLogLine(L"[礼物累计游戏-应答]停止游戏成功");
    return 1;
}

int GameFullHandlers::GameFull_StartNtf(const std::string& body) {
    return HandleParsed<KQGiftAccuStartNtf>(body, L"KQAVClientDlg::GameFull_StartNtf", __LINE__,
                                            L"ParseFromString failed.", [&](const KQGiftAccuStartNtf& notice) {
                                                // Converted once because both the log line and the
                                                // panel need wide text; the named string also keeps
                                                // c_str() valid during the log call.
                                                const std::wstring show = WideFromUtf8(notice.action());
                                                WriteLogLine(L"[礼物累计游戏-通知]开始游戏");
                                                // %I64d is Microsoft's format for a 64-bit integer.
                                                // With plain %d on a 32-bit build, half of the count
                                                // would be taken for the string pointer that
                                                // follows.
                                                WriteLogLine(L"--需要累积的总量:%I64d 表演节目:%s", notice.accu_count(),
                                                             show.c_str());
                                                m_c.panel.SetGameFullStart(m_c.AnchorView(), notice.accu_count(), show);
                                            });
}

int GameFullHandlers::GameFull_StatusNtf(const std::string& body) {
    return HandleParsed<KQGiftAccuStatusNtf>(
        body, L"KQAVClientDlg::GameFull_StatusNtf", __LINE__, L"ParseFromString failed.",
        [&](const KQGiftAccuStatusNtf& notice) {
            WriteLogLine(L"[礼物累计游戏-通知]游戏状态更新");
            // Current amount first, then the target: 40 gathered out of 100 is logged as 40->100.
            // The panel call below takes them in the same order.
            WriteLogLine(L"--状态:%d %I64d->%I64d", notice.status(), notice.curr_accu_count(), notice.accu_count());
            m_c.panel.SetGameFullStatus(m_c.AnchorView(), notice.status(), notice.curr_accu_count(),
                                        notice.accu_count());
        });
}
