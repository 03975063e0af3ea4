/*
 * Checks the scaling of 16-bit samples in a byte buffer and the process-wide playback factor. The
 * scaling tests pass their factor directly, while the last test sets the shared one through
 * Vidlink_Impl and through the plain setter.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "VPlaybackVolume.h"
#include "Vidlink_Impl.h"

namespace {

// Packs the samples low byte first, as applyVolume reads them, and unpacks the result: -3 is
// 0xFFFD and becomes FD FF.
std::vector<int16_t> scaled(std::vector<int16_t> samples, int passes, double factor) {
    std::vector<uint8_t> bytes;
    for (int16_t s : samples) {
        bytes.push_back(uint8_t(uint16_t(s) & 0xFF));
        bytes.push_back(uint8_t(uint16_t(s) >> 8));
    }
    applyVolume(bytes.data(), bytes.size(), passes, factor);
    std::vector<int16_t> out;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) out.push_back(int16_t(uint16_t(bytes[i] | (bytes[i + 1] << 8))));
    return out;
}

TEST(VolumeTest, ScalesTruncatesTowardZeroAndClamps) {
    struct Case {
        double factor;
        int passes;
        std::vector<int16_t> in;
        std::vector<int16_t> out;
    };
    // Each pass truncates before the next: -101 at 0.5 gives -50.5, cut to -50, and then -25.
    const Case cases[] = {
        {1.0, 1, {0, 1, -1, 32767, -32768}, {0, 1, -1, 32767, -32768}},
        {1.0, 3, {-7, 32767, -32768}, {-7, 32767, -32768}},
        {0.5, 1, {-3, 3, 32767, -32768, 1}, {-1, 1, 16383, -16384, 0}},
        {0.0, 1, {12345, -12345, 32767}, {0, 0, 0}},
        {0.8, 1, {1000, -1000, 7}, {800, -800, 5}},
        {2.0, 1, {20000, -20000, 100}, {32767, -32768, 200}},
        {0.5, 2, {100, -101}, {25, -25}},
        {0.5, 0, {100}, {100}},
    };
    for (const Case& c : cases) EXPECT_EQ(scaled(c.in, c.passes, c.factor), c.out) << c.factor << " x" << c.passes;
}

TEST(VolumeTest, OddTrailingByteIsLeftAlone) {
    // One whole sample of 16 and half of another.
    uint8_t bytes[] = {0x10, 0x00, 0x7F};
    applyVolume(bytes, sizeof bytes, 1, 0.0);
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(bytes[2], 0x7F);
}

TEST(VolumeTest, SetVolumeClampsToTheFactorRange) {
    EXPECT_DOUBLE_EQ(playbackVolume(), 1.0);  // full volume until first set
    struct Case {
        int volume;
        double factor;
    };
    Vidlink_Impl impl(nullptr);
    for (const Case& c : {Case{-5, 0.0}, Case{250, 1.0}, Case{50, 0.5}, Case{0, 0.0}, Case{100, 1.0}, Case{80, 0.8}}) {
        EXPECT_EQ(impl.SetVolume(c.volume), 1);
        EXPECT_DOUBLE_EQ(playbackVolume(), c.factor) << c.volume;
    }
    // The setter clamps by itself, not only SetVolume.
    setPlaybackVolume(3.0);
    EXPECT_DOUBLE_EQ(playbackVolume(), 1.0);
    setPlaybackVolume(-1.0);
    EXPECT_DOUBLE_EQ(playbackVolume(), 0.0);
    // Puts back the factor that the first check of this test expects.
    setPlaybackVolume(1.0);
}

}  // namespace
