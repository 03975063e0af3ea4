#include "common/FrameClient.h"

#include "common/LogWriter.h"
#include "common/MessageFrame.h"

#include "platform/Win32Kernel.h"
#include "platform/Win32Socket.h"

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace {

// How long a close waits for a receive thread whose callback does not return.
constexpr auto kCloseWait = std::chrono::seconds(10);

bool WouldBlock(int code) { return code == EAGAIN || code == EWOULDBLOCK || code == EINTR; }

}  // namespace

FrameClient::FrameClient(const FrameClientCodes& codes, FrameClientSink& sink, uint32_t maxBody)
    : codes_(codes),
      sink_(sink),
      frames_(maxBody),
      wakeFd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
      closing_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

FrameClient::~FrameClient() {
    Close();
    if (wakeFd_ >= 0) {
        close(wakeFd_);
    }
    CloseHandle(closing_);
}

int FrameClient::Connect(const std::string& address, int port) {
    Close();
    ResetEvent(closing_);  // before the connect: a failed one still lets reports through
    int error = 0;
    const int socket = ConnectSocket(address, port, kConnectTimeoutMs, codes_.connect, &error);
    if (socket < 0) {
        return error;
    }
    uint64_t drained = 0;
    while (read(wakeFd_, &drained, sizeof drained) > 0) {
    }
    {
        std::lock_guard<std::mutex> guard(lock_);
        ended_ = false;
        endError_ = 0;
        finished_ = false;
    }
    frames_.Reset();
    broken_ = false;
    run_ = true;
    socket_ = socket;
    thread_ = std::thread(&FrameClient::ReceiveThread, this, socket);
    pthread_setname_np(thread_.native_handle(), "FrameRecv");  // named before anyone looks for it
    return 0;
}

void FrameClient::Close() {
    SetEvent(closing_);
    if (receiver_ == std::this_thread::get_id()) {
        run_ = false;  // a callback closes its own connection: the thread leaves when it returns
        return;
    }
    if (!thread_.joinable()) {
        return;
    }
    run_ = false;
    Wake();
    std::unique_lock<std::mutex> guard(lock_);
    const bool finished = changed_.wait_for(guard, kCloseWait, [this] { return finished_; });
    guard.unlock();
    if (finished) {
        thread_.join();
        return;
    }
    // Only a callback that never returns gets here; the thread may still touch this object.
    WriteLogLine(L"FrameClient::Close: the receive thread did not end within %d s and is left running",
                 static_cast<int>(kCloseWait.count()));
    thread_.detach();
}

void FrameClient::Break() {
    broken_ = true;
    Wake();
}

void FrameClient::Abandon() {
    std::lock_guard<std::mutex> guard(lock_);
    abandoned_ = true;
    changed_.notify_all();
}

void FrameClient::Wake() {
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(wakeFd_, &one, sizeof one);
}

FrameClient::Sent FrameClient::Send(uint32_t id, const std::string& body, std::atomic<uint32_t>& sequence) {
    if (!Connected()) {
        return Sent::NotConnected;
    }
    if (body.size() > UINT32_MAX - kFrameHeaderSize) {
        return Sent::Nothing;
    }
    return SendFrame(BuildFrame(id, body, sequence++));
}

FrameClient::Sent FrameClient::SendFrame(const std::string& frame) {
    std::lock_guard<std::mutex> guard(sendLock_);
    const int socket = socket_;
    if (socket < 0) {
        return Sent::NotConnected;
    }
    size_t sent = 0;
    if (SendWhole(socket, frame, sendTimeoutMs_, &sent)) {
        return Sent::Whole;
    }
    return sent == 0 ? Sent::Nothing : Sent::Part;
}

FrameClient::Waited FrameClient::SendAndWait(uint32_t id, const std::string& body, std::atomic<uint32_t>& sequence,
                                             uint32_t awaitedId, uint32_t timeoutMs, std::string* reply,
                                             int* error) {
    if (!Connected()) {
        return Waited::NotConnected;
    }
    if (body.size() > UINT32_MAX - kFrameHeaderSize) {
        return Waited::NotSent;
    }
    const std::string frame = BuildFrame(id, body, sequence++);
    std::unique_lock<std::mutex> guard(lock_);
    if (ended_) {
        return Waited::NotConnected;
    }
    if (abandoned_) {
        *error = 0;
        return Waited::Lost;
    }
    awaitedId_ = awaitedId;
    replied_ = false;
    reply_.clear();
    guard.unlock();
    const Sent sent = SendFrame(frame);
    guard.lock();
    if (sent != Sent::Whole) {
        awaitedId_ = 0;
        return sent == Sent::Part ? Waited::SentPart : sent == Sent::Nothing ? Waited::NotSent : Waited::NotConnected;
    }
    changed_.wait_for(guard, std::chrono::milliseconds(timeoutMs), [this] { return replied_ || ended_ || abandoned_; });
    awaitedId_ = 0;
    // A reply that came between the time-out and the lock is still the caller's.
    if (replied_) {
        replied_ = false;
        if (reply != nullptr) {
            reply->swap(reply_);
        }
        reply_.clear();
        return Waited::Replied;
    }
    if (ended_ || abandoned_) {
        *error = ended_ ? endError_ : 0;
        return Waited::Lost;
    }
    return Waited::TimedOut;
}

void FrameClient::ReceiveThread(int socket) {
    receiver_ = std::this_thread::get_id();
    const int error = ReceiveLoop(socket);
    End(socket, error);
}

// Returns the error that ended the loop, or 0 when Close stopped it.
int FrameClient::ReceiveLoop(int socket) {
    auto deliver = [this](const FrameHeader& header, const unsigned char* body, size_t size) {
        Deliver(header.id, body, size);
    };
    while (run_) {
        pollfd entries[2] = {{socket, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
        if (poll(entries, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return codes_.select;
        }
        if (entries[1].revents != 0) {
            uint64_t drained = 0;
            [[maybe_unused]] const ssize_t count = read(wakeFd_, &drained, sizeof drained);
            if (broken_) {
                return codes_.select;
            }
            continue;
        }
        if (entries[0].revents == 0) {
            continue;
        }
        const bool inHeader = frames_.InHeader();
        const ssize_t count = recv(socket, frames_.WritePointer(), frames_.WriteRoom(), 0);
        if (count == 0) {
            return inHeader ? codes_.closedInHeader : codes_.closedInBody;
        }
        if (count < 0) {
            if (WouldBlock(errno)) {
                continue;
            }
            return WSAGetLastError();
        }
        if (!frames_.Commit(static_cast<size_t>(count), deliver)) {
            return codes_.bodyTooLong;
        }
    }
    return 0;
}

void FrameClient::Deliver(uint32_t id, const unsigned char* bytes, size_t size) {
    std::string body(reinterpret_cast<const char*>(bytes), size);
    // The id is set before the request goes out, so it is in place when its reply comes.
    if (id != 0 && awaitedId_ == id) {
        std::lock_guard<std::mutex> guard(lock_);
        if (awaitedId_ != 0 && awaitedId_ == id) {
            reply_.swap(body);
            replied_ = true;
            awaitedId_ = 0;  // a second frame of the same id is not a reply any more
            changed_.notify_all();
            return;
        }
    }
    sink_.OnFrame(id, body);
}

void FrameClient::End(int socket, int error) {
    {
        std::lock_guard<std::mutex> sending(sendLock_);
        socket_ = -1;
        close(socket);
    }
    {
        std::lock_guard<std::mutex> guard(lock_);
        ended_ = true;
        endError_ = error;
        changed_.notify_all();
    }
    run_ = false;
    if (error != 0) {
        sink_.OnEnd(error);
    }
    receiver_ = std::thread::id();
    // Only now may the owner go: Close waits for this, so no callback runs on a dead object.
    std::lock_guard<std::mutex> guard(lock_);
    finished_ = true;
    changed_.notify_all();
}
