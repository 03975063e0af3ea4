#include "kite2d/Kite2DFrameScaler.h"

#include "CairoScaled.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// A test card in RGB24: colour bars, a grey ramp, grey steps, a smooth scene with a sharp ring, and
// stripes and a chequerboard at the bottom.
std::vector<unsigned char> TestCard(int width, int height) {
    static const unsigned char kBars[7][3] = {{192, 192, 192}, {192, 192, 0}, {0, 192, 192}, {0, 192, 0},
                                              {192, 0, 192},   {192, 0, 0},   {0, 0, 192}};
    std::vector<unsigned char> rgb(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            unsigned char* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
            unsigned char r, g, b;
            if (y < height / 3) {
                const unsigned char* bar = kBars[x * 7 / width];
                r = bar[0], g = bar[1], b = bar[2];
            } else if (y < height / 2) {
                r = g = b = static_cast<unsigned char>(x * 255 / (width - 1));
                if (y >= height * 5 / 12) r = g = b = static_cast<unsigned char>((x * 8 / width) * 36);
            } else if (y < height * 5 / 6) {
                // A smooth scene, as a camera sees one, with a sharp ring over it.
                r = static_cast<unsigned char>(40 + x * 180 / width);
                g = static_cast<unsigned char>(60 + (y - height / 2) * 300 / height);
                b = static_cast<unsigned char>(200 - x * 120 / width);
                const double dx = x - width / 2.0, dy = y - height * 2 / 3.0;
                if (std::abs(std::sqrt(dx * dx + dy * dy) - height / 8.0) < 4) r = 230, g = 40, b = 40;
            } else {
                // Stripes 4 to 10 pixels wide, then a chequerboard of 8 pixels.
                const int band = x * 5 / width;
                const int stripe = 2 * band + 4;
                unsigned char v = ((x / stripe) % 2) ? 235 : 16;
                if (band == 4) v = (((x / 8) + (y / 8)) % 2) ? 235 : 16;
                r = g = b = v;
            }
            p[0] = r, p[1] = g, p[2] = b;
        }
    }
    return rgb;
}

std::vector<uint32_t> Scaled(const std::vector<unsigned char>& rgb, int width, int height, int outWidth,
                             int outHeight) {
    std::vector<uint32_t> texels(static_cast<size_t>(outWidth) * outHeight);
    Kite2DFrameScaler scaler;
    scaler.Scale(rgb.data(), width, height, reinterpret_cast<unsigned char*>(texels.data()), outWidth, outHeight,
                 outWidth * 4);
    return texels;
}

struct SizeCase {
    int width, height, outWidth, outHeight;
};

class FrameScalerSizes : public ::testing::TestWithParam<SizeCase> {};

// Mean absolute difference of each channel (blue, green, red) between two sets of opaque texels.
std::vector<double> MeanDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    std::vector<double> mean(3, 0.0);
    for (size_t i = 0; i < a.size(); ++i)
        for (int channel = 0; channel < 3; ++channel)
            mean[channel] += std::abs(int((a[i] >> (8 * channel)) & 0xFF) - int((b[i] >> (8 * channel)) & 0xFF));
    for (double& m : mean) m /= double(a.size());
    return mean;
}

// The room shows 640 x 480 frames in a 480 x 360 area; other streams come larger or smaller. The
// scaled card stays within 2 a channel of cairo's best filter on average, and no farther from it
// than cairo's bilinear filter is.
TEST_P(FrameScalerSizes, LooksLikeCairosBestFilter) {
    const SizeCase c = GetParam();
    const std::vector<unsigned char> card = TestCard(c.width, c.height);
    const std::vector<uint32_t> ours = Scaled(card, c.width, c.height, c.outWidth, c.outHeight);
    for (size_t i = 0; i < ours.size(); ++i) ASSERT_EQ(0xFFu, ours[i] >> 24) << i;
    const std::vector<uint32_t> best = CairoScaled(card, c.width, c.height, c.outWidth, c.outHeight, CAIRO_FILTER_BEST);
    const std::vector<uint32_t> bilinear =
        CairoScaled(card, c.width, c.height, c.outWidth, c.outHeight, CAIRO_FILTER_BILINEAR);
    const std::vector<double> ourDifference = MeanDifference(ours, best);
    const std::vector<double> bilinearDifference = MeanDifference(bilinear, best);
    for (int channel = 0; channel < 3; ++channel) {
        EXPECT_LT(ourDifference[channel], 2.0) << "channel " << channel;
        EXPECT_LE(ourDifference[channel], bilinearDifference[channel] + 0.01) << "channel " << channel;
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, FrameScalerSizes,
                         ::testing::Values(SizeCase{640, 480, 480, 360}, SizeCase{320, 240, 480, 360},
                                           SizeCase{1280, 720, 480, 360}, SizeCase{640, 480, 640, 480}));

TEST(FrameScaler, APlainColourStaysExactlyThatColourAtEverySize) {
    const int width = 33, height = 17;
    std::vector<unsigned char> rgb(width * height * 3);
    for (size_t i = 0; i < rgb.size(); i += 3) rgb[i] = 0x12, rgb[i + 1] = 0xA4, rgb[i + 2] = 0xFF;
    for (SizeCase c :
         {SizeCase{width, height, 7, 5}, SizeCase{width, height, 100, 51}, SizeCase{width, height, 1, 1}}) {
        for (uint32_t texel : Scaled(rgb, c.width, c.height, c.outWidth, c.outHeight))
            ASSERT_EQ(0xFF12A4FFu, texel) << c.outWidth << " x " << c.outHeight;
    }
}

TEST(FrameScaler, RowsKeepTheirOrderAndTheStrideIsHonoured) {
    // Top row red, bottom row blue, into 2 x 2 texels in rows of 3 texels.
    const std::vector<unsigned char> rgb = {255, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0, 255};
    std::vector<uint32_t> texels(6, 0x12345678u);
    Kite2DFrameScaler().Scale(rgb.data(), 2, 2, reinterpret_cast<unsigned char*>(texels.data()), 2, 2, 12);
    EXPECT_EQ(0xFFFF0000u, texels[0]);
    EXPECT_EQ(0xFFFF0000u, texels[1]);
    EXPECT_EQ(0x12345678u, texels[2]);
    EXPECT_EQ(0xFF0000FFu, texels[3]);
    EXPECT_EQ(0xFF0000FFu, texels[4]);
}

}  // namespace
