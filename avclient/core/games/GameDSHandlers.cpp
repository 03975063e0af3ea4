/*
 * Plays the odd/even dice round on the worker: a start and a stake go out as requests, and the
 * start, status and result notifications drive the panel. A successful stake is the one step that
 * changes the session record, where the balance reported by the service replaces the local one.
 * The start and quit buttons are disabled when the start request succeeds, and again in the
 * anchor's view when the start notification arrives; nothing here enables them.
 */
#include "core/games/GameDSHandlers.h"

#include "core/session/NoticeParse.h"
#include "core/worker/PanelCommands.h"
#include "core/view/RootPanel.h"

#include "platform/Win32Format.h"

#include "kqprotocol/MessageIds.h"
#include "KQPGame_DanShuang.pb.h"
#include "PtInner.pb.h"

using namespace KQGame_ds;

void GameDSHandlers::DispatchCmd(uint32_t code, const std::string& body) {
    // The start command needs nothing from the body, since the round's length is fixed in
    // GameDS_StartReq.
    if (code == PanelCommand::GameDSStart) {
        GameDS_StartReq();
    } else if (code == PanelCommand::GameDSBet) {
        GameDS_BetReq(body);
    }
}

void GameDSHandlers::DispatchNtf(uint32_t id, const std::string& body) {
    if (id == kqid::KQDSStartNtf) {
        GameDS_StartNtf(body);
    } else if (id == kqid::KQDSStatusNtf) {
        GameDS_StatusNtf(body);
    } else if (id == kqid::KQDSResultNtf) {
        GameDS_ResultNtf(body);
    }
}

int GameDSHandlers::GameDS_StartReq() {
    // Seconds. The request field and the log line both take it from here, so they cannot disagree.
    constexpr uint32_t kLeftTime = 60;
    KQDSStartReq request;
    request.set_left_time(kLeftTime);
    KQDSStartAck reply;
    const ExchangeTexts texts =
        GameTexts(L"KQAVClientDlg::GameDS_StartReq", __LINE__, FormatW(L"[单双游戏-请求]开始游戏Time:%d秒", kLeftTime),
                  L"开始游戏失败 Ret:%d");
    if (m_c.exchange.Run(kqid::KQDSStartReq, request, &reply, texts) != ExchangeStatus::Ok) {
        return 0;
    }
    WriteLogLine(L"[单双游戏-应答]开始游戏成功");
    // Reached only after an Ok exchange, so a refused or failed start leaves both buttons as they
    // were.
    m_c.panel.EnableGameDSStart(0);
    m_c.panel.EnableGameDSQuit(0);
    return 1;
}

// Takes the new balance from the reply instead of subtracting the stake. The reply's value is
// widened to 64 bits: 3000000000 stays 3000000000, where a signed 32-bit cast would give
// -1294967296.
int GameDSHandlers::GameDS_BetReq(const std::string& payload) {
    const wchar_t* operation = L"KQAVClientDlg::GameDS_BetReq";
    // Comes before parsing: a guest gets the registration help, no request is sent, and the click
    // still counts as handled with 1.
    if (m_c.state.guest) {
        m_c.panel.ShowRegisterGuestHelp(1);
        return 1;
    }
    PtInner::GameDSBetAdd bet;
    if (!ParsedOrLogged(&bet, payload, operation, __LINE__)) {
        return 0;
    }
    KQDSBetReq request;
    request.set_bet_type(bet.bet_type());
    request.set_coins(bet.coins());
    KQDSBetAck reply;
    const ExchangeTexts texts =
        GameTexts(operation, __LINE__, FormatW(L"[单双游戏-请求]加注Type:%d Val:%d", bet.bet_type(), bet.coins()),
                  L"加注失败 Ret:%d");
    if (m_c.exchange.Run(kqid::KQDSBetReq, request, &reply, texts) != ExchangeStatus::Ok) {
        return 0;
    }
    WriteLogLine(L"[单双游戏-应答]加注成功");
    WriteLogLine(L"--当前押注值:%d 还可加注:%d 剩余金币:%u", reply.bet_total(), reply.bet_left(), reply.coins_left());
    // The balance is unsigned on the wire; above 2^31 it must not turn negative.
    m_c.state.coins = static_cast<int64_t>(reply.coins_left());
    // Shows the total the service reports for the stake, so several stakes in a row need no adding
    // up on this side.
    m_c.panel.SetGameDSBet(static_cast<int>(bet.bet_type()), static_cast<int>(reply.bet_total()));
    return 1;
}

int GameDSHandlers::GameDS_StartNtf(const std::string& body) {
    return HandleParsed<KQDSStartNtf>(
        body, L"KQAVClientDlg::GameDS_StartNtf", __LINE__, L"ParseFromString failed.", [&](const KQDSStartNtf& notice) {
            WriteLogLine(L"[单双游戏-通知]开始游戏");
            WriteLogLine(L"--剩余时间:%d秒 选择:%d 已押注:%d 压满值:%d", notice.left_time(), notice.selected(),
                         notice.bet_coins(), notice.bet_max_coins());
            // Read once, so that the view the panel is given and the decision about the buttons
            // below rest on the same value.
            const int anchorView = m_c.AnchorView();
            m_c.panel.SetGameDSStart(static_cast<int>(notice.left_time()), static_cast<int>(notice.bet_max_coins()),
                                     static_cast<int>(notice.selected()), static_cast<int>(notice.bet_coins()),
                                     anchorView);
            // Repeats what the start reply does in GameDS_StartReq. Outside the anchor's view the
            // two buttons are not touched.
            if (anchorView) {
                m_c.panel.EnableGameDSStart(0);
                m_c.panel.EnableGameDSQuit(0);
            }
        });
}

int GameDSHandlers::GameDS_StatusNtf(const std::string& body) {
    return HandleParsed<KQDSStatusNtf>(
        body, L"KQAVClientDlg::GameDS_StatusNtf", __LINE__, L"ParseFromString failed.", [&](const KQDSStatusNtf& n) {
            WriteLogLine(L"[单双游戏-通知]游戏状态更新");
            // The figures are handed over as received; none is added to an earlier status, so a
            // missed one leaves no lasting error here.
            m_c.panel.SetGameDSStatus(n.status(), static_cast<int>(n.dan_users()), static_cast<int>(n.dan_coins()),
                                      static_cast<int>(n.shuang_users()), static_cast<int>(n.shuang_coins()),
                                      static_cast<int>(n.left_time()));
        });
}

int GameDSHandlers::GameDS_ResultNtf(const std::string& body) {
    // Parses by hand instead of through HandleParsed, because the length of the dice list must
    // also be able to end the call with 0.
    const wchar_t* operation = L"KQAVClientDlg::GameDS_ResultNtf";
    KQDSResultNtf notice;
    // A result needs both dice; a shorter list is as unusable as an unparsable body.
    if (!notice.ParseFromString(body) || notice.dice_point_size() < 2) {
        WriteLogLineTagged(operation, __LINE__, L"ParseFromString failed.");
        return 0;
    }
    // Both indexes are in range thanks to the size check above. Further entries are ignored: a
    // list of 3, 5, 6 is shown as 3 and 5.
    const int die1 = static_cast<int>(notice.dice_point(0));
    const int die2 = static_cast<int>(notice.dice_point(1));
    WriteLogLine(L"[单双游戏-通知]游戏结果Val:%d-%d", die1, die2);
    m_c.panel.SetGameDSResult(die1, die2, m_c.AnchorView());
    return 1;
}
