#pragma once
// The room connection the session's areas share: connecting and closing it, the one exchange all
// their requests go through, and what a table-entry redirect hands to the worker (the queued
// messages of the connection it leaves, a failed reconnect as a lost connection).

#include "core/session/RoomExchange.h"

#include <functional>
#include <string>

class NetEventTarget;
class WndNetClient;

class RoomConnection {
public:
    RoomConnection(WndNetClient& net, NetEventTarget* target) : m_exchange(net), m_target(target) {}

    // Drops the queued server messages of a connection that a redirect leaves (set by the worker).
    void SetServerMessagePurge(std::function<void()> purge) { m_purgeServerMessages = std::move(purge); }

    // Connects, reporting to the room window.
    int Connect(const std::wstring& address, int port, int* error);
    // Ends the connection without a report.
    void Close();
    // Ends a request wait under way, and every later one, at once: the worker is stopping.
    void AbandonWaits();
    // Closes the connection for another server's and drops what it queued.
    void Leave();
    // Takes the path of a lost connection, so the worker goes back to its start-up server.
    void ReportLost(int error);
    // The connection is lost: this side has ended it (a server silent past a request's wait), or
    // it ended on its own. Its loss is reported once its receive thread has ended.
    bool Lost() { return m_exchange.Net().Broken() || !m_exchange.Net().Connected(); }

    // What went wrong in the room exchanges since the last re-entry began.
    RoomExchange& Exchange() { return m_exchange; }
    const RoomExchange& Exchange() const { return m_exchange; }

private:
    RoomExchange m_exchange;
    NetEventTarget* m_target;
    std::function<void()> m_purgeServerMessages;
};
