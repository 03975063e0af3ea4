/*
 * Carries a stake game between the panel and the room service. Panel commands go out as request
 * and reply exchanges through m_c.exchange, while the service's notices arrive as serialized
 * bodies that are parsed and turned into panel calls. The start notice opens the round on the
 * panel, status notices refresh the stakes, and the result notice closes it with cards and
 * winnings. The balance in m_c.state.coins links the two directions: it gates a bet, and both the
 * bet reply and the result notice overwrite it with the service's figure.
 */
#include "core/games/GameYJDHandlers.h"

#include "core/session/NoticeParse.h"
#include "core/worker/PanelCommands.h"
#include "core/view/RootPanel.h"

#include "platform/Win32Format.h"

#include "kqprotocol/MessageIds.h"
#include "KQPGame_9Point.pb.h"
#include "PtInner.pb.h"

#include <algorithm>

using namespace KQGame_9point;

namespace {

constexpr wchar_t kParseFailure[] = L"ParseFromString failed";

}  // namespace

// A code that matches neither branch is ignored without a log line, so codes belonging to other
// games can be offered here. The handlers' return values are dropped.
void GameYJDHandlers::DispatchCmd(uint32_t code, const std::string& body) {
    if (code == PanelCommand::GameYJDStart) {
        GameYJD_StartReq();
    } else if (code == PanelCommand::GameYJDBet) {
        GameYJD_BetReq(body);
    }
}

void GameYJDHandlers::DispatchNtf(uint32_t id, const std::string& body) {
    if (id == kqid::KQ9PointStartNtf) {
        GameYJD_StartNtf(body);
    } else if (id == kqid::KQ9PointStatusNtf) {
        GameYJD_StatusNtf(body);
    } else if (id == kqid::KQ9PointResultNtf) {
        GameYJD_ResultNtf(body);
    }
}

int GameYJDHandlers::GameYJD_StartReq() {
    // This is the time asked for. The panel's countdown is set later from the left_time in the
    // start notice, so the two can differ if the service chooses another value.
    constexpr uint32_t kLeftTime = 60;
    KQ9PointStartReq request;
    request.set_left_time(kLeftTime);
    KQ9PointStartAck reply;
    ExchangeTexts texts = GameTexts(L"KQAVClientDlg::GameYJD_StartReq", __LINE__,
                                    FormatW(L"[压九点-Req]开始游戏:[%d]", kLeftTime), L"开始游戏失败 Ret:[%d]");
    texts.sendFailureFormat = L"请求失败 nErrorCode:[%d]";
    texts.serializeFailure = L"SerializeToString failed";
    texts.parseFailure = kParseFailure;
    if (m_c.exchange.Run(kqid::KQ9PointStartReq, request, &reply, texts) != ExchangeStatus::Ok) {
        return 0;
    }
    WriteLogLine(L"[压九点-Ack] 开始游戏成功");
    // Reached only after an accepted start: a failed exchange returns above and leaves both
    // controls as they were.
    m_c.panel.EnableGameYJDStart(0);
    m_c.panel.EnableGameYJDQuit(0);
    return 1;
}

int GameYJDHandlers::GameYJD_BetReq(const std::string& payload) {
    const wchar_t* operation = L"KQAVClientDlg::GameYJD_BetReq";
    // A guest gets the registration help instead of a bet. The command counts as handled, hence 1,
    // although the payload is not even parsed.
    if (m_c.state.guest) {
        m_c.panel.ShowRegisterGuestHelp(1);
        return 1;
    }
    // Tests the balance, not the stake: with 5 coins left, a bet of 10 still goes to the service,
    // and the exchange status decides whether it counts.
    if (m_c.state.coins <= 0) {
        return 0;
    }
    PtInner::GameYJDBetAdd bet;
    if (!ParsedOrLogged(&bet, payload, operation, __LINE__, kParseFailure)) {
        return 0;
    }
    KQ9PointBetReq request;
    request.set_poker_index(bet.bet_select());
    request.set_coins(bet.coins());
    KQ9PointBetAck reply;
    ExchangeTexts texts =
        GameTexts(operation, __LINE__, FormatW(L"[压九点-Req]加码:[%d],Index:[%d]", bet.coins(), bet.bet_select()),
                  L"加码失败 Ret:%d");
    texts.serializeFailure = L"SerializeToString failed";
    if (m_c.exchange.Run(kqid::KQ9PointBetReq, request, &reply, texts) != ExchangeStatus::Ok) {
        return 0;
    }
    WriteLogLine(L"[压九点-Ack]加码成功,当前押注:[%d],可压:[%d],剩金:[%I64d]", reply.bet_total(), reply.bet_left(),
                 reply.coins_left());
    // The balance is copied from the reply rather than reduced by the stake, so it follows the
    // service's own count. The panel likewise gets the stack's total and remaining room from the
    // reply; just the index comes from the request.
    m_c.state.coins = reply.coins_left();
    m_c.panel.SetGameYJDBet(static_cast<int>(bet.bet_select()), static_cast<int>(reply.bet_total()),
                            static_cast<int>(reply.bet_left()));
    return 1;
}

int GameYJDHandlers::GameYJD_StartNtf(const std::string& body) {
    return HandleParsed<KQ9PointStartNtf>(
        body, L"KQAVClientDlg::GameYJD_StartNtf", __LINE__, kParseFailure, [&](const KQ9PointStartNtf& notice) {
            WriteLogLine(L"[压九点-Ntf]开始游戏,剩余时间:[%d],押注上限:[%d]", notice.left_time(),
                         notice.bet_max_coins());
            std::vector<NinePointStake> stakes;
            for (const auto& bet : notice.bets()) {
                WriteLogLine(L"用户选择[%d],押注:[%d]", bet.poker_index(), bet.bet_total());
                stakes.push_back({static_cast<int>(bet.poker_index()), static_cast<int>(bet.bet_total())});
            }
            // One value serves twice: the panel receives it with the round data, and it decides
            // whether the start and quit controls are switched off. Doing that here as well covers
            // a start notice that reaches an anchor whose own request did not get as far as
            // disabling them.
            const int anchorView = m_c.AnchorView();
            m_c.panel.SetGameYJDStart(static_cast<int>(notice.left_time()), static_cast<int>(notice.bet_max_coins()),
                                      stakes, anchorView);
            if (anchorView) {
                m_c.panel.EnableGameYJDStart(0);
                m_c.panel.EnableGameYJDQuit(0);
            }
        });
}

int GameYJDHandlers::GameYJD_StatusNtf(const std::string& body) {
    return HandleParsed<KQ9PointStatusNtf>(
        body, L"KQAVClientDlg::GameYJD_StatusNtf", __LINE__, kParseFailure, [&](const KQ9PointStatusNtf& notice) {
            WriteLogLine(L"[压九点-Ntf]状态更新:[%d],剩余时间:[%d]", notice.status(), notice.left_time());
            // Rebuilt from scratch for each notice, in the notice's order. Without entries the
            // panel still gets the status and remaining time, with an empty list.
            std::vector<NinePointStackBets> bets;
            for (const auto& bet : notice.curr_bet()) {
                WriteLogLine(L"当前索引:[%d],人数:[%d],金额:[%d]", bet.poker_index(), bet.bet_users(), bet.bet_total());
                bets.push_back({static_cast<int>(bet.poker_index()), static_cast<int>(bet.bet_users()),
                                static_cast<int>(bet.bet_total())});
            }
            m_c.panel.SetGameYJDStatus(notice.status(), bets, static_cast<int>(notice.left_time()));
        });
}

int GameYJDHandlers::GameYJD_ResultNtf(const std::string& body) {
    return HandleParsed<KQ9PointResultNtf>(
        body, L"KQAVClientDlg::GameYJD_ResultNtf", __LINE__, kParseFailure, [&](const KQ9PointResultNtf& notice) {
            WriteLogLine(L"[压九点-Ntf]游戏结果");
            NinePointResult result;
            // Only the stacks and cards the panel holds; a stack the result leaves out stays hidden.
            const int stacks = std::min(notice.points_size(), kStacks);
            // Takes the leading entries in the notice's order: five points give min(5, 3) = 3
            // passes and the last two are dropped, while two points give two passes.
            for (int i = 0; i < stacks; ++i) {
                const auto& point = notice.points(i);
                NinePointStackResult stack{static_cast<int>(point.poker_index()),
                                           {},
                                           static_cast<int>(point.points()),
                                           point.change_coins(),
                                           point.is_banker()};
                // The cap also protects the fixed array below, which std::copy fills without
                // checking its size.
                const int cards = std::min(point.cards_size(), kCardsPerStack);
                stack.cards.assign(point.cards().begin(), point.cards().begin() + cards);
                // Zero-filled so that the log line can print three slots whatever arrived: cards
                // 12 and 7 are logged as [12][7][0], while stack.cards keeps just the two.
                int shown[kCardsPerStack] = {0, 0, 0};
                std::copy(stack.cards.begin(), stack.cards.end(), shown);
                WriteLogLine(L"索引:[%d],每摞输赢:[%d],庄家:[%d],点数:[%d],牌的ID:[%d][%d][%d]", stack.stack,
                             stack.change, stack.banker ? 1 : 0, stack.points, shown[0], shown[1], shown[2]);
                // Must stay after the log line, which still reads the stack that is moved from
                // here.
                result.stacks.push_back(std::move(stack));
            }
            result.returned = notice.return_coins();
            result.change = notice.change_coins();
            result.left = notice.left_coins();
            WriteLogLine(L"返还游戏币:[%d],输赢:[%d],剩余:[%I64d]", result.returned, result.change, result.left);
            m_c.panel.SetGameYJDResult(result, m_c.AnchorView());
            // When both figures are zero the stored balance stays and left_coins is used for the
            // panel alone. Either one suffices for an update: returned 100 with change 0 and left
            // 950 sets the balance to 950.
            if (result.returned != 0 || result.change != 0) {
                m_c.state.coins = result.left;
            }
        });
}
