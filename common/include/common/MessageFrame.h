#pragma once
// The frame every TCP connection carries: a 12-byte header of three little-endian unsigned 32-bit
// words (message id, body length, sequence number) followed by one serialised protobuf message.

#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr size_t kFrameHeaderSize = 12;
// Longest body a receiver accepts; a longer announced length ends the connection.
inline constexpr uint32_t kMaxFrameBody = 102400;

struct FrameHeader {
    uint32_t id = 0;
    uint32_t length = 0;
    uint32_t sequence = 0;
};

void EncodeFrameHeader(const FrameHeader& header, unsigned char* out);
FrameHeader DecodeFrameHeader(const unsigned char* in);

// Header and body in one buffer, ready for the wire.
std::string BuildFrame(uint32_t id, const std::string& body, uint32_t sequence);
