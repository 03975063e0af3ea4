#include "core/session/RoomConnection.h"

#include "core/net/NetEventTarget.h"

int RoomConnection::Connect(const std::wstring& address, int port, int* error) {
    return exchange_.Net().NetConnect(target_, address, port, error);
}

void RoomConnection::Close() { exchange_.Net().NetClose(); }

void RoomConnection::AbandonWaits() { exchange_.Net().AbandonWaits(); }

void RoomConnection::Leave() {
    Close();
    if (purgeServerMessages_) {
        purgeServerMessages_();
    }
}

void RoomConnection::ReportLost(int error) {
    if (target_ != nullptr) {
        target_->OnNetDisconnect(error);
    }
}
