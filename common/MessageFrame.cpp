/*
 * Packs and unpacks a frame header of three 32-bit numbers, lowest byte first, and joins it with a
 * body into one string ready to send.
 */
#include "common/MessageFrame.h"

namespace {

void PutLe32(unsigned char* out, uint32_t value) {
    out[0] = static_cast<unsigned char>(value);
    out[1] = static_cast<unsigned char>(value >> 8);
    out[2] = static_cast<unsigned char>(value >> 16);
    out[3] = static_cast<unsigned char>(value >> 24);
}

uint32_t GetLe32(const unsigned char* in) {
    // Widened before shifting, since a byte of 0x80 or more shifted by 24 would not fit a signed
    // int.
    return static_cast<uint32_t>(in[0]) | static_cast<uint32_t>(in[1]) << 8 | static_cast<uint32_t>(in[2]) << 16 |
           static_cast<uint32_t>(in[3]) << 24;
}

}  // namespace

void EncodeFrameHeader(const FrameHeader& header, unsigned char* out) {
    PutLe32(out, header.id);
    PutLe32(out + 4, header.length);
    PutLe32(out + 8, header.sequence);
}

FrameHeader DecodeFrameHeader(const unsigned char* in) {
    return FrameHeader{GetLe32(in), GetLe32(in + 4), GetLe32(in + 8)};
}

// The length field counts the body alone: a 5-byte body is announced as 5, without the header.
std::string BuildFrame(uint32_t id, const std::string& body, uint32_t sequence) {
    std::string frame(kFrameHeaderSize + body.size(), '\0');
    unsigned char* bytes = reinterpret_cast<unsigned char*>(frame.data());
    EncodeFrameHeader(FrameHeader{id, static_cast<uint32_t>(body.size()), sequence}, bytes);
    frame.replace(kFrameHeaderSize, body.size(), body);
    return frame;
}
