#include "VAvcRecord.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace VAvcRecord {

namespace {

// How the decoder may have left a parameter set's emulation prevention bytes (00 00 03): taken
// out, as a decoder should; left in; or each 00 00 0x (x up to 3) written as 00 00 03 0x first,
// as its retry of a record's unit does.
enum class Escapes { Removed, Kept, Doubled };

// Reads a parameter set's bits in one of those forms. Reading past the end marks it ran out; an
// exp-Golomb code longer than 32 bits reads as -1 and marks it invalid.
class BitReader {
public:
    BitReader(const uint8_t* data, size_t size, Escapes escapes) {
        int zeros = 0;
        for (size_t i = 0; i < size; ++i) {
            if (zeros >= 2 && data[i] <= 3) {
                if (escapes == Escapes::Doubled) m_bytes.push_back(3);
                if (data[i] == 3 && escapes == Escapes::Removed) {
                    zeros = 0;
                    continue;
                }
                if (escapes == Escapes::Doubled || data[i] == 3) zeros = 0;
            }
            zeros = data[i] == 0 ? zeros + 1 : 0;
            m_bytes.push_back(data[i]);
        }
    }
    bool ranOut() const { return m_ranOut; }
    bool invalid() const { return m_invalid; }
    uint32_t bit() {
        if (m_position >= m_bytes.size() * 8) {
            m_ranOut = true;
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
    int64_t ue() {
        int leadingZeros = 0;
        while (!m_ranOut && bit() == 0) {
            if (++leadingZeros > 31) {
                m_invalid = true;
                return -1;
            }
        }
        return int64_t((uint64_t(1) << leadingZeros) - 1 + bits(leadingZeros));
    }
    int64_t se() {
        const int64_t code = ue();
        return code & 1 ? code / 2 + 1 : -(code / 2);
    }

private:
    std::vector<uint8_t> m_bytes;
    size_t m_position = 0;
    bool m_ranOut = false;
    bool m_invalid = false;
};

// Profiles whose parameter sets carry the chroma format, the bit depths and the scaling lists.
bool hasChromaFormat(uint32_t profile) {
    static constexpr uint32_t kProfiles[] = {100, 110, 122, 244, 44, 83, 86, 118, 128, 138, 139, 134, 135};
    return std::find(std::begin(kProfiles), std::end(kProfiles), profile) != std::end(kProfiles);
}

void skipScalingList(BitReader& reader, int size) {
    int64_t last = 8, next = 8;
    for (int i = 0; i < size && !reader.ranOut(); ++i) {
        if (next != 0) next = (last + reader.se() + 256) % 256;
        if (next != 0) last = next;
    }
}

int clampedSide(int64_t side) { return int(std::min<int64_t>(side, INT_MAX)); }

// What reading a parameter set came to: a size; the end of its bytes before one (the decoder,
// told to bear a cut-short set, may make one up from what follows); or fields no decoder takes.
enum class Reading { Read, RanOut, Invalid };

// The sequence parameter set's payload, after its NAL header byte.
Reading parameterSetSize(BitReader reader, int* width, int* height) {
    const uint32_t profile = reader.bits(8);
    reader.bits(16);  // constraint flags, level
    reader.ue();      // parameter set id
    int64_t chromaFormat = 1;
    if (hasChromaFormat(profile)) {
        chromaFormat = reader.ue();
        if (chromaFormat < 0 || chromaFormat > 3) return reader.ranOut() ? Reading::RanOut : Reading::Invalid;
        // Separate colour planes.
        if (chromaFormat == 3) reader.bit();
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
    const int64_t orderType = reader.ue();
    if (orderType == 0) {
        reader.ue();
    } else if (orderType == 1) {
        reader.bit();
        reader.se();
        reader.se();
        const int64_t cycle = reader.ue();
        if (cycle < 0 || cycle > 255) return reader.ranOut() ? Reading::RanOut : Reading::Invalid;
        for (int64_t i = 0; i < cycle; ++i) reader.se();
    } else if (orderType != 2) {
        return reader.ranOut() ? Reading::RanOut : Reading::Invalid;
    }
    reader.ue();   // reference frames
    reader.bit();  // gaps allowed
    const int64_t widthCode = reader.ue(), heightCode = reader.ue();
    const bool framesOnly = reader.bit();
    if (!framesOnly) reader.bit();  // adaptive frame and field
    reader.bit();                   // direct 8x8 inference
    const bool invalid = reader.invalid();
    // The cropping only hides part of the coded picture, which is what the decoder allocates; a
    // set that ends within it is cut short all the same.
    if (reader.bit()) {
        for (int side = 0; side < 4; ++side) reader.ue();
    }
    if (reader.ranOut()) return Reading::RanOut;
    if (invalid) return Reading::Invalid;
    *width = clampedSide((widthCode + 1) * 16);
    *height = clampedSide((framesOnly ? 1 : 2) * (heightCode + 1) * 16);
    return Reading::Read;
}

bool holdsEscape(const uint8_t* data, size_t size) {
    for (size_t i = 2; i < size; ++i) {
        if (data[i] == 3 && data[i - 1] == 0 && data[i - 2] == 0) return true;
    }
    return false;
}

// Whether a unit holds a start code (00 00 01) or 00 00 02: the decoder ends the unit there and
// reads what follows as units of their own.
bool holdsUnitEnd(const uint8_t* data, size_t size) {
    for (size_t i = 2; i < size; ++i) {
        if ((data[i] == 1 || data[i] == 2) && data[i - 1] == 0 && data[i - 2] == 0) return true;
    }
    return false;
}

// One unit of the record's lists: behind its 16-bit length from `*at`, which moves past it.
bool nextUnit(const uint8_t* record, size_t size, size_t* at, const uint8_t** unit, size_t* length) {
    if (*at + 2 > size) return false;
    *length = size_t(record[*at]) << 8 | record[*at + 1];
    *unit = record + *at + 2;
    *at += 2 + *length;
    return *at <= size && !holdsUnitEnd(*unit, *length);
}

}  // namespace

bool isSequenceParameterSet(uint8_t header) {
    const uint8_t type = header & 0x1F;
    return type == 7 || type == 15;
}

bool parameterSetPictureSize(const uint8_t* unit, size_t size, int* width, int* height) {
    if (!unit || size < 2 || !isSequenceParameterSet(unit[0])) return false;
    if (parameterSetSize(BitReader(unit + 1, size - 1, Escapes::Removed), width, height) != Reading::Read) return false;
    if (!holdsEscape(unit + 1, size - 1)) return true;
    for (const Escapes escapes : {Escapes::Kept, Escapes::Doubled}) {
        int w = 0, h = 0;
        const Reading reading = parameterSetSize(BitReader(unit + 1, size - 1, escapes), &w, &h);
        if (reading == Reading::RanOut) return false;
        if (reading == Reading::Read && int64_t(w) * h > int64_t(*width) * *height) {
            *width = w;
            *height = h;
        }
    }
    return true;
}

// Version 1; five bytes of profile, level and length size; then the count of parameter sets
// (low five bits) and each one behind its 16-bit length.
int nalLengthSize(const uint8_t* record, size_t size) {
    if (!record || size < 7 || record[0] != 1) return 0;
    return (record[4] & 3) + 1;
}

// Then the count of picture parameter sets (a whole byte) and each one behind its length. Units of
// other types there are passed over by the decoder, but a sequence parameter set is taken.
bool pictureSize(const uint8_t* record, size_t size, int* width, int* height) {
    const int count = record && size >= 6 ? record[5] & 0x1F : 0;
    if (nalLengthSize(record, size) == 0 || count == 0) return false;
    int64_t most = -1;
    size_t at = 6;
    const auto take = [&](const uint8_t* unit, size_t length) {
        int w = 0, h = 0;
        if (!parameterSetPictureSize(unit, length, &w, &h)) return false;
        if (int64_t(w) * h > most) {
            most = int64_t(w) * h;
            *width = w;
            *height = h;
        }
        return true;
    };
    const uint8_t* unit = nullptr;
    size_t length = 0;
    for (int i = 0; i < count; ++i) {
        if (!nextUnit(record, size, &at, &unit, &length) || !take(unit, length)) return false;
    }
    const int pictureSets = at < size ? record[at++] : 0;
    for (int i = 0; i < pictureSets; ++i) {
        if (!nextUnit(record, size, &at, &unit, &length)) return false;
        if (length > 0 && isSequenceParameterSet(unit[0]) && !take(unit, length)) return false;
    }
    return true;
}

}  // namespace VAvcRecord
