#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kqpeer {

constexpr size_t kHeaderSize = 12;
constexpr uint32_t kReplyOffset = 0x08000000;  // a reply's id is its request's id plus this
// The largest body the peer accepts from a client; a longer one ends the connection.
constexpr uint32_t kMaxIncomingBody = 16u << 20;

// One frame as received: header words and body bytes.
struct Frame {
    uint32_t id = 0;
    uint32_t length = 0;
    uint32_t seq = 0;
    std::string body;
};

// The 12-byte header: id, body length, sequence number, each little-endian.
std::string EncodeHeader(uint32_t id, uint32_t length, uint32_t seq);
std::string EncodeFrame(uint32_t id, std::string_view body, uint32_t seq);
// Bytes that no protobuf message parses from (an over-long varint tag).
std::string Garbage(size_t size);

}  // namespace kqpeer
