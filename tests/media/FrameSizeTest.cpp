// Frames converted at the size their owner shows them at: one pass from the decoded planes to
// blue, green, red and 255 at that size, looking as cairo's best filter would make it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "CairoScaled.h"
#include "VRgbConverter.h"

namespace {

using Rgb = std::vector<uint8_t>;  // red, green, blue per pixel, rows back to back

// A camera-like card: a smooth field with a sharp ring, colour bars, and stripes 2 to 9 pixels
// wide at the bottom, which show a filter's sharpness and its aliasing.
Rgb card(int width, int height) {
    Rgb rgb(size_t(width) * size_t(height) * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
            if (y < height / 3) {
                const double ring = std::hypot(x - width / 2.0, y - height / 6.0);
                const bool onRing = std::abs(ring - height / 10.0) < 2.5;
                p[0] = onRing ? 230 : uint8_t(40 + x * 180 / width);
                p[1] = onRing ? 40 : uint8_t(60 + y * 300 / height);
                p[2] = onRing ? 40 : uint8_t(200 - x * 120 / width);
            } else if (y < height * 2 / 3) {
                p[0] = (x * 7 / width) % 2 ? 192 : 16;
                p[1] = (x * 7 / width) % 3 ? 192 : 16;
                p[2] = (x * 7 / width) % 4 ? 16 : 192;
            } else {
                const int stripe = 2 + x * 8 / width;
                p[0] = p[1] = p[2] = (x / stripe) % 2 ? 235 : 16;
            }
        }
    return rgb;
}

Rgb plain(int width, int height, uint8_t r, uint8_t g, uint8_t b) {
    Rgb rgb(size_t(width) * size_t(height) * 3);
    for (size_t at = 0; at < rgb.size(); at += 3) rgb[at] = r, rgb[at + 1] = g, rgb[at + 2] = b;
    return rgb;
}

// The pixels as a decoder hands them out: 4:2:0 planes.
AVFrameGuard decoded(const Rgb& rgb, int width, int height) {
    AVFrameGuard frame(allocPicture(AV_PIX_FMT_YUV420P, width, height));
    SwsContextGuard toPlanes(sws_getContext(width, height, AV_PIX_FMT_RGB24, width, height, AV_PIX_FMT_YUV420P,
                                            SWS_BICUBIC, nullptr, nullptr, nullptr));
    if (!frame || !toPlanes) return nullptr;
    const uint8_t* rows[1] = {rgb.data()};
    const int stride[1] = {width * 3};
    sws_scale(toPlanes.get(), rows, stride, 0, height, frame->data, frame->linesize);
    return frame;
}

std::unique_ptr<VImage> convert(VRgbConverter& converter, const Rgb& rgb, int width, int height) {
    AVFrameGuard picture = decoded(rgb, width, height);
    return picture ? converter.convert(*picture) : nullptr;
}

TEST(FrameSizeTest, AnAskedSizeGivesBgraFramesOfThatSize) {
    auto request = std::make_shared<VFrameRequest>();
    VRgbConverter converter;
    converter.setRequest(request);
    struct Case {
        int width, height;      // the stream's
        int toWidth, toHeight;  // asked for
    };
    // Smaller, of widths that are whole vector groups and not; the same size; larger; odd sides.
    for (const Case& c : {Case{640, 480, 480, 358}, Case{640, 480, 482, 358}, Case{160, 120, 160, 120},
                          Case{64, 48, 100, 75}, Case{66, 10, 33, 5}}) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " to " << c.toWidth << "x" << c.toHeight);
        request->set(c.toWidth, c.toHeight);
        std::unique_ptr<VImage> image = convert(converter, plain(c.width, c.height, 200, 40, 90), c.width, c.height);
        ASSERT_TRUE(image);
        EXPECT_TRUE(image->bgra);
        EXPECT_EQ(image->width, c.toWidth);
        EXPECT_EQ(image->height, c.toHeight);
        ASSERT_EQ(image->size, c.toWidth * c.toHeight * 4);
        ASSERT_EQ(image->data.size(), size_t(image->size));
        for (size_t at = 0; at < image->data.size(); at += 4) {
            ASSERT_NEAR(image->data[at], 90, 3) << "pixel " << at / 4;
            ASSERT_NEAR(image->data[at + 1], 40, 3) << "pixel " << at / 4;
            ASSERT_NEAR(image->data[at + 2], 200, 3) << "pixel " << at / 4;
            ASSERT_EQ(image->data[at + 3], 255) << "pixel " << at / 4;
        }
    }
}

// Nothing asked for, or a size out of range, leaves the stream's own size in RGB24.
TEST(FrameSizeTest, WithoutAnAskedSizeFramesStayRgb24AtTheStreamsSize) {
    auto request = std::make_shared<VFrameRequest>();
    VRgbConverter converter;
    converter.setRequest(request);
    struct Case {
        int toWidth, toHeight;
    };
    for (const Case& c : {Case{0, 0}, Case{0, 358}, Case{-480, 358}, Case{VRgbConverter::kMaxAskedSide + 1, 4}}) {
        request->set(c.toWidth, c.toHeight);
        std::unique_ptr<VImage> image = convert(converter, plain(64, 48, 200, 40, 90), 64, 48);
        ASSERT_TRUE(image);
        EXPECT_FALSE(image->bgra);
        EXPECT_EQ(image->width, 64);
        EXPECT_EQ(image->height, 48);
        EXPECT_EQ(image->size, 64 * 48 * 3);
        EXPECT_NEAR(image->data[0], 200, 3);
        EXPECT_NEAR(image->data[2], 90, 3);
    }
}

// Scaled as it is converted, the picture differs from cairo's best filter (applied to the same
// picture converted at its own size) by less than two levels per channel on average.
TEST(FrameSizeTest, ScaledFramesLookAsCairosBestFilterMakesThem) {
    const int width = 640, height = 480, toWidth = 480, toHeight = 358;
    const Rgb rgb = card(width, height);
    VRgbConverter converter;
    std::unique_ptr<VImage> full = convert(converter, rgb, width, height);
    ASSERT_TRUE(full);
    auto request = std::make_shared<VFrameRequest>();
    request->set(toWidth, toHeight);
    converter.setRequest(request);
    std::unique_ptr<VImage> scaled = convert(converter, rgb, width, height);
    ASSERT_TRUE(scaled);
    ASSERT_EQ(scaled->size, toWidth * toHeight * 4);
    const std::vector<uint32_t> best = CairoScaled(std::vector<unsigned char>(full->data.begin(), full->data.end()),
                                                   width, height, toWidth, toHeight, CAIRO_FILTER_BEST);
    double difference[3] = {0, 0, 0};
    for (size_t at = 0; at < best.size(); ++at)
        for (int channel = 0; channel < 3; ++channel)  // blue, green, red: the bytes of 0xAARRGGBB
            difference[channel] +=
                std::abs(int(scaled->data[4 * at + channel]) - int((best[at] >> (8 * channel)) & 0xFF));
    const char* names[3] = {"blue", "green", "red"};
    for (int channel = 0; channel < 3; ++channel)
        EXPECT_LT(difference[channel] / (toWidth * toHeight), 2.0) << names[channel];
}

}  // namespace
