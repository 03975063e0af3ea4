/*
 * Keeps one TCP connection to the game server and exchanges framed messages over it. NetConnect
 * opens the socket and starts a receive thread, which cuts the stream into frames and gives each
 * one either to the request waiting for its id or to OnRecv. NetSendAndRecvEvent sends on the
 * caller's thread and then sleeps until the reply, the time-out or the end of the connection.
 * There is a single reply slot, so two such requests must not overlap.
 */
#include "NuNetClient.h"

#include "common/FrameAssembler.h"
#include "common/LogWriter.h"
#include "common/MessageFrame.h"
#include "common/SocketIo.h"

#include "platform/Win32.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace gopherbash {

namespace {

constexpr const wchar_t* kName = L"[NuNetClient]";
constexpr uint32_t kConnectTimeoutMs = 20000;
// Also bounds how long a quiet connection takes to notice that NetClose has cleared running.
constexpr uint32_t kReceivePollMs = 5;
constexpr int kSendBufferBytes = 1048576;
// A send that the socket does not take within this time fails like any other send error.
constexpr uint32_t kSendTimeoutMs = 20000;

// One counter for every frame the plug-in sends; the first carries 0.
std::atomic<uint32_t> g_sequence{0};

// A connected non-blocking socket, or INVALID_SOCKET with the code in *error (logged here).
SOCKET ConnectSocket(const char* address, int port, int* error) {
    const SOCKET s = platform::OpenSocket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET) {
        *error = NuNetClient::kErrSocketCreate;
        WriteLogLine(L"Create Socket Failed. Err:%d", WSAGetLastError());
        return INVALID_SOCKET;
    }
    u_long nonBlocking = 1;
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    // The cast wraps a port that is too large, 65537 becoming 1; the range test below rejects it
    // before connect is reached. The address must be numeric IPv4, as inet_pton resolves no host
    // names.
    peer.sin_port = htons(static_cast<uint16_t>(port));
    if (ioctlsocket(s, FIONBIO, &nonBlocking) != 0) {
        *error = NuNetClient::kErrNonBlocking;
        WriteLogLine(L"ioctlsocket failed. Err:%d", WSAGetLastError());
    } else if (port <= 0 || port > 65535 || inet_pton(AF_INET, address, &peer.sin_addr) != 1) {
        *error = NuNetClient::kErrConnectFailed;
        WriteLogLine(L"getsockopt failed. Err:%d", WSAEADDRNOTAVAIL);
    } else if (connect(s, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) != 0) {
        // On a non-blocking socket a connect under way reports an error code too, so only other
        // codes count as failure at once.
        int code = WSAGetLastError();
        if (code == WSAEWOULDBLOCK || code == WSAEINPROGRESS) {
            if (WaitSocket(s, SocketWaitFor::Write, kConnectTimeoutMs) <= 0) {
                *error = NuNetClient::kErrConnectWait;
                WriteLogLine(L"select failed. Err:%d", WSAGetLastError());
                closesocket(s);
                return INVALID_SOCKET;
            }
            // Becoming writable only says that the attempt has ended; SO_ERROR says how, with 0
            // for a connection.
            int pending = 0;
            int size = sizeof pending;
            code = getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&pending), &size) != 0
                       ? WSAGetLastError()
                       : platform::WsaErrorFromErrno(pending);
        }
        if (code != 0) {
            *error = NuNetClient::kErrConnectFailed;
            WriteLogLine(L"getsockopt failed. Err:%d", code);
        }
    }
    // Relies on *error being 0 on entry, which NetConnect sees to; an old code left there would
    // close a good connection.
    if (*error != 0) {
        closesocket(s);
        return INVALID_SOCKET;
    }
    return s;
}

}  // namespace

struct NuNetClient_Impl {
    // The descriptor is the owner's: the receive thread only shuts the connection down, and the
    // descriptor is closed after that thread was joined, under sendLock, so a send never meets a
    // descriptor number that was closed and handed out again.
    SOCKET socket = INVALID_SOCKET;
    std::mutex sendLock;
    std::atomic<int32_t> running{0};  // the receive thread is to go on
    std::atomic<bool> stopped{true};  // no connection: set by the receive thread as it ends
    std::thread receiver;

    std::mutex lock;  // the client lock: awaited id, reply, replied
    std::condition_variable replyEvent;
    // 0 means that no request waits, so a message with id 0 cannot be awaited.
    uint32_t awaitedId = 0;
    std::string reply;
    bool replied = false;
    uint32_t replyTimeoutMs = NuNetClient::kReplyTimeoutMs;
};

NuNetClient::NuNetClient() {
    StartWinsockOnce();
    m_impl = std::make_unique<NuNetClient_Impl>();
    WriteLogLine(L"NuNetClient::NuNetClient() 构造");
}

// This close is too late for a derived class whose overrides the receive thread may be calling, so
// such a class calls NetClose in its own destructor as well.
NuNetClient::~NuNetClient() {
    NetClose();
    WriteLogLine(L"NuNetClient::~NuNetClient() 析构");
}

// Applies from the next wait on. It is written without the client lock, so set it while no other
// thread makes a request.
void NuNetClient::SetReplyTimeout(uint32_t milliseconds) { m_impl->replyTimeoutMs = milliseconds; }

int NuNetClient::NetConnect(const char* address, int port, int* error) {
    if (address == nullptr || address[0] == 0) {
        WriteLogLineTagged(L"NuNetClient::NetConnect", __LINE__, L"Params Invalid");
        return 0;
    }
    int local = 0;
    int* code = error != nullptr ? error : &local;
    // Needed even if the old connection ended by itself: its thread is still joinable, and
    // assigning a new std::thread over it would terminate the process.
    NetClose();
    WriteLogLine(L"[%s:NetworkClient]NetConnect%S:%d", kName, address, port);
    *code = 0;
    const SOCKET s = ConnectSocket(address, port, code);
    if (s == INVALID_SOCKET) {
        WriteLogLine(L"[%s:NetworkClient]ConnectFailed.", kName);
        return 0;
    }
    const int sendBuffer = kSendBufferBytes;
    setsockopt(s, SOL_SOCKET, SO_SNDBUF, &sendBuffer, sizeof sendBuffer);
    {
        std::lock_guard<std::mutex> guard(m_impl->sendLock);
        m_impl->socket = s;
    }
    WriteLogLine(L"[%s:NetworkClient]SockFd:%d", kName, s);
    WriteLogLine(L"[%s:NetworkClient]ConnectSuccess...", kName);
    // Both flags are set before the thread starts, since the loop ends when running is 0 and
    // EndReceive writes both on its way out.
    m_impl->stopped = false;
    m_impl->running = 1;
    m_impl->receiver = std::thread(&NuNetClient::ThreadRecvProc, this);
    return 1;
}

// Clears running, then joins the receive thread, whose EndReceive shuts the connection down and
// releases a waiting request. Must not be called from OnRecv or OnClose, which run on that thread,
// as it cannot join itself. Calling it again, or without a connection, does no harm.
void NuNetClient::NetClose() {
    if (m_impl->receiver.joinable()) {
        m_impl->running = 0;
        m_impl->receiver.join();
    }
    m_impl->stopped = true;
    std::lock_guard<std::mutex> guard(m_impl->sendLock);
    if (m_impl->socket != INVALID_SOCKET) {
        closesocket(m_impl->socket);
        m_impl->socket = INVALID_SOCKET;
    }
}

int NuNetClient::NetSendEvent(uint32_t id, const std::string& body, int* error) {
    int local = 0;
    int* code = error != nullptr ? error : &local;
    // Held for the whole frame, so frames sent by two threads cannot mix and the socket cannot be
    // closed midway.
    std::lock_guard<std::mutex> guard(m_impl->sendLock);
    if (m_impl->socket == INVALID_SOCKET || m_impl->stopped) {
        *code = kErrSendNoSocket;
        return 0;
    }
    if (!SendWhole(m_impl->socket, BuildFrame(id, body, g_sequence.fetch_add(1)), kSendTimeoutMs)) {
        WriteLogLineTagged(L"NuNetClient::NetSendEvent", __LINE__, L"send failed Err:%d", WSAGetLastError());
        *code = kErrSendFailed;
        return 0;
    }
    return 1;
}

int NuNetClient::NetSendAndRecvEvent(uint32_t id, const std::string& body, uint32_t awaitedId, std::string* reply,
                                     int* error) {
    int local = 0;
    int* code = error != nullptr ? error : &local;
    if (m_impl->stopped) {
        *code = kErrNotConnected;
        return 0;
    }
    {
        std::lock_guard<std::mutex> guard(m_impl->lock);
        // Registered before sending, because the reply can arrive before the wait below begins;
        // the wait tests replied first and so does not miss it.
        m_impl->awaitedId = awaitedId;
        m_impl->reply.clear();
        m_impl->replied = false;
    }
    if (NetSendEvent(id, body, code) == 0) {
        std::lock_guard<std::mutex> guard(m_impl->lock);
        m_impl->awaitedId = 0;
        return 0;
    }
    std::unique_lock<std::mutex> guard(m_impl->lock);
    // The wait ends with the reply, or when the receive thread clears the awaited id on its way out.
    const bool ended = m_impl->replyEvent.wait_for(guard, std::chrono::milliseconds(m_impl->replyTimeoutMs),
                                                   [this] { return m_impl->replied || m_impl->awaitedId == 0; });
    if (m_impl->replied) {
        if (reply != nullptr) {
            reply->swap(m_impl->reply);
        }
        m_impl->reply.clear();
        m_impl->replied = false;
        m_impl->awaitedId = 0;
        return 1;
    }
    // Without a reply, a wait that ended early means the connection was lost; *error is then left
    // as it was, so callers must go by the return value.
    if (!ended) {
        m_impl->awaitedId = 0;
        *code = kErrReplyTimeout;
    }
    return 0;
}

void NuNetClient::ThreadRecvProc() {
    WriteLogLine(L"[%s:NetworkClient]ThreadRecvProc Start", kName);
    const SOCKET s = m_impl->socket;  // set before this thread started, closed only after it ends
    ReceiveLoop(s);
    EndReceive(s);
}

void NuNetClient::ReceiveLoop(SOCKET s) {
    FrameAssembler frames(kMaxBody);
    while (m_impl->running != 0) {
        const int ready = WaitSocket(s, SocketWaitFor::Read, kReceivePollMs);
        if (ready == 0) {
            continue;
        }
        if (ready < 0) {
            const int code = WSAGetLastError();
            if (code == WSAEINTR) {
                continue;
            }
            WriteLogLine(L"[%s:NetworkClient]ThreadRecvProc select Err:%d", kName, code);
            return;
        }
        // recv also returns 0 for a buffer of length 0, which would pass for a disconnect here, so
        // WriteRoom has to be above 0.
        const int count =
            recv(s, reinterpret_cast<char*>(frames.WritePointer()), static_cast<int>(frames.WriteRoom()), 0);
        if (count == 0) {
            WriteLogLine(L"[%s:NetworkClient]ThreadRecvProc 对方断开连接", kName);
            return;
        }
        if (count < 0) {
            const int code = WSAGetLastError();
            if (code == WSAEWOULDBLOCK || code == WSAEINTR) {
                continue;
            }
            WriteLogLine(L"[%s:NetworkClient]ThreadRecvProc recv Err:%d", kName, code);
            return;
        }
        const bool whole =
            frames.Commit(static_cast<size_t>(count), [this](const FrameHeader& header, const unsigned char* body,
                                                             size_t size) { Deliver(header.id, body, size); });
        // Once a body length is refused, the start of the next frame is unknown, so the connection
        // is given up.
        if (!whole) {
            WriteLogLine(L"[%s:NetworkClient]ThreadRecvProc bad header: body above %u bytes", kName, kMaxBody);
            return;
        }
    }
}

// With a login waiting for kAuthAck, a status message that comes first goes to OnRecv, and the ack
// then fills the reply slot. A second message with the same id goes to OnRecv too, as replied is
// already set.
void NuNetClient::Deliver(uint32_t id, const unsigned char* body, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(body), size);
    {
        std::lock_guard<std::mutex> guard(m_impl->lock);
        if (m_impl->awaitedId != 0 && m_impl->awaitedId == id && !m_impl->replied) {
            m_impl->reply.swap(bytes);
            m_impl->replied = true;
            m_impl->replyEvent.notify_all();
            return;
        }
    }
    // Called outside the client lock, because the override takes the queue lock, which comes
    // before it in the lock order.
    OnRecv(id, bytes);
}

void NuNetClient::EndReceive(SOCKET s) {
    // The peer sees the end now; a send under way fails at once instead of waiting for room.
    shutdown(s, SHUT_RDWR);
    {
        // A request registered before this point is released here; one registered later fails in
        // its send, as the shutdown came first. A reply already stored is left for its waiter to
        // collect.
        std::lock_guard<std::mutex> guard(m_impl->lock);
        if (m_impl->awaitedId != 0 && !m_impl->replied) {
            m_impl->awaitedId = 0;
            m_impl->replyEvent.notify_all();
        }
    }
    m_impl->stopped = true;
    // The old value tells who ended the connection: 0 when NetClose asked for it, 1 when the loop
    // stopped by itself, and only then is OnClose called.
    const int32_t running = m_impl->running.exchange(0);
    WriteLogLine(L"[%s:NetworkClient]ThreadRecvProc Stop:%d", kName, running);
    if (running != 0) {
        OnClose(0);
    }
}

}  // namespace gopherbash
