#pragma once

#include <chrono>
#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace kqpeer {

struct HttpRequest {
    std::string method;
    std::string version;                         // "HTTP/1.0" or "HTTP/1.1"
    std::string path;                            // percent-decoded, without the query
    std::string query;                           // as sent, after '?'
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;                            // POST body, chunked bodies joined

    std::string Header(const std::string& lowerName) const;
};

struct HttpResponse {
    int status = 200;
    std::string contentType = "text/html; charset=utf-8";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    std::chrono::milliseconds delay{0};         // before the status line goes out
    size_t sendOnly = static_cast<size_t>(-1);  // body bytes sent; Content-Length stays the full size

    static HttpResponse Status(int status);
    static HttpResponse Page(std::string body, std::string contentType = "text/html; charset=utf-8");
    HttpResponse& Delay(std::chrono::milliseconds d);
    HttpResponse& Truncate(size_t bodyBytesSent);
};

}  // namespace kqpeer
