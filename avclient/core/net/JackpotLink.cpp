/*
 * Keeps a logged-in session with a prize service on a thread of its own and passes its notices to
 * the panel. Each cycle connects, logs in and then sleeps until OnError, SignalError or Stop wakes
 * it; all but Stop lead to a pause and another cycle. The stop flag, the failure flag and the loss
 * counter are shared between threads under m_lock, and m_signalled announces their changes. Start
 * copies the login data first, so the thread does not read the client state.
 */
#include "core/net/JackpotLink.h"

#include "core/state/ClientState.h"
#include "core/view/JackpotView.h"
#include "core/state/TextValues.h"

#include "common/LogWriter.h"

#include "kqprotocol/MessageIds.h"
#include "KQPPrize2Client.pb.h"

#include <tinyxml2.h>

using namespace KQPReturnsPrize2Client;

bool ReadJackpotConfig(const std::string& path, JackpotEndpoint* out, std::string* why) {
    std::string ignored;
    // Binding to a local string when the caller gave none lets the failure paths write a reason
    // without testing the pointer.
    std::string& reason = why != nullptr ? *why : ignored;
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    if (document.LoadFile(path.c_str()) != tinyxml2::XML_SUCCESS) {
        reason = std::string(document.ErrorName()) + " at line " + std::to_string(document.ErrorLineNum());
        return false;
    }
    const tinyxml2::XMLElement* config = document.FirstChildElement("config");
    const tinyxml2::XMLElement* handsel = config ? config->FirstChildElement("handsel") : nullptr;
    const char* address = handsel ? handsel->Attribute("ipaddr") : nullptr;
    int port = 0;
    // The null test comes first because it also covers a missing config or handsel element, so
    // handsel is dereferenced only when it exists. On failure *out is left untouched.
    if (address == nullptr || handsel->QueryIntAttribute("port", &port) != tinyxml2::XML_SUCCESS || port <= 0 ||
        port > 65535) {
        reason = "no config/handsel with ipaddr and a port of 1 to 65535";
        return false;
    }
    out->address = address;
    out->port = port;
    return true;
}

JackpotLink::JackpotLink(const ClientState& state, JackpotView& panel) : m_state(state), m_panel(panel) {}

// The thread is joined before the connection is closed, so no cycle can open a new one after
// NetClose.
JackpotLink::~JackpotLink() {
    Stop();
    NetClose();
}

void JackpotLink::Start(const std::string& configPath) {
    m_account = m_state.account;
    m_certificate = m_state.certificate;
    // Must not run while an earlier thread is still joinable, since assigning over a joinable
    // std::thread terminates the program.
    m_thread = std::thread(&JackpotLink::HandselThreadProc, this, configPath);
}

void JackpotLink::Stop() {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Changed under the lock so that a waiter cannot test the flag, miss the change and then
        // sleep through the notification. The lock is released before notifying, so the woken
        // thread can take it at once.
        m_stopped = true;
    }
    m_signalled.notify_all();
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void JackpotLink::SignalError() {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        ++m_roomLosses;
    }
    m_signalled.notify_all();
}

uint64_t JackpotLink::BeginCycle() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_connectionFailed = false;
    return m_roomLosses;
}

bool JackpotLink::WaitError(uint64_t roomLossesBefore) {
    std::unique_lock<std::mutex> guard(m_lock);
    // The predicate is tested before sleeping, so an error raised during the login ends the wait
    // immediately. If BeginCycle returned 4, one SignalError makes the counter 5 and the cycle
    // ends; losses counted up to 4 have no effect.
    m_signalled.wait(guard, [&] { return m_stopped || m_connectionFailed || m_roomLosses != roomLossesBefore; });
    return !m_stopped;
}

bool JackpotLink::PauseBeforeRetry() {
    std::unique_lock<std::mutex> guard(m_lock);
    // wait_for returns the predicate's value, so a full pause yields false and the negation tells
    // the caller to try again. Stop cuts the pause short and yields false here.
    return !m_signalled.wait_for(guard, m_retryPause, [this] { return m_stopped; });
}

void JackpotLink::HandselThreadProc(std::string configPath) {
    WriteLogLine(L"CJ Thread Start...");
    JackpotEndpoint endpoint;
    std::string why;
    if (!ReadJackpotConfig(configPath, &endpoint, &why)) {
        // Without an address there is nothing to connect to; the room works without the jackpot.
        WriteLogLineTagged(L"KQAVClientDlg::HandselThreadProc", __LINE__, L"读取配置文件失败:%S (%S), no jackpot link",
                           configPath.c_str(), why.c_str());
        return;
    }
    // The result of Handsel is ignored on purpose of the loop: a failed connect, a refused login
    // and a lost session all lead to the same pause. The configuration is read once, so a changed
    // address needs a new thread.
    do {
        Handsel(endpoint.address, endpoint.port);
    } while (PauseBeforeRetry());
    NetClose();
}

int JackpotLink::Handsel(const std::string& address, int port) {
    int error = 0;
    if (!NetConnect(address, port, &error)) {
        WriteLogLineTagged(L"KQAVClientDlg::Handsel", __LINE__, L"连接服务器失败");
        return 0;
    }
    // Errors from before this login (the previous connection's own, which the connect waited
    // out, or a room connection lost meanwhile) must not end the session it opens.
    const uint64_t roomLosses = BeginCycle();
    // A failed login returns without waiting for an error, and the next attempt follows after the
    // pause.
    if (!Handsel_Login()) {
        return 0;
    }
    // False means Stop was called, which is not logged as an error.
    if (WaitError(roomLosses)) {
        WriteLogLineTagged(L"KQAVClientDlg::Handsel", __LINE__, L"有错误发生");
    }
    return 1;
}

int JackpotLink::Handsel_Login() {
    // Reset before the request goes out, because a result notice may arrive on the receive thread
    // as soon as the login is accepted. A reset after the reply could wipe out a list already
    // counted.
    m_resultsSinceLogin = 0;
    KQPlayerEnterReq request;
    request.set_username(m_account);
    request.set_certstream(m_certificate);
    std::string bytes;
    if (!request.SerializeToString(&bytes)) {
        WriteLogLineTagged(L"KQAVClientDlg::Handsel_Login", __LINE__, L"SerializeToString failed.");
        return 0;
    }
    WriteLogLine(L"[请求]辅助业务服务登陆");
    int error = 0;
    std::string answer;
    if (!NetSendAndRecvEvent(kqid::KQPlayerEnterReq, bytes, kqid::KQPlayerEnterAck, &answer, &error)) {
        WriteLogLineTagged(L"KQAVClientDlg::Handsel_Login", __LINE__, L"操作失败,错误码:%d", error);
        return 0;
    }
    KQPlayerEnterAck reply;
    if (!reply.ParseFromString(answer)) {
        WriteLogLineTagged(L"KQAVClientDlg::Handsel_Login", __LINE__, L"ParseFromString failed.");
        return 0;
    }
    // The exchange can succeed and still carry a refusal, so any result other than 0 fails the
    // login.
    if (reply.result() != 0) {
        WriteLogLineTagged(L"KQAVClientDlg::Handsel_Login", __LINE__, L"返回结果失败 Ret:%d", reply.result());
        return 0;
    }
    WriteLogLine(L"[应答]辅助业务服务登陆成功");
    return 1;
}

// Unknown ids are ignored and a body that cannot be parsed is dropped by its handler; 1 is
// returned in either case.
int JackpotLink::OnRecv(uint32_t id, const std::string& body) {
    switch (id) {
    case kqid::KQPTopThreeWinnerNtf: Handsel_ResultNtf(body); break;
    case kqid::KQPReturnsPrizeStatNtf: Handsel_ProgressNtf(body); break;
    case kqid::KQPUserReturnsPrizeNtf: Handsel_WinningNtf(body); break;
    default: break;
    }
    return 1;
}

int JackpotLink::OnError(int error) {
    WriteLogLineTagged(L"KQAVClientDlg::OnError", __LINE__, L"彩金服务连接异常 Err:%d", error);
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Just records the failure and wakes the link's thread, which does the reconnecting
        // itself. BeginCycle clears the flag once the next connection stands.
        m_connectionFailed = true;
    }
    m_signalled.notify_all();
    return 1;
}

void JackpotLink::Handsel_ProgressNtf(const std::string& body) {
    KQPReturnsPrizeStatNtf notice;
    if (!notice.ParseFromString(body)) {
        WriteLogLineTagged(L"KQAVClientDlg::Handsel_ProgressNtf", __LINE__, L"ParseFromString failed");
        return;
    }
    const int contributions = static_cast<int>(notice.ratecontributions());
    const int returnsPrize = static_cast<int>(notice.ratereturnsprize());
    WriteLogLine(L"[通知]贡献彩金百分比 CB:%d HS:%d", contributions, returnsPrize);
    m_panel.SetHandselProgress(contributions, returnsPrize);
}

void JackpotLink::Handsel_WinningNtf(const std::string& body) {
    KQPUserReturnsPrizeNtf notice;
    if (!notice.ParseFromString(body)) {
        WriteLogLineTagged(L"KQAVClientDlg::Handsel_WinningNtf", __LINE__, L"ParseFromString failed");
        return;
    }
    const std::wstring nickname = WideFromUtf8(notice.nickname());
    const int coins = static_cast<int>(notice.coins());
    WriteLogLine(L"[通知]刷礼物中奖 NN:%s Type:%d Coins:%d", nickname.c_str(), notice.type(), coins);
    m_panel.ShowHandselWinning(nickname, notice.type(), coins, notice.timestamp());
}

void JackpotLink::Handsel_ResultNtf(const std::string& body) {
    KQPTopThreeWinnerNtf notice;
    if (!notice.ParseFromString(body)) {
        WriteLogLineTagged(L"KQAVClientDlg::Handsel_ResultNtf", __LINE__, L"ParseFromString failed");
        return;
    }
    WriteLogLine(L"[通知]刷礼物中奖最近一期前三名");
    // Marks the first list after a login: each of its winners is shown with 1, those of later
    // lists with 0.
    const int first = m_resultsSinceLogin == 0 ? 1 : 0;
    for (const KQPTopThreeWinnerNtf::winner& winner : notice.winner_list()) {
        const std::wstring nickname = WideFromUtf8(winner.nickname());
        const int coins = static_cast<int>(winner.coins());
        WriteLogLine(L"--NN:%s Type:%d Coins:%d", nickname.c_str(), winner.type(), coins);
        m_panel.ShowHandselResult(nickname, winner.type(), coins, first);
    }
    // Counted after the loop so that all winners of one list share the same mark. A list that
    // fails to parse returns earlier and is not counted, whereas an empty one is.
    ++m_resultsSinceLogin;
}
