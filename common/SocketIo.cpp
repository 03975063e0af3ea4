#include "common/SocketIo.h"

#include "platform/Win32.h"

#include <poll.h>

#include <climits>

int WaitSocket(int socket, SocketWaitFor what, uint32_t timeoutMs) {
    pollfd entry{};
    entry.fd = socket;
    entry.events = what == SocketWaitFor::Read ? POLLIN : POLLOUT;
    const int timeout = timeoutMs > static_cast<uint32_t>(INT_MAX) ? INT_MAX : static_cast<int>(timeoutMs);
    // A closed or failed socket reports readiness, so the following recv/send/SO_ERROR tells why.
    return poll(&entry, 1, timeout);
}

bool SendWhole(int socket, const std::string& bytes, uint32_t timeoutMs) {
    const uint64_t deadline = GetTickCount64() + timeoutMs;
    size_t sent = 0;
    while (sent < bytes.size()) {
        const size_t rest = bytes.size() - sent;
        const int count = send(socket, bytes.data() + sent, rest > INT_MAX ? INT_MAX : static_cast<int>(rest), 0);
        if (count > 0) {
            sent += static_cast<size_t>(count);
            continue;
        }
        const int code = WSAGetLastError();
        if (count == 0 || (code != WSAEWOULDBLOCK && code != WSAEINTR)) {
            return false;
        }
        const uint64_t now = GetTickCount64();
        if (now >= deadline) {
            return false;
        }
        if (WaitSocket(socket, SocketWaitFor::Write, static_cast<uint32_t>(deadline - now)) < 0 &&
            WSAGetLastError() != WSAEINTR) {
            return false;
        }
    }
    return true;
}
