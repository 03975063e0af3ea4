/*
 * Passes connection calls to the exchange's net client and hands redirect clean-up and losses to
 * the worker.
 */
#include "core/session/RoomConnection.h"

#include "core/net/NetEventTarget.h"

int RoomConnection::Connect(const std::wstring& address, int port, int* error) {
    return m_exchange.Net().NetConnect(m_target, address, port, error);
}

void RoomConnection::Close() { m_exchange.Net().NetClose(); }

void RoomConnection::AbandonWaits() { m_exchange.Net().AbandonWaits(); }

void RoomConnection::Leave() {
    Close();
    // Empty until the worker sets it, and calling an empty std::function would throw.
    if (m_purgeServerMessages) {
        m_purgeServerMessages();
    }
}

void RoomConnection::ReportLost(int error) {
    if (m_target != nullptr) {
        m_target->OnNetDisconnect(error);
    }
}
