/*
 * Runs a thread that accepts readers one at a time on a loopback port and passes bytes both ways
 * between the reader and the server, each block waiting in a queue until its delay is over. The
 * server's bytes, once sent on, also go through a small RTMP chunk parser until the first key
 * frame is found. run() accepts and serve() relays one connection with a parser of its own, while
 * the noted time is an atomic that other threads may read. A byte in the stop pipe wakes the poll
 * in either function, and the destructor then joins the thread.
 */
#include "KeyFrameRelay.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <map>
#include <vector>

namespace {

constexpr size_t kServerHandshake = 1 + 1536 + 1536;  // S0, S1, S2
constexpr uint8_t kSetChunkSize = 1, kVideo = 9;

// Follows the server's side of an RTMP connection chunk by chunk and says when a video message
// that carries a key frame's pictures has come to its end.
class ChunkReader {
public:
    // Takes the next bytes; true when they completed a key frame message.
    bool add(const char* data, size_t size) {
        // Drops the handshake first, however it is split: of its 3073 bytes a first block of 3000
        // is dropped whole and 73 stay to be skipped. Whole chunks are then parsed, and the rest
        // stays in m_bytes for the next call.
        m_bytes.append(data, size);
        bool keyFrame = false;
        size_t used = m_handshakeLeft < m_bytes.size() ? m_handshakeLeft : m_bytes.size();
        m_handshakeLeft -= used;
        for (size_t chunk; (chunk = next(used, &keyFrame)) > 0;) used += chunk;
        m_bytes.erase(0, used);
        return keyFrame;
    }

private:
    // What must be remembered for each chunk stream: messages of different streams may interleave,
    // and the shorter chunk headers leave out fields that carry over from the chunk before.
    struct Stream {
        uint32_t length = 0;
        uint8_t type = 0;
        bool extended = false;
        uint32_t left = 0;  // of the message under way
        std::string head;   // its first payload bytes
    };

    static uint32_t bigEndian(const unsigned char* p, int bytes) {
        uint32_t value = 0;
        for (int i = 0; i < bytes; ++i) value = value << 8 | p[i];
        return value;
    }

    // Parses one whole chunk at `at`; its size, or 0 while it is not all there.
    size_t next(size_t at, bool* keyFrame) {
        const auto* p = reinterpret_cast<const unsigned char*>(m_bytes.data()) + at;
        const size_t held = m_bytes.size() - at;
        if (held < 1) return 0;
        const int format = p[0] >> 6;
        uint32_t id = p[0] & 0x3F;
        size_t header = 1;
        // Ids from 2 to 63 stand in the first byte itself. A 0 there means one more byte, so a
        // following 10 gives id 74; a 1 means two more, the second counting 256 each.
        if (id < 2) {
            header += id + 1;
            if (held < header) return 0;
            id = 64 + p[1] + (id == 1 ? 256u * p[2] : 0u);
        }
        // Header bytes by format: each higher format leaves out more, and format 3 takes
        // everything from the stream's earlier chunk.
        static constexpr size_t kMessageHeader[] = {11, 7, 3, 0};
        if (held < header + kMessageHeader[format]) return 0;
        // Worked on as a copy and stored only at the end: a chunk that is not all there returns 0
        // and is parsed again from its first byte, so nothing of the first try may stay behind.
        Stream stream = m_streams[id];
        const unsigned char* fields = p + header;
        header += kMessageHeader[format];
        // A timestamp field full of ones announces four further bytes. Format 3 has no such field
        // and keeps the stream's last answer.
        if (format <= 2) stream.extended = bigEndian(fields, 3) == 0xFFFFFF;
        if (format <= 1) {
            stream.length = bigEndian(fields + 3, 3);
            stream.type = fields[6];
        }
        if (stream.extended) header += 4;
        // Nothing left means that this chunk begins a new message, even in format 3, which then
        // reuses the length and type of the message before.
        if (stream.left == 0) {
            stream.left = stream.length;
            stream.head.clear();
        }
        // A message of 300 bytes at a chunk size of 128 comes as payloads of 128, 128 and 44.
        const size_t payload = std::min<size_t>(stream.left, m_chunkSize);
        if (held < header + payload) return 0;
        // Four bytes are enough: a new chunk size needs all four, the key frame test the first
        // two.
        if (stream.head.size() < 4)
            stream.head.append(reinterpret_cast<const char*>(p + header),
                               std::min<size_t>(payload, 4 - stream.head.size()));
        stream.left -= uint32_t(payload);
        // Joined with |=, so that a later message in the same block does not wipe out a key frame
        // already found.
        if (stream.left == 0) *keyFrame |= ended(stream);
        m_streams[id] = stream;
        return header + payload;
    }

    // A message has come whole; true when it is a key frame's pictures.
    bool ended(const Stream& stream) {
        const auto* head = reinterpret_cast<const unsigned char*>(stream.head.data());
        // The new size holds for the chunks after this one, on every stream, so missing it would
        // put the parser out of step with the server.
        if (stream.type == kSetChunkSize && stream.head.size() == 4) m_chunkSize = bigEndian(head, 4) & 0x7FFFFFFF;
        // A key frame (type 1 in the high nibble) of AVC whose packet is pictures, not the
        // decoder's set-up.
        return stream.type == kVideo && stream.head.size() >= 2 && (head[0] >> 4) == 1 && (head[0] & 0x0F) == 7 &&
               head[1] == 1;
    }

    std::string m_bytes;
    size_t m_handshakeLeft = kServerHandshake;
    size_t m_chunkSize = 128;
    std::map<uint32_t, Stream> m_streams;
};

int loopbackSocket() {
    int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int on = 1;
    // Small writes go out at once instead of being gathered, which would add a wait of its own to
    // the relay's delay.
    setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return s;
}

sockaddr_in loopback(uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    return address;
}

// send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a closed peer into a
// false return, where SIGPIPE would by default end the whole test process.
bool sendAll(int s, const char* data, size_t size) {
    while (size > 0) {
        ssize_t sent = send(s, data, size, MSG_NOSIGNAL);
        if (sent <= 0) return false;
        data += sent;
        size -= size_t(sent);
    }
    return true;
}

}  // namespace

KeyFrameRelay::KeyFrameRelay(uint16_t serverPort, std::chrono::milliseconds delay)
    : m_serverPort(serverPort), m_delay(delay) {
    // Binding to port 0 lets the kernel choose a free port, which getsockname reads back. Readers
    // can connect as soon as listen has succeeded, before the thread accepts them. The thread
    // starts last because it uses the listener and the pipe.
    m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = loopback(0);
    socklen_t size = sizeof address;
    if (bind(m_listener, reinterpret_cast<sockaddr*>(&address), size) == 0 && listen(m_listener, 4) == 0 &&
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        m_port = ntohs(address.sin_port);
    // poll passes over a descriptor of -1, and the write in the destructor then fails, which makes
    // it shut the listener down instead.
    if (pipe2(m_stop, O_CLOEXEC) != 0) m_stop[0] = m_stop[1] = -1;
    m_thread = std::thread([this] { run(); });
}

KeyFrameRelay::~KeyFrameRelay() {
    char stop = 1;
    // The byte is never read, so the pipe stays readable for whichever poll comes next. The
    // descriptors are closed only after the join, as the thread uses them until then.
    if (write(m_stop[1], &stop, 1) != 1) shutdown(m_listener, SHUT_RDWR);
    m_thread.join();
    close(m_listener);
    close(m_stop[0]);
    close(m_stop[1]);
}

std::string KeyFrameRelay::url(const std::string& serverUrl) const {
    const std::string port = ":" + std::to_string(m_serverPort) + "/";
    std::string relayed = serverUrl;
    // Searched with its colon and slash, so that the same digits in a stream's name do not match.
    // An address without the server's port comes back unchanged.
    size_t at = relayed.find(port);
    if (at != std::string::npos) relayed.replace(at, port.size(), ":" + std::to_string(m_port) + "/");
    return relayed;
}

std::optional<KeyFrameRelay::Clock::time_point> KeyFrameRelay::firstKeyFrame() const {
    int64_t at = m_keyFrameAt.load();
    if (at == 0) return std::nullopt;
    return Clock::time_point(Clock::duration(at));
}

void KeyFrameRelay::run() {
    for (;;) {
        pollfd waits[2] = {{m_listener, POLLIN, 0}, {m_stop[0], POLLIN, 0}};
        // The stop pipe is looked at before the listener, so a waiting reader does not hold up the
        // end.
        if (poll(waits, 2, -1) < 0 || waits[1].revents != 0) return;
        int reader = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (reader < 0) return;
        int on = 1;
        setsockopt(reader, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        bool goOn = serve(reader);
        close(reader);
        if (!goOn) return;
    }
}

// Relays one reader's connection until either side ends it; false when the relay is to stop. Each
// block read is passed on once the delay has passed, in order.
bool KeyFrameRelay::serve(int reader) {
    int server = loopbackSocket();
    sockaddr_in address = loopback(m_serverPort);
    if (connect(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(server);
        // Only this reader is given up; run() closes its socket and waits for the next.
        return true;
    }
    struct Block {
        Clock::time_point due;
        std::string bytes;
    };
    const int sides[2] = {reader, server};
    // The delay is the same for every block, so each queue is in order of due time and its front
    // is the next to send.
    std::deque<Block> onTheWay[2];  // by the side the bytes came from
    // New for each connection, since each begins with a handshake and the first chunk size.
    ChunkReader chunks;
    std::vector<char> buffer(64 * 1024);
    for (;;) {
        // Stays -1, a wait without limit, while neither queue holds a block.
        int timeoutMs = -1;
        for (int from = 0; from < 2; ++from) {
            std::deque<Block>& blocks = onTheWay[from];
            for (; !blocks.empty() && blocks.front().due <= Clock::now(); blocks.pop_front()) {
                const std::string& bytes = blocks.front().bytes;
                if (!sendAll(sides[1 - from], bytes.data(), bytes.size())) {
                    close(server);
                    return true;
                }
                // Noted after the bytes went on: the key frame is then in the reader's socket.
                if (from == 1 && m_keyFrameAt.load() == 0 && chunks.add(bytes.data(), bytes.size()))
                    m_keyFrameAt.store(Clock::now().time_since_epoch().count());
            }
            if (blocks.empty()) continue;
            // Rounded up: with 0.4 ms to go, rounding down would give a timeout of 0 and poll
            // would spin until the block is due.
            const auto wait = std::chrono::ceil<std::chrono::milliseconds>(blocks.front().due - Clock::now());
            timeoutMs = std::max(0, timeoutMs < 0 ? int(wait.count()) : std::min(timeoutMs, int(wait.count())));
        }
        pollfd waits[3] = {{reader, POLLIN, 0}, {server, POLLIN, 0}, {m_stop[0], POLLIN, 0}};
        if (poll(waits, 3, timeoutMs) < 0 || waits[2].revents != 0) {
            close(server);
            return false;
        }
        for (int from = 0; from < 2; ++from) {
            // A hang-up or an error sets revents too; recv then returns 0 or less and the
            // connection ends below.
            if (waits[from].revents == 0) continue;
            ssize_t count = recv(sides[from], buffer.data(), buffer.size(), 0);
            if (count <= 0) {
                close(server);
                return true;
            }
            onTheWay[from].push_back({Clock::now() + m_delay, std::string(buffer.data(), size_t(count))});
        }
    }
}
