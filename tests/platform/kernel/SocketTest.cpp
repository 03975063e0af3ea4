// Winsock names over BSD sockets: errors read as WSAE codes, a closed peer never raises SIGPIPE.
#include <gtest/gtest.h>

#include "platform/Win32.h"

namespace {

// A loopback listener on an ephemeral port.
class Listener {
public:
    // The port is left at zero for bind, so the system picks a free one; getsockname then reads
    // back which, and Address() hands it to the clients.
    Listener() {
        m_socket = platform::OpenSocket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = inet_addr("127.0.0.1");
        bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(m_socket, 4);
        socklen_t length = sizeof address;
        getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
    }
    ~Listener() { Close(); }
    // Marking the socket invalid lets the destructor run after an explicit Close() without closing
    // the same descriptor twice.
    void Close() {
        if (m_socket != INVALID_SOCKET) closesocket(m_socket);
        m_socket = INVALID_SOCKET;
    }
    SOCKET Accept() { return accept(m_socket, nullptr, nullptr); }
    sockaddr_in Address() const {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = inet_addr("127.0.0.1");
        address.sin_port = htons(m_port);
        return address;
    }

private:
    SOCKET m_socket = INVALID_SOCKET;
    unsigned short m_port = 0;
};

int Connect(SOCKET s, const sockaddr_in& address) {
    return connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address);
}

// A version the library supports comes back unchanged, 2.0 for 2.0; a request above its highest is
// answered with that highest, 2.2 for 3.0, and still succeeds.
TEST(Winsock, StartupReportsTheVersion) {
    WSADATA data;
    ASSERT_EQ(WSAStartup(MAKEWORD(2, 0), &data), 0);
    EXPECT_EQ(data.wVersion, MAKEWORD(2, 0));
    EXPECT_EQ(WSAStartup(MAKEWORD(3, 0), &data), 0);
    EXPECT_EQ(data.wVersion, MAKEWORD(2, 2));
    EXPECT_EQ(WSACleanup(), 0);
}

TEST(Winsock, ARefusedConnectReadsWSAECONNREFUSED) {
    sockaddr_in address;
    {
        // The listener lives just long enough to be given a port. Once the block ends nothing
        // listens there, so a connect to the saved address is refused.
        Listener closed;
        address = closed.Address();
    }
    SOCKET s = platform::OpenSocket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    EXPECT_EQ(Connect(s, address), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAECONNREFUSED);
    closesocket(s);

    // Non-blocking: the connect is under way (WSAEWOULDBLOCK), then SO_ERROR holds the Winsock code.
    s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    u_long on = 1;
    ASSERT_EQ(ioctlsocket(s, FIONBIO, &on), 0);
    int result = Connect(s, address);
    // The error is looked at only if connect failed at once; the outcome that counts is read from
    // SO_ERROR below.
    if (result == SOCKET_ERROR) {
        EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
    }
    fd_set writable;
    FD_ZERO(&writable);
    FD_SET(s, &writable);
    timeval timeout{5, 0};
    // A connect that fails also makes the socket writable, so this wait ends on refusal too. BSD
    // select needs the highest descriptor plus one, an argument Winsock ignores.
    ASSERT_EQ(select(s + 1, nullptr, &writable, nullptr, &timeout), 1);
    // Starts at a value that is neither success nor the expected code, so a getsockopt that wrote
    // nothing would be noticed.
    int error = -1;
    int length = sizeof error;
    ASSERT_EQ(getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length), 0);
    EXPECT_EQ(error, WSAECONNREFUSED);
    closesocket(s);
}

TEST(Winsock, NonBlockingReadsAndAClosedPeer) {
    Listener listener;
    SOCKET client = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    ASSERT_EQ(Connect(client, listener.Address()), 0);
    // The system completes the connection in the listener's queue, which is why the blocking
    // connect above could return before this accept.
    SOCKET server = listener.Accept();
    ASSERT_NE(server, INVALID_SOCKET);

    u_long on = 1;
    ASSERT_EQ(ioctlsocket(client, FIONBIO, &on), 0);
    char buffer[16];
    // Nothing has been sent yet; a blocking socket would hang here.
    EXPECT_EQ(recv(client, buffer, sizeof buffer, 0), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);

    ASSERT_EQ(send(server, "hello", 5, 0), 5);
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(client, &readable);
    // Waits without a time limit until the bytes arrive, so that the count read next is not taken
    // too early.
    ASSERT_EQ(select(client + 1, &readable, nullptr, nullptr, nullptr), 1);
    u_long waiting = 0;
    ASSERT_EQ(ioctlsocket(client, FIONREAD, &waiting), 0);
    EXPECT_EQ(waiting, 5u);

    // The peer goes away: sending fails with a Winsock code instead of killing the process.
    closesocket(server);
    int sent = 0;
    // The first send after the close can still succeed, because the peer's reset comes back only
    // in answer to it. Hence up to 100 tries, ending at the first failure.
    for (int i = 0; i < 100 && sent != SOCKET_ERROR; ++i) sent = send(client, "x", 1, 0);
    ASSERT_EQ(sent, SOCKET_ERROR);
    int error = WSAGetLastError();
    EXPECT_TRUE(error == WSAECONNRESET || error == WSAECONNABORTED) << error;
    closesocket(client);
}

// EINPROGRESS becomes WSAEWOULDBLOCK because that is what Winsock reports for a non-blocking
// connect under way; zero stays zero, so success is not turned into an error.
TEST(Winsock, ErrnoTable) {
    EXPECT_EQ(platform::WsaErrorFromErrno(0), 0);
    EXPECT_EQ(platform::WsaErrorFromErrno(EINTR), WSAEINTR);
    EXPECT_EQ(platform::WsaErrorFromErrno(EINPROGRESS), WSAEWOULDBLOCK);
    EXPECT_EQ(platform::WsaErrorFromErrno(ETIMEDOUT), WSAETIMEDOUT);
    EXPECT_EQ(platform::WsaErrorFromErrno(ENOTCONN), WSAENOTCONN);
    WSASetLastError(WSAECONNRESET);
    EXPECT_EQ(WSAGetLastError(), WSAECONNRESET);
}

}  // namespace
