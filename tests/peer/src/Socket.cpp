/*
 * Stream socket helpers for the peer's threads, on non-blocking descriptors whose waits a Signal
 * can end. AcceptClient, SendAll and RecvSome all wait in WaitIo, which polls the descriptor
 * beside the signal's eventfd without a timeout. AcceptClient waits before its call, while the
 * other two try the call first and wait only when it cannot go on. The caller closes the
 * descriptors it gets.
 */
#include "Socket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace kqpeer {

int ListenLoopback(uint16_t* port) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return -1;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(*port);
    // The port of a listener that was closed may still have connections winding down.
    int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    socklen_t len = sizeof addr;
    // With *port 0 bind picks a free port, and getsockname reads that choice back into addr.
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 64) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        close(fd);
        return -1;
    }
    *port = ntohs(addr.sin_port);
    return fd;
}

int AcceptClient(int listener, const Signal& stop) {
    for (;;) {
        if (!WaitIo(listener, POLLIN, stop)) return -1;
        int fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd >= 0) {
            // Pieces of a split frame must leave as separate segments.
            int one = 1;
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            return fd;
        }
        // A client that left before it was accepted only means waiting for the next one.
        if (errno != EAGAIN && errno != EINTR && errno != ECONNABORTED) return -1;
    }
}

bool WaitIo(int fd, short events, const Signal& stop) {
    for (;;) {
        pollfd p[2] = {{fd, events, 0}, {stop.Fd(), POLLIN, 0}};
        int n = poll(p, 2, -1);
        if (n < 0 && errno == EINTR) continue;
        // Checked before fd, so a stop wins when both are ready.
        if (n < 0 || p[1].revents != 0) return false;
        // Errors and hang-ups count as ready too; the caller's next call on fd reports them.
        if (p[0].revents != 0) return true;
    }
}

bool SendAll(int fd, std::string_view bytes, const Signal& stop) {
    while (!bytes.empty()) {
        // Without MSG_NOSIGNAL a connection closed by the other side would raise SIGPIPE and end
        // the process.
        ssize_t n = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n > 0) {
            bytes.remove_prefix(static_cast<size_t>(n));
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            if (!WaitIo(fd, POLLOUT, stop)) return false;
        } else {
            return false;
        }
    }
    return true;
}

long RecvSome(int fd, char* buffer, size_t size, const Signal& stop) {
    for (;;) {
        ssize_t n = recv(fd, buffer, size, 0);
        if (n >= 0) return n;
        if (errno != EAGAIN && errno != EINTR) return -1;
        if (!WaitIo(fd, POLLIN, stop)) return -1;
    }
}

}  // namespace kqpeer
