/*
 * Runs one TCP connection on which a receive thread reads frames while other threads send. A frame
 * whose id matches the awaited one completes the waiting exchange, and any other goes to the
 * NetEventTarget on the receive thread. Two locks divide the state: sendLock_ keeps frames whole
 * and the descriptor open during a send, and lock_ guards the awaited reply and the stopped flag.
 * The receive thread alone closes a connected socket, so other threads ask for the end by setting
 * a flag and waking it through an eventfd.
 */
#include "core/WndNetClient.h"

#include "core/NetEventTarget.h"

#include "common/FrameAssembler.h"
#include "common/MessageFrame.h"
#include "common/Utilities.h"

#include "platform/Win32Socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Each kind of send has a process-wide running number; receivers read it and ignore it.
std::atomic<uint32_t> g_plainSendSequence{0};
std::atomic<uint32_t> g_exchangeSequence{0};

// How long a close waits for the receive thread, which may be inside a window message.
constexpr auto kCloseWait = std::chrono::seconds(10);

// Gives a positive result when the descriptor is ready, 0 on timeout and a negative one on
// failure. A signal restarts the wait with the full timeout, so the total can exceed timeoutMs.
int PollOne(int fd, short events, int timeoutMs) {
    pollfd entry{fd, events, 0};
    int result;
    do {
        result = poll(&entry, 1, timeoutMs);
    } while (result < 0 && errno == EINTR);
    return result;
}

// True for errors after which the same call may be tried again. EINTR is among them because a
// signal says nothing about the state of the connection.
bool WouldBlock(int code) { return code == EAGAIN || code == EWOULDBLOCK || code == EINTR; }

}  // namespace

// Non-blocking, because NetConnect reads it until it is empty and would otherwise hang on the last
// read.
WndNetClient::WndNetClient() : wakeFd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

// The thread polls wakeFd_, so the connection is closed before the descriptor is.
WndNetClient::~WndNetClient() {
    NetClose();
    if (wakeFd_ >= 0) {
        close(wakeFd_);
    }
}

// Ends the previous connection, opens the new socket and starts its thread. Returns 1, or 0 with
// *error set. It must not run on the receive thread, because NetClose joins that thread.
int WndNetClient::NetConnect(NetEventTarget* target, const std::wstring& address, int port, int* error) {
    target_ = target;
    NetClose();
    *error = 0;
    std::string narrow;
    WideToAnsi(address, &narrow);
    const int socket = OpenSocket(narrow, port, error);
    if (socket < 0) {
        return 0;
    }
    // Removes wakes left from the previous connection. An eventfd adds its writes up, so two wakes
    // are read as a single 2, and the next read fails with EAGAIN and ends the loop.
    uint64_t drained = 0;
    while (read(wakeFd_, &drained, sizeof drained) > 0) {
    }
    {
        std::lock_guard<std::mutex> guard(lock_);
        stopped_ = false;
        endError_ = 0;
    }
    // Everything the thread and the senders test is set before the thread starts. With run_ still
    // false, ReceiveLoop would return at once.
    socket_ = socket;
    broken_ = false;
    run_ = true;
    thread_ = std::thread(&WndNetClient::ReceiveThread, this, socket);
    return 1;
}

// Returns a connected non-blocking socket, or -1 with *error set and no descriptor left open. The
// address must be dotted IPv4, since inet_pton resolves no host names.
int WndNetClient::OpenSocket(const std::string& address, int port, int* error) {
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0) {
        *error = kErrSocketCreate;
        return -1;
    }
    const int flags = fcntl(socket, F_GETFL, 0);
    if (flags < 0 || fcntl(socket, F_SETFL, flags | O_NONBLOCK) < 0) {
        *error = kErrNonBlocking;
        close(socket);
        return -1;
    }
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(static_cast<uint16_t>(port));
    int code = 0;
    // The port is tested before connect because the cast above keeps only 16 bits: 70000 would
    // turn into 4464.
    if (port <= 0 || port > 65535 || inet_pton(AF_INET, address.c_str(), &peer.sin_addr) != 1) {
        code = kErrConnectFailed;
    } else if (connect(socket, reinterpret_cast<sockaddr*>(&peer), sizeof peer) != 0) {
        if (errno != EINPROGRESS && errno != EINTR) {
            code = kErrConnectFailed;
        } else if (PollOne(socket, POLLOUT, kConnectTimeoutMs) <= 0) {
            code = kErrConnectWait;
        } else {
            // A socket becomes writable when a connect fails as well as when it succeeds, so
            // SO_ERROR has to tell which it was.
            int pending = 0;
            socklen_t length = sizeof pending;
            if (getsockopt(socket, SOL_SOCKET, SO_ERROR, &pending, &length) != 0 || pending != 0) {
                code = kErrConnectFailed;
            }
        }
    }
    if (code != 0) {
        *error = code;
        close(socket);
        return -1;
    }
    return socket;
}

int WndNetClient::NetSendEvent(uint32_t id, const std::string& body, int* error) {
    if (socket_ < 0) {
        *error = kErrSendNotConnected;
        return 0;
    }
    if (!SendWhole(BuildFrame(id, body, g_plainSendSequence++))) {
        *error = kErrSendIncomplete;
        return 0;
    }
    return 1;
}

// Sends a request and blocks until its reply, the timeout or the end of the connection. There is
// one slot for the awaited id and reply, so exchanges must run one at a time. It must not be
// called from OnNetMessage, since the thread that would deliver the reply is then the one waiting.
int WndNetClient::NetSendAndRecvEvent(uint32_t id, const std::string& body, uint32_t awaitedId,
                                      std::string* reply, int* error) {
    if (socket_ < 0) {
        *error = kErrNotConnected;
        return 0;
    }
    const std::string frame = BuildFrame(id, body, g_exchangeSequence++);
    std::unique_lock<std::mutex> guard(lock_);
    if (stopped_) {
        *error = kErrNotConnected;
        return 0;
    }
    // The awaited id is set before the send, as a quick reply could otherwise arrive first and go
    // to the target. The lock is released for the send so that the receive thread can deliver
    // meanwhile.
    awaitedId_ = awaitedId;
    replyReady_ = false;
    replyBuffer_.clear();
    guard.unlock();
    if (!SendWhole(frame)) {
        guard.lock();
        awaitedId_ = 0;
        *error = kErrExchangeIncomplete;
        return 0;
    }
    guard.lock();
    const bool ended = replied_.wait_for(guard, std::chrono::milliseconds(replyTimeoutMs_),
                                         [this] { return replyReady_ || stopped_; });
    // From here a late reply no longer matches and reaches the target as an ordinary message. A
    // reply that is ready wins even if the connection has ended too. After a local close endError_
    // is 0, which gives kErrWaitFailed.
    awaitedId_ = 0;
    if (replyReady_) {
        reply->swap(replyBuffer_);
        replyBuffer_.clear();
        return 1;
    }
    *error = !ended ? kErrReplyTimeout : (endError_ != 0 ? endError_ : kErrWaitFailed);
    return 0;
}

// Writes one frame under sendLock_ so that frames from different threads don't mix. If send takes
// 60 of 100 bytes, the next call offers the remaining 40. MSG_NOSIGNAL turns a closed peer into an
// error return instead of a SIGPIPE.
bool WndNetClient::SendWhole(const std::string& frame) {
    std::lock_guard<std::mutex> guard(sendLock_);
    const int socket = socket_;
    size_t sent = 0;
    while (socket >= 0 && sent < frame.size()) {
        const ssize_t count = send(socket, frame.data() + sent, frame.size() - sent, MSG_NOSIGNAL);
        if (count > 0) {
            sent += static_cast<size_t>(count);
        } else if (count < 0 && WouldBlock(errno) && PollOne(socket, POLLOUT, kConnectTimeoutMs) > 0) {
            continue;
        } else {
            break;
        }
    }
    if (sent == frame.size()) {
        return true;
    }
    // Half a frame on the wire would garble every later one: the connection ends instead.
    if (sent > 0) {
        CloseSocket();
    }
    return false;
}

// Asks the thread to stop and waits until it reports so. Without a joinable thread it does
// nothing, so repeated calls are fine. It must come from a thread other than the receive thread,
// which can't join itself.
void WndNetClient::NetClose() {
    if (!thread_.joinable()) {
        return;
    }
    run_ = false;
    Wake();
    std::unique_lock<std::mutex> guard(lock_);
    const bool stopped = replied_.wait_for(guard, kCloseWait, [this] { return stopped_; });
    guard.unlock();
    if (stopped) {
        thread_.join();
    } else {
        thread_.detach();
    }
}

// Only marks the connection broken. SendWhole calls this while holding sendLock_, which
// EndConnection needs for closing the descriptor, so the actual close follows once the send has
// returned.
void WndNetClient::CloseSocket() {
    broken_ = true;
    Wake();
}

void WndNetClient::Wake() {
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(wakeFd_, &one, sizeof one);
}

void WndNetClient::ReceiveThread(int socket) {
    const int error = ReceiveLoop(socket);
    EndConnection(socket, error);
}

// Reads until the connection ends and returns the reason. 0 means NetClose asked for it, and
// EndConnection then reports no disconnect.
int WndNetClient::ReceiveLoop(int socket) {
    FrameAssembler assembler;
    while (run_) {
        // The poll has no timeout, so the wake descriptor is the only way to interrupt an idle
        // connection. It is examined before the socket, so a stop is not held up by incoming data.
        pollfd entries[2] = {{socket, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
        const int ready = poll(entries, 2, -1);
        if (ready < 0) {
            if (errno == EINTR) {
                continue;
            }
            return kErrSelect;
        }
        if (entries[1].revents != 0) {
            uint64_t drained = 0;
            [[maybe_unused]] const ssize_t count = read(wakeFd_, &drained, sizeof drained);
            if (broken_) {
                return kErrSelect;
            }
            continue;
        }
        if (entries[0].revents == 0) {
            continue;
        }
        const bool inHeader = assembler.InHeader();
        const ssize_t count = recv(socket, assembler.WritePointer(), assembler.WriteRoom(), 0);
        if (count == 0) {
            return inHeader ? kErrClosedInHeader : kErrClosedInBody;
        }
        if (count < 0) {
            if (WouldBlock(errno)) {
                continue;
            }
            return WSAGetLastError();
        }
        const FrameAssembler::Status status = assembler.Commit(static_cast<size_t>(count));
        if (status == FrameAssembler::Status::TooLong) {
            return kErrBodyTooLong;
        }
        if (status == FrameAssembler::Status::FrameReady) {
            DeliverFrame(assembler.Header().id,
                         std::string(reinterpret_cast<const char*>(assembler.Body()), assembler.BodySize()));
        }
    }
    return 0;
}

// The lock is dropped before the target is called, so a slow handler blocks neither an exchange
// nor a close on lock_. An empty body is passed as a null pointer, and the string lives only for
// the duration of the call.
void WndNetClient::DeliverFrame(uint32_t id, std::string body) {
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (awaitedId_ != 0 && awaitedId_ == id && !replyReady_) {
            replyBuffer_ = std::move(body);
            replyReady_ = true;
            replied_.notify_all();
            return;
        }
    }
    if (NetEventTarget* target = target_) {
        target->OnNetMessage(id, body.empty() ? nullptr : &body);
    }
}

// Closing under sendLock_ keeps a sender from writing to a descriptor number the system has
// already given to something else. The stop is announced next, which frees a waiting exchange or
// NetClose, and the target hears of the disconnect last.
void WndNetClient::EndConnection(int socket, int error) {
    {
        std::lock_guard<std::mutex> sending(sendLock_);
        socket_ = -1;
        close(socket);
    }
    {
        std::lock_guard<std::mutex> guard(lock_);
        stopped_ = true;
        endError_ = error;
        replied_.notify_all();
    }
    run_ = false;
    NetEventTarget* target = target_;
    if (error != 0 && target != nullptr) {
        target->OnNetDisconnect(error);
    }
}

// Writes the address of the first non-loopback interface with a 6-byte hardware address and
// returns 1, or 0 if there is none. The text needs 18 chars: 12 digits, 5 dashes and the
// terminating zero.
int WndNetClient::GetMacAddress(char* text, int size) {
    if (text == nullptr || size < 18) {
        return 0;
    }
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        return 0;
    }
    int found = 0;
    for (ifaddrs* entry = list; entry != nullptr && !found; entry = entry->ifa_next) {
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_PACKET ||
            (entry->ifa_flags & IFF_LOOPBACK) != 0) {
            continue;
        }
        const auto* link = reinterpret_cast<const sockaddr_ll*>(entry->ifa_addr);
        if (link->sll_halen != 6) {
            continue;
        }
        const unsigned char* a = link->sll_addr;
        std::snprintf(text, static_cast<size_t>(size), "%02X-%02X-%02X-%02X-%02X-%02X", a[0], a[1], a[2], a[3],
                      a[4], a[5]);
        found = 1;
    }
    freeifaddrs(list);
    return found;
}
