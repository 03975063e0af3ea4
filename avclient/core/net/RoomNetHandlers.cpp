#include "core/net/RoomNetHandlers.h"

#include "core/worker/RoomQueue.h"
#include "core/view/RoomTableView.h"

#include "common/LogWriter.h"

void RoomNetHandlers::OnNetMessage(uint32_t id, std::string* body) {
    queue_.PostServerMessage(id, body != nullptr ? std::move(*body) : std::string());
}

void RoomNetHandlers::OnNetDisconnect(int error) {
    WriteLogLineTagged(L"KQAVClientDlg::OnNetEventDisConnect", 315, L"网络连接出错:%d", error);
    panel_.SetSelfSeated(0);
    panel_.ShowNetConnectRetry(1);
    queue_.SignalDisconnect();
    if (jackpotError_) {
        jackpotError_();
    }
}
