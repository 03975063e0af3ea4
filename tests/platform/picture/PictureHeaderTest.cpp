// The sizes pictures declare, read from their headers before any decoder runs.
#include "PictureBombs.h"

#include "platform/GifWalk.h"
#include "platform/PictureHeader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using platform::PictureFormat;
using platform::PictureHeader;

namespace {

// Only the first 24 bytes of a PNG: signature, length and type of the first chunk, then width and
// height, highest byte first. There is no checksum or pixel data, so a reader that needs more than
// the size would fail on it.
std::vector<unsigned char> Png(uint32_t width, uint32_t height) {
    std::vector<unsigned char> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (uint32_t v : {width, height})
        for (int i = 3; i >= 0; --i) png.push_back(static_cast<unsigned char>(v >> (8 * i)));
    return png;
}

// A GIF screen with `frames` images of the given size at (left, 0).
std::vector<unsigned char> Gif(int screen, int frames, int frameWidth = 1, int left = 0) {
    // GIF stores 16-bit numbers low byte first: 16000 is 0x3E80 and becomes 0x80, 0x3E.
    auto lo = [](int v) { return static_cast<unsigned char>(v & 0xFF); };
    auto hi = [](int v) { return static_cast<unsigned char>(v >> 8); };
    // A 13-byte start whose flags are 0, so no colour table follows and the first image begins at
    // offset 13. The screen is square.
    std::vector<unsigned char> gif = {'G',        'I',        'F',        '8', '9', 'a', lo(screen),
                                      hi(screen), lo(screen), hi(screen), 0,   0,   0};
    // Each image takes 15 bytes: ten of descriptor, the code size, one block of two data bytes
    // with its length, and the closing zero.
    for (int i = 0; i < frames; ++i)
        gif.insert(gif.end(),
                   {0x2C, lo(left), hi(left), 0, 0, lo(frameWidth), hi(frameWidth), 1, 0, 0, 2, 2, 0x44, 0x01, 0});
    gif.push_back(0x3B);
    return gif;
}

// A small GIF image, one byte that starts no block, then an image 16000 pixels wide, which a
// decoder that skips the byte still reaches.
std::vector<unsigned char> GifWithStrayByte() {
    std::vector<unsigned char> gif = Gif(8, 1);
    // Overwrites the trailer, so the walk meets a byte that is neither an image, an extension nor
    // the end.
    gif.back() = 0x00;
    const std::vector<unsigned char> wide = Gif(8, 1, 16000);
    // Skips the 13-byte start of the second GIF, so that only its image and trailer follow the
    // stray byte.
    gif.insert(gif.end(), wide.begin() + 13, wide.end());
    return gif;
}

// The header size chooses the layout: 12 means the old core header with 16-bit sides, and other
// values get signed 32-bit ones. A negative height marks rows stored from the top down.
std::vector<unsigned char> Bmp(int32_t infoSize, int32_t width, int32_t height) {
    std::vector<unsigned char> bmp(54, 0);
    bmp[0] = 'B', bmp[1] = 'M';
    auto put = [&](size_t at, int32_t v) {
        // Going through uint32_t gives negative numbers their two's complement bytes: -48 is
        // written as D0 FF FF FF.
        for (int i = 0; i < 4; ++i) bmp[at + i] = static_cast<unsigned char>(static_cast<uint32_t>(v) >> (8 * i));
    };
    put(14, infoSize);
    if (infoSize == 12) {
        bmp[18] = static_cast<unsigned char>(width), bmp[19] = static_cast<unsigned char>(width >> 8);
        bmp[20] = static_cast<unsigned char>(height), bmp[21] = static_cast<unsigned char>(height >> 8);
    } else {
        put(18, width);
        put(22, height);
    }
    return bmp;
}

// Start of image, an APP0 segment, then a baseline frame header of the size.
std::vector<unsigned char> Jpeg(int width, int height) {
    std::vector<unsigned char> jpeg = {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0};
    // The additional 0xFF is a fill byte, which JPEG allows before a marker and the reader must
    // skip. In the frame the height comes before the width, both high byte first.
    jpeg.insert(jpeg.end(), {0xFF, 0xFF, 0xC0, 0, 11, 8, static_cast<unsigned char>(height >> 8),
                             static_cast<unsigned char>(height), static_cast<unsigned char>(width >> 8),
                             static_cast<unsigned char>(width), 1, 1, 0x11, 0});
    return jpeg;
}

// Reading and judging are separate steps: the header of an oversized picture must still be read in
// full, with its declared size reported, and only PictureFits turns it down.
TEST(PictureHeader, DeclaredSizesAreReadAndBounded) {
    struct Case {
        const char* name;
        std::vector<unsigned char> bytes;
        PictureFormat format;
        // What the reader must report, not always the raw number: a side beyond an int is held at
        // INT32_MAX, a top-down height loses its sign, and a negative width is kept as it is.
        int width, height, frames;
        bool fits;
    };
    // The bound is on each side, not just the area: 4096 x 4096 fits but 4097 x 1 does not. A GIF
    // may hold 256 images, not 257. The one past the screen spans columns 200 to 4199, so it is
    // refused though its declared screen is 8 x 8. The lowest 32-bit height has no positive
    // counterpart in an int, so it too ends at INT32_MAX.
    const Case cases[] = {
        {"png at the bound", Png(4096, 4096), PictureFormat::Png, 4096, 4096, 1, true},
        {"png a pixel wider", Png(4097, 1), PictureFormat::Png, 4097, 1, 1, false},
        {"png of 16384 squared", picturetest::PngBomb(), PictureFormat::Png, 16384, 16384, 1, false},
        {"png past an int", Png(0x80000000u, 1), PictureFormat::Png, INT32_MAX, 1, 1, false},
        {"png of no width", Png(0, 5), PictureFormat::Png, 0, 5, 1, false},
        {"gif of the report", picturetest::GifBomb(), PictureFormat::Gif, 30000, 30000, 1, false},
        {"gif of 256 images", Gif(8, 256), PictureFormat::Gif, 8, 8, 256, true},
        {"gif of 257 images", Gif(8, 257), PictureFormat::Gif, 8, 8, 257, false},
        {"gif image past the screen", Gif(8, 1, 4000, 200), PictureFormat::Gif, 8, 8, 1, false},
        {"bmp of the report", picturetest::BmpBomb(), PictureFormat::Bmp, 30000, 30000, 1, false},
        {"bmp top-down", Bmp(40, 64, -48), PictureFormat::Bmp, 64, 48, 1, true},
        {"bmp of the lowest height", Bmp(40, 1, INT32_MIN), PictureFormat::Bmp, 1, INT32_MAX, 1, false},
        {"bmp negative width", Bmp(40, -5, 5), PictureFormat::Bmp, -5, 5, 1, false},
        {"bmp core header", Bmp(12, 300, 200), PictureFormat::Bmp, 300, 200, 1, true},
        {"jpeg", Jpeg(640, 480), PictureFormat::Jpeg, 640, 480, 1, true},
        {"jpeg of 65500 wide", Jpeg(65500, 10), PictureFormat::Jpeg, 65500, 10, 1, false},
    };
    for (const Case& c : cases) {
        PictureHeader header;
        // Stops at the first header that cannot be read, since the comparisons below would then
        // mean nothing.
        ASSERT_TRUE(platform::ReadPictureHeader(c.bytes.data(), c.bytes.size(), &header)) << c.name;
        EXPECT_EQ(c.format, header.format) << c.name;
        EXPECT_EQ(c.width, header.width) << c.name;
        EXPECT_EQ(c.height, header.height) << c.name;
        EXPECT_EQ(c.frames, header.frames) << c.name;
        EXPECT_EQ(c.fits, platform::PictureFits(header)) << c.name;
    }
    EXPECT_EQ(66u, picturetest::GifBomb().size());
}

// Input whose size cannot be established is refused, not let through to a decoder: unknown
// formats, empty data and headers that break off or go wrong.
TEST(PictureHeader, OtherFormatsAndCutHeadersAreNotRead) {
    const std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' width='100000' height='100000'/>";
    std::vector<unsigned char> cutJpeg = Jpeg(10, 10), cutPng = Png(1, 1), cutBmp = Bmp(40, 1, 1);
    // Cuts the frame header just after the height, so the width is missing.
    cutJpeg.resize(cutJpeg.size() - 6);
    // 20 bytes end after the width, before the height.
    cutPng.resize(20);
    // 20 bytes end in the middle of the width, which takes up offsets 18 to 21.
    cutBmp.resize(20);
    const std::vector<std::vector<unsigned char>> cases = {
        {},
        std::vector<unsigned char>(svg.begin(), svg.end()),
        {'I', 'I', 42, 0, 8, 0, 0, 0},  // TIFF
        {0, 0, 1, 0, 1, 0, 0, 0},       // ICO
        cutPng,
        cutBmp,
        Bmp(8, 1, 1),
        cutJpeg,
        {'G', 'I', 'F', '8', '9', 'a', 1, 0},
        GifWithStrayByte(),
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        PictureHeader header;
        EXPECT_FALSE(platform::ReadPictureHeader(cases[i].data(), cases[i].size(), &header)) << i;
        // Made anew for each case and only after the plain read, so the count covers CheckPicture
        // alone: one line for each refusal, neither silence nor repeats.
        picturetest::RefusalLines lines;
        EXPECT_FALSE(platform::CheckPicture(cases[i].data(), cases[i].size(), "test", &header)) << i;
        EXPECT_EQ(1, lines.Count()) << i;
    }
}

TEST(GifWalk, ImagesAreVisitedUntilTheEndOrTheVisitorStops) {
    std::vector<unsigned char> gif = Gif(4, 3);
    int width = 0, height = 0, seen = 0;
    // Returns true for the first image and false for the second, so the walk must stop with the
    // third unvisited.
    auto count = [&](const platform::GifImage&) { return ++seen < 2; };
    EXPECT_EQ(platform::GifEnd::Stopped, platform::WalkGif(gif.data(), gif.size(), &width, &height, count));
    EXPECT_EQ(2, seen);
    EXPECT_EQ(4, width);
    seen = 0;
    // The count is always positive after the increment, so this visitor never stops the walk and
    // the result depends on the data alone.
    auto all = [&](const platform::GifImage&) { return ++seen > 0; };
    EXPECT_EQ(platform::GifEnd::Trailer, platform::WalkGif(gif.data(), gif.size(), &width, &height, all));
    // Without the trailer the data ends cleanly between blocks, which counts as cut.
    gif.pop_back();
    EXPECT_EQ(platform::GifEnd::Cut, platform::WalkGif(gif.data(), gif.size(), &width, &height, all));
    // This takes the zero that closes the last image's data, so the end now falls inside a block
    // and counts as damaged.
    gif.pop_back();
    EXPECT_EQ(platform::GifEnd::Damaged, platform::WalkGif(gif.data(), gif.size(), &width, &height, all));
    gif = GifWithStrayByte();
    seen = 0;
    EXPECT_EQ(platform::GifEnd::Stray, platform::WalkGif(gif.data(), gif.size(), &width, &height, all));
    // Only the image before the stray byte is visited; the wide one behind it is not reached, and
    // the distinct result tells the caller that something may follow.
    EXPECT_EQ(1, seen);
}

}  // namespace
