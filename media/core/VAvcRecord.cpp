#include "VAvcRecord.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace VAvcRecord {

namespace {

// Reads a parameter set's bits, the emulation prevention bytes (00 00 03) left out. Reading past
// the end or an exp-Golomb code longer than 32 bits marks it failed.
class BitReader {
public:
    BitReader(const uint8_t* data, size_t size) {
        int zeros = 0;
        for (size_t i = 0; i < size; ++i) {
            if (zeros >= 2 && data[i] == 3) {
                zeros = 0;
                continue;
            }
            zeros = data[i] == 0 ? zeros + 1 : 0;
            m_bytes.push_back(data[i]);
        }
    }
    bool failed() const { return m_failed; }
    uint32_t bit() {
        if (m_position >= m_bytes.size() * 8) {
            m_failed = true;
            return 0;
        }
        const uint32_t value = (m_bytes[m_position / 8] >> (7 - m_position % 8)) & 1;
        ++m_position;
        return value;
    }
    uint32_t bits(int count) {
        uint32_t value = 0;
        for (int i = 0; i < count; ++i) value = value << 1 | bit();
        return value;
    }
    uint32_t ue() {
        int leadingZeros = 0;
        while (!m_failed && bit() == 0) {
            if (++leadingZeros > 31) {
                m_failed = true;
                return 0;
            }
        }
        return uint32_t((uint64_t(1) << leadingZeros) - 1 + bits(leadingZeros));
    }
    int64_t se() {
        const uint32_t code = ue();
        return code & 1 ? int64_t(code / 2) + 1 : -int64_t(code / 2);
    }

private:
    std::vector<uint8_t> m_bytes;
    size_t m_position = 0;
    bool m_failed = false;
};

// Profiles whose parameter sets carry the chroma format, the bit depths and the scaling lists.
bool hasChromaFormat(uint32_t profile) {
    static constexpr uint32_t kProfiles[] = {100, 110, 122, 244, 44, 83, 86, 118, 128, 138, 139, 134, 135};
    return std::find(std::begin(kProfiles), std::end(kProfiles), profile) != std::end(kProfiles);
}

void skipScalingList(BitReader& reader, int size) {
    int64_t last = 8, next = 8;
    for (int i = 0; i < size && !reader.failed(); ++i) {
        if (next != 0) next = (last + reader.se() + 256) % 256;
        if (next != 0) last = next;
    }
}

int clampedSide(int64_t side) { return int(std::min<int64_t>(side, INT_MAX)); }

// The sequence parameter set's payload, after its NAL header byte.
bool parameterSetSize(BitReader reader, int* width, int* height) {
    const uint32_t profile = reader.bits(8);
    reader.bits(16);  // constraint flags, level
    reader.ue();      // parameter set id
    uint32_t chromaFormat = 1;
    bool separatePlanes = false;
    if (hasChromaFormat(profile)) {
        chromaFormat = reader.ue();
        if (chromaFormat > 3) return false;
        if (chromaFormat == 3) separatePlanes = reader.bit();
        reader.ue();   // luma bit depth
        reader.ue();   // chroma bit depth
        reader.bit();  // transform bypass
        if (reader.bit()) {
            for (int list = 0; list < (chromaFormat != 3 ? 8 : 12); ++list) {
                if (reader.bit()) skipScalingList(reader, list < 6 ? 16 : 64);
            }
        }
    }
    reader.ue();  // frame number bits
    const uint32_t orderType = reader.ue();
    if (orderType == 0) {
        reader.ue();
    } else if (orderType == 1) {
        reader.bit();
        reader.se();
        reader.se();
        const uint32_t cycle = reader.ue();
        if (cycle > 255) return false;
        for (uint32_t i = 0; i < cycle; ++i) reader.se();
    } else if (orderType != 2) {
        return false;
    }
    reader.ue();   // reference frames
    reader.bit();  // gaps allowed
    const int64_t widthInMacroblocks = int64_t(reader.ue()) + 1;
    const int64_t heightInMapUnits = int64_t(reader.ue()) + 1;
    const bool framesOnly = reader.bit();
    if (!framesOnly) reader.bit();   // adaptive frame and field
    reader.bit();                    // direct 8x8 inference
    int64_t crop[4] = {0, 0, 0, 0};  // left, right, top, bottom
    if (reader.bit()) {
        for (int64_t& side : crop) side = reader.ue();
    }
    if (reader.failed()) return false;
    const int64_t codedWidth = widthInMacroblocks * 16;
    const int64_t codedHeight = (framesOnly ? 1 : 2) * heightInMapUnits * 16;
    // Cropping counts in chroma samples (and in field pairs for fields).
    const bool chroma = chromaFormat != 0 && !separatePlanes;
    const int64_t unitX = chroma && chromaFormat < 3 ? 2 : 1;
    const int64_t unitY = (framesOnly ? 1 : 2) * (chroma && chromaFormat == 1 ? 2 : 1);
    int64_t shownWidth = codedWidth - unitX * (crop[0] + crop[1]);
    int64_t shownHeight = codedHeight - unitY * (crop[2] + crop[3]);
    // A cropping that leaves nothing is not one: the decoder then shows the coded picture.
    if (shownWidth <= 0 || shownHeight <= 0) {
        shownWidth = codedWidth;
        shownHeight = codedHeight;
    }
    *width = clampedSide(shownWidth);
    *height = clampedSide(shownHeight);
    return true;
}

}  // namespace

bool parameterSetPictureSize(const uint8_t* unit, size_t size, int* width, int* height) {
    if (!unit || size < 2 || (unit[0] & 0x1F) != 7) return false;
    return parameterSetSize(BitReader(unit + 1, size - 1), width, height);
}

// Version 1; five bytes of profile, level and length size; then the count of parameter sets
// (low five bits) and each one behind its 16-bit length.
int nalLengthSize(const uint8_t* record, size_t size) {
    if (!record || size < 7 || record[0] != 1) return 0;
    return (record[4] & 3) + 1;
}

bool pictureSize(const uint8_t* record, size_t size, int* width, int* height) {
    const int count = record && size >= 6 ? record[5] & 0x1F : 0;
    if (nalLengthSize(record, size) == 0 || count == 0) return false;
    int64_t most = -1;
    size_t at = 6;
    for (int i = 0; i < count; ++i) {
        if (at + 2 > size) return false;
        const size_t length = size_t(record[at]) << 8 | record[at + 1];
        at += 2;
        int w = 0, h = 0;
        if (at + length > size || !parameterSetPictureSize(record + at, length, &w, &h)) return false;
        at += length;
        if (int64_t(w) * h > most) {
            most = int64_t(w) * h;
            *width = w;
            *height = h;
        }
    }
    return true;
}

}  // namespace VAvcRecord
