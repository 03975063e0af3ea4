/*
 * Implements the blocking test client on plain POSIX sockets. The constructor connects to
 * loopback, and sending and receiving then work on that one descriptor until the destructor closes
 * it. Frames are encoded and decoded with the peer library's own EncodeFrame and FrameAssembler,
 * while ReadToEnd passes on raw bytes and tells how the stream ended.
 */
#include "TestClient.h"

#include "peer/FrameAssembler.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

// On failure m_fd stays -1, which Connected reports; nothing is thrown.
TestClient::TestClient(uint16_t port) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    // Generous: a loaded machine may take seconds to prepare an answer (a served file of 64 MB).
    timeval limit{30, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(port);
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        return;
    }
    m_fd = fd;
}

TestClient::~TestClient() {
    if (m_fd >= 0) close(m_fd);
}

bool TestClient::Send(std::string_view bytes) {
    while (!bytes.empty()) {
        // The kernel may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns writing
        // to a closed connection into an error return instead of a SIGPIPE that would kill the
        // test program.
        ssize_t n = send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

bool TestClient::SendFrame(uint32_t id, std::string_view body, uint32_t seq) {
    return Send(kqpeer::EncodeFrame(id, body, seq));
}

std::optional<std::string> TestClient::ReadExact(size_t size) {
    std::string out(size, '\0');
    size_t got = 0;
    while (got < size) {
        ssize_t n = recv(m_fd, out.data() + got, size - got, 0);
        // End of stream, error and time-out all end here, and bytes already read are dropped.
        if (n <= 0) return std::nullopt;
        got += static_cast<size_t>(n);
    }
    return out;
}

namespace {

uint32_t ReadLength(const std::string& header) {
    uint32_t length = 0;
    // Reads bytes 4 to 7 from the highest down: 03 01 00 00 gives 0x103, or 259. The cast keeps
    // bytes from 0x80 up from being sign-extended.
    for (int i = 7; i >= 4; --i) length = (length << 8) | static_cast<uint8_t>(header[i]);
    return length;
}

}  // namespace

std::optional<kqpeer::Frame> TestClient::ReadFrame() {
    auto header = ReadExact(kqpeer::kHeaderSize);
    if (!header) return std::nullopt;
    std::vector<kqpeer::Frame> frames;
    kqpeer::FrameAssembler assembler;
    if (assembler.Feed(*header, frames) != kqpeer::FrameAssembler::Result::Ok) return std::nullopt;
    // A frame with an empty body is complete after its header, so there is nothing more to read.
    if (frames.empty()) {
        auto body = ReadExact(ReadLength(*header));
        if (!body) return std::nullopt;
        assembler.Feed(*body, frames);
    }
    if (frames.size() != 1) return std::nullopt;
    return frames.front();
}

TestClient::Drained TestClient::ReadToEnd() {
    Drained d{{}, End::Open, 0};
    char buffer[4096];
    for (;;) {
        ssize_t n = recv(m_fd, buffer, sizeof buffer, 0);
        if (n > 0) {
            d.bytes.append(buffer, static_cast<size_t>(n));
            ++d.chunks;
            continue;
        }
        if (n == 0)
            d.end = End::Fin;
        else if (errno == ECONNRESET)
            d.end = End::Reset;
        else if (errno == EAGAIN || errno == EWOULDBLOCK)
            d.end = End::Open;
        else
            d.end = End::Error;
        return d;
    }
}
