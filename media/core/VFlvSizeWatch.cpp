#include "VFlvSizeWatch.h"

#include <algorithm>

#include "VAvcRecord.h"
#include "VPictureBound.h"

namespace {

constexpr size_t kFileHeaderBytes = 9;  // "FLV", version, flags, header length
constexpr size_t kTagHeaderBytes = 11;  // type, body size, time, stream id
constexpr size_t kTrailerBytes = 4;     // the tag's size again
constexpr uint8_t kVideoTag = 9;
constexpr uint8_t kSorensonCodec = 2;
constexpr uint8_t kScreenCodec = 3;
constexpr uint8_t kVp6Codec = 4;
constexpr uint8_t kVp6AlphaCodec = 5;
constexpr uint8_t kScreen2Codec = 6;
constexpr uint8_t kAvcCodec = 7;
constexpr uint8_t kSequenceHeader = 0;
constexpr uint8_t kNalUnits = 1;
constexpr uint8_t kParameterSetUnit = 7;
// A video body starts with the frame type and codec, the AVC packet type and a composition time.
constexpr size_t kVideoPrefixBytes = 5;
// What a picture's size is read from, after the frame type and codec: a Sorenson picture header
// (start code, version, picture number, size code and at most two 16-bit sides: 9 bytes), a
// screen video header (4 bytes), or a VP6 key frame's header behind the crop byte and, with
// alpha, the alpha's offset (at most 10 bytes).
constexpr size_t kPictureHeaderBytes = 10;

uint32_t bigEndian(const uint8_t* bytes, size_t count) {
    uint32_t value = 0;
    for (size_t i = 0; i < count; ++i) value = value << 8 | bytes[i];
    return value;
}

uint32_t bitsAt(const std::vector<uint8_t>& bytes, size_t position, int count) {
    uint32_t value = 0;
    for (int i = 0; i < count; ++i, ++position) value = value << 1 | ((bytes[position / 8] >> (7 - position % 8)) & 1);
    return value;
}

// The size a Sorenson picture header gives; false when it is not one the decoder would take.
bool sorensonPictureSize(const std::vector<uint8_t>& header, int* width, int* height) {
    if (header.size() < 5 || bitsAt(header, 0, 17) != 1 || bitsAt(header, 17, 5) > 1) return false;
    static constexpr int kFixed[][2] = {{352, 288}, {176, 144}, {128, 96}, {320, 240}, {160, 120}};
    const uint32_t code = bitsAt(header, 30, 3);
    const int sideBits = code == 0 ? 8 : code == 1 ? 16 : 0;
    if (sideBits != 0) {
        if (header.size() * 8 < size_t(33 + 2 * sideBits)) return false;
        *width = int(bitsAt(header, 33, sideBits));
        *height = int(bitsAt(header, 33 + sideBits, sideBits));
    } else if (code <= 6) {
        *width = kFixed[code - 2][0];
        *height = kFixed[code - 2][1];
    } else {
        return false;
    }
    return *width > 0 && *height > 0;
}

// Screen video gives its picture's sides in 12 bits each, behind 4 bits of block size.
bool screenPictureSize(const std::vector<uint8_t>& header, int* width, int* height) {
    if (header.size() < 4) return false;
    *width = (header[0] & 0x0F) << 8 | header[1];
    *height = (header[2] & 0x0F) << 8 | header[3];
    return *width > 0 && *height > 0;
}

// A VP6 key frame gives its size in macroblock rows and columns; other frames keep the last size.
bool vp6PictureSize(const std::vector<uint8_t>& header, size_t frameStart, int* width, int* height) {
    if (header.size() < frameStart + 2) return false;
    const uint8_t* frame = header.data() + frameStart;
    const bool keyFrame = !(frame[0] & 0x80), separatedCoefficients = frame[0] & 1, filterHeader = frame[1] & 0x06;
    const size_t sizeAt = frameStart + (separatedCoefficients || !filterHeader ? 4 : 2);
    if (!keyFrame || (frame[1] & 1) || header.size() < sizeAt + 2) return false;  // interlaced ones are not decoded
    *height = header[sizeAt] * 16;
    *width = header[sizeAt + 1] * 16;
    return *width > 0 && *height > 0;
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
            if (m_part == Part::Body && m_videoTag) videoBytes(data, taken);
            data += taken;
            size -= taken;
            m_left -= taken;
            if (m_left == 0 && !m_refused) partDone();
            break;
        }
        }
    }
    return !m_refused;
}

// A video body is read as it passes, keeping only what a size is read from: its first bytes, a
// sequence header, each NAL unit's length, a parameter set, a picture header.
void VFlvSizeWatch::videoBytes(const uint8_t* data, size_t size) {
    while (size > 0 && !m_refused) {
        switch (m_video) {
        case Video::Prefix: {
            const bool avc = !m_held.empty() && (m_held[0] & 0x0F) == kAvcCodec;
            collect(data, size, avc ? kVideoPrefixBytes : 1);
            break;
        }
        case Video::SequenceHeader: keep(data, size, kMaxSequenceHeader); break;
        case Video::PictureHeader:
            keep(data, size, kPictureHeaderBytes);
            if (m_unit.size() < kPictureHeaderBytes) break;
            pictureHeaderDone();
            m_video = Video::Passed;
            break;
        case Video::NalLength: {
            const size_t taken = std::min(size, size_t(m_nalLengthSize) - m_unit.size());
            m_unit.insert(m_unit.end(), data, data + taken);
            data += taken;
            size -= taken;
            if (m_unit.size() == size_t(m_nalLengthSize)) nalLengthDone();
            break;
        }
        case Video::NalHeader:
            m_video = (data[0] & 0x1F) == kParameterSetUnit ? Video::ParameterSet : Video::NalRest;
            break;
        case Video::ParameterSet:
        case Video::NalRest: {
            const size_t taken = std::min(size, m_unitLeft);
            if (m_video == Video::ParameterSet) {
                const size_t room = kMaxSequenceHeader + 1 - std::min(m_unit.size(), kMaxSequenceHeader + 1);
                m_unit.insert(m_unit.end(), data, data + std::min(taken, room));
            }
            data += taken;
            size -= taken;
            m_unitLeft -= taken;
            if (m_unitLeft > 0) break;
            if (m_video == Video::ParameterSet) parameterSetDone();
            m_unit.clear();
            m_video = Video::NalLength;
            break;
        }
        case Video::Passed: size = 0; break;
        }
    }
}

// The prefix is read: what follows it is read or passed by the codec and packet type.
void VFlvSizeWatch::prefixDone() {
    const uint8_t codec = m_held[0] & 0x0F;
    if (codec == kSorensonCodec || codec == kScreenCodec || codec == kScreen2Codec || codec == kVp6Codec ||
        codec == kVp6AlphaCodec) {
        m_video = Video::PictureHeader;
    } else if (codec != kAvcCodec) {
        m_video = Video::Passed;
    } else if (m_held[1] == kSequenceHeader) {
        m_video = Video::SequenceHeader;
    } else if (m_held[1] == kNalUnits) {
        m_unit.clear();
        m_video = Video::NalLength;
    } else {
        m_video = Video::Passed;
    }
}

void VFlvSizeWatch::nalLengthDone() {
    m_unitLeft = bigEndian(m_unit.data(), m_unit.size());
    m_unit.clear();
    if (m_unitLeft > 0) m_video = Video::NalHeader;
}

void VFlvSizeWatch::parameterSetDone() {
    int width = 0, height = 0;
    const bool read = m_unit.size() < kMaxSequenceHeader &&
                      VAvcRecord::parameterSetPictureSize(m_unit.data(), m_unit.size(), &width, &height);
    check(read, width, height);
}

// Keeps the body's bytes up to `limit` (a byte past it tells that it was longer) and passes the rest.
void VFlvSizeWatch::keep(const uint8_t*& data, size_t& size, size_t limit) {
    const size_t taken = std::min(size, limit + 1 - std::min(m_unit.size(), limit + 1));
    m_unit.insert(m_unit.end(), data, data + taken);
    data += size;
    size = 0;
}

void VFlvSizeWatch::collect(const uint8_t*& data, size_t& size, size_t wanted) {
    const size_t taken = std::min(size, wanted - m_held.size());
    m_held.insert(m_held.end(), data, data + taken);
    data += taken;
    size -= taken;
    if (m_held.size() < wanted) return;
    if (m_part == Part::Body) {
        if (m_held.size() == 1 && (m_held[0] & 0x0F) == kAvcCodec) return;  // the rest of the prefix follows
        prefixDone();
    } else {
        partDone();
    }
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
        m_unit.clear();
        m_part = Part::Trailer;
        break;
    }
}

void VFlvSizeWatch::beginBody(size_t bodySize) {
    m_left = bodySize;
    m_part = Part::Body;
    m_video = Video::Prefix;
    m_unit.clear();
    if (bodySize == 0) partDone();
}

void VFlvSizeWatch::bodyDone() {
    if (!m_videoTag) return;
    switch (m_video) {
    case Video::SequenceHeader: {
        int width = 0, height = 0;
        const bool read = m_unit.size() < kMaxSequenceHeader &&
                          VAvcRecord::pictureSize(m_unit.data(), m_unit.size(), &width, &height);
        check(read, width, height);
        if (read && !m_refused) m_nalLengthSize = VAvcRecord::nalLengthSize(m_unit.data(), m_unit.size());
        break;
    }
    // A parameter set cut short by the end of its tag cannot be read.
    case Video::ParameterSet: check(false, 0, 0); break;
    case Video::PictureHeader: pictureHeaderDone(); break;
    default: break;
    }
}

// A header that gives no size is refused by the decoder before it makes a picture, or keeps the
// size of the last key frame.
void VFlvSizeWatch::pictureHeaderDone() {
    int width = 0, height = 0;
    bool read = false;
    switch (m_held[0] & 0x0F) {
    case kSorensonCodec: read = sorensonPictureSize(m_unit, &width, &height); break;
    case kScreenCodec:
    case kScreen2Codec: read = screenPictureSize(m_unit, &width, &height); break;
    case kVp6Codec: read = vp6PictureSize(m_unit, 1, &width, &height); break;
    case kVp6AlphaCodec: read = vp6PictureSize(m_unit, 4, &width, &height); break;
    default: break;
    }
    if (read) check(true, width, height);
}

void VFlvSizeWatch::check(bool read, int width, int height) {
    if (read && VPictureBound::fits(width, height)) return;
    m_refused = true;
    m_width = read ? width : 0;
    m_height = read ? height : 0;
}
