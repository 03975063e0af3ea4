/*
 * Keeps one connection on a receive thread of its own and passes its events to a bound sink.
 * Connect starts the thread, which connects, publishes the socket in m_socket, then waits,
 * receives and cuts frames until an error or a stop. Send writes from the caller's thread and
 * shares the socket under m_sendLock, while m_sinkLock guards the sink during a report. Stop
 * raises m_stop and signals the eventfd; the receive thread alone closes the connected socket and
 * reports the end.
 */
#include "HallNetClient.h"

#include "common/FrameAssembler.h"
#include "common/MessageFrame.h"
#include "common/SocketIo.h"

#include "platform/Win32Socket.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>

namespace {

// The process's frame counter: the first frame carries 1, an account switch does not start over.
std::atomic<uint32_t> g_sequence{0};

// Filled by position: the wait code (-4) stands before the failure code (-3), not in numeric
// order.
const ConnectCodes kConnectCodes{HallNetClient::kSocketCreate, HallNetClient::kNonBlocking, HallNetClient::kConnectWait,
                                 HallNetClient::kConnectFailed};

}  // namespace

HallNetClient::HallNetClient() : m_wakeFd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) { StartWinsockOnce(); }

HallNetClient::~HallNetClient() {
    Unbind();
    Close();
    if (m_wakeFd >= 0) {
        close(m_wakeFd);
    }
}

uint32_t HallNetClient::NextSequence() { return g_sequence + 1; }

void HallNetClient::Bind(HallNetSink* sink) {
    std::lock_guard<std::mutex> guard(m_sinkLock);
    m_sink = sink;
}

void HallNetClient::Unbind() { Bind(nullptr); }

void HallNetClient::Connect(const std::string& host, int port) {
    // Order matters: the old thread is joined before its leftover wake-up is drained and m_stop
    // cleared. Cleared sooner, the old thread could miss its stop; left undrained, the wake-up
    // would end the new connection at once. The non-blocking eventfd lets the drain loop finish
    // when it is empty.
    Close();
    uint64_t drained = 0;
    while (read(m_wakeFd, &drained, sizeof drained) > 0) {
    }
    m_stop = false;
    m_thread = std::thread(&HallNetClient::ReceiveThread, this, host, port);
}

// A thread that has ended by itself is still joinable and is joined here too. Not to be called
// from a sink's report: the receive thread would then join itself.
void HallNetClient::Close() {
    if (!m_thread.joinable()) {
        return;
    }
    Stop();
    m_thread.join();
}

void HallNetClient::Stop() {
    m_stop = true;
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(m_wakeFd, &one, sizeof one);
}

bool HallNetClient::Send(int id, const std::string& body) {
    std::unique_lock<std::mutex> guard(m_sendLock);
    // Read under m_sendLock, so the receive thread cannot close this socket while the frame goes
    // out.
    const int socket = m_socket;
    if (socket < 0) {
        return false;
    }
    const uint32_t sequence = ++g_sequence;
    if (SendWhole(socket, BuildFrame(static_cast<uint32_t>(id), body, sequence), kSendTimeoutMs)) {
        return true;
    }
    // Part of a frame may be in the stream: nothing after it could be read right.
    guard.unlock();
    Stop();
    return false;
}

void HallNetClient::ReceiveThread(std::string host, int port) {
    int socket = -1;
    int error = Run(host, port, &socket);
    // A stop outranks whatever Run returned, such as the 0 of a stop just after connecting.
    if (m_stop) {
        error = kClosed;
    }
    if (socket >= 0) {
        std::lock_guard<std::mutex> guard(m_sendLock);
        m_socket = -1;
        closesocket(socket);
    }
    ReportDisconnect(error);
}

// The code that ended the connection; *socket holds the socket once it was made.
int HallNetClient::Run(const std::string& host, int port, int* socket) {
    int error = 0;
    *socket = ConnectSocket(host, port, kConnectTimeoutMs, kConnectCodes, &error, m_wakeFd);
    if (*socket < 0 || m_stop) {
        return error;
    }
    // Published before the report, so a sink can already send from OnHallConnect.
    m_socket = *socket;
    ReportConnect();
    return ReceiveLoop(*socket);
}

int HallNetClient::ReceiveLoop(int socket) {
    FrameAssembler frames(kMaxBody);
    auto deliver = [this](const FrameHeader& header, const unsigned char* body, size_t size) {
        std::string bytes(reinterpret_cast<const char*>(body), size);
        ReportReceive(static_cast<int>(header.id), bytes);
    };
    for (;;) {
        const int ready = WaitSocketOrWake(socket, SocketWaitFor::Read, m_wakeFd, kWaitForever);
        if (ready == kSocketWaitWoken || m_stop) {
            return kClosed;
        }
        if (ready < 0) {
            if (errno == EINTR) {
                continue;
            }
            return kClosed;
        }
        const bool inHeader = frames.InHeader();
        const ssize_t count = recv(socket, frames.WritePointer(), frames.WriteRoom(), 0);
        if (count == 0) {
            return inHeader ? kClosedInHeader : kClosedInBody;
        }
        if (count < 0) {
            // Readiness can prove false or a signal can cut in; neither ends the connection.
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) {
                continue;
            }
            return WSAGetLastError();
        }
        if (!frames.Commit(static_cast<size_t>(count), deliver)) {
            return kBodyTooLong;
        }
    }
}

void HallNetClient::ReportConnect() {
    std::lock_guard<std::mutex> guard(m_sinkLock);
    if (m_sink != nullptr) {
        m_sink->OnHallConnect();
    }
}

void HallNetClient::ReportDisconnect(int error) {
    std::lock_guard<std::mutex> guard(m_sinkLock);
    if (m_sink != nullptr) {
        m_sink->OnHallDisconnect(error);
    }
}

void HallNetClient::ReportReceive(int id, std::string& body) {
    std::lock_guard<std::mutex> guard(m_sinkLock);
    if (m_sink != nullptr) {
        m_sink->OnHallReceive(id, body);
    }
}
