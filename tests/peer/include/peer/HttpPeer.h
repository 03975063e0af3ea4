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

#include "peer/PeerWait.h"

namespace kqpeer {

class Listener;
class Signal;

struct HttpRequest {
  std::string method;
  std::string version;  // "HTTP/1.0" or "HTTP/1.1"
  std::string path;     // percent-decoded, without the query
  std::string query;    // as sent, after '?'
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;     // POST body, chunked bodies joined

  std::string Header(const std::string& lowerName) const;
};

struct HttpResponse {
  int status = 200;
  std::string contentType = "text/html; charset=utf-8";
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
  std::chrono::milliseconds delay{0};  // before the status line goes out
  size_t sendOnly = static_cast<size_t>(-1);  // body bytes sent; Content-Length stays the full size

  static HttpResponse Status(int status);
  static HttpResponse Page(std::string body, std::string contentType = "text/html; charset=utf-8");
  HttpResponse& Delay(std::chrono::milliseconds d);
  HttpResponse& Truncate(size_t bodyBytesSent);
};

// A loopback HTTP/1.0 and 1.1 server: one request per connection (Connection: close). Serves
// handlers and pages by exact path first, then files of a folder; records every request.
class HttpPeer {
 public:
  using Handler = std::function<HttpResponse(const HttpRequest&)>;

  HttpPeer();
  ~HttpPeer();
  HttpPeer(const HttpPeer&) = delete;
  HttpPeer& operator=(const HttpPeer&) = delete;

  uint16_t Port() const;
  std::string Url(std::string_view path) const;  // "http://127.0.0.1:<port>" + path

  void ServeFolder(std::filesystem::path folder);
  void Page(const std::string& path, HttpResponse response);
  void On(const std::string& path, Handler handler);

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

  std::unique_ptr<Signal> stop_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<HttpRequest> requests_;
  std::map<std::string, Handler> handlers_;
  std::filesystem::path folder_;
  std::list<Worker> workers_;
  std::unique_ptr<Listener> listener_;  // last: it calls Accept until destroyed
};

}  // namespace kqpeer
