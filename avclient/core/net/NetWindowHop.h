#pragma once
// Carries the room connection's reports to the room window's thread: the receive thread sends
// WM_NET_MESSAGE or WM_NET_DISCONNECT and waits until the window procedure has handed it to the
// handlers. The body travels by pointer and the handlers may take its bytes, so a frame costs one
// message and no copy. A report the window's thread has not yet taken when the connection starts
// to close is taken back and dropped: the window's thread may be the one closing, waiting for the
// receive thread to end.

#include "core/net/NetEventTarget.h"

#include "platform/Win32Window.h"

class NetWindowHop : public NetEventTarget {
public:
    explicit NetWindowHop(NetEventTarget& handlers) : handlers_(handlers) {}

    // The window whose thread runs the handlers; set before the connection opens.
    void SetWindow(HWND window) { window_ = window; }
    // The connection's closing event (WndNetClient::ClosingEvent); set before the connection opens.
    void SetClosingEvent(HANDLE closing) { closing_ = closing; }

    // On the receive thread.
    void OnNetMessage(uint32_t id, std::string* body) override;
    void OnNetDisconnect(int error) override;

    // In the window procedure: hands the two messages to the handlers; false for any other.
    bool Deliver(UINT message, WPARAM wParam, LPARAM lParam);

private:
    NetEventTarget& handlers_;
    HWND window_ = nullptr;
    HANDLE closing_ = nullptr;
};
