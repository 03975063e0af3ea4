#pragma once
// Where a room connection reports what nobody waits for, on its receive thread. The room window
// hands them over to its own thread (WM_NET_MESSAGE, see NetWindowHop). `body` need only live
// during the call; the connection does not use it afterwards, so a target may take its bytes
// instead of copying them.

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
    // After the messages of one read from the socket.
    virtual void OnNetBurstEnd() {}
    // On the closing thread, once a close has ended the receive thread: a target that holds
    // reports for another thread drops them.
    virtual void OnNetClosed() {}
    virtual ~NetEventTarget() = default;
};
