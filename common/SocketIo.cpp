#include "SocketWait.h"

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
