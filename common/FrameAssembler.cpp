/*
 * Keeps received bytes between m_begin and m_end and judges whether a whole frame stands at the
 * front; the buffer has room for one header and the largest body.
 */
#include "common/FrameAssembler.h"

FrameAssembler::FrameAssembler(uint32_t maxBody)
    : m_maxBody(maxBody), m_capacity(kFrameHeaderSize + maxBody), m_buffer(new unsigned char[m_capacity]) {}

FrameAssembler::Front FrameAssembler::Inspect(FrameHeader* header) {
    const size_t held = m_end - m_begin;
    if (held < kFrameHeaderSize) {
        return Front::Partial;
    }
    *header = DecodeFrameHeader(m_buffer.get() + m_begin);
    if (header->length > m_maxBody) {
        m_failed = true;
        return Front::TooLong;
    }
    // At least a header is held here, so the subtraction cannot wrap.
    return held - kFrameHeaderSize < header->length ? Front::Partial : Front::Complete;
}

void FrameAssembler::KeepPartialAtStart() {
    if (m_begin == 0) {
        return;
    }
    // The two ranges may overlap, which memcpy would not allow.
    std::memmove(m_buffer.get(), m_buffer.get() + m_begin, m_end - m_begin);
    m_end -= m_begin;
    m_begin = 0;
}

void FrameAssembler::Reset() {
    m_begin = 0;
    m_end = 0;
    m_failed = false;
}
