// A publishing connection against a peer that fails it at each step of the exchange: every
// failure is reported, and none leaves librtmp reading memory it has freed. The latter shows
// under AddressSanitizer (scripts/sanitize.sh address).
#include <gtest/gtest.h>

#include <sys/socket.h>

#include <csignal>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "MediaRig.h"
#include "VRtmpConnection.h"

namespace {

constexpr size_t kHandshakeBytes = 1536;

enum class Cut { BeforeHandshake, AfterHandshake, AfterConnectAnswer, AfterCreateStreamAnswer };

bool readExactly(int fd, size_t bytes) {
    std::vector<char> buffer(bytes);
    size_t got = 0;
    while (got < bytes) {
        ssize_t n = recv(fd, buffer.data() + got, bytes - got, 0);
        if (n <= 0) return false;
        got += size_t(n);
    }
    return true;
}

void sendAll(int fd, const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += size_t(n);
    }
}

std::string amfString(const std::string& text) {
    return std::string{'\x02', char(text.size() >> 8), char(text.size() & 0xFF)} + text;
}

std::string amfNumber(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    std::string out(1, '\x00');
    for (int shift = 56; shift >= 0; shift -= 8) out.push_back(char((bits >> shift) & 0xFF));
    return out;
}

// "_result" for a transaction, as one command message on chunk stream 3.
std::string result(double transaction, const std::string& value) {
    std::string body = amfString("_result") + amfNumber(transaction) + '\x05' + value;
    std::string header{'\x03', 0, 0, 0, char(body.size() >> 16), char(body.size() >> 8), char(body.size()), '\x14',
                       0,      0, 0, 0};
    return header + body;
}

// Waits for the client's next message, whatever it is: the exchange is strictly in turns.
bool awaitMessage(int fd) {
    char buffer[4096];
    return recv(fd, buffer, sizeof buffer, 0) > 0;
}

// The peer's side of the exchange, cut where the case says. The connection is reset rather than
// closed, so the client's next write fails, as when a server or a network drops it under it.
void servePeer(SilentServer& server, Cut cut) {
    if (!server.acceptOne()) return;
    int fd = server.caller();
    if (cut == Cut::BeforeHandshake || !readExactly(fd, 1 + kHandshakeBytes)) return server.resetCaller();
    sendAll(fd, std::string(1, '\x03') + std::string(2 * kHandshakeBytes, '\0'));
    if (!readExactly(fd, kHandshakeBytes) || !awaitMessage(fd) || cut == Cut::AfterHandshake)
        return server.resetCaller();
    sendAll(fd, result(1, std::string(1, '\x05')));
    if (cut == Cut::AfterConnectAnswer) return server.resetCaller();
    // releaseStream (2), FCPublish (3), createStream (4) come in a row.
    awaitMessage(fd);
    sendAll(fd, result(4, amfNumber(1)));
    server.resetCaller();
}

TEST(RtmpConnectionTest, APeerThatDropsTheConnectionAtAnyStepFailsTheConnect) {
    signal(SIGPIPE, SIG_IGN);  // as the facade sets it before publishing: librtmp writes to dead peers
    for (Cut cut : {Cut::BeforeHandshake, Cut::AfterHandshake, Cut::AfterConnectAnswer, Cut::AfterCreateStreamAnswer}) {
        SCOPED_TRACE(int(cut));
        SilentServer server;
        std::thread peer(servePeer, std::ref(server), cut);
        VRtmpConnection connection(("rtmp://127.0.0.1:" + std::to_string(server.port()) + "/live/stream").c_str());
        EXPECT_NE(connection.connect(), 1);
        connection.close();
        peer.join();
    }
}

}  // namespace
