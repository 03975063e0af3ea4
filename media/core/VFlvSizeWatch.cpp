#include "VFlvSizeWatch.h"

#include <algorithm>

#include "VAvcRecord.h"

namespace {

constexpr size_t kFileHeaderBytes = 9;  // "FLV", version, flags, header length
constexpr size_t kTagHeaderBytes = 11;  // type, body size, time, stream id
constexpr size_t kTrailerBytes = 4;     // the tag's size again
constexpr uint8_t kVideoTag = 9;
constexpr uint8_t kCommandFrame = 5;  // a video info or command frame, which the demuxer passes over
constexpr uint8_t kSorensonCodec = 2;
constexpr uint8_t kScreenCodec = 3;
constexpr uint8_t kVp6Codec = 4;
constexpr uint8_t kVp6AlphaCodec = 5;
constexpr uint8_t kScreen2Codec = 6;
constexpr uint8_t kAvcCodec = 7;
constexpr uint8_t kSequenceHeader = 0;
constexpr uint8_t kNalUnits = 1;
constexpr uint8_t kEndOfSequence = 2;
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
    while (size > 0 && !m_refusal) {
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
            if (m_left == 0 && !m_refusal) partDone();
            break;
        }
        }
    }
    return !m_refusal;
}

// A video body is read as it passes, keeping only what a size is read from: its first bytes, a
// sequence header, a frame's parameter sets, a picture header.
void VFlvSizeWatch::videoBytes(const uint8_t* data, size_t size) {
    while (size > 0 && !m_refusal) {
        switch (m_video) {
        case Video::Prefix: {
            const bool avc = !m_held.empty() && (m_held[0] & 0x0F) == kAvcCodec;
            collect(data, size, avc ? kVideoPrefixBytes : 1);
            break;
        }
        case Video::SequenceHeader: keep(data, size, kMaxSequenceHeader); break;
        case Video::Frame:
            if (!m_frame.feed(data, size)) refuse(m_frame.refusal());
            size = 0;
            break;
        case Video::PictureHeader:
            keep(data, size, kPictureHeaderBytes);
            if (m_unit.size() < kPictureHeaderBytes) break;
            pictureHeaderDone();
            m_video = Video::Passed;
            break;
        case Video::Passed: size = 0; break;
        }
    }
}

// The frame type and codec: the codecs FFmpeg decodes are read, others are not let through.
void VFlvSizeWatch::firstVideoByte() {
    const uint8_t frameType = m_held[0] >> 4, codec = m_held[0] & 0x0F;
    if (frameType == kCommandFrame) {
        m_video = Video::Passed;
    } else if (codec == kSorensonCodec || codec == kScreenCodec || codec == kScreen2Codec || codec == kVp6Codec ||
               codec == kVp6AlphaCodec) {
        m_video = Video::PictureHeader;
    } else if (codec != kAvcCodec) {
        refuse(VSizeRefusal::of(VSizeRefusal::Reason::VideoCodec, codec));
    } else if (m_bodySize > 1 && m_bodySize < kVideoPrefixBytes) {
        // The demuxer would read the packet type and time past the tag's end.
        refuse(VSizeRefusal::of(VSizeRefusal::Reason::ShortAvcTag));
    }
}

// The H.264 packet type: a sequence header, a frame behind one, or an empty end of sequence.
void VFlvSizeWatch::prefixDone() {
    const uint8_t packetType = m_held[1];
    const size_t dataSize = m_bodySize - kVideoPrefixBytes;
    switch (packetType) {
    case kSequenceHeader:
        m_unit.clear();
        m_video = Video::SequenceHeader;
        break;
    case kNalUnits:
        if (m_nalLengthSize == 0) {
            refuse(VSizeRefusal::of(VSizeRefusal::Reason::FrameBeforeHeader));
            break;
        }
        m_frame.begin(dataSize, m_nalLengthSize);
        m_video = Video::Frame;
        break;
    case kEndOfSequence:
        // The demuxer passes over one without data; one with data goes to the decoder.
        if (dataSize > 0) refuse(VSizeRefusal::of(VSizeRefusal::Reason::EndOfSequenceWithData));
        m_video = Video::Passed;
        break;
    default: refuse(VSizeRefusal::of(VSizeRefusal::Reason::AvcPacketType, packetType));
    }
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
    if (m_part != Part::Body)
        partDone();
    else if (m_held.size() == 1)
        firstVideoByte();
    else
        prefixDone();
}

void VFlvSizeWatch::partDone() {
    switch (m_part) {
    case Part::FileHeader: fileHeaderDone(); break;
    case Part::Trailer:
        // The demuxer checks the size at a tag's end, and where it is not the tag's own, searches
        // the bytes for tags that fit, inside this one's body, say, where the watch read none.
        if (bigEndian(m_held.data(), kTrailerBytes) != m_bodySize + kTagHeaderBytes) {
            refuse(VSizeRefusal::of(VSizeRefusal::Reason::TagSizeMismatch));
            break;
        }
        [[fallthrough]];
    case Part::SkippedBytes:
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

// The header is nine bytes long. A shorter one would have the demuxer read its tags from where
// the watch reads none; a longer one has it skip to where the header says, unless the stream ends
// first: then it reads its tags from the ninth byte on, out of bytes the watch passed as header.
void VFlvSizeWatch::fileHeaderDone() {
    const size_t length = bigEndian(&m_held[5], 4);
    m_held.clear();
    if (length != kFileHeaderBytes) {
        refuse(VSizeRefusal::of(length < kFileHeaderBytes ? VSizeRefusal::Reason::ShortFileHeader
                                                          : VSizeRefusal::Reason::LongFileHeader));
        return;
    }
    // The first tag's (empty) trailer follows it.
    m_left = kTrailerBytes;
    m_part = Part::SkippedBytes;
}

void VFlvSizeWatch::beginBody(size_t bodySize) {
    m_left = m_bodySize = bodySize;
    m_part = Part::Body;
    m_video = Video::Prefix;
    m_unit.clear();
    if (bodySize == 0) partDone();
}

void VFlvSizeWatch::bodyDone() {
    if (!m_videoTag) return;
    switch (m_video) {
    case Video::SequenceHeader: sequenceHeaderDone(); break;
    case Video::Frame:
        if (!m_frame.end()) refuse(m_frame.refusal());
        break;
    case Video::PictureHeader: pictureHeaderDone(); break;
    default: break;
    }
}

// Each sequence header is read, the first for the decoder's start and each later one for the
// decoder's change to it. Frames are read by the first one's unit lengths: a later one with other
// lengths could leave the decoder on either.
void VFlvSizeWatch::sequenceHeaderDone() {
    int width = 0, height = 0;
    const bool read =
        m_unit.size() < kMaxSequenceHeader && VAvcRecord::pictureSize(m_unit.data(), m_unit.size(), &width, &height);
    refuse(VSizeRefusal::forSize(read, width, height));
    if (m_refusal) return;
    const int lengthSize = VAvcRecord::nalLengthSize(m_unit.data(), m_unit.size());
    if (m_nalLengthSize != 0 && lengthSize != m_nalLengthSize)
        refuse(VSizeRefusal::of(VSizeRefusal::Reason::LengthSizeChanged));
    else
        m_nalLengthSize = lengthSize;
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
    if (read) refuse(VSizeRefusal::forSize(true, width, height));
}

void VFlvSizeWatch::refuse(const VSizeRefusal& refusal) {
    if (refusal && !m_refusal) m_refusal = refusal;
}
