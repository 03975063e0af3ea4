#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "peer/HttpTypes.h"
#include "peer/PeerWait.h"

namespace kqpeer {

class Listener;
class Signal;

// A loopback HTTP/1.0 and 1.1 server: one request per connection (Connection: close). Serves
// handlers and pages by exact path first, then files of a folder; records every request.
class HttpPeer {
public:
    using Handler = std::function<HttpResponse(const HttpRequest&)>;
    using Observer = std::function<void(const HttpRequest&, const HttpResponse&)>;

    // On `port` (0: an ephemeral one); throws PortTaken when it cannot be had.
    explicit HttpPeer(uint16_t port = 0);
    ~HttpPeer();
    HttpPeer(const HttpPeer&) = delete;
    HttpPeer& operator=(const HttpPeer&) = delete;

    uint16_t Port() const;
    std::string Url(std::string_view path) const;  // "http://127.0.0.1:<port>" + path

    void ServeFolder(std::filesystem::path folder);
    void Page(const std::string& path, HttpResponse response);
    void On(const std::string& path, Handler handler);
    // Called on the serving thread with each request and its answer, before the answer goes out.
    void Observe(Observer observer);

    std::vector<HttpRequest> Requests() const;
    // Waits for the nth (from 1) request of that path.
    std::optional<HttpRequest> WaitForRequest(std::string_view path, size_t nth = 1,
                                              std::chrono::milliseconds timeout = kPeerWait);

private:
    struct Worker {
        std::thread thread;
        std::atomic<bool> done{false};
    };

    void Accept(int fd);
    void Serve(int fd);
    HttpResponse Answer(const HttpRequest& request);
    HttpResponse FromFolder(const std::string& path) const;

    std::unique_ptr<Signal> m_stop;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<HttpRequest> m_requests;
    std::map<std::string, Handler> m_handlers;
    std::filesystem::path m_folder;
    Observer m_observer;
    std::list<Worker> m_workers;
    std::unique_ptr<Listener> m_listener;  // last: it calls Accept until destroyed
};

}  // namespace kqpeer
