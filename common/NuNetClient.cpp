#include "common/NuNetClient.h"

#include "common/FrameAssembler.h"
#include "common/MessageFrame.h"
#include "common/ScopedLock.h"
#include "common/SocketIo.h"

#include "platform/Win32.h"

#include <atomic>
#include <mutex>

namespace {

constexpr uint32_t kConnectTimeoutMs = 20000;
constexpr int kReceivePollMs = 1;
constexpr uint32_t kStopWaitMs = 10000;  // 1,000 looks of 10 ms

// One counter for the send-and-wait of every client of the process; the first frame carries 0.
std::atomic<uint32_t> g_sendAndWaitSequence{0};

void StartWinsockOnce() {
    static std::once_flag started;
    std::call_once(started, [] {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 0), &data);
    });
}

}  // namespace

struct NuNetClient_Impl {
    std::atomic<int32_t> running{0};  // the receive thread is to go on
    std::atomic<SOCKET> socket{INVALID_SOCKET};
    HANDLE replyEvent = nullptr;    // auto-reset: the awaited reply was copied, or the wait must end
    HANDLE stoppedEvent = nullptr;  // manual-reset: no receive thread runs
    CRITICAL_SECTION lock;
    uint32_t awaitedId = 0;  // guarded by lock
    std::string reply;       // guarded by lock
    bool replied = false;    // guarded by lock: `reply` holds the awaited reply
    int lostError = 0;       // guarded by lock: the connection ended while a caller waited
    uint32_t replyTimeoutMs = NuNetClient::kDefaultReplyTimeoutMs;
    uint32_t sendTimeoutMs = NuNetClient::kDefaultSendTimeoutMs;
    FrameAssembler frames;  // used by the receive thread only
    std::atomic<DWORD> threadId{0};  // the receive thread, which must not wait for itself

    NuNetClient_Impl() {
        replyEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        stoppedEvent = CreateEventW(nullptr, TRUE, TRUE, nullptr);
        InitializeCriticalSection(&lock);
    }
    ~NuNetClient_Impl() {
        CloseSocket();
        DeleteCriticalSection(&lock);
        CloseHandle(stoppedEvent);
        CloseHandle(replyEvent);
    }
    NuNetClient_Impl(const NuNetClient_Impl&) = delete;
    NuNetClient_Impl& operator=(const NuNetClient_Impl&) = delete;

    void CloseSocket() {
        const SOCKET s = socket.exchange(INVALID_SOCKET);
        if (s != INVALID_SOCKET) {
            closesocket(s);
        }
    }
    // Closes `s` only while it is still this connection's socket, so it is closed exactly once.
    void CloseSocketIfCurrent(SOCKET s) {
        SOCKET expected = s;
        if (socket.compare_exchange_strong(expected, INVALID_SOCKET)) {
            closesocket(s);
        }
    }
};

NuNetClient::NuNetClient() : impl_(new NuNetClient_Impl) { StartWinsockOnce(); }

NuNetClient::~NuNetClient() {
    NetClose();
    delete impl_;
}

void NuNetClient::SetReplyTimeout(uint32_t milliseconds) { impl_->replyTimeoutMs = milliseconds; }

void NuNetClient::SetSendTimeout(uint32_t milliseconds) { impl_->sendTimeoutMs = milliseconds; }

namespace {

// Connects a new non-blocking socket; returns it, or INVALID_SOCKET with the code in *error.
SOCKET ConnectSocket(const std::string& address, int port, int* error) {
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    if (port <= 0 || port > 65535 || inet_pton(AF_INET, address.c_str(), &peer.sin_addr) != 1) {
        *error = NuNetClient::kErrConnectFailed;
        return INVALID_SOCKET;
    }
    peer.sin_port = htons(static_cast<uint16_t>(port));

    const SOCKET s = platform::OpenSocket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET) {
        *error = NuNetClient::kErrSocketCreate;
        return INVALID_SOCKET;
    }
    u_long nonBlocking = 1;
    if (ioctlsocket(s, FIONBIO, &nonBlocking) != 0) {
        *error = NuNetClient::kErrNonBlocking;
    } else if (connect(s, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) != 0) {
        const int code = WSAGetLastError();
        if (code != WSAEWOULDBLOCK && code != WSAEINPROGRESS) {
            *error = NuNetClient::kErrConnectFailed;  // refused at once: nothing to wait for
        } else if (WaitSocket(s, SocketWaitFor::Write, kConnectTimeoutMs) <= 0) {
            *error = NuNetClient::kErrConnectWait;
        } else {
            int pending = 0;
            int size = sizeof pending;
            if (getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&pending), &size) != 0 || pending != 0) {
                *error = NuNetClient::kErrConnectFailed;
            }
        }
    }
    if (*error != 0) {
        closesocket(s);
        return INVALID_SOCKET;
    }
    return s;
}

}  // namespace

int NuNetClient::NetConnect(const std::string& address, int port, int* error) {
    int local = 0;
    int* code = error != nullptr ? error : &local;
    NetClose();
    *code = 0;
    const SOCKET s = ConnectSocket(address, port, code);
    if (s == INVALID_SOCKET) {
        return 0;
    }
    impl_->socket = s;
    impl_->frames.Reset();
    impl_->running = 1;
    impl_->threadId = 0;
    ResetEvent(impl_->stoppedEvent);
    HANDLE thread = CreateThread(nullptr, 0, &NuNetClient::ThreadRecvProcEntry, this, 0, nullptr);
    if (thread == nullptr) {
        impl_->running = 0;
        SetEvent(impl_->stoppedEvent);
        impl_->CloseSocket();
        *code = kErrConnectFailed;
        return 0;
    }
    CloseHandle(thread);
    return 1;
}

void NuNetClient::NetClose() {
    impl_->running = 0;
    if (impl_->threadId != GetCurrentThreadId()) {
        WaitForSingleObject(impl_->stoppedEvent, kStopWaitMs);
    }
    impl_->CloseSocket();
}

int NuNetClient::NetSendAndRecvEvent(uint32_t id, const std::string& body, uint32_t awaitedId, std::string* reply,
                                     int* error) {
    int local = 0;
    int* code = error != nullptr ? error : &local;
    if (impl_->socket == INVALID_SOCKET) {
        *code = kErrNotConnected;
        return 0;
    }
    if (body.size() > UINT32_MAX - kFrameHeaderSize) {
        *code = kErrSendIncomplete;
        return 0;
    }
    const std::string frame = BuildFrame(id, body, g_sendAndWaitSequence.fetch_add(1));
    {
        ScopedLock lock(&impl_->lock);
        impl_->awaitedId = awaitedId;
        impl_->reply.clear();
        impl_->replied = false;
        impl_->lostError = 0;
        ResetEvent(impl_->replyEvent);
    }
    if (!SendWhole(impl_->socket, frame, impl_->sendTimeoutMs)) {
        {
            ScopedLock lock(&impl_->lock);
            impl_->awaitedId = 0;
        }
        NetClose();
        *code = kErrSendIncomplete;
        return 0;
    }
    const DWORD waited = WaitForSingleObject(impl_->replyEvent, impl_->replyTimeoutMs);
    ScopedLock lock(&impl_->lock);
    impl_->awaitedId = 0;
    // A reply that came between the time-out and this lock is still the caller's.
    if (impl_->replied) {
        if (reply != nullptr) {
            reply->swap(impl_->reply);
        }
        impl_->reply.clear();
        impl_->replied = false;
        return 1;
    }
    if (impl_->lostError != 0) {
        *code = impl_->lostError;
    } else {
        *code = waited == WAIT_TIMEOUT ? kErrReplyTimeout : kErrWaitFailed;
    }
    return 0;
}

uint32_t NuNetClient::ThreadRecvProcEntry(void* param) {
    static_cast<NuNetClient*>(param)->ThreadRecvProc();
    return 0;
}

void NuNetClient::ThreadRecvProc() {
    impl_->threadId = GetCurrentThreadId();
    const SOCKET s = impl_->socket;
    EndReceiveThread(s, ReceiveLoop(s));
}

// Returns the error that ended the loop, or 0 when NetClose stopped it.
int NuNetClient::ReceiveLoop(SOCKET s) {
    FrameAssembler& frames = impl_->frames;
    while (impl_->running != 0) {
        const int ready = WaitSocket(s, SocketWaitFor::Read, kReceivePollMs);
        if (ready == 0) {
            continue;
        }
        if (ready < 0) {
            if (WSAGetLastError() == WSAEINTR) {
                continue;
            }
            return kErrSelect;
        }
        const int count = recv(s, reinterpret_cast<char*>(frames.WritePointer()), static_cast<int>(frames.WriteRoom()), 0);
        if (count < 0) {
            const int code = WSAGetLastError();
            if (code == WSAEWOULDBLOCK || code == WSAEINTR) {
                continue;
            }
            return code;
        }
        if (count == 0) {
            return frames.InHeader() ? kErrClosedInHeader : kErrClosedInBody;
        }
        const FrameAssembler::Status status = frames.Commit(static_cast<size_t>(count));
        if (status == FrameAssembler::Status::TooLong) {
            return kErrBodyTooLong;
        }
        if (status == FrameAssembler::Status::FrameReady) {
            DeliverFrame(frames.Header().id, frames.Body(), frames.BodySize());
        }
    }
    return 0;
}

void NuNetClient::DeliverFrame(uint32_t id, const unsigned char* body, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(body), size);
    {
        ScopedLock lock(&impl_->lock);
        if (impl_->awaitedId != 0 && impl_->awaitedId == id) {
            impl_->reply.swap(bytes);
            impl_->replied = true;
            impl_->awaitedId = 0;  // a second frame of the same id is not a reply any more
            SetEvent(impl_->replyEvent);
            return;
        }
    }
    OnRecv(id, bytes);
}

void NuNetClient::EndReceiveThread(SOCKET s, int error) {
    impl_->CloseSocketIfCurrent(s);
    {
        ScopedLock lock(&impl_->lock);
        if (impl_->awaitedId != 0) {
            // A caller still waits: end its wait now instead of at its time-out.
            impl_->awaitedId = 0;
            impl_->lostError = error != 0 ? error : kErrNotConnected;
            SetEvent(impl_->replyEvent);
        }
    }
    impl_->running = 0;
    if (error != 0) {
        OnError(error);
    }
    // Only now may the object go: NetClose waits for this, so no override runs on a dead object.
    SetEvent(impl_->stoppedEvent);
}
