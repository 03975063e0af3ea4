#include "core/net/NetWindowHop.h"

#include "platform/Win32Kernel.h"
#include "platform/Win32WindowSend.h"

#include <utility>

NetWindowHop::NetWindowHop(NetEventTarget& handlers)
    : handlers_(handlers), room_(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}

NetWindowHop::~NetWindowHop() { CloseHandle(room_); }

void NetWindowHop::OnNetMessage(uint32_t id, std::string* body) {
    Append(Report{false, id, 0, body != nullptr ? std::move(*body) : std::string()});
}

void NetWindowHop::OnNetDisconnect(int error) { Append(Report{true, 0, error, std::string()}); }

void NetWindowHop::Append(Report report) {
    std::unique_lock<std::mutex> guard(lock_);
    while (inbox_.size() >= kMaxHeld) {
        guard.unlock();
        const HANDLE events[2] = {room_, closing_};
        const DWORD woken = WaitForMultipleObjects(closing_ != nullptr ? 2 : 1, events, FALSE, INFINITE);
        if (woken != WAIT_OBJECT_0) {
            return;  // closing: the report goes with the connection
        }
        guard.lock();
    }
    inbox_.push_back(std::move(report));
    if (inbox_.size() > 1) {
        return;  // the wake for the first one is on its way
    }
    if (!PostMessageW(window_, WM_NET_MESSAGE, 0, 0)) {
        inbox_.clear();  // no window to take them
    }
}

// The wake goes with the reports, so that the window's thread sees nothing waiting for it.
void NetWindowHop::OnNetClosed() {
    ++closes_;
    std::lock_guard<std::mutex> guard(lock_);
    if (!inbox_.empty()) {
        RetractPostedMessagesW(window_, WM_NET_MESSAGE);
        inbox_.clear();
    }
    SetEvent(room_);
}

bool NetWindowHop::Closing() const {
    return closing_ != nullptr && WaitForSingleObject(closing_, 0) == WAIT_OBJECT_0;
}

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
    const uint64_t closes = closes_;
    // The batch's storage goes back and forth with the inbox's; a handler that runs a message
    // loop may come back here meanwhile and finds none to reuse.
    std::vector<Report> batch = std::move(spare_);
    batch.clear();
    {
        std::lock_guard<std::mutex> guard(lock_);
        batch.swap(inbox_);
    }
    SetEvent(room_);
    for (Report& report : batch) {
        if (closes_ != closes || Closing()) {
            break;
        }
        if (report.end) {
            handlers_.OnNetDisconnect(report.error);
        } else {
            handlers_.OnNetMessage(report.id, report.body.empty() ? nullptr : &report.body);
        }
    }
    batch.clear();
    spare_ = std::move(batch);
}
