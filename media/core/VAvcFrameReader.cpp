#include "VAvcFrameReader.h"

#include <algorithm>

namespace {

// What the decoder looks at first: a four-byte start code, the first unit's header and the four
// bytes behind it, which would be the next unit's length.
constexpr size_t kSettlingBytes = 9;

uint32_t bigEndian32(const uint8_t* bytes) {
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
}

// The decoder reads a frame that begins like a configuration record (version 1, a zero byte, six
// bits set before the length size) as a new record, lists and all.
bool beginsLikeRecord(const std::vector<uint8_t>& first) {
    return first.size() >= kSettlingBytes && first[0] == 1 && first[2] == 0 && (first[4] & 0xFC) == 0xFC;
}

}  // namespace

void VAvcFrameReader::begin(size_t size, int lengthSize) {
    m_refusal = {};
    m_form = Form::Unsettled;
    m_first.clear();
    m_size = size;
    m_lengthSize = size_t(lengthSize);
    m_left = size;
    m_length = 0;
    m_lengthBytes = 0;
    m_unitLeft = 0;
    m_lengthsEnded = false;
    m_byStartCodes.begin(false);
}

bool VAvcFrameReader::feed(const uint8_t* data, size_t size) {
    if (m_refusal) return false;
    if (m_form == Form::Unsettled) {
        const size_t wanted = std::min(kSettlingBytes, m_size);
        const size_t taken = std::min(size, wanted - m_first.size());
        m_first.insert(m_first.end(), data, data + taken);
        data += taken;
        size -= taken;
        if (m_first.size() < wanted) return true;
        settle();
        if (m_refusal || !read(m_first.data(), m_first.size())) return false;
    }
    return read(data, size);
}

bool VAvcFrameReader::end() {
    if (m_refusal) return false;
    if (m_form == Form::StartCodes || m_form == Form::Either) {
        if (!m_byStartCodes.end()) return refuse(m_byStartCodes.refusal());
    }
    return true;
}

void VAvcFrameReader::settle() {
    if (beginsLikeRecord(m_first)) {
        m_refusal = VSizeRefusal::of(VSizeRefusal::Reason::RecordInFrame);
        return;
    }
    if (m_lengthSize != 4) {
        m_form = Form::Lengths;
        return;
    }
    const uint32_t first = m_size >= 4 ? bigEndian32(m_first.data()) : 0;
    if (m_size > 8 && first == 1 && bigEndian32(&m_first[5]) > m_size)
        m_form = Form::StartCodes;
    else if (m_size > 3 && first > 1 && first <= m_size)
        m_form = Form::Lengths;
    else
        m_form = Form::Either;
}

bool VAvcFrameReader::read(const uint8_t* data, size_t size) {
    if (m_form != Form::StartCodes && !readLengths(data, size)) return false;
    if (m_form != Form::Lengths && !m_byStartCodes.feed(data, size)) return refuse(m_byStartCodes.refusal());
    return true;
}

bool VAvcFrameReader::readLengths(const uint8_t* data, size_t size) {
    while (size > 0 && !m_lengthsEnded) {
        if (m_unitLeft == 0) {
            // The decoder leaves what is too short to be a length and a unit.
            if (m_lengthBytes == 0 && m_left <= m_lengthSize) {
                m_lengthsEnded = true;
                break;
            }
            m_length = m_length << 8 | *data++;
            --size;
            --m_left;
            if (++m_lengthBytes == m_lengthSize && !lengthDone()) return false;
            continue;
        }
        const size_t taken = std::min(size, m_unitLeft);
        if (!m_inUnits.feed(data, taken)) return refuse(m_inUnits.refusal());
        data += taken;
        size -= taken;
        m_left -= taken;
        m_unitLeft -= taken;
        if (m_unitLeft == 0 && !m_inUnits.end()) return refuse(m_inUnits.refusal());
    }
    return true;
}

// A length of 0 or one past the frame's end makes the decoder drop the frame whole, unit lengths
// and all. No encoder makes one: a frame the decoder takes by its lengths is refused for it; one
// it may take by its start codes is read on by them alone.
bool VAvcFrameReader::lengthDone() {
    if (m_length == 0 || m_length > m_left) {
        if (m_form == Form::Lengths) return refuse(VSizeRefusal::of(VSizeRefusal::Reason::UnitLengthsBeyondFrame));
        m_lengthsEnded = true;
        return true;
    }
    m_unitLeft = m_length;
    m_length = 0;
    m_lengthBytes = 0;
    m_inUnits.begin(true);
    return true;
}

bool VAvcFrameReader::refuse(const VSizeRefusal& refusal) {
    m_refusal = refusal;
    return false;
}
