/*
 * Forwards frames to the queue by moving their bytes, a null body becoming an empty string, and
 * turns a lost connection into panel changes followed by two wake-ups, the second optional.
 */
#include "core/net/RoomNetHandlers.h"

#include "core/worker/RoomQueue.h"
#include "core/view/RoomTableView.h"

#include "common/LogWriter.h"

void RoomNetHandlers::OnNetMessage(uint32_t id, std::string* body) {
    m_queue.PostServerMessage(id, body != nullptr ? std::move(*body) : std::string());
}

void RoomNetHandlers::OnNetDisconnect(int error) {
    WriteLogLineTagged(L"KQAVClientDlg::OnNetEventDisConnect", 315, L"网络连接出错:%d", error);
    m_panel.SetSelfSeated(0);
    m_panel.ShowNetConnectRetry(1);
    m_queue.SignalDisconnect();
    if (m_jackpotError) {
        m_jackpotError();
    }
}
