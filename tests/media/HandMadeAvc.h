#pragma once

// H.264 units written by hand, of the shape a test needs.
#include <cstdint>
#include <vector>

// A baseline SPS of that many macroblocks, the picture cropped by `cropRight` and `cropBottom`
// chroma samples, with emulation prevention where its bytes need it.
inline std::vector<uint8_t> handMadeSps(uint32_t widthInMacroblocks, uint32_t heightInMacroblocks,
                                        uint32_t cropRight = 0, uint32_t cropBottom = 0) {
    std::vector<bool> bits;
    const auto put = [&](uint32_t value, int count) {
        for (int i = count - 1; i >= 0; --i) bits.push_back((value >> i) & 1);
    };
    const auto ue = [&](uint32_t value) {
        const uint64_t code = uint64_t(value) + 1;
        int length = 0;
        while ((code >> length) > 1) ++length;
        put(0, length);
        put(uint32_t(code), length + 1);
    };
    put(66, 8);  // baseline
    put(0, 8);
    put(40, 8);
    ue(0);  // id
    ue(0);  // frame number bits
    ue(2);  // order type 2
    ue(1);  // reference frames
    put(0, 1);
    ue(widthInMacroblocks - 1);
    ue(heightInMacroblocks - 1);
    put(1, 1);  // frames only
    put(1, 1);  // direct 8x8
    const bool crop = cropRight || cropBottom;
    put(crop, 1);
    if (crop) {
        ue(0);
        ue(cropRight);
        ue(0);
        ue(cropBottom);
    }
    put(0, 1);  // no VUI
    put(1, 1);  // stop bit
    while (bits.size() % 8) bits.push_back(false);
    std::vector<uint8_t> sps = {0x67};
    int zeros = 0;
    for (size_t i = 0; i < bits.size(); i += 8) {
        uint8_t byte = 0;
        for (size_t b = 0; b < 8; ++b) byte = uint8_t(byte << 1 | bits[i + b]);
        if (zeros >= 2 && byte <= 3) {
            sps.push_back(3);
            zeros = 0;
        }
        sps.push_back(byte);
        zeros = byte == 0 ? zeros + 1 : 0;
    }
    return sps;
}
