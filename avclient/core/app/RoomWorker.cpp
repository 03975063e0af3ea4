#include "core/app/RoomWorker.h"

#include "core/state/ClientState.h"
#include "core/worker/CommandDispatch.h"
#include "core/net/HallReport.h"
#include "core/media/MediaClient.h"
#include "core/worker/NotificationDispatch.h"
#include "core/worker/PanelCommands.h"
#include "core/session/PictureQueue.h"
#include "core/session/RoomSession.h"
#include "core/view/RootPanel.h"
#include "core/app/UserSettings.h"

#include "common/GrowingPause.h"
#include "common/LogWriter.h"

#include "platform/Win32Format.h"

#include <algorithm>

RoomWorker::RoomWorker(const RoomWorkerParts& parts) : m_parts(parts) {
    m_parts.session.Connection().SetServerMessagePurge([this] { PurgeServerMessages(); });
}

RoomWorker::~RoomWorker() { Stop(); }

void RoomWorker::Start() {
    m_thread = std::thread([this] { ThreadWorkProc(); });
}

void RoomWorker::Stop() {
    m_parts.queue.Stop();
    m_parts.session.Connection().AbandonWaits();
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

std::chrono::milliseconds RoomWorker::ReconnectPause(int attempt) {
    return GrowingPause(attempt, kFirstReconnectPause, kMaxReconnectPause);
}

int RoomWorker::ThreadWorkProc() {
    if (!EnterRoom()) {
        return -1;
    }
    using Clock = std::chrono::steady_clock;
    Clock::time_point nextBeat = Clock::now() + m_timing.heartBeat;
    for (;;) {
        ReportCoins();
        const auto untilBeat = std::chrono::duration_cast<std::chrono::milliseconds>(nextBeat - Clock::now());
        const RoomQueue::Wake wake = m_parts.queue.Wait(std::max(untilBeat, std::chrono::milliseconds(0)));
        if (wake == RoomQueue::Wake::Stop) {
            return 0;
        }
        if (wake == RoomQueue::Wake::Disconnect) {
            Reconnect();
            continue;
        }
        HandleBatch();
        RoomConnection& connection = m_parts.session.Connection();
        if (!connection.Lost() && Clock::now() >= nextBeat) {
            nextBeat = Clock::now() + m_timing.heartBeat;
            m_parts.session.HeartBeat().Room_HeartBeat();
        }
        // A lost connection (a request the server left unanswered ended it, or it failed under
        // one) is reported before anything else is handled, and the re-entry follows.
        if (connection.Lost()) {
            if (m_parts.queue.WaitForDisconnect() == RoomQueue::Wake::Stop) {
                return 0;
            }
            Reconnect();
        }
    }
}

int RoomWorker::EnterRoom() {
    ClientState& state = m_parts.state;
    RootPanel& panel = m_parts.panel;
    RoomSession& session = m_parts.session;
    WriteLogLine(L"KQAVClientDlg::ThreadWorkProc 进入");
    m_parts.pictures.Start(L"TmpFile/");
    m_address = state.roomServerAddress;
    m_port = state.roomServerPort;
    m_parts.settings.Load(state, panel);
    // The volume control starts from the volume playback will use, loaded or not.
    panel.SetVolume(state.volume);
    panel.SetLoadingText(L"正在连接服务器...");
    int error = 0;
    if (!session.Connection().Connect(m_address, m_port, &error)) {
        panel.SetLoadingText(FormatW(L"连接服务器%s:%d失败! 错误码:%d", m_address.c_str(), m_port, error));
        return 0;
    }
    panel.SetLoadingText(L"视频房间加入中...");
    if (!session.Entry().Room_EnterReq(state.account, state.certificate)) {
        panel.SetLoadingText(L"加入视频房间失败!");
        return 0;
    }
    session.HeartBeat().Room_HeartBeat();
    if (!session.Gifts().Room_PropDictReq()) {
        panel.SetLoadingText(L"查询道具字典信息失败!");
        return 0;
    }
    if (!session.Gifts().Room_PropListReq(state.account)) {
        panel.SetLoadingText(L"查询我拥有的物品数据失败!");
        return 0;
    }
    session.HeartBeat().Room_HeartBeat();
    if (!session.Anchors().Room_AnchorListReq()) {
        panel.SetLoadingText(L"查询主播列表失败!");
        return 0;
    }
    session.HeartBeat().Room_HeartBeat();
    if (!session.Anchors().Room_CollectAnchorListReq()) {
        panel.SetLoadingText(L"查询收藏主播列表失败");
        return 0;
    }
    if (!session.FlyScreen().Room_FeipingStatReq()) {
        panel.SetLoadingText(L"查询飞屏失败");
        return 0;
    }
    if (!session.FlyScreen().Room_FollowerStatReq()) {
        panel.SetLoadingText(L"查询跟班说话失败");
        return 0;
    }
    if (state.userType != 0) {
        m_parts.media.GetCameraList();
        m_parts.media.GetAudioInputList();
        ShowDevices();
    }
    session.HeartBeat().Room_HeartBeat();
    if (!EnterFirstTable()) {
        return 0;
    }
    session.HeartBeat().Room_HeartBeat();
    return 1;
}

// The live-start dialog gets the device lists and the choices as the listing left them: a saved
// choice the devices no longer have is back at the first device on both sides.
void RoomWorker::ShowDevices() {
    const ClientState& state = m_parts.state;
    RootPanel& panel = m_parts.panel;
    for (const auto& [index, name] : state.cameras) {
        panel.AddCamera(index, name);
    }
    for (const auto& [index, name] : state.microphones) {
        panel.AddAudioInput(index, name);
    }
    panel.SetCameraID(state.cameraId);
    panel.SetAudioInputID(state.audioInputId);
}

bool RoomWorker::EnterFirstTable() {
    ClientState& state = m_parts.state;
    RoomSession& session = m_parts.session;
    if (state.userType == 1 || state.userType == 3 || state.userType == 2) {
        const bool anchor = state.userType != 2;
        WriteLogLine(anchor ? L"--自己为主播身份,进入自己桌子" : L"--自己为接待身份,进入自己桌子");
        if (state.anchorMap.find(state.account) == state.anchorMap.end()) {
            WriteLogLineTagged(L"KQAVClientDlg::ThreadWorkProc", anchor ? 822 : 839, L"主播列表内没有自己，失败啊");
            return false;
        }
        session.Entry().Room_TableEnterReq(state.account);
        m_parts.panel.ShowRoom(1, ReceptionistFlag(state), state.gameRunning, state.gameType);
        m_parts.panel.ShowLiveStartDlg(1);
        if (state.gameRunning) {
            session.TableGame().ShowGamePanel(1);
        }
        return true;
    }
    if (state.visitAnchor.empty()) {
        return true;
    }
    std::string chosen;
    const auto visit = state.anchorMap.find(state.visitAnchor);
    if (visit != state.anchorMap.end()) {
        WriteLogLine(L"直接进入主播桌子:%s", visit->second.nickname.c_str());
        chosen = visit->first;
    } else {
        m_parts.panel.SetLoadingText(L"主播去拯救地球了...");
        WriteLogLineTagged(L"KQAVClientDlg::ThreadWorkProc", 872, L"找不到此主播:%S", state.visitAnchor.c_str());
        for (const auto& [account, anchor] : state.anchorMap) {
            if (anchor.anchorType == 2) {
                WriteLogLine(L"家族招待是:%s 进入他的桌子", anchor.nickname.c_str());
                chosen = account;
                break;
            }
        }
    }
    if (!chosen.empty()) {
        session.Entry().Room_TableEnterReq(chosen);
        m_parts.panel.ShowRoom(0, ReceptionistFlag(state), state.gameRunning, state.gameType);
        if (state.gameRunning) {
            session.TableGame().ShowGamePanel(0);
        }
    }
    if (!state.guest && !session.TimedGift().Room_TimeGiftReq()) {
        m_parts.panel.SetLoadingText(L"查询计时礼物失败!");
        return false;
    }
    return true;
}

// Panel commands that come after the connection was lost wait for the room to be back: a chat
// line written while the request before it hung goes out once, on the connection that brings the
// room back, rather than fail on the dead one.
void RoomWorker::HandleBatch() {
    m_parts.queue.TakeAll(&m_batch);
    std::vector<QueuedMessage> held;
    for (QueuedMessage& item : m_batch) {
        if (item.update) {
            item.update(m_parts.state);
        } else if (item.fromSocket == 0 && m_parts.session.Connection().Lost()) {
            held.push_back(std::move(item));
        } else if (item.fromSocket == 0) {
            m_parts.commands.Dispatch(item.id, item.body);
        } else if (item.valid) {
            m_parts.notifications.Dispatch(item.id, item.body);
        }
        // A panel that reads the balance while the next item runs (a game pays out from it) must
        // see this item's change, not the balance of the batch before.
        ReportCoins();
    }
    m_batch.clear();
    m_parts.queue.PutBack(std::move(held));
}

void RoomWorker::PurgeServerMessages() {
    m_parts.queue.PurgeServerMessages();
    for (QueuedMessage& item : m_batch) {
        if (item.fromSocket != 0) {
            item.valid = 0;
        }
    }
}

// Only the worker's operations change the balance, so it is compared after each of its turns and
// each item it handles. The room window's copy is filled here and nowhere else on this side.
void RoomWorker::ReportCoins() {
    ClientState& state = m_parts.state;
    if (state.coins != m_lastReportedCoins) {
        m_lastReportedCoins = state.coins;
        m_parts.panel.SetSelfCoins(state.coins);
        if (!IsViewer(state)) {
            m_parts.panel.SetPropCount(kGoodsIdGameCoin, state.coins);
        }
        m_parts.hall.Hall_ChipsUpdate();
    }
}

void RoomWorker::Reconnect() {
    ClientState& state = m_parts.state;
    WriteLogLine(L"连接被断开，执行断线重连恢复操作");
    if (state.userType == 0) {
        m_parts.media.StopVideoRecv();
    } else {
        m_parts.media.StopVideoShare();
    }
    // Keep trying while the window lives. An attempt fails until the room has been entered
    // again, so a service that accepts and drops the connection (or refuses the entry) gets the
    // same growing pause as one that is gone; closing the window ends the pause at once.
    while (!m_parts.queue.Stopped()) {
        if (m_failedAttempts > 0) {
            const auto pause = ReconnectPause(m_failedAttempts) * m_timing.pauseScale;
            if (!m_parts.queue.Pause(std::chrono::duration_cast<std::chrono::milliseconds>(pause))) {
                return;
            }
        }
        int error = 0;
        if (ReEnter(m_failedAttempts + 1, &error)) {
            m_failedAttempts = 0;
            return;
        }
        ++m_failedAttempts;
        state.disconnectError = error;
        // The retries go on behind the notice.
        if (m_failedAttempts == kAttemptsBeforeNotice) {
            TellHeldLines();
            m_parts.panel.SetDisconnectError(error);
            m_parts.panel.ShowNetDisconnect(1);
        }
    }
}

// Chat lines wait for the room while the client re-enters it; once the client gives up showing the
// room, each waiting line is told unsent rather than wait, untold, for a room that may not come
// back. A line told here is never sent.
void RoomWorker::TellHeldLines() {
    for (const QueuedMessage& line :
         m_parts.queue.TakeCommands({PanelCommand::PublicChat, PanelCommand::PrivateChat})) {
        m_parts.session.Chat().TellUnsent(line.body);
    }
}

bool RoomWorker::ReEnter(int attempt, int* error) {
    RoomSession& session = m_parts.session;
    WriteLogLine(L"--Retry Connection:%d", attempt);
    if (attempt <= kAttemptsBeforeNotice) {
        m_parts.panel.ShowNetConnectRetry(attempt);
    }
    if (!session.Connection().Connect(m_address, m_port, error)) {
        return false;
    }
    WriteLogLine(L"--Connection Successful!");
    // The connections of earlier attempts are closed: a loss they reported is over.
    m_parts.queue.ForgetDisconnect();
    const RoomExchange& exchange = session.Connection().Exchange();
    // A re-entry whose connection failed half-way has not brought the client back.
    if (session.Entry().Room_EnterRetry() == 1 && exchange.LastLost() == 0) {
        return true;
    }
    *error = exchange.LastLost() != 0 ? exchange.LastLost() : exchange.LastRefusal();
    session.Connection().Close();
    return false;
}
