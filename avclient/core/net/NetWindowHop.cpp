#include "core/net/NetWindowHop.h"

#include "platform/Win32WindowSend.h"

#include <cstdint>

void NetWindowHop::OnNetMessage(uint32_t id, std::string* body) {
    SendMessageCancellableW(window_, WM_NET_MESSAGE, id, reinterpret_cast<LPARAM>(body), closing_, nullptr);
}

void NetWindowHop::OnNetDisconnect(int error) {
    SendMessageCancellableW(window_, WM_NET_DISCONNECT, static_cast<WPARAM>(static_cast<intptr_t>(error)), 0,
                            closing_, nullptr);
}

bool NetWindowHop::Deliver(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_NET_MESSAGE:
            handlers_.OnNetMessage(static_cast<uint32_t>(wParam), reinterpret_cast<std::string*>(lParam));
            return true;
        case WM_NET_DISCONNECT:
            handlers_.OnNetDisconnect(static_cast<int>(static_cast<intptr_t>(wParam)));
            return true;
        default:
            return false;
    }
}
