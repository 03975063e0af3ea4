#pragma once
// Carries the room connection's reports to the room window's thread. The receive thread appends
// each report to a small locked inbox and, once the frames of one read from the socket are in,
// posts one WM_NET_MESSAGE unless one is on its way already; the window procedure then hands
// everything the inbox holds to the handlers, in order. A frame costs a move of its body, and a
// burst of frames one message: a sent message per frame made the receive thread wait for the
// window's thread every time, and a message per frame that found the inbox empty woke the
// window's thread for a few frames at a time.
//
// A close drops what the window's thread has not yet taken (the connection calls OnNetClosed once
// its receive thread has ended), so nothing is handled late on a connection that is gone; the
// window's thread may be the one closing. An inbox that holds kMaxHeld reports stops the receive
// thread until the window's thread has taken them, or the connection starts to close.

#include "core/net/NetEventTarget.h"
#include "core/net/WndNetClient.h"

#include "platform/Win32Window.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

class NetWindowHop : public NetEventTarget {
public:
    static constexpr size_t kMaxHeld = 4096;

    explicit NetWindowHop(NetEventTarget& handlers);
    ~NetWindowHop() override;
    NetWindowHop(const NetWindowHop&) = delete;
    NetWindowHop& operator=(const NetWindowHop&) = delete;

    // The window whose thread runs the handlers; set before the connection opens.
    void SetWindow(HWND window) { m_window = window; }
    // The connection whose reports this carries, for its closing state; set before it opens.
    void SetConnection(const WndNetClient& net) { m_net = &net; }

    // On the receive thread.
    void OnNetMessage(uint32_t id, std::string* body) override;
    void OnNetDisconnect(int error) override;
    void OnNetBurstEnd() override;
    // On the closing thread, once the receive thread has ended.
    void OnNetClosed() override;

    // In the window procedure: hands what the inbox holds to the handlers on WM_NET_MESSAGE (and
    // WM_NET_DISCONNECT); false for any other message.
    bool Deliver(UINT message, WPARAM wParam, LPARAM lParam);

private:
    struct Report {
        bool end;  // the connection's end, with `error`; else a frame
        uint32_t id;
        int error;
        std::string body;
    };

    void Append(Report report);
    void WakeLocked();
    bool Closing() const;
    void HandOver();

    NetEventTarget& m_handlers;
    HWND m_window = nullptr;
    const WndNetClient* m_net = nullptr;
    HANDLE m_room;  // auto-reset: the window's thread took the inbox
    std::mutex m_lock;
    std::vector<Report> m_inbox;        // under m_lock
    bool m_posted = false;              // under m_lock: a WM_NET_MESSAGE is on its way
    std::vector<Report> m_spare;        // the window thread's: storage for the next batch
    std::atomic<uint64_t> m_closes{0};  // a close during a hand-over stops it
};
