/*
 * Cuts a byte stream back into frames, keeping an unfinished tail in m_buffer from one call of
 * Feed to the next.
 */
#include "peer/FrameAssembler.h"

namespace kqpeer {
namespace {

uint32_t GetWord(const char* p) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(p[i]);
    return v;
}

}  // namespace

FrameAssembler::Result FrameAssembler::Feed(std::string_view bytes, std::vector<Frame>& out) {
    m_buffer.append(bytes);
    size_t used = 0;
    while (m_buffer.size() - used >= kHeaderSize) {
        const char* h = m_buffer.data() + used;
        Frame f{GetWord(h), GetWord(h + 4), GetWord(h + 8), {}};
        // Checked before the wait for the body, so an oversized length is refused as soon as its
        // header is complete.
        if (f.length > kMaxIncomingBody) return Result::Oversized;
        if (m_buffer.size() - used - kHeaderSize < f.length) break;
        f.body.assign(h + kHeaderSize, f.length);
        used += kHeaderSize + f.length;
        out.push_back(std::move(f));
    }
    m_buffer.erase(0, used);
    return Result::Ok;
}

}  // namespace kqpeer
