/*
 * Translates between HTTP/1.x text and the request and response types, working on strings alone,
 * with no sockets. ParseHttpHead takes a complete head; DecodeChunked is called again with all the
 * bytes so far each time more arrive, until it stops answering Incomplete; FormatResponseHead
 * writes the head that goes before a body. Malformed input is reported through the return value,
 * not by an exception.
 */
#include "HttpCodec.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace kqpeer {
namespace {

std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

const char* Reason(int status) {
    switch (status) {
    case 100: return "Continue";
    case 200: return "OK";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

bool ParseHttpHead(std::string_view head, HttpRequest& request) {
    size_t lineEnd = head.find("\r\n");
    std::string_view line = head.substr(0, lineEnd);
    size_t sp1 = line.find(' ');
    // The first and the last space split the line, so spaces inside the target stay in it: "GET /a
    // b HTTP/1.1" asks for "/a b". With a single space both searches meet and the line is refused.
    size_t sp2 = line.rfind(' ');
    if (sp1 == std::string_view::npos || sp2 == sp1) return false;
    request.method = std::string(line.substr(0, sp1));
    request.version = std::string(line.substr(sp2 + 1));
    std::string_view target = line.substr(sp1 + 1, sp2 - sp1 - 1);
    if (request.version != "HTTP/1.0" && request.version != "HTTP/1.1") return false;
    if (target.empty() || target.front() != '/') return false;
    size_t q = target.find('?');
    // The query is split off before decoding, so a %3F in the path stays part of the path; the
    // query itself is kept undecoded.
    request.path = PercentDecode(target.substr(0, q));
    request.query = q == std::string_view::npos ? std::string() : std::string(target.substr(q + 1));

    while (lineEnd != std::string_view::npos) {
        head.remove_prefix(lineEnd + 2);
        lineEnd = head.find("\r\n");
        line = head.substr(0, lineEnd);
        if (line.empty()) continue;
        size_t colon = line.find(':');
        if (colon == std::string_view::npos || colon == 0) return false;
        // Names are stored in lower case for lookup by HttpRequest::Header; when a name comes
        // twice, the later value replaces the earlier.
        request.headers[Lower(Trim(line.substr(0, colon)))] = std::string(Trim(line.substr(colon + 1)));
    }
    return true;
}

ChunkState DecodeChunked(std::string_view raw, std::string& body) {
    body.clear();
    for (;;) {
        size_t lineEnd = raw.find("\r\n");
        // Without a line end, up to 64 bytes may still be the start of a size line; a longer run
        // is refused instead of being gathered further.
        if (lineEnd == std::string_view::npos) return raw.size() > 64 ? ChunkState::Malformed : ChunkState::Incomplete;
        // Anything from ';' on is a chunk extension and is dropped; a ';' that lies beyond this
        // line loses to lineEnd in the min.
        std::string_view sizeText = raw.substr(0, std::min(lineEnd, raw.find(';')));
        sizeText = Trim(sizeText);
        size_t size = 0;
        auto [end, ec] = std::from_chars(sizeText.data(), sizeText.data() + sizeText.size(), size, 16);
        // from_chars stops at the first character that is not a hex digit, so "4x" is caught by
        // end. size is limited by itself first, which keeps the sum after it from overflowing.
        if (ec != std::errc() || end != sizeText.data() + sizeText.size() || sizeText.empty() || size > kMaxHttpBody ||
            body.size() + size > kMaxHttpBody) {
            return ChunkState::Malformed;
        }
        raw.remove_prefix(lineEnd + 2);
        if (size == 0) {
            // Optional trailers, then the blank line.
            return raw.find("\r\n") == 0 || raw.find("\r\n\r\n") != std::string_view::npos ? ChunkState::Complete
                                                                                           : ChunkState::Incomplete;
        }
        // The two extra bytes are the line end behind the data: "4\r\nabcd\r\n" needs 6 bytes
        // after its size line.
        if (raw.size() < size + 2) return ChunkState::Incomplete;
        if (raw.substr(size, 2) != "\r\n") return ChunkState::Malformed;
        body.append(raw.substr(0, size));
        raw.remove_prefix(size + 2);
    }
}

std::string FormatResponseHead(const HttpResponse& response, bool withLength) {
    std::string out = "HTTP/1.1 " + std::to_string(response.status) + " " + Reason(response.status) + "\r\n";
    out += "Content-Type: " + response.contentType + "\r\n";
    if (withLength) out += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
    out += "Connection: close\r\n";
    for (const auto& [name, value] : response.headers) out += name + ": " + value + "\r\n";
    return out + "\r\n";
}

std::string PercentDecode(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Both digits must be there: "%41" becomes 4 * 16 + 1 = 65, "A", while "%4" or "%zz" is
        // copied as it stands.
        if (text[i] == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 && HexDigit(text[i + 2]) >= 0) {
            out.push_back(static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2])));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

std::string ContentTypeFor(const std::string& path) {
    static const std::pair<const char*, const char*> kTypes[] = {
        {".html", "text/html; charset=utf-8"},
        {".htm", "text/html; charset=utf-8"},
        {".txt", "text/plain; charset=utf-8"},
        {".xml", "text/xml; charset=utf-8"},
        {".json", "application/json"},
        {".png", "image/png"},
        {".jpg", "image/jpeg"},
        {".jpeg", "image/jpeg"},
        {".gif", "image/gif"},
        {".bmp", "image/bmp"},
        {".zip", "application/zip"},
    };
    std::string lower = Lower(path);
    for (const auto& [ext, type] : kTypes) {
        if (lower.size() >= std::string_view(ext).size() && lower.ends_with(ext)) return type;
    }
    return "application/octet-stream";
}

}  // namespace kqpeer
