#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "peer/HttpTypes.h"

namespace kqpeer {

constexpr size_t kMaxHttpHead = 64 * 1024;
constexpr size_t kMaxHttpBody = 16u << 20;

// Parses a request line and header block (without the blank line). False when malformed.
bool ParseHttpHead(std::string_view head, HttpRequest& request);
enum class ChunkState { Incomplete, Complete, Malformed };
// Decodes a chunked body from the bytes received so far (trailers are skipped).
ChunkState DecodeChunked(std::string_view raw, std::string& body);
// Status line and headers, ending with the blank line.
std::string FormatResponseHead(const HttpResponse& response, bool withLength);
std::string PercentDecode(std::string_view text);
std::string ContentTypeFor(const std::string& path);

}  // namespace kqpeer
