/*
 * Carries finger guessing between the panel and the room service: two panel commands become
 * requests, and three notifications become panel updates. Both requests go through the Exchange
 * template, which reduces the outcome to 1 or 0 and puts nothing on the panel. What the panel
 * shows comes from the notifications, whose fields are copied from the protobuf messages into the
 * panel's own structures; the start notification also queues the players' pictures. No match state
 * is kept between calls, so each notification is applied on its own as it arrives.
 */
#include "core/games/GameCQHandlers.h"

#include "core/session/NoticeParse.h"
#include "core/session/PictureQueue.h"
#include "core/state/TextValues.h"
#include "core/worker/PanelCommands.h"
#include "core/view/RootPanel.h"

#include "kqprotocol/MessageIds.h"
#include "KQPGame_FingerGuess.pb.h"
#include "PtInner.pb.h"

using namespace KQPGame_FingerGuess;

namespace {

// Logged when the hook payload or a notification does not parse; GameCQ_Start passes its own text,
// which differs in case.
constexpr wchar_t kParseFailure[] = L"Parse Error";

}  // namespace

// A code that matches neither branch is dropped without a log line, and the handlers' 1 or 0 goes
// no further than here.
void GameCQHandlers::DispatchCmd(uint32_t code, const std::string& body) {
    // FingerGuessKeyUp is accepted and does nothing.
    if (code == PanelCommand::FingerGuessStart) {
        GameCQ_Start(body);
    } else if (code == PanelCommand::FingerGuessHook) {
        GameCQ_Handle(body);
    }
}

void GameCQHandlers::DispatchNtf(uint32_t id, const std::string& body) {
    // The kqid prefix matters: with the using directive above, the bare name is the protobuf
    // message class, while kqid holds the numeric id.
    if (id == kqid::KQFingerGuessStartNtf) {
        GameCQ_StartNtf(body);
    } else if (id == kqid::KQFingerGuessStatusNtf) {
        GameCQ_StatusNtf(body);
    } else if (id == kqid::KQFingerGuessResultNtf) {
        GameCQ_ResultNtf(body);
    }
}

// The reply object is needed to run the exchange, but neither caller reads it afterwards. Every
// status other than Ok becomes 0.
template <typename Request, typename Reply>
int GameCQHandlers::Exchange(uint32_t id, const Request& request, Reply* reply, const wchar_t* operation, int line,
                             const wchar_t* requestLine) {
    // The request line is written here under the caller's operation and line, which is why
    // ErrorCodeTexts below gets an empty one. It travels as the argument of %s, so a percent sign
    // in it would not be read as a format.
    WriteLogLineTagged(operation, line, L"%s", requestLine);
    // A successful reply changes nothing: the notifications do.
    return m_c.exchange.Run(id, request, reply, ErrorCodeTexts(operation, line, L"")) == ExchangeStatus::Ok ? 1 : 0;
}

// Sends only the names of the two players; their avatars and win counts come back with the start
// notification.
int GameCQHandlers::GameCQ_Start(const std::string& payload) {
    const wchar_t* operation = L"KQAVClientDlg::GameCQ_Start";
    PtInner::GameCQStartSelf start;
    if (!ParsedOrLogged(&start, payload, operation, __LINE__, L"Parse error")) {
        return 0;
    }
    KQFingerGuessStartReq request;
    // mutable_player1 creates the sub-message on first use, so both players are present in the
    // request even when a name is empty.
    request.mutable_player1()->set_username(start.player1().username());
    request.mutable_player1()->set_nickname(start.player1().nickname());
    request.mutable_player2()->set_username(start.player2().username());
    request.mutable_player2()->set_nickname(start.player2().nickname());
    KQFingerGuessStartAck reply;
    return Exchange(kqid::KQFingerGuessStartReq, request, &reply, operation, __LINE__, L"[猜拳]请求开始");
}

int GameCQHandlers::GameCQ_Handle(const std::string& payload) {
    const wchar_t* operation = L"KQAVClientDlg::GameCQ_Handle";
    PtInner::GameCQHook hook;
    if (!ParsedOrLogged(&hook, payload, operation, __LINE__, kParseFailure)) {
        return 0;
    }
    KQFingerGuessActionReq request;
    // The panel's hook type goes out under the same number; no mapping between the two messages
    // takes place.
    request.set_action(static_cast<int32_t>(hook.hooktype()));
    KQFingerGuessActionAck reply;
    return Exchange(kqid::KQFingerGuessActionReq, request, &reply, operation, __LINE__, L"[猜拳]请求出拳");
}

int GameCQHandlers::GameCQ_StartNtf(const std::string& body) {
    return HandleParsed<KQFingerGuessStartNtf>(
        body, L"KQAVClientDlg::GameCQ_StartNtf", __LINE__, kParseFailure, [&](const KQFingerGuessStartNtf& notice) {
            WriteLogLine(L"[猜拳NTF]猜拳游戏开始通知");
            FingerGuessStart start;
            int index = 1;
            // The list holds pointers, so neither player message is copied. The index selects both
            // the log line and the field of start that is filled: 1 for player1, 2 for player2.
            for (const auto* player : {&notice.player1(), &notice.player2()}) {
                const std::wstring nickname = WideFromAnsi(player->nickname());
                const std::wstring avatar = WideFromUtf8(player->avatar());
                WriteLogLine(index == 1 ? L"player1~~~~~nickname:[%s],picpath:[%s],wincounts:[%d]"
                                        : L"player2~~~~~nickname:[%s],picpath:[%s],wincounts:[%d]",
                             nickname.c_str(), avatar.c_str(), player->win_count());
                (index == 1 ? start.player1 : start.player2) = {player->nickname(), player->avatar(),
                                                                player->win_count()};
                ++index;
            }
            // The panel gets the match before any picture task is queued, so no download for it
            // can be requested ahead of the match itself.
            m_c.panel.SetGameCQStart(start, m_c.AnchorView());
            // Each player is checked separately: with an avatar for player1 only, one task is
            // added, and with none the match starts without a download.
            for (const FingerGuessPlayer* player : {&start.player1, &start.player2}) {
                if (!player->avatar.empty()) {
                    m_c.pictures.AddTask(kPictureGameCQ, WideFromAnsi(player->nickname), WideFromUtf8(player->avatar));
                }
            }
        });
}

int GameCQHandlers::GameCQ_StatusNtf(const std::string& body) {
    return HandleParsed<KQFingerGuessStatusNtf>(
        body, L"KQAVClientDlg::GameCQ_StatusNtf", __LINE__, kParseFailure, [&](const KQFingerGuessStatusNtf& notice) {
            WriteLogLine(L"[猜拳NTF]status:[%d],lefttime:[%d],gameno:[%d]", notice.status(), notice.left_time(),
                         notice.game_no());
            m_c.panel.SetGameCQStatus(notice.status(), notice.left_time(), notice.game_no());
        });
}

int GameCQHandlers::GameCQ_ResultNtf(const std::string& body) {
    return HandleParsed<KQFingerGuessResultNtf>(
        body, L"KQAVClientDlg::GameCQ_ResultNtf", __LINE__, kParseFailure, [&](const KQFingerGuessResultNtf& notice) {
            WriteLogLine(L"[猜拳NTF]游戏结果");
            const auto& p1 = notice.player1();
            const auto& p2 = notice.player2();
            WriteLogLine(L"play1::nickname:[%s],action:[%d],win_count:[%d]", WideFromAnsi(p1.nickname()).c_str(),
                         p1.action(), p1.win_count());
            WriteLogLine(L"play2::nickname:[%s],action:[%d],win_count:[%d]", WideFromAnsi(p2.nickname()).c_str(),
                         p2.action(), p2.win_count());
            WriteLogLine(L"winner:[%s],isover:[%d]", WideFromAnsi(notice.winner()).c_str(), notice.is_over() ? 1 : 0);
            FingerGuessResult result;
            // The winner is passed on as the notice names it and is not compared with the two
            // players' nicknames here.
            result.winner = notice.winner();
            result.player1 = {p1.nickname(), p1.action(), p1.win_count()};
            result.player2 = {p2.nickname(), p2.action(), p2.win_count()};
            // The flag is flattened to 1 or 0, the same form the log line above uses.
            result.over = notice.is_over() ? 1 : 0;
            result.maxCoins = notice.max_accu_coins();
            result.winnerCoins = notice.winner_accu_coins();
            m_c.panel.SetGameCQResult(result, m_c.AnchorView());
        });
}
