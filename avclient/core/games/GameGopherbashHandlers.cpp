/*
 * Takes the whack-a-mole game from sign-up to prizes: the anchor opens sign-up, viewers join or
 * withdraw, and five notifications bring the rules, the status, the start, the results and the
 * prizes. The status decides which buttons each side sees; the start enters the game through the
 * panel, and the result leaves it again and resets the buttons. The session record supplies the
 * user's nickname and the prop catalogue, and its coins and prop counts are updated from sign-up
 * replies and prize notices.
 */
#include "core/games/GameGopherbashHandlers.h"

#include "core/session/NoticeParse.h"
#include "core/state/TextValues.h"
#include "core/worker/PanelCommands.h"
#include "core/view/RootPanel.h"

#include "kqprotocol/MessageIds.h"
#include "KQPRoom2Client_Dishu.pb.h"

#include <algorithm>
#include <cstdint>
#include <limits>

using namespace KQRoom_Dishu;

// The body is left unnamed because none of the three commands carries data that is used.
void GameGopherbashHandlers::DispatchCmd(uint32_t code, const std::string&) {
    if (code == PanelCommand::GopherbashStart) {
        GameGopherbash_Start();
    } else if (code == PanelCommand::GopherbashSignUp) {
        GameGopherbash_SignUp();
    } else if (code == PanelCommand::GopherbashCancel) {
        GameGopherbash_SignUpCancel();
    }
}

void GameGopherbashHandlers::DispatchNtf(uint32_t id, const std::string& body) {
    switch (id) {
    case kqid::KQDishuRuleNtf: GameGopherbash_RuleNtf(body); break;
    case kqid::KQDishuStatusNtf: GameGopherbash_StatusNtf(body); break;
    case kqid::KQDishuStartNtf: GameGopherbash_StartNtf(body); break;
    case kqid::KQDishuResultNtf: GameGopherbash_ResultNtf(body); break;
    case kqid::KQDishuPrizeNtf: GameGopherbash_PrizeNtf(body); break;
    default: break;
    }
}

int GameGopherbashHandlers::GameGopherbash_Start() {
    // Sent as the game time with every start; the panel offers no choice of it through this
    // command.
    constexpr uint32_t kGameTime = 60;
    KQDishuStartReq request;
    request.set_game_time(kGameTime);
    KQDishuStartAck reply;
    const ExchangeTexts texts =
        GameTexts(L"KQAVClientDlg::GameGopherbash_Start", __LINE__, L"[打地鼠-请求]开始报名", L"开始游戏失败 Ret:%d");
    if (m_c.exchange.Run(kqid::KQDishuStartReq, request, &reply, texts) != ExchangeStatus::Ok) {
        return 0;
    }
    WriteLogLine(L"[打地鼠-应答]开始报名成功");
    // The same settings that status 1 gives the anchor, applied at once so that the buttons need
    // not wait for the status notification.
    m_c.panel.ShowGopherbashAnchorButtons(1, 0);
    m_c.panel.ShowGopherbashQuitButton(1, 1);
    return 1;
}

int GameGopherbashHandlers::GameGopherbash_SignUp() {
    // Guests are turned to the registration help before anything is sent, and the call reports 1
    // as handled.
    if (m_c.state.guest) {
        m_c.panel.ShowRegisterGuestHelp(1);
        return 1;
    }
    return SignUpExchange(kqid::KQDishuSignupReq, L"KQAVClientDlg::GameGopherbash_SignUp", __LINE__,
                          L"[打地鼠-请求]报名", L"报名失败 Ret:%d", L"[打地鼠-应答]报名成功");
}

int GameGopherbashHandlers::GameGopherbash_SignUpCancel() {
    // Differs from sign-up only in the request id and the texts. A balance returned with the reply
    // is taken over in the same way.
    return SignUpExchange(kqid::KQDishuCancelSignupReq, L"KQAVClientDlg::GameGopherbash_SignUpCancel", __LINE__,
                          L"[打地鼠-请求]取消报名", L"取消报名失败 Ret:%d", L"[打地鼠-应答]取消报名成功");
}

// Sign-up and cancel share their messages' fields, so both travel as the sign-up pair.
int GameGopherbashHandlers::SignUpExchange(uint32_t requestId, const wchar_t* operation, int line,
                                           const wchar_t* requestLine, const wchar_t* refusal, const wchar_t* success) {
    // Protobuf's wire format carries field numbers and not message names, so this pair can stand
    // in for the cancel messages as long as the fields of both keep the same numbers and types.
    // The request id alone tells the service which one is meant.
    KQDishuSignupReq request;
    request.set_rev(0);
    KQDishuSignupAck reply;
    if (m_c.exchange.Run(requestId, request, &reply, GameTexts(operation, line, requestLine, refusal)) !=
        ExchangeStatus::Ok) {
        return 0;
    }
    WriteLogLine(L"%s", success);
    // An absent field would read as its default of 0 and wipe the balance, so the coins change
    // only when the reply really carries them.
    if (reply.has_leftcoins()) {
        m_c.state.coins = reply.leftcoins();
    }
    return 1;
}

int GameGopherbashHandlers::GameGopherbash_RuleNtf(const std::string& body) {
    return HandleParsed<KQDishuRuleNtf>(
        body, L"KQAVClientDlg::GameGopherbash_RuleNtf", __LINE__, L"ParseFromString failed.",
        [&](const KQDishuRuleNtf& notice) {
            WriteLogLine(L"[打地鼠-通知]游戏规则");
            WriteLogLine(L"--最大报名人数:%d 报名费:%d", notice.signup_maxuser(), notice.signup_coins());
            std::vector<GopherbashPrizeRule> rules;
            for (const auto& rule : notice.rule()) {
                WriteLogLine(L"--第%d名,奖励:%d(%d)", rule.place(), rule.prize_id(), rule.prize_count());
                const std::wstring count = std::to_wstring(rule.prize_count());
                // The map is searched with a signed key, hence the cast from the message's
                // unsigned id. The catalogue is tried first, and the game coin is considered only
                // when no prop has that id.
                const auto prop = m_c.state.propMap.find(static_cast<int32_t>(rule.prize_id()));
                if (prop != m_c.state.propMap.end()) {
                    // Count, unit and name are joined without spaces: 3, 个 and 玫瑰 become 3个玫瑰. A
                    // prize that is neither a prop nor the game coin is logged but gets no row.
                    rules.push_back(
                        {static_cast<int32_t>(rule.place()), count + prop->second.unit + prop->second.name});
                } else if (rule.prize_id() == static_cast<uint32_t>(kGoodsIdGameCoin)) {
                    rules.push_back({static_cast<int32_t>(rule.place()), count + L"个游戏币"});
                }
            }
            // Called even when no rule could be named, so the panel then receives an empty list.
            m_c.panel.SetGopherbashRule(rules);
        });
}

// Returns early instead of using HandleParsed, since a status out of range must also end the call
// with 0.
int GameGopherbashHandlers::GameGopherbash_StatusNtf(const std::string& body) {
    const wchar_t* operation = L"KQAVClientDlg::GameGopherbash_StatusNtf";
    KQDishuStatusNtf notice;
    if (!ParsedOrLogged(&notice, body, operation, __LINE__)) {
        return 0;
    }
    // Indexed by the status, so the names and the range check below must change together: four
    // names, statuses 0 to 3.
    static const wchar_t* const kStatusNames[] = {L"等待开启报名", L"报名中", L"游戏中", L"结束"};
    const int status = notice.status();
    if (status < 0 || status > 3) {
        WriteLogLineTagged(operation, __LINE__, L"错误的游戏状态:%d", status);
        return 0;
    }
    WriteLogLine(L"[打地鼠-通知]游戏状态:%s", kStatusNames[status]);
    bool signedUp = false;
    for (const auto& player : notice.players()) {
        const std::wstring nickname = WideFromUtf8(player.nickname());
        WriteLogLine(L"--NN:%s", nickname.c_str());
        // Once true it stays true, while the loop runs on to log the remaining players. The empty
        // check keeps a player without a nickname from matching a session that has none yet.
        signedUp = signedUp || (!nickname.empty() && nickname == m_c.state.nickname);
    }
    const int anchorView = m_c.AnchorView();
    const int players = std::min(notice.players_size(), std::numeric_limits<int>::max());
    switch (status) {
    // Waiting for sign-up to open: a viewer has nothing to join or cancel yet. The result
    // notification restores these same settings.
    case 0:
        if (anchorView) {
            m_c.panel.ShowGopherbashAnchorButtons(1, 1);
            m_c.panel.ShowGopherbashQuitButton(1, 1);
        } else {
            m_c.panel.ShowGopherbashSignUpButton(0);
            m_c.panel.ShowGopherbashCancelButton(0);
        }
        break;
    case 1:
        if (anchorView) {
            m_c.panel.ShowGopherbashAnchorButtons(1, 0);
            m_c.panel.ShowGopherbashQuitButton(1, 1);
        } else {
            // A viewer sees exactly one of the two buttons: cancel when the player list holds
            // their nickname, sign-up otherwise.
            m_c.panel.ShowGopherbashSignUpButton(signedUp ? 0 : 1);
            m_c.panel.ShowGopherbashCancelButton(signedUp ? 1 : 0);
        }
        // The count is the length of this notice's player list, not a running sum, so a withdrawal
        // shows as soon as the next status arrives.
        m_c.panel.SetGopherbashSignUpCount(players);
        break;
    // During the game both sides lose their buttons, but the sign-up count is still refreshed.
    case 2:
        if (anchorView) {
            m_c.panel.ShowGopherbashAnchorButtons(0, 0);
            m_c.panel.ShowGopherbashQuitButton(0, 0);
        } else {
            m_c.panel.ShowGopherbashSignUpButton(0);
            m_c.panel.ShowGopherbashCancelButton(0);
        }
        m_c.panel.SetGopherbashSignUpCount(players);
        break;
    // Status 3 passes the range check and ends up here: it is logged, and the buttons wait for the
    // result notification.
    default: break;
    }
    return 1;
}

int GameGopherbashHandlers::GameGopherbash_StartNtf(const std::string& body) {
    return HandleParsed<KQDishuStartNtf>(
        body, L"KQAVClientDlg::GameGopherbash_StartNtf", __LINE__, L"ParseFromString failed.",
        [&](const KQDishuStartNtf& notice) {
            WriteLogLine(L"[打地鼠-通知]游戏开始");
            // In Microsoft's wide formats %S takes a narrow string, so the address and the GUID
            // are logged without conversion.
            WriteLogLine(L"--HostIP:%S Port:%d SessionID:%d GUID:%S", notice.ipaddr().c_str(), notice.port(),
                         notice.sessid(), notice.guid().c_str());
            // Blocks while the plug-in joins its game server; the window keeps painting meanwhile.
            m_c.panel.EnterGopherbashGame(notice.ipaddr(), static_cast<int>(notice.port()),
                                          static_cast<int>(notice.sessid()), notice.guid());
        });
}

int GameGopherbashHandlers::GameGopherbash_ResultNtf(const std::string& body) {
    return HandleParsed<KQDishuResultNtf>(
        body, L"KQAVClientDlg::GameGopherbash_ResultNtf", __LINE__, L"ParseFromString failed.",
        [&](const KQDishuResultNtf& notice) {
            WriteLogLine(L"[打地鼠-通知]游戏结果");
            std::vector<GopherbashResult> results;
            for (const auto& player : notice.players()) {
                GopherbashResult row{static_cast<int32_t>(player.place()), static_cast<int32_t>(player.dishu_count()),
                                     WideFromUtf8(player.nickname())};
                // Logged before the push: after std::move the row's nickname is no longer
                // dependable.
                WriteLogLine(L"--第%d名: %s Hit:%d", row.place, row.nickname.c_str(), row.hits);
                results.push_back(std::move(row));
            }
            const int anchorView = m_c.AnchorView();
            // The game's view and its buttons are set before ExitGopherbashGame receives the
            // results. The button values equal those of status 0, so the anchor can open another
            // sign-up without waiting for a status.
            m_c.panel.ShowGameGopherbash(anchorView);
            if (anchorView) {
                m_c.panel.ShowGopherbashAnchorButtons(1, 1);
                m_c.panel.ShowGopherbashQuitButton(1, 1);
            } else {
                m_c.panel.ShowGopherbashSignUpButton(0);
                m_c.panel.ShowGopherbashCancelButton(0);
            }
            m_c.panel.ExitGopherbashGame(results);
        });
}

int GameGopherbashHandlers::GameGopherbash_PrizeNtf(const std::string& body) {
    return HandleParsed<KQDishuPrizeNtf>(
        body, L"KQAVClientDlg::GameGopherbash_PrizeNtf", __LINE__, L"ParseFromString failed.",
        [&](const KQDishuPrizeNtf& notice) {
            WriteLogLine(L"[打地鼠-通知]奖励");
            WriteLogLine(L"--PriceID:%d CNT:%d Total:%I64d", notice.prize_id(), notice.prize_count(),
                         notice.totalcount());
            const int32_t id = static_cast<int32_t>(notice.prize_id());
            const auto prop = m_c.state.propMap.find(id);
            if (prop != m_c.state.propMap.end()) {
                // Added in 64 bits and then capped, because a 32-bit sum could overflow:
                // 2147483000 held plus 1000 won is 2147484000, which is stored as 2147483647.
                const int64_t held = static_cast<int64_t>(prop->second.heldCount) + notice.prize_count();
                prop->second.heldCount =
                    static_cast<int32_t>(std::min<int64_t>(held, std::numeric_limits<int32_t>::max()));
                // Shows the stored count, so the panel and the session record agree even when the
                // cap applied.
                m_c.panel.SetPropCount(id, prop->second.heldCount);
            } else if (id == kGoodsIdGameCoin) {
                // For coins the notice's total replaces the balance, whereas for a prop the prize
                // is added and the total is only logged. An id that is neither changes nothing.
                m_c.state.coins = notice.totalcount();
            }
        });
}
