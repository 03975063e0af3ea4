/*
 * Lets processes of the same user find each other's windows, test whether they exist and send them
 * a few messages, through Unix sockets in the runtime folder. Each request is one connection: a
 * header of three 32-bit words, a body, then an answer of eight bytes. The asking side packs the
 * body with Writer and goes through call(), which reaches the process named in the upper half of
 * the window handle. The answering side has one listener thread and a detached thread per
 * connection, which unpacks the body with Reader and runs the matching answer function. start()
 * must have succeeded for others to reach this process.
 */
#include "WindowLink.h"

#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "MessageQueue.h"
#include "WindowTree.h"
#include "platform/Win32Kernel.h"
#include "platform/Win32Path.h"
#include "platform/Win32Window.h"

namespace platform::window {

namespace {

constexpr uint32_t kMagic = 0x4B4E4C57;  // "WLNK"
constexpr uint32_t kFind = 1;
constexpr uint32_t kSend = 2;
constexpr uint32_t kExists = 3;
constexpr uint32_t kMaxName = 1024;
// Holds the largest body of each kind: a send has 32 bytes of fixed fields plus its data, a find
// 12 bytes plus two names of 1024 characters at 4 bytes each, 8192 in all.
constexpr uint32_t kMaxBody = WindowLink::kMaxCopyData + 64 + 8 * kMaxName;
constexpr int kMaxConnections = 32;
constexpr int kServerIoTimeoutSeconds = 10;
// These flags tell a name that was not given, which matches any window, from one that is empty.
constexpr uint32_t kHasClass = 1;
constexpr uint32_t kHasTitle = 2;

class Writer {
public:
    // Numbers go out in the machine's own byte order and without padding, which is enough as both
    // ends run on the same machine.
    void u32(uint32_t v) { raw(&v, sizeof v); }
    void u64(uint64_t v) { raw(&v, sizeof v); }
    void text(const std::wstring& s) {
        // No length or terminator is written; the count travels in a field of its own ahead of the
        // text.
        for (wchar_t c : s) u32(static_cast<uint32_t>(c));
    }
    void raw(const void* p, size_t n) {
        auto* b = static_cast<const unsigned char*>(p);
        bytes.insert(bytes.end(), b, b + n);
    }
    std::vector<unsigned char> bytes;
};

class Reader {
public:
    // Keeps a reference, so the vector must outlive the reader.
    explicit Reader(const std::vector<unsigned char>& b) : m_bytes(b) {}
    bool u32(uint32_t* v) { return raw(v, sizeof *v); }
    bool u64(uint64_t* v) { return raw(v, sizeof *v); }
    bool text(uint32_t count, std::wstring* s) {
        if (count > kMaxName) return false;
        s->clear();
        for (uint32_t i = 0; i < count; ++i) {
            uint32_t c;
            // A zero would cut the string short once it is passed on as a C string, and 0x10FFFF
            // is the last Unicode code point.
            if (!u32(&c) || c == 0 || c > 0x10FFFF) return false;
            s->push_back(static_cast<wchar_t>(c));
        }
        return true;
    }
    bool raw(void* p, size_t n) {
        // m_pos never passes the size, so the subtraction cannot wrap, whereas m_pos + n could for
        // a huge n.
        if (m_bytes.size() - m_pos < n) return false;
        std::memcpy(p, m_bytes.data() + m_pos, n);
        m_pos += n;
        return true;
    }
    bool rest(std::vector<unsigned char>* out, size_t n) {
        // Exactly n bytes must be left. Success therefore also proves that nothing trails the
        // body.
        if (m_bytes.size() - m_pos != n) return false;
        out->assign(m_bytes.begin() + static_cast<long>(m_pos), m_bytes.end());
        m_pos = m_bytes.size();
        return true;
    }
    bool atEnd() const { return m_pos == m_bytes.size(); }

private:
    const std::vector<unsigned char>& m_bytes;
    size_t m_pos = 0;
};

bool writeAll(int fd, const void* data, size_t size) {
    auto* p = static_cast<const char*>(data);
    while (size > 0) {
        // Without MSG_NOSIGNAL, writing to a peer that has closed would raise SIGPIPE and could
        // end the process. A short write is carried on by the loop.
        ssize_t n = ::send(fd, p, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool readAll(int fd, void* data, size_t size) {
    auto* p = static_cast<char*>(data);
    while (size > 0) {
        ssize_t n = ::recv(fd, p, size, 0);
        if (n < 0 && errno == EINTR) continue;
        // Zero means the peer closed early. A receive timeout set on the socket also ends here, as
        // an error other than EINTR.
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// The kernel supplies these credentials, not the peer's own message. Both ends make the check,
// before any request is sent or read.
bool peerIsSameUser(int fd) {
    ucred cred{};
    socklen_t length = sizeof cred;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &length) == 0 && cred.uid == geteuid();
}

// peers() takes this pattern apart again, so the two must change together.
std::string socketName(pid_t pid) { return "window-" + std::to_string(pid) + ".sock"; }

bool fillAddress(const std::string& path, sockaddr_un* address) {
    *address = sockaddr_un{};
    address->sun_family = AF_UNIX;
    // The terminating zero needs room as well, so a path exactly as long as the field is refused.
    if (path.size() >= sizeof address->sun_path) return false;
    std::memcpy(address->sun_path, path.c_str(), path.size() + 1);
    return true;
}

// A connection to the process `pid`, checked to run as this user; -1 when there is none.
int connectTo(pid_t pid) {
    std::string folder = RuntimeFolder();
    sockaddr_un address;
    if (folder.empty() || !fillAddress(folder + "/" + socketName(pid), &address)) return -1;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        // Saved first, because close may overwrite errno.
        int error = errno;
        close(fd);
        // A socket left by a process that is gone.
        if (error == ECONNREFUSED && kill(pid, 0) != 0 && errno == ESRCH) unlink(address.sun_path);
        return -1;
    }
    if (!peerIsSameUser(fd)) {
        close(fd);
        return -1;
    }
    return fd;
}

bool sendRequest(int fd, uint32_t kind, const Writer& body) {
    Writer head;
    head.u32(kMagic);
    head.u32(kind);
    head.u32(static_cast<uint32_t>(body.bytes.size()));
    return writeAll(fd, head.bytes.data(), head.bytes.size()) && writeAll(fd, body.bytes.data(), body.bytes.size());
}

// Waits for the 8-byte answer, handling messages sent to this thread meanwhile: the other
// process may send to us from inside its handler.
bool awaitReply(int fd, int64_t* value) {
    auto queue = MessageQueue::current();
    unsigned char buffer[8];
    size_t have = 0;
    while (have < sizeof buffer) {
        // The condition is never true, so the wait is left to end on the socket, not on a handled
        // message.
        queue->waitHandlingSends([] { return false; }, fd);
        ssize_t n = recv(fd, buffer + have, sizeof buffer - have, MSG_DONTWAIT);
        // A wake-up without data goes back to waiting. A blocking recv here would leave sends to
        // this thread unhandled, and two processes sending to each other could lock up.
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        if (n <= 0) return false;
        have += static_cast<size_t>(n);
    }
    std::memcpy(value, buffer, sizeof buffer);
    return true;
}

// Questions about windows are answered by the peer's link thread, not by its window procedures,
// so a peer that hangs must not hang us: they get a time limit. Sends wait as long as the
// handler runs, as SendMessage does.
constexpr int kQuestionTimeoutSeconds = 5;

// Returns 0 for any failure, so callers cannot tell a missing or silent process from a true answer
// of 0.
LRESULT call(pid_t pid, uint32_t kind, const Writer& body) {
    int fd = connectTo(pid);
    if (fd < 0) return 0;
    int64_t value = 0;
    bool answered = false;
    if (sendRequest(fd, kind, body)) {
        if (kind == kSend) {
            answered = awaitReply(fd, &value);
        } else {
            timeval timeout{kQuestionTimeoutSeconds, 0};
            setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
            answered = readAll(fd, &value, sizeof value);
        }
    }
    close(fd);
    return answered ? static_cast<LRESULT>(value) : 0;
}

// The upper 32 bits of a handle are its process id: 0x000004D200000001 belongs to process 1234.
pid_t processOf(HWND hwnd) { return static_cast<pid_t>(reinterpret_cast<uint64_t>(hwnd) >> 32); }

std::vector<pid_t> peers() {
    std::vector<pid_t> result;
    std::string folder = RuntimeFolder();
    DIR* dir = folder.empty() ? nullptr : opendir(folder.c_str());
    if (!dir) return result;
    while (dirent* entry = readdir(dir)) {
        int pid = 0;
        char tail[8] = {};
        // The rest of the name is read as a string so that its end is checked too:
        // "window-12.sock" leaves "ck" and passes, "window-12.socket" leaves "cket" and does not.
        // This process is left out.
        if (std::sscanf(entry->d_name, "window-%d.so%7s", &pid, tail) == 2 && std::strcmp(tail, "ck") == 0 && pid > 0 &&
            pid != getpid()) {
            result.push_back(pid);
        }
    }
    closedir(dir);
    return result;
}

// The answers a listening process gives.
int64_t answerFind(Reader& in) {
    uint32_t flags;
    uint32_t classLength;
    uint32_t titleLength;
    std::wstring className;
    std::wstring title;
    if (!in.u32(&flags) || !in.u32(&classLength) || !in.u32(&titleLength) || !in.text(classLength, &className) ||
        !in.text(titleLength, &title) || !in.atEnd()) {
        return 0;
    }
    HWND found = FindWindowExW(nullptr, nullptr, (flags & kHasClass) ? className.c_str() : nullptr,
                               (flags & kHasTitle) ? title.c_str() : nullptr);
    return static_cast<int64_t>(reinterpret_cast<uint64_t>(found));
}

int64_t answerSend(Reader& in) {
    uint64_t hwndValue;
    uint32_t message;
    uint64_t wParam;
    uint64_t dwData;
    uint32_t size;
    std::vector<unsigned char> data;
    // Fields are read in the order WindowLink::send writes them, and the size is checked before
    // any data is copied.
    if (!in.u64(&hwndValue) || !in.u32(&message) || !in.u64(&wParam) || !in.u64(&dwData) || !in.u32(&size) ||
        size > WindowLink::kMaxCopyData || !in.rest(&data, size)) {
        return 0;
    }
    HWND hwnd = reinterpret_cast<HWND>(hwndValue);
    // Only a live window of this very process gets the message.
    if (!WindowTree::isLocal(hwnd) || !IsWindow(hwnd)) return 0;
    if (message == WM_COPYDATA) {
        // The sender's pointer means nothing here, so the structure is rebuilt around the received
        // bytes. They stay valid until SendMessageW returns and no longer.
        COPYDATASTRUCT cds{static_cast<ULONG_PTR>(dwData), size, size ? data.data() : nullptr};
        return SendMessageW(hwnd, WM_COPYDATA, static_cast<WPARAM>(wParam), reinterpret_cast<LPARAM>(&cds));
    }
    if (message == WM_CLOSE || message == WM_NULL) return SendMessageW(hwnd, message, 0, 0);
    return 0;
}

int64_t answerExists(Reader& in) {
    uint64_t hwndValue;
    if (!in.u64(&hwndValue) || !in.atEnd()) return 0;
    HWND hwnd = reinterpret_cast<HWND>(hwndValue);
    return WindowTree::isLocal(hwnd) && IsWindow(hwnd);
}

void stopAtExit() { WindowLink::instance().stop(); }

}  // namespace

WindowLink& WindowLink::instance() {
    static WindowLink* link = new WindowLink;  // connection threads may outlive static destruction
    return *link;
}

// Runs its body once. m_started is set before anything can fail, so a failed start is not tried
// again.
void WindowLink::start() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_started) return;
    m_started = true;
    std::string folder = RuntimeFolder();
    sockaddr_un address;
    if (folder.empty() || !fillAddress(folder + "/" + socketName(getpid()), &address)) return;
    m_path = address.sun_path;
    // A file left by an earlier process with the same id would make bind fail.
    unlink(m_path.c_str());
    m_listenFd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The mode is set before listen, so no connection is possible until the socket file is
    // restricted to its owner.
    if (m_listenFd < 0 || bind(m_listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        chmod(m_path.c_str(), 0600) != 0 || ::listen(m_listenFd, 16) != 0) {
        if (m_listenFd >= 0) close(m_listenFd);
        m_listenFd = -1;
        return;
    }
    m_stopFd = eventfd(0, EFD_CLOEXEC);
    m_listener = std::thread([this] { listen(); });
    // Both hooks may fire; the second stop finds m_listenFd at -1 and returns.
    std::atexit(stopAtExit);
    platform::AddExitHook(stopAtExit);
}

void WindowLink::stop() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_listenFd < 0) return;
    uint64_t one = 1;
    ssize_t n = write(m_stopFd, &one, sizeof one);
    (void)n;
    // The listener polls both descriptors, so they are closed only after it has ended. Connection
    // threads are not waited for.
    if (m_listener.joinable()) m_listener.join();
    close(m_listenFd);
    close(m_stopFd);
    m_listenFd = m_stopFd = -1;
    unlink(m_path.c_str());
}

void WindowLink::listen() {
    for (;;) {
        pollfd fds[2] = {{m_listenFd, POLLIN, 0}, {m_stopFd, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        // Looked at before the socket, so a stop wins over a connection that is waiting at the
        // same moment.
        if (fds[1].revents) return;
        int fd = accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        // Only the same user may talk to our windows; and only so many at once.
        if (!peerIsSameUser(fd) || m_connections.load() >= kMaxConnections) {
            close(fd);
            continue;
        }
        // Counted here and not in the new thread, so the check for the next connection already
        // includes this one.
        ++m_connections;
        std::thread([this, fd] {
            serve(fd);
            close(fd);
            --m_connections;
        }).detach();
    }
}

void WindowLink::serve(int fd) {
    timeval timeout{kServerIoTimeoutSeconds, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    uint32_t head[3];
    // The length is checked before the body is allocated, so a header cannot ask for more than
    // kMaxBody.
    if (!readAll(fd, head, sizeof head) || head[0] != kMagic || head[2] > kMaxBody) return;
    std::vector<unsigned char> body(head[2]);
    if (!readAll(fd, body.data(), body.size())) return;
    Reader in(body);
    int64_t answer = 0;
    switch (head[1]) {
    case kFind: answer = answerFind(in); break;
    case kSend: answer = answerSend(in); break;
    case kExists: answer = answerExists(in); break;
    // An unknown kind gets no answer; the connection just closes, which the asking side turns into
    // 0.
    default: return;
    }
    writeAll(fd, &answer, sizeof answer);
}

HWND WindowLink::find(LPCWSTR className, LPCWSTR windowName) {
    // Class atoms are private to each process, so only names travel.
    if (className && IsAtom(className)) return nullptr;
    std::wstring cls = className ? className : L"";
    std::wstring title = windowName ? windowName : L"";
    // Reader::text refuses longer names, so asking would be useless.
    if (cls.size() > kMaxName || title.size() > kMaxName) return nullptr;
    Writer body;
    body.u32((className ? kHasClass : 0) | (windowName ? kHasTitle : 0));
    body.u32(static_cast<uint32_t>(cls.size()));
    body.u32(static_cast<uint32_t>(title.size()));
    body.text(cls);
    body.text(title);
    // Peers are asked one after another in directory order, and the first acceptable handle ends
    // the search.
    for (pid_t pid : peers()) {
        auto value = static_cast<uint64_t>(call(pid, kFind, body));
        // Only a handle of that very process is believed.
        if (value && (value >> 32) == static_cast<uint64_t>(pid)) return reinterpret_cast<HWND>(value);
    }
    return nullptr;
}

LRESULT WindowLink::send(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Writer body;
    body.u64(reinterpret_cast<uint64_t>(hwnd));
    body.u32(message);
    body.u64(wParam);
    if (message == WM_COPYDATA) {
        auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        // Refused before connecting: no structure, too much data, or a size without a pointer to
        // go with it.
        if (!cds || cds->cbData > kMaxCopyData || (cds->cbData && !cds->lpData)) return 0;
        body.u64(cds->dwData);
        body.u32(cds->cbData);
        body.raw(cds->lpData, cds->cbData);
    } else if (message == WM_CLOSE || message == WM_NULL) {
        // answerSend always reads dwData and a size, so both are sent as zero to keep the layout
        // the same.
        body.u64(0);
        body.u32(0);
    } else {
        return 0;  // other messages carry pointers or handles that mean nothing in another process
    }
    return call(processOf(hwnd), kSend, body);
}

BOOL WindowLink::exists(HWND hwnd) {
    Writer body;
    body.u64(reinterpret_cast<uint64_t>(hwnd));
    // Also FALSE when the process is gone or does not answer within the time limit.
    return call(processOf(hwnd), kExists, body) != 0;
}

}  // namespace platform::window
