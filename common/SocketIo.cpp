#include "common/SocketIo.h"

#include "platform/Win32.h"

#include <poll.h>

#include <climits>
#include <mutex>

void StartWinsockOnce() {
    static std::once_flag started;
    std::call_once(started, [] {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 0), &data);
    });
}

int WaitSocket(int socket, SocketWaitFor what, uint32_t timeoutMs) {
    return WaitSocketOrWake(socket, what, -1, timeoutMs);
}

int WaitSocketOrWake(int socket, SocketWaitFor what, int wakeFd, uint32_t timeoutMs) {
    // poll() skips an entry with a negative descriptor.
    pollfd entries[2] = {{socket, static_cast<short>(what == SocketWaitFor::Read ? POLLIN : POLLOUT), 0},
                         {wakeFd, POLLIN, 0}};
    const int timeout = timeoutMs == kWaitForever                    ? -1
                        : timeoutMs > static_cast<uint32_t>(INT_MAX) ? INT_MAX
                                                                     : static_cast<int>(timeoutMs);
    // A closed or failed socket reports readiness, so the following recv/send/SO_ERROR tells why.
    const int ready = poll(entries, 2, timeout);
    if (ready <= 0) {
        return ready;
    }
    return entries[1].revents != 0 ? kSocketWaitWoken : 1;
}

namespace {

// A peer whose machine or network is gone answers nothing, not even a close: the probes end such
// a connection at the socket within a minute of silence. Probes go only while nothing is in
// flight; what was sent and is never acknowledged (a heart-beat, a chat line) would otherwise be
// retransmitted for many minutes, so it ends the connection after the user time-out.
void KeepAlive(int socket) {
    const int on = 1;
    const int idleSeconds = 30;
    const int probeEverySeconds = 10;
    const int probes = 3;
    const unsigned unacknowledgedMs = 30000;
    setsockopt(socket, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
    setsockopt(socket, IPPROTO_TCP, TCP_KEEPIDLE, &idleSeconds, sizeof idleSeconds);
    setsockopt(socket, IPPROTO_TCP, TCP_KEEPINTVL, &probeEverySeconds, sizeof probeEverySeconds);
    setsockopt(socket, IPPROTO_TCP, TCP_KEEPCNT, &probes, sizeof probes);
    setsockopt(socket, IPPROTO_TCP, TCP_USER_TIMEOUT, &unacknowledgedMs, sizeof unacknowledgedMs);
}

}  // namespace

int ConnectSocket(const std::string& address, int port, uint32_t timeoutMs, const ConnectCodes& codes, int* error,
                  int wakeFd) {
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    if (port <= 0 || port > 65535 || inet_pton(AF_INET, address.c_str(), &peer.sin_addr) != 1) {
        *error = codes.connectFailed;
        return -1;
    }
    peer.sin_port = htons(static_cast<uint16_t>(port));

    const SOCKET s = platform::OpenSocket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET) {
        *error = codes.socketCreate;
        return -1;
    }
    KeepAlive(s);
    int code = 0;
    u_long nonBlocking = 1;
    if (ioctlsocket(s, FIONBIO, &nonBlocking) != 0) {
        code = codes.nonBlocking;
    } else if (connect(s, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) != 0) {
        const int pending = WSAGetLastError();
        if (pending != WSAEWOULDBLOCK && pending != WSAEINPROGRESS) {
            code = codes.connectFailed;  // refused at once: nothing to wait for
        } else if (WaitSocketOrWake(s, SocketWaitFor::Write, wakeFd, timeoutMs) != 1) {
            code = codes.connectWait;
        } else {
            int result = 0;
            int size = sizeof result;
            if (getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&result), &size) != 0 || result != 0) {
                code = codes.connectFailed;
            }
        }
    }
    if (code != 0) {
        *error = code;
        closesocket(s);
        return -1;
    }
    return s;
}

bool SendWhole(int socket, const std::string& bytes, uint32_t timeoutMs, size_t* sent) {
    const uint64_t deadline = GetTickCount64() + timeoutMs;
    size_t done = 0;
    bool whole = true;
    while (done < bytes.size()) {
        const size_t rest = bytes.size() - done;
        const int count =
            send(socket, bytes.data() + done, rest > INT_MAX ? INT_MAX : static_cast<int>(rest), MSG_NOSIGNAL);
        if (count > 0) {
            done += static_cast<size_t>(count);
            continue;
        }
        const int code = WSAGetLastError();
        const uint64_t now = GetTickCount64();
        if (count == 0 || (code != WSAEWOULDBLOCK && code != WSAEINTR) || now >= deadline ||
            (WaitSocket(socket, SocketWaitFor::Write, static_cast<uint32_t>(deadline - now)) < 0 &&
             WSAGetLastError() != WSAEINTR)) {
            whole = false;
            break;
        }
    }
    if (sent != nullptr) {
        *sent = done;
    }
    return whole;
}
