// Winsock names over BSD sockets.
#include <signal.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/Win32Socket.h"

namespace {

// Gives Winsock-style calls over BSD sockets, with errno as the one store of the last error. A
// failing call leaves its code in errno; WSAGetLastError turns it into a Winsock code through this
// table, and WSASetLastError searches the same table the other way. Several errno values share one
// Winsock code, so order matters: the reverse search takes the first match, and WSAEACCES goes
// back to EACCES because that row stands before EPERM. As errno is per thread and other library
// calls may change it, the error has to be read straight after the failing call.
constexpr std::pair<int, int> kErrnoToWsa[] = {
    {EINTR, WSAEINTR},
    {EBADF, WSAEBADF},
    {EACCES, WSAEACCES},
    {EPERM, WSAEACCES},
    {EFAULT, WSAEFAULT},
    {EINVAL, WSAEINVAL},
    {EMFILE, WSAEMFILE},
    {ENFILE, WSAEMFILE},
    {EWOULDBLOCK, WSAEWOULDBLOCK},
    // A non-blocking connect under way reads WSAEWOULDBLOCK on Windows, and code tests for that.
    {EINPROGRESS, WSAEWOULDBLOCK},
    {EALREADY, WSAEALREADY},
    {ENOTSOCK, WSAENOTSOCK},
    {EDESTADDRREQ, WSAEDESTADDRREQ},
    {EMSGSIZE, WSAEMSGSIZE},
    {EPROTOTYPE, WSAEPROTOTYPE},
    {ENOPROTOOPT, WSAENOPROTOOPT},
    {EPROTONOSUPPORT, WSAEPROTONOSUPPORT},
    {ESOCKTNOSUPPORT, WSAESOCKTNOSUPPORT},
    {EOPNOTSUPP, WSAEOPNOTSUPP},
    {EPFNOSUPPORT, WSAEPFNOSUPPORT},
    {EAFNOSUPPORT, WSAEAFNOSUPPORT},
    {EADDRINUSE, WSAEADDRINUSE},
    {EADDRNOTAVAIL, WSAEADDRNOTAVAIL},
    {ENETDOWN, WSAENETDOWN},
    {ENETUNREACH, WSAENETUNREACH},
    {ENETRESET, WSAENETRESET},
    {ECONNABORTED, WSAECONNABORTED},
    {ECONNRESET, WSAECONNRESET},
    // Writing to a connection the peer has closed.
    {EPIPE, WSAECONNRESET},
    {ENOBUFS, WSAENOBUFS},
    {ENOMEM, WSAENOBUFS},
    {EISCONN, WSAEISCONN},
    {ENOTCONN, WSAENOTCONN},
    {ESHUTDOWN, WSAESHUTDOWN},
    {ETOOMANYREFS, WSAETOOMANYREFS},
    {ETIMEDOUT, WSAETIMEDOUT},
    {ECONNREFUSED, WSAECONNREFUSED},
    {ELOOP, WSAELOOP},
    {ENAMETOOLONG, WSAENAMETOOLONG},
    {EHOSTDOWN, WSAEHOSTDOWN},
    {EHOSTUNREACH, WSAEHOSTUNREACH},
};

// The disposition belongs to the whole process, so this covers writes to pipes as well as sockets.
// WSAStartup sets it again in case other code has changed it since the program started.
void IgnoreBrokenPipes() { signal(SIGPIPE, SIG_IGN); }

// Windows has no SIGPIPE: a write to a closed connection must fail with an error, not end the
// program. Children get the default back (CreateProcessW).
__attribute__((constructor)) void IgnoreBrokenPipesAtStart() { IgnoreBrokenPipes(); }

}  // namespace

namespace platform {

int WsaErrorFromErrno(int error) {
    if (error == 0) return 0;
    for (const auto& [from, to] : kErrnoToWsa)
        if (from == error) return to;
    // An errno without a row still has to read as a failure, so it becomes WSAEINVAL and not 0.
    return WSAEINVAL;
}

// The close-on-exec flag goes in with the creating call, so no other thread can fork and exec
// between opening the socket and marking it.
SOCKET OpenSocket(int family, int type, int protocol) { return socket(family, type | SOCK_CLOEXEC, protocol); }

}  // namespace platform

int WSAStartup(WORD versionRequested, LPWSADATA data) {
    // The low byte is the major version and the high byte the minor one.
    if (LOBYTE(versionRequested) == 0) return WSAVERNOTSUPPORTED;
    if (data == nullptr) return WSAEFAULT;
    IgnoreBrokenPipes();
    std::memset(data, 0, sizeof *data);
    // A request above 2.2 is answered with 2.2, a lower one with itself: 1.1 stays 1.1, while 2.3
    // and 3.0 both become 2.2.
    bool above = LOBYTE(versionRequested) > 2 || (LOBYTE(versionRequested) == 2 && HIBYTE(versionRequested) > 2);
    data->wVersion = above ? MAKEWORD(2, 2) : versionRequested;
    data->wHighVersion = MAKEWORD(2, 2);
    std::strcpy(data->szDescription, "BSD sockets");
    std::strcpy(data->szSystemStatus, "Running");
    return 0;
}

int WSACleanup() { return 0; }

int WSAGetLastError() { return platform::WsaErrorFromErrno(errno); }

// A code without a row is stored as EINVAL, so it reads back as WSAEINVAL and not as the value
// passed in.
void WSASetLastError(int error) {
    for (const auto& [from, to] : kErrnoToWsa) {
        if (to == error) {
            errno = from;
            return;
        }
    }
    errno = error == 0 ? 0 : EINVAL;
}

int closesocket(SOCKET s) { return close(s) == 0 ? 0 : SOCKET_ERROR; }

int ioctlsocket(SOCKET s, long command, u_long* argument) {
    if (argument == nullptr) {
        errno = EFAULT;
        return SOCKET_ERROR;
    }
    if (command == static_cast<long>(FIONBIO)) {
        int flags = fcntl(s, F_GETFL);
        if (flags < 0) return SOCKET_ERROR;
        // The flags are read first and written back with one bit changed, so the other status
        // flags of the descriptor survive.
        flags = *argument ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
        return fcntl(s, F_SETFL, flags) == 0 ? 0 : SOCKET_ERROR;
    }
    if (command == static_cast<long>(FIONREAD)) {
        // The system call writes an int, while the caller's u_long may be wider, so the count goes
        // through a local of the right size.
        int waiting = 0;
        if (ioctl(s, FIONREAD, &waiting) != 0) return SOCKET_ERROR;
        *argument = static_cast<u_long>(waiting);
        return 0;
    }
    errno = EINVAL;
    return SOCKET_ERROR;
}

int getsockopt(SOCKET s, int level, int name, char* value, int* length) {
    // A negative length would turn into a huge unsigned socklen_t below.
    if (length == nullptr || *length < 0) {
        errno = EFAULT;
        return SOCKET_ERROR;
    }
    socklen_t size = static_cast<socklen_t>(*length);
    // The void pointer and socklen_t pointer select the system's getsockopt; with char* and int*
    // this overload would call itself.
    if (getsockopt(s, level, name, static_cast<void*>(value), &size) != 0) return SOCKET_ERROR;
    *length = static_cast<int>(size);
    // A pending error reads as its Winsock code, as Windows reports it.
    if (level == SOL_SOCKET && name == SO_ERROR && size >= sizeof(int)) {
        int error;
        // The caller's buffer is a char pointer with no promised alignment, so the int is copied
        // out and back. A pending ECONNREFUSED thus arrives as WSAECONNREFUSED, and 0 stays 0.
        std::memcpy(&error, value, sizeof error);
        error = platform::WsaErrorFromErrno(error);
        std::memcpy(value, &error, sizeof error);
    }
    return 0;
}
