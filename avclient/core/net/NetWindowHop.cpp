#include "core/net/NetWindowHop.h"

#include "platform/Win32Kernel.h"
#include "platform/Win32WindowSend.h"

#include <utility>

NetWindowHop::NetWindowHop(NetEventTarget& handlers)
    : m_handlers(handlers), m_room(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}

NetWindowHop::~NetWindowHop() { CloseHandle(m_room); }

void NetWindowHop::OnNetMessage(uint32_t id, std::string* body) {
    Append(Report{false, id, 0, body != nullptr ? std::move(*body) : std::string()});
}

// The end comes after the connection's last read: nothing else will wake the window's thread.
void NetWindowHop::OnNetDisconnect(int error) {
    Append(Report{true, 0, error, std::string()});
    OnNetBurstEnd();
}

void NetWindowHop::OnNetBurstEnd() {
    std::lock_guard<std::mutex> guard(m_lock);
    WakeLocked();
}

void NetWindowHop::WakeLocked() {
    if (m_posted || m_inbox.empty()) {
        return;
    }
    if (PostMessageW(m_window, WM_NET_MESSAGE, 0, 0)) {
        m_posted = true;
    } else {
        m_inbox.clear();  // no window to take them
    }
}

void NetWindowHop::Append(Report report) {
    std::unique_lock<std::mutex> guard(m_lock);
    while (m_inbox.size() >= kMaxHeld) {
        WakeLocked();  // a long read fills the inbox before its end
        guard.unlock();
        const HANDLE events[2] = {m_room, m_net != nullptr ? m_net->ClosingEvent() : nullptr};
        const DWORD woken = WaitForMultipleObjects(m_net != nullptr ? 2 : 1, events, FALSE, INFINITE);
        if (woken != WAIT_OBJECT_0) {
            return;  // closing: the report goes with the connection
        }
        guard.lock();
    }
    m_inbox.push_back(std::move(report));
}

// The wake goes with the reports, so that the window's thread sees nothing waiting for it.
void NetWindowHop::OnNetClosed() {
    ++m_closes;
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_posted) {
        RetractPostedMessagesW(m_window, WM_NET_MESSAGE);
        m_posted = false;
    }
    m_inbox.clear();
    SetEvent(m_room);
}

bool NetWindowHop::Closing() const { return m_net != nullptr && m_net->Closing(); }

bool NetWindowHop::Deliver(UINT message, WPARAM, LPARAM) {
    if (message != WM_NET_MESSAGE && message != WM_NET_DISCONNECT) {
        return false;
    }
    HandOver();
    return true;
}

// The handlers may close the connection, or wait for a thread that does: from then on the rest
// of the batch is dropped.
void NetWindowHop::HandOver() {
    const uint64_t closes = m_closes;
    // The batch's storage goes back and forth with the inbox's; a handler that runs a message
    // loop may come back here meanwhile and finds none to reuse.
    std::vector<Report> batch = std::move(m_spare);
    batch.clear();
    {
        std::lock_guard<std::mutex> guard(m_lock);
        batch.swap(m_inbox);
        m_posted = false;
    }
    SetEvent(m_room);
    for (Report& report : batch) {
        if (m_closes != closes || Closing()) {
            break;
        }
        if (report.end) {
            m_handlers.OnNetDisconnect(report.error);
        } else {
            m_handlers.OnNetMessage(report.id, report.body.empty() ? nullptr : &report.body);
        }
    }
    batch.clear();
    m_spare = std::move(batch);
}
