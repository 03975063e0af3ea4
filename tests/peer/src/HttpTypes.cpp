/*
 * Looks up request headers and builds responses, whose Delay and Truncate return the response
 * itself so that calls can be chained.
 */
#include "peer/HttpTypes.h"

namespace kqpeer {

// The parser stores names in lower case, so another spelling finds nothing; a missing header and
// an empty one look alike.
std::string HttpRequest::Header(const std::string& lowerName) const {
    auto it = headers.find(lowerName);
    return it == headers.end() ? std::string() : it->second;
}

HttpResponse HttpResponse::Status(int status) {
    HttpResponse r;
    r.status = status;
    r.contentType = "text/plain; charset=utf-8";
    r.body = std::to_string(status) + "\n";
    return r;
}

HttpResponse HttpResponse::Page(std::string body, std::string contentType) {
    HttpResponse r;
    r.body = std::move(body);
    r.contentType = std::move(contentType);
    return r;
}

HttpResponse& HttpResponse::Delay(std::chrono::milliseconds d) {
    delay = d;
    return *this;
}

HttpResponse& HttpResponse::Truncate(size_t bodyBytesSent) {
    sendOnly = bodyBytesSent;
    return *this;
}

}  // namespace kqpeer
