/*
 * Carries out the panel's PK commands and shows the PK state the server reports. Each command
 * builds a protobuf request and passes it to RunPkRequest, which does the exchange and turns its
 * outcome into 1 or 0. The command methods leave the panel alone: it changes only when a status
 * notification reaches Room_PKAnchorStatusNtf, which calls ShowPkState and then fills the
 * contestant rows. The two sides meet in the shared client state, where pkRunning remembers
 * between notifications whether a contest is on. The two Register methods must run before the
 * dispatchers can reach the handlers.
 */
#include "core/session/RoomPk.h"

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

#include <string>

using namespace KQAVRProtocol;

namespace {

// Replaces the default send-failure text for the PK requests; it takes one integer, the error.
constexpr const wchar_t* kSendFailure = L"请求失败Error:%d";
// Sent as left_seconds when the end of the contest is announced.
constexpr uint32_t kEndCountdownSeconds = 60;
// The PK panel has this many contestant rows.
constexpr int kPkRows = 3;

// Status values of the server's notification, matched in ShowPkState; a value outside these four
// changes nothing there.
constexpr int32_t kPkRunning = 1;
constexpr int32_t kPkPaused = 2;
constexpr int32_t kPkCountdown = 3;
constexpr int32_t kPkEnded = 4;

// Runs one PK request and logs the status of its reply. The outcome is 1 for Ok and 0 for anything
// else, so a caller cannot tell a refusal from a failed send. Reply must have a status() field,
// and replyFormat must hold exactly one integer placeholder for it. The operation name and line
// come from the caller, so that log entries point at the command and not at this helper.
template <typename Request, typename Reply>
int RunPkRequest(RoomExchange& exchange, uint32_t requestId, const Request& request, const wchar_t* operation, int line,
                 const wchar_t* requestLine, const wchar_t* replyFormat, const wchar_t* refusalFormat) {
    Reply reply;
    ExchangeTexts texts{operation, line, requestLine, refusalFormat};
    // The brace list above fills only the first four members, so this one is set on its own.
    texts.sendFailureFormat = kSendFailure;
    if (exchange.Run(requestId, request, &reply, texts) != ExchangeStatus::Ok) {
        return 0;
    }
    WriteLogLine(replyFormat, reply.status());
    return 1;
}

// The pause and continue requests carry their reserved field, set so that it travels.
template <typename Request>
Request WithRevZero() {
    Request request;
    request.set_rev(0);
    return request;
}

// The goods' name, a full-width colon, the count and the goods' unit; empty for unknown goods.
std::wstring ScoreText(const ClientState& state, uint32_t goodsId, uint32_t count) {
    const auto found = state.propMap.find(static_cast<int32_t>(goodsId));
    if (found == state.propMap.end()) {
        return std::wstring();
    }
    // With the name 玫瑰, a count of 12 and the unit 朵 this gives 玫瑰：12朵.
    return found->second.name + L"：" + std::to_wstring(count) + found->second.unit;
}

}  // namespace

// Copies the contestants from the panel's payload into the server request one by one, in the
// payload's order. The number of contestants is not checked here, and a payload that does not
// parse ends the command before anything is sent.
int RoomPk::Room_PKAnchorStart(const std::string& payload) {
    PtInner::PKAnchorPrepareStart start;
    if (!ParsedOrLogged(&start, payload, L"KQAVClientDlg::Room_PKAnchorStart", __LINE__)) {
        return 0;
    }
    // Logged here and not through RunPkRequest, which gets an empty request line, so that this
    // heading stands above the contestant lines written in the loop.
    WriteLogLine(L"[请求]开始PK主播");
    KQAVRoomPKStartReq request;
    for (const PtInner::PKAnchorPrepareStart::PKActor& user : start.users()) {
        KQAVRoomPKStartReq::PKActor* actor = request.add_users();
        actor->set_username(user.username());
        actor->set_nickname(user.nickname());
        actor->set_goodsid(user.goodsid());
        // The user name is a narrow string, and in a wide Microsoft format that calls for %S; %s
        // would read it as wide characters.
        WriteLogLine(L"--UN:%S GoodsID:%d", user.username().c_str(), user.goodsid());
    }
    return RunPkRequest<KQAVRoomPKStartReq, KQAVRoomPKStartAck>(
        m_c.exchange, kqid::KQAVRoomPKStartReq, request, L"KQAVClientDlg::Room_PKAnchorStart", __LINE__, L"",
        L"[应答]开始PK主播 Status:%d", L"开始PK主播失败 Ret:%d");
}

// Pausing changes neither the panel nor pkRunning; both wait for the server's status notification.
int RoomPk::Room_PKAnchorPause() {
    return RunPkRequest<KQAVRoomPKPauseReq, KQAVRoomPKPauseAck>(
        m_c.exchange, kqid::KQAVRoomPKPauseReq, WithRevZero<KQAVRoomPKPauseReq>(), L"KQAVClientDlg::Room_PKAnchorPause",
        __LINE__, L"[请求]暂停PK主播", L"[应答]暂停PK主播 Status:%d", L"暂停PK主播失败 Ret:%d");
}

int RoomPk::Room_PKAnchorContinue() {
    // Its refusal is logged as the bare value under the operation's tag.
    return RunPkRequest<KQAVRoomPKContinueReq, KQAVRoomPKContinueAck>(
        m_c.exchange, kqid::KQAVRoomPKContinueReq, WithRevZero<KQAVRoomPKContinueReq>(),
        L"KQAVClientDlg::Room_PKAnchorContinue", __LINE__, L"[请求]继续PK主播", L"[应答]继续PK主播 Status:%d", L"%d");
}

// Asks for a countdown, not an immediate end: the request carries 60 seconds, and the panel shows
// the countdown once a notification with that status arrives.
int RoomPk::Room_PKAnchorPrepareStop() {
    KQAVRoomPKToBeEndReq request;
    request.set_left_seconds(kEndCountdownSeconds);
    return RunPkRequest<KQAVRoomPKToBeEndReq, KQAVRoomPKToBeEndAck>(
        m_c.exchange, kqid::KQAVRoomPKToBeEndReq, request, L"KQAVClientDlg::Room_PKAnchorPrepareStop", __LINE__,
        L"[请求]准备停止PK主播", L"[应答]准备停止PK主播 Status:%d", L"准备停止PK主播失败 Ret:%d");
}

// Moves the panel and the pkRunning flag to the reported status. Running, paused and countdown all
// count as a contest in progress, and only the ended status clears the flag.
void RoomPk::ShowPkState(int32_t status, int32_t leftSeconds) {
    // Any nonzero user type becomes 1, so the panel receives a plain yes or no.
    const int anchorControl = m_c.state.userType != 0 ? 1 : 0;
    switch (status) {
    case kPkRunning:
        // Reads the flag before it is set below: the first running status after an end is logged
        // as a start, a repeated one or one after a pause as in progress. Setting the flag first
        // would lose the difference.
        WriteLogLine(m_c.state.pkRunning ? L"[通知]PK状态为：进行中" : L"[通知]PK状态为：开始");
        m_c.panel.SetPKStarted(anchorControl);
        m_c.state.pkRunning = 1;
        break;
    case kPkPaused:
        WriteLogLine(L"[通知]PK状态为：暂停");
        m_c.panel.SetPKPaused(anchorControl);
        // A paused contest keeps the flag, so that continuing it is not logged as a new start.
        m_c.state.pkRunning = 1;
        break;
    case kPkCountdown:
        WriteLogLine(L"[通知]PK状态为：准备结束倒计时:%dS", leftSeconds);
        m_c.panel.SetPKEndCountdown(anchorControl, leftSeconds);
        m_c.state.pkRunning = 1;
        break;
    case kPkEnded:
        WriteLogLine(L"[通知]PK状态为：结束");
        // The panel is also told whether a game is running, which the other states do not need.
        m_c.panel.SetPKEnded(anchorControl, m_c.state.gameRunning);
        m_c.state.pkRunning = 0;
        break;
    default: break;
    }
}

// Shows the contest's state first and then each contestant's nickname and score. Returns 0 only if
// the body does not parse; an unknown status, a surplus contestant or unknown goods still end in
// 1.
int RoomPk::Room_PKAnchorStatusNtf(const std::string& body) {
    KQAVRoomPKStatusNtf notice;
    const wchar_t* operation = L"KQAVClientDlg::Room_PKAnchorStatusNtf";
    if (!ParsedOrLogged(&notice, body, operation, __LINE__)) {
        return 0;
    }
    ShowPkState(notice.status(), notice.left_seconds());
    for (int row = 0; row < notice.users_size(); ++row) {
        const KQAVRoomPKStatusNtf::PKStat& user = notice.users(row);
        const std::wstring nickname = WideFromUtf8(user.nickname());
        const std::wstring score = ScoreText(m_c.state, user.goodsid(), user.goodsval());
        WriteLogLine(L"--NN:%s Detail:%s", nickname.c_str(), score.c_str());
        // Checked after logging, so surplus contestants still reach the log. With four users, rows
        // 0 to 2 can be shown and row 3 is only logged.
        if (!IndexInRange(row, kPkRows, operation, __LINE__, L"PK row")) {
            continue;
        }
        // The score is empty when the goods are not in propMap; the row then keeps what it showed
        // before, and the nickname is not updated either.
        if (!score.empty()) {
            m_c.panel.SetPKActor(row, nickname, score);
        }
    }
    return 1;
}

// The dispatcher is given this object's address, so the object must outlive the registration.
void RoomPk::RegisterCommands(CommandDispatch& dispatch) {
    dispatch.Set(PanelCommand::PkStart, Calls(this, &RoomPk::Room_PKAnchorStart));
    dispatch.Set(PanelCommand::PkPause, Calls(this, &RoomPk::Room_PKAnchorPause));
    dispatch.Set(PanelCommand::PkContinue, Calls(this, &RoomPk::Room_PKAnchorContinue));
    dispatch.Set(PanelCommand::PkPrepareStop, Calls(this, &RoomPk::Room_PKAnchorPrepareStop));
}

void RoomPk::RegisterNotifications(NotificationDispatch& dispatch) {
    dispatch.Set(kqid::KQAVRoomPKStatusNtf, Calls(this, &RoomPk::Room_PKAnchorStatusNtf));
}
