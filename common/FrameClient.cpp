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
    : m_codes(codes),
      m_sink(sink),
      m_frames(maxBody),
      m_wakeFd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
      m_closing(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

FrameClient::~FrameClient() {
    Close();
    if (m_wakeFd >= 0) {
        close(m_wakeFd);
    }
    CloseHandle(m_closing);
}

int FrameClient::Connect(const std::string& address, int port) {
    Close();
    ResetEvent(m_closing);  // before the connect: a failed one still lets reports through
    m_closingNow.store(false, std::memory_order_release);
    int error = 0;
    const int socket = ConnectSocket(address, port, m_connectTimeoutMs, m_codes.connect, &error);
    if (socket < 0) {
        return error;
    }
    uint64_t drained = 0;
    while (read(m_wakeFd, &drained, sizeof drained) > 0) {
    }
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_ended = false;
        m_endError = 0;
        m_finished = false;
    }
    m_frames.Reset();
    m_broken = false;
    m_run = true;
    m_socket = socket;
    m_thread = std::thread(&FrameClient::ReceiveThread, this, socket);
    pthread_setname_np(m_thread.native_handle(), "FrameRecv");  // named before anyone looks for it
    return 0;
}

void FrameClient::Close() {
    m_closingNow.store(true, std::memory_order_release);
    SetEvent(m_closing);
    if (m_receiver == std::this_thread::get_id()) {
        m_run = false;  // a callback closes its own connection: the thread leaves when it returns
        return;
    }
    if (!m_thread.joinable()) {
        return;
    }
    m_run = false;
    Wake();
    std::unique_lock<std::mutex> guard(m_lock);
    const bool finished = m_changed.wait_for(guard, kCloseWait, [this] { return m_finished; });
    guard.unlock();
    if (finished) {
        m_thread.join();
        return;
    }
    // Only a callback that never returns gets here; the thread may still touch this object.
    WriteLogLine(L"FrameClient::Close: the receive thread did not end within %d s and is left running",
                 static_cast<int>(kCloseWait.count()));
    m_thread.detach();
}

void FrameClient::Break() {
    m_broken = true;
    Wake();
}

void FrameClient::Abandon() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_abandoned = true;
    m_changed.notify_all();
}

void FrameClient::Wake() {
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(m_wakeFd, &one, sizeof one);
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
    std::lock_guard<std::mutex> guard(m_sendLock);
    const int socket = m_socket;
    // A broken connection is over for its senders at once, though its thread has yet to close it:
    // a frame sent now would go nowhere and never be answered.
    if (socket < 0 || m_broken) {
        return Sent::NotConnected;
    }
    size_t sent = 0;
    if (SendWhole(socket, frame, m_sendTimeoutMs, &sent)) {
        return Sent::Whole;
    }
    return sent == 0 ? Sent::Nothing : Sent::Part;
}

FrameClient::Waited FrameClient::SendAndWait(uint32_t id, const std::string& body, std::atomic<uint32_t>& sequence,
                                             uint32_t awaitedId, uint32_t timeoutMs, std::string* reply, int* error) {
    if (!Connected()) {
        return Waited::NotConnected;
    }
    if (body.size() > UINT32_MAX - kFrameHeaderSize) {
        return Waited::NotSent;
    }
    const std::string frame = BuildFrame(id, body, sequence++);
    std::unique_lock<std::mutex> guard(m_lock);
    if (m_ended) {
        return Waited::NotConnected;
    }
    if (m_abandoned) {
        *error = 0;
        return Waited::Lost;
    }
    m_awaitedId = awaitedId;
    m_replied = false;
    m_reply.clear();
    guard.unlock();
    const Sent sent = SendFrame(frame);
    guard.lock();
    if (sent != Sent::Whole) {
        m_awaitedId = 0;
        return sent == Sent::Part ? Waited::SentPart : sent == Sent::Nothing ? Waited::NotSent : Waited::NotConnected;
    }
    m_changed.wait_for(guard, std::chrono::milliseconds(timeoutMs),
                       [this] { return m_replied || m_ended || m_abandoned; });
    m_awaitedId = 0;
    // A reply that came between the time-out and the lock is still the caller's.
    if (m_replied) {
        m_replied = false;
        if (reply != nullptr) {
            reply->swap(m_reply);
        }
        m_reply.clear();
        return Waited::Replied;
    }
    if (m_ended || m_abandoned) {
        *error = m_ended ? m_endError : 0;
        return Waited::Lost;
    }
    return Waited::TimedOut;
}

void FrameClient::ReceiveThread(int socket) {
    m_receiver = std::this_thread::get_id();
    const int error = ReceiveLoop(socket);
    End(socket, error);
}

// Returns the error that ended the loop, or 0 when Close stopped it.
int FrameClient::ReceiveLoop(int socket) {
    auto deliver = [this](const FrameHeader& header, const unsigned char* body, size_t size) {
        Deliver(header.id, body, size);
    };
    while (m_run) {
        pollfd entries[2] = {{socket, POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
        if (poll(entries, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return m_codes.select;
        }
        if (entries[1].revents != 0) {
            uint64_t drained = 0;
            [[maybe_unused]] const ssize_t count = read(m_wakeFd, &drained, sizeof drained);
            if (m_broken) {
                return m_codes.select;
            }
            continue;
        }
        if (entries[0].revents == 0) {
            continue;
        }
        const bool inHeader = m_frames.InHeader();
        const ssize_t count = recv(socket, m_frames.WritePointer(), m_frames.WriteRoom(), 0);
        if (count == 0) {
            return inHeader ? m_codes.closedInHeader : m_codes.closedInBody;
        }
        if (count < 0) {
            if (WouldBlock(errno)) {
                continue;
            }
            return WSAGetLastError();
        }
        const bool framed = m_frames.Commit(static_cast<size_t>(count), deliver);
        m_sink.OnBurstEnd();
        if (!framed) {
            return m_codes.bodyTooLong;
        }
    }
    return 0;
}

void FrameClient::Deliver(uint32_t id, const unsigned char* bytes, size_t size) {
    std::string body(reinterpret_cast<const char*>(bytes), size);
    // The id is set before the request goes out, so it is in place when its reply comes.
    if (id != 0 && m_awaitedId == id) {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_awaitedId != 0 && m_awaitedId == id) {
            m_reply.swap(body);
            m_replied = true;
            m_awaitedId = 0;  // a second frame of the same id is not a reply any more
            m_changed.notify_all();
            return;
        }
    }
    m_sink.OnFrame(id, body);
}

void FrameClient::End(int socket, int error) {
    {
        std::lock_guard<std::mutex> sending(m_sendLock);
        m_socket = -1;
        close(socket);
    }
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_ended = true;
        m_endError = error;
        m_changed.notify_all();
    }
    m_run = false;
    if (error != 0) {
        m_sink.OnEnd(error);
    }
    m_receiver = std::thread::id();
    // Only now may the owner go: Close waits for this, so no callback runs on a dead object.
    std::lock_guard<std::mutex> guard(m_lock);
    m_finished = true;
    m_changed.notify_all();
}
