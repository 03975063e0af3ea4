#include "VFlvSizeWatch.h"

#include <algorithm>

#include "VAvcRecord.h"
#include "VPictureBound.h"

namespace {

constexpr size_t kFileHeaderBytes = 9;  // "FLV", version, flags, header length
constexpr size_t kTagHeaderBytes = 11;  // type, body size, time, stream id
constexpr size_t kTrailerBytes = 4;     // the tag's size again
constexpr uint8_t kVideoTag = 9;
constexpr uint8_t kAvcCodec = 7;
constexpr uint8_t kSequenceHeader = 0;
// A video body starts with the frame type and codec, the AVC packet type and a composition time.
constexpr size_t kVideoPrefixBytes = 5;

uint32_t bigEndian(const uint8_t* bytes, int count) {
    uint32_t value = 0;
    for (int i = 0; i < count; ++i) value = value << 8 | bytes[i];
    return value;
}

}  // namespace

bool VFlvSizeWatch::feed(const uint8_t* data, size_t size) {
    while (size > 0 && !m_refused) {
        switch (m_part) {
        case Part::FileHeader: collect(data, size, kFileHeaderBytes); break;
        case Part::TagHeader: collect(data, size, kTagHeaderBytes); break;
        case Part::Trailer: collect(data, size, kTrailerBytes); break;
        case Part::SkippedBytes:
        case Part::Body: {
            const size_t taken = std::min(size, m_left);
            if (m_part == Part::Body && m_videoTag) keepVideoBytes(data, taken);
            data += taken;
            size -= taken;
            m_left -= taken;
            if (m_left == 0) partDone();
            break;
        }
        }
    }
    return !m_refused;
}

// Of a video body only a sequence header is kept, as far as it is read; other bodies only pass.
void VFlvSizeWatch::keepVideoBytes(const uint8_t* data, size_t size) {
    while (size > 0) {
        const size_t limit = m_held.size() < 2    ? 2
                             : isSequenceHeader() ? kVideoPrefixBytes + kMaxSequenceHeader
                                                  : m_held.size();
        const size_t taken = std::min(size, limit - m_held.size());
        if (taken == 0) return;
        m_held.insert(m_held.end(), data, data + taken);
        data += taken;
        size -= taken;
    }
}

bool VFlvSizeWatch::isSequenceHeader() const {
    return m_held.size() >= 2 && (m_held[0] & 0x0F) == kAvcCodec && m_held[1] == kSequenceHeader;
}

void VFlvSizeWatch::collect(const uint8_t*& data, size_t& size, size_t wanted) {
    const size_t taken = std::min(size, wanted - m_held.size());
    m_held.insert(m_held.end(), data, data + taken);
    data += taken;
    size -= taken;
    if (m_held.size() == wanted) partDone();
}

void VFlvSizeWatch::partDone() {
    switch (m_part) {
    case Part::FileHeader: {
        // The header may be longer than its nine bytes; the first tag's (empty) trailer follows it.
        const size_t length = bigEndian(&m_held[5], 4);
        m_held.clear();
        m_left = (length > kFileHeaderBytes ? length - kFileHeaderBytes : 0) + kTrailerBytes;
        m_part = Part::SkippedBytes;
        break;
    }
    case Part::SkippedBytes:
    case Part::Trailer:
        m_held.clear();
        m_part = Part::TagHeader;
        break;
    case Part::TagHeader: {
        m_videoTag = (m_held[0] & 0x1F) == kVideoTag;
        const size_t bodySize = bigEndian(&m_held[1], 3);
        m_held.clear();
        beginBody(bodySize);
        break;
    }
    case Part::Body:
        bodyDone();
        m_held.clear();
        m_part = Part::Trailer;
        break;
    }
}

void VFlvSizeWatch::beginBody(size_t bodySize) {
    m_left = bodySize;
    m_part = Part::Body;
    if (bodySize == 0) partDone();
}

void VFlvSizeWatch::bodyDone() {
    if (!m_videoTag || !isSequenceHeader()) return;
    int width = 0, height = 0;
    const bool whole = m_held.size() < kVideoPrefixBytes + kMaxSequenceHeader;
    if (whole && m_held.size() > kVideoPrefixBytes &&
        VAvcRecord::pictureSize(m_held.data() + kVideoPrefixBytes, m_held.size() - kVideoPrefixBytes, &width,
                                &height) &&
        VPictureBound::fits(width, height))
        return;
    m_refused = true;
    m_width = width;
    m_height = height;
}
