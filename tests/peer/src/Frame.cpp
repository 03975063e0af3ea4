/*
 * Builds the bytes of a frame: three 32-bit words (id, body length, sequence number), then the
 * body as it stands.
 */
#include "peer/Frame.h"

namespace kqpeer {
namespace {

// Lowest byte first: 0x01020304 goes out as 04 03 02 01.
void PutWord(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

}  // namespace

std::string EncodeHeader(uint32_t id, uint32_t length, uint32_t seq) {
    std::string out;
    out.reserve(kHeaderSize);
    PutWord(out, id);
    PutWord(out, length);
    PutWord(out, seq);
    return out;
}

std::string EncodeFrame(uint32_t id, std::string_view body, uint32_t seq) {
    return EncodeHeader(id, static_cast<uint32_t>(body.size()), seq).append(body);
}

std::string Garbage(size_t size) { return std::string(size, '\xFF'); }

}  // namespace kqpeer
