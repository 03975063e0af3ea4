#pragma once
// Where a room connection reports what nobody waits for. The room window forwards both to its
// own thread as sent messages (WM_NET_MESSAGE, WM_NET_DISCONNECT, see NetWindowHop); the receive
// thread waits until each call has returned, so `body` need only live during the call; the
// connection does not use it afterwards, so a handler may take its bytes instead of copying them.

#include <cstdint>
#include <string>

inline constexpr uint32_t WM_NET_DISCONNECT = 0x52C;
inline constexpr uint32_t WM_NET_MESSAGE = 0x52D;
inline constexpr uint32_t WM_DOWNLOAD_DONE = 0x52E;

class NetEventTarget {
public:
    // A complete frame that is not the awaited reply; `body` is null for an empty body.
    virtual void OnNetMessage(uint32_t id, std::string* body) = 0;
    // Once, when the connection ended on an error.
    virtual void OnNetDisconnect(int error) = 0;
    virtual ~NetEventTarget() = default;
};
