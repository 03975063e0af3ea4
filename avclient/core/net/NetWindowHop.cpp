#include "core/net/NetWindowHop.h"

#include <cstdint>

void NetWindowHop::OnNetMessage(uint32_t id, std::string* body) {
    SendMessageW(window_, WM_NET_MESSAGE, id, reinterpret_cast<LPARAM>(body));
}

void NetWindowHop::OnNetDisconnect(int error) {
    SendMessageW(window_, WM_NET_DISCONNECT, static_cast<WPARAM>(static_cast<intptr_t>(error)), 0);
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
