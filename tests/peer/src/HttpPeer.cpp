/*
 * Answers HTTP requests on a loopback port, one request per connection. The listener's thread
 * calls Accept, which starts a worker thread for the socket; Serve reads the request there, logs
 * it, gets the response from a handler or the served folder, tells the observer, sends and closes.
 * m_mutex guards the handlers, the folder, the observer and the request log, and is released while
 * a handler or the observer runs, so these may call back into the peer. m_stop wakes workers out
 * of their waits at destruction.
 */
#include "peer/HttpPeer.h"

#include <sys/socket.h>
#include <unistd.h>

#include <fstream>

#include "HttpCodec.h"
#include "Listener.h"
#include "Signal.h"
#include "Socket.h"

namespace kqpeer {
namespace {

// A file is served whole from memory; the largest a served folder holds (the product's programs
// with their line tables) is far below this.
constexpr uintmax_t kMaxServedFile = uintmax_t{1} << 30;

// Malformed is answered with status 400; Gone ends the connection without an answer.
enum class ReadResult { Ok, Malformed, Gone };

// Reads one request: head, then a Content-Length or chunked body. Answers "Expect: 100-continue"
// so clients that wait for it do not stall.
ReadResult ReadRequest(int fd, const Signal& stop, HttpRequest& request) {
    std::string data;
    char buffer[16384];
    size_t headEnd = std::string::npos;
    while ((headEnd = data.find("\r\n\r\n")) == std::string::npos) {
        if (data.size() > kMaxHttpHead) return ReadResult::Malformed;
        long n = RecvSome(fd, buffer, sizeof buffer, stop);
        if (n <= 0) return ReadResult::Gone;
        data.append(buffer, static_cast<size_t>(n));
    }
    // The loop checks the size before each read, so the last read may carry the end of the head
    // past the limit.
    if (headEnd > kMaxHttpHead) return ReadResult::Malformed;
    if (!ParseHttpHead(std::string_view(data).substr(0, headEnd), request)) return ReadResult::Malformed;
    data.erase(0, headEnd + 4);

    if (request.Header("expect") == "100-continue" && !SendAll(fd, request.version + " 100 Continue\r\n\r\n", stop)) {
        return ReadResult::Gone;
    }
    // Chunked takes precedence over Content-Length. With neither, length stays 0 and the request
    // is complete without another read.
    const bool chunked = request.Header("transfer-encoding").find("chunked") != std::string::npos;
    size_t length = 0;
    if (!chunked && !request.Header("content-length").empty()) {
        const std::string text = request.Header("content-length");
        // Nine digits at most keep std::stoul from overflowing: 999999999 fits 32 bits.
        if (text.find_first_not_of("0123456789") != std::string::npos || text.size() > 9) return ReadResult::Malformed;
        length = std::stoul(text);
        if (length > kMaxHttpBody) return ReadResult::Malformed;
    }
    for (;;) {
        if (chunked) {
            ChunkState state = DecodeChunked(data, request.body);
            if (state == ChunkState::Complete) return ReadResult::Ok;
            if (state == ChunkState::Malformed) return ReadResult::Malformed;
        } else if (data.size() >= length) {
            request.body = data.substr(0, length);
            return ReadResult::Ok;
        }
        long n = RecvSome(fd, buffer, sizeof buffer, stop);
        if (n <= 0) return ReadResult::Gone;
        data.append(buffer, static_cast<size_t>(n));
    }
}

// Ends the connection with FIN and waits for the client to close, so unread request bytes
// cannot turn the close into a reset that destroys the response in flight.
void FinishConnection(int fd, const Signal& stop) {
    shutdown(fd, SHUT_WR);
    char buffer[4096];
    while (RecvSome(fd, buffer, sizeof buffer, stop) > 0) {
    }
    close(fd);
}

}  // namespace

HttpPeer::HttpPeer(uint16_t port)
    : m_stop(std::make_unique<Signal>()),
      m_listener(std::make_unique<Listener>([this](int fd) { Accept(fd); }, port)) {}

HttpPeer::~HttpPeer() {
    // The order matters: once the listener is gone nothing adds workers, the signal then ends
    // their waits, and the joins come last because the workers use this object.
    m_listener.reset();
    m_stop->Fire();
    for (Worker& w : m_workers) w.thread.join();
}

uint16_t HttpPeer::Port() const { return m_listener->Port(); }

std::string HttpPeer::Url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(Port()) + std::string(path);
}

void HttpPeer::ServeFolder(std::filesystem::path folder) {
    std::lock_guard lock(m_mutex);
    m_folder = std::move(folder);
}

void HttpPeer::Page(const std::string& path, HttpResponse response) {
    On(path, [response = std::move(response)](const HttpRequest&) { return response; });
}

void HttpPeer::On(const std::string& path, Handler handler) {
    std::lock_guard lock(m_mutex);
    m_handlers[path] = std::move(handler);
}

void HttpPeer::Observe(Observer observer) {
    std::lock_guard lock(m_mutex);
    m_observer = std::move(observer);
}

std::vector<HttpRequest> HttpPeer::Requests() const {
    std::lock_guard lock(m_mutex);
    return m_requests;
}

std::optional<HttpRequest> HttpPeer::WaitForRequest(std::string_view path, size_t nth,
                                                    std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_mutex);
    std::optional<HttpRequest> found;
    m_changed.wait_for(lock, timeout, [&] {
        size_t seen = 0;
        for (const HttpRequest& r : m_requests) {
            if (r.path == path && ++seen == nth) {
                found = r;
                return true;
            }
        }
        return false;
    });
    return found;
}

void HttpPeer::Accept(int fd) {
    // Only the listener thread touches the worker list until the destructor joins them all.
    m_workers.remove_if([](Worker& w) {
        if (!w.done) return false;
        w.thread.join();
        return true;
    });
    // The thread keeps a reference to its own entry, so entries must stay in place while others
    // come and go. done is set last; after that the join above has next to nothing to wait for.
    Worker& w = m_workers.emplace_back();
    w.thread = std::thread([this, fd, &w] {
        Serve(fd);
        w.done = true;
    });
}

void HttpPeer::Serve(int fd) {
    HttpRequest request;
    ReadResult read = ReadRequest(fd, *m_stop, request);
    if (read == ReadResult::Gone) {
        close(fd);
        return;
    }
    // Stands for a malformed request, which is neither logged nor shown to handlers and observer.
    HttpResponse response = HttpResponse::Status(400);
    if (read == ReadResult::Ok) {
        {
            std::lock_guard lock(m_mutex);
            // Logged before the answer is made, so WaitForRequest can return while the handler is
            // still at work.
            m_requests.push_back(request);
        }
        m_changed.notify_all();
        response = Answer(request);
        Observer observer;
        {
            std::lock_guard lock(m_mutex);
            observer = m_observer;
        }
        if (observer) observer(request, response);
    }
    if (response.delay.count() > 0 && !m_stop->SleepFor(response.delay)) {
        close(fd);
        return;
    }
    const bool withBody = request.method != "HEAD";
    // The body goes as it stands, not copied behind the head: a served file may be a program of
    // tens of megabytes.
    const std::string_view body = withBody ? std::string_view(response.body).substr(0, response.sendOnly) : "";
    // The head announces the full body size even for HEAD or a shortened body: with 1000 bytes and
    // sendOnly 100 the client is told 1000, gets 100 and then sees the end of the stream.
    if (SendAll(fd, FormatResponseHead(response, true), *m_stop)) SendAll(fd, body, *m_stop);
    FinishConnection(fd, *m_stop);
}

HttpResponse HttpPeer::Answer(const HttpRequest& request) {
    Handler handler;
    {
        std::lock_guard lock(m_mutex);
        auto it = m_handlers.find(request.path);
        if (it != m_handlers.end()) handler = it->second;
    }
    return handler ? handler(request) : FromFolder(request.path);
}

HttpResponse HttpPeer::FromFolder(const std::string& path) const {
    std::filesystem::path folder;
    {
        std::lock_guard lock(m_mutex);
        folder = m_folder;
    }
    if (folder.empty()) return HttpResponse::Status(404);
    // The path is already decoded, so "%2e%2e" counts as ".." here. After normalising, "/a/../b"
    // is "b", while a path that climbs out still begins with ".." and gets 404, as does "/"
    // itself, which leaves nothing.
    std::filesystem::path relative = std::filesystem::path(path).relative_path().lexically_normal();
    if (relative.empty() || *relative.begin() == "..") return HttpResponse::Status(404);
    std::error_code ec;
    const std::filesystem::path file = folder / relative;
    // With an error code these calls do not throw; a failed file_size gives the largest uintmax_t,
    // which is over the limit and so ends in 404 too.
    if (!std::filesystem::is_regular_file(file, ec) || std::filesystem::file_size(file, ec) > kMaxServedFile) {
        return HttpResponse::Status(404);
    }
    std::ifstream in(file, std::ios::binary);
    std::string body(static_cast<size_t>(std::filesystem::file_size(file, ec)), '\0');
    if (ec || !in.read(body.data(), static_cast<std::streamsize>(body.size()))) return HttpResponse::Status(404);
    return HttpResponse::Page(std::move(body), ContentTypeFor(file.string()));
}

}  // namespace kqpeer
