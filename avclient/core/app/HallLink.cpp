/*
 * Carries messages between the room client and the hall's window, which is looked up by title for
 * each send. The start-up request goes out synchronously; hall messages come in through
 * OnCopyDataMsg, which decodes them, changes the client state or calls an action, and starts the
 * worker threads once. Coin balances leave on a separate reporter thread, created by the first
 * report, so that the caller never blocks on the hall. That thread shares the balance and its two
 * flags with the callers under m_lock.
 */
#include "core/app/HallLink.h"

#include "core/state/ClientState.h"
#include "common/HallRecords.h"
#include "core/view/RoomTableView.h"
#include "core/state/TextValues.h"
#include "core/app/UserSettings.h"

#include "common/LogWriter.h"

HallLink::HallLink(ClientState& state, RoomTableView& panel, std::wstring programFolder, Actions actions)
    : m_state(state), m_panel(panel), m_programFolder(std::move(programFolder)), m_actions(std::move(actions)) {}

// The flag is raised under the lock so the reporter cannot miss it between testing its condition
// and going to sleep. The join must come before the members go away, since the loop uses them; it
// lasts as long as a send already under way.
HallLink::~HallLink() {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_stopping = true;
    }
    m_changed.notify_all();
    if (m_reporter.joinable()) {
        m_reporter.join();
    }
}

// An empty title names no hall: it would match any untitled window, the room client's own too.
HWND HallLink::FindHall() const {
    return m_state.hallTitle.empty() ? nullptr : FindWindowW(nullptr, m_state.hallTitle.c_str());
}

int HallLink::Hall_InitInfoReq() {
    const HWND hall = FindHall();
    if (hall == nullptr) {
        WriteLogLineTagged(L"HallClient::Hall_InitInfoReq", 35, L"找不到窗口");
        return 0;
    }
    // The request has no payload: the kind in wParam says everything. While SendMessageW waits,
    // this thread still serves messages sent to its own windows, so the hall's answer can run
    // OnCopyDataMsg inside this call.
    COPYDATASTRUCT empty{0, 0, nullptr};
    if (m_state.guest) {
        WriteLogLine(L"[**请求大厅]游客获取初始化信息");
        SendMessageW(hall, WM_COPYDATA, kHallKindGuestInitInfoReq, reinterpret_cast<LPARAM>(&empty));
    } else {
        WriteLogLine(L"[**请求大厅]获取初始化信息");
        SendMessageW(hall, WM_COPYDATA, kHallKindInitInfoReq, reinterpret_cast<LPARAM>(&empty));
    }
    // Means the request was delivered to a window, not that a usable answer came back.
    return 1;
}

int HallLink::Hall_ChipsUpdate() {
    if (m_state.guest) {
        return 1;
    }
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Only the newest balance is kept. If 100 is being sent while 150 and then 120 are
        // reported, the next record carries 120 and 150 is never sent.
        m_balance = m_state.coins;
        m_pending = true;
        // The thread stays joinable until the destructor joins it, so this creates it once. It
        // cannot read the balance before this block releases the lock.
        if (!m_reporter.joinable()) {
            m_reporter = std::thread(&HallLink::ReportLoop, this);
        }
    }
    m_changed.notify_all();
    return 1;
}

void HallLink::ReportLoop() {
    std::unique_lock<std::mutex> guard(m_lock);
    for (;;) {
        // The condition is tested before sleeping, so a balance stored before the thread got here
        // is picked up without another notification.
        m_changed.wait(guard, [this] { return m_stopping || m_pending; });
        // Stopping wins over a pending balance, which is then not sent.
        if (m_stopping) {
            return;
        }
        // Cleared before the lock is released: a balance reported during the send sets it again
        // and gets its own round. Clearing it after the send would lose that report.
        m_pending = false;
        std::string record = EncodeCoinBalanceRecord(m_balance);
        // The send blocks until the hall has handled it. Holding the lock meanwhile would make
        // Hall_ChipsUpdate, and the worker calling it, wait for the hall.
        guard.unlock();
        const HWND hall = FindHall();
        // Without a hall window this balance is dropped; the next report looks for the window
        // again.
        if (hall == nullptr) {
            WriteLogLineTagged(L"HallClient::Hall_ChipsUpdate", 115, L"找不到窗口");
        } else {
            // The structure points into the local record, which is enough because SendMessageW
            // returns only after the receiver is done with it.
            COPYDATASTRUCT data{0, static_cast<DWORD>(record.size()), record.data()};
            SendMessageW(hall, WM_COPYDATA, kHallKindCoinBalance, reinterpret_cast<LPARAM>(&data));
        }
        guard.lock();
    }
}

// The update may run later on the worker thread, so callers must capture by value whatever it
// uses.
void HallLink::Apply(const std::function<void(ClientState&)>& update) {
    if (m_started && m_actions.updateState) {
        m_actions.updateState(update);
    } else {
        update(m_state);
    }
}

void HallLink::OpenAccountLog(const std::string& account) {
    // The account comes from outside: it names the log only when it stays inside our folder.
    if (!AccountFitsPath(account)) {
        WriteLogLineTagged(L"HallClient::Hall_InitInfoAck", __LINE__, L"帐号不能用作文件名:%S", account.c_str());
        return;
    }
    // With the folder "C:/Room/" and the account "abc" the log is "C:/Room/abc.log".
    OpenLogFile((AnsiFromWide(m_programFolder) + account + ".log").c_str());
    WriteLogLine(L"----------------------------");
    WriteLogLine(L"-------");
    WriteLogLine(L"KQAVClient Start...");
}

int HallLink::Hall_InitInfoAck(const void* record, size_t size) {
    HallStartupInfo info;
    // A block that does not decode leaves the state and the current log as they were.
    if (!DecodeHallStartupBlock(record, size, &info)) {
        WriteLogLineTagged(L"HallClient::Hall_InitInfoAck", __LINE__, L"启动信息长度不对:%d", static_cast<int>(size));
        return 0;
    }
    Apply([info](ClientState& state) {
        state.roomServerAddress = WideFromAnsi(info.roomAddress);
        state.roomServerPort = info.roomPort;
        state.account = info.account;
        state.certificate = info.certificate;
        state.passwordDigest = WideFromAnsi(info.passwordDigest);
    });
    OpenAccountLog(info.account);
    // The certificate appears only by its length and the password digest not at all.
    WriteLogLine(L"[大厅应答初始化信息] UN:%S RIP:%S RPort:%d Type:%d CertLen:%d", info.account.c_str(),
                 info.roomAddress.c_str(), info.roomPort, info.roomType, static_cast<int>(info.certificate.size()));
    return 1;
}

int HallLink::Hall_GuestInitInfoAck(const void* record, size_t size) {
    GuestStartupInfo info;
    if (!DecodeGuestStartupBlock(record, size, &info)) {
        WriteLogLineTagged(L"HallClient::Hall_GuestInitInfoAck", __LINE__, L"启动信息长度不对:%d",
                           static_cast<int>(size));
        return 0;
    }
    // A guest block sets no certificate or digest, so those fields keep their values. The nickname
    // arrives as UTF-8, unlike the room address, which uses the ANSI code page.
    Apply([info](ClientState& state) {
        state.account = info.account;
        state.nickname = WideFromUtf8(info.nicknameUtf8);
        state.roomServerAddress = WideFromAnsi(info.roomAddress);
        state.roomServerPort = info.roomPort;
    });
    OpenAccountLog(info.account);
    WriteLogLine(L"[大厅应答游客初始化信息] UN:%S NN:%s RIP:%S RPort:%d Type:%d", info.account.c_str(),
                 WideFromUtf8(info.nicknameUtf8).c_str(), info.roomAddress.c_str(), info.roomPort, info.roomType);
    return 1;
}

LRESULT HallLink::OnCopyDataMsg(WPARAM kind, const COPYDATASTRUCT* data) {
    const void* record = data != nullptr ? data->lpData : nullptr;
    // A null pointer counts as size 0 whatever cbData says, so the decoders get a matching pair.
    const size_t size = data != nullptr && data->lpData != nullptr ? data->cbData : 0;
    switch (kind) {
    case kHallKindInitInfoAck:
    case kHallKindGuestInitInfoAck:
        kind == kHallKindInitInfoAck ? Hall_InitInfoAck(record, size) : Hall_GuestInitInfoAck(record, size);
        // One start per run: a repeated block must not start a second worker.
        if (!m_started) {
            // Raised after the first block was written directly and before the threads exist, so
            // Apply hands later blocks to updateState.
            m_started = true;
            m_actions.startThreads();
        }
        break;
    case kHallKindBroadcastNotice: {
        BroadcastNoticeInfo notice;
        if (!DecodeBroadcastNotice(record, size, &notice)) {
            WriteLogLineTagged(L"KQAVClientDlg::OnCopyDataMsg", __LINE__, L"公告长度不对:%d", static_cast<int>(size));
            break;
        }
        const std::wstring text = WideFromAnsi(notice.text);
        WriteLogLine(L"[大厅通知系统公告]%s Time:%d秒", text.c_str(), notice.seconds);
        m_panel.ShowSystemNotice(notice.seconds, text);
        break;
    }
    case kHallKindEnd:
        WriteLogLine(L"[大厅通知强制结束游戏]");
        m_actions.endClient();
        break;
    case kHallKindShowWindow: {
        int32_t show = 0;
        if (!DecodeShowWindowRecord(record, size, &show)) {
            WriteLogLineTagged(L"KQAVClientDlg::OnCopyDataMsg", __LINE__, L"显示标志长度不对:%d",
                               static_cast<int>(size));
            break;
        }
        WriteLogLine(L"[大厅通知隐藏客户端]%d", show);
        // Zero hides the window; 1, -1 or another non-zero value shows it.
        m_actions.showWindow(show != 0);
        break;
    }
    default:
        WriteLogLineTagged(L"KQAVClientDlg::OnCopyDataMsg", 456, L"不能识别的消息:%08X", static_cast<unsigned>(kind));
        break;
    }
    return 0;
}
