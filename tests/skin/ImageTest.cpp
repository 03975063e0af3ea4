// Pictures: the format test by first bytes, premultiplying by source and format, the nine-grid's
// seven pieces, the tiled draw's overhang and the animated picture's frame delays.
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <filesystem>
#include <fstream>

#include "SkinFixture.h"
#include "platform/Win32Resource.h"
#include "platform/Win32Text.h"
#include "skin/AnimatedImage.h"
#include "skin/ImageEx.h"

using namespace skintest;
using gditest::Canvas;

namespace {

class Image : public SkinTest {
protected:
    // Takes raw bytes, so a test can choose a file's content down to the byte, and returns the
    // wide path the loaders take.
    std::wstring write(const std::string& name, const std::vector<unsigned char>& bytes) {
        return platform::ToWide(gditest::WriteBytes(m_folder.Path() / name, bytes));
    }
};

// The first pixel's bytes B, G, R, A.
std::vector<int> FirstPixel(CImageEx& image) {
    auto* p = static_cast<unsigned char*>(image.GetBits());
    return {p[0], p[1], p[2], p[3]};
}

}  // namespace

TEST_F(Image, TheFormatComesFromTheFirstBytes) {
    // Several rows hold a signature and little more, since the type must be settled without
    // decoding. GIF88a is one character off a real signature and counts as unknown, as does a file
    // that is empty or missing.
    struct Case {
        const char* name;
        std::vector<unsigned char> bytes;
        int type;
    } cases[] = {
        {"a.png", PngBytes(1, 1, kRed), CImageEx::kPng},
        {"b.gif", Gif({5}), CImageEx::kGif},
        {"c.gif", {'G', 'I', 'F', '8', '7', 'a', 1, 0, 1, 0}, CImageEx::kGif},
        {"d.jpg", {0xFF, 0xD8, 0xFF, 0xE0}, CImageEx::kJpeg},
        {"e.bmp", {'B', 'M', 0}, CImageEx::kBmp},  // shorter than 16 bytes
        {"f.txt", {'G', 'I', 'F', '8', '8', 'a'}, CImageEx::kOther},
        {"g.empty", {}, CImageEx::kOther},
    };
    for (const Case& c : cases) EXPECT_EQ(CImageEx::GetImageType(write(c.name, c.bytes).c_str()), c.type) << c.name;
    EXPECT_EQ(CImageEx::GetImageType((m_resources + L"missing.png").c_str()), CImageEx::kOther);
}

TEST_F(Image, PngFilesAndEverythingFromMemoryArePremultipliedOtherFilesLoseTheirAlpha) {
    std::wstring png = write("half.png", PngBytes(2, 2, RGB(200, 100, 50), 128));
    std::vector<unsigned char> gif = Gif({5}, true);
    std::wstring gifFile = write("clear.gif", gif);
    // In the order B, G, R, A, with whole-number division: 50 * 128 / 255 = 25, then 50, 100 and
    // the alpha 128 unchanged.
    const std::vector<int> premultiplied{50 * 128 / 255, 100 * 128 / 255, 200 * 128 / 255, 128};

    CImageEx fromFile, fromMemory, fromResource, gifFromFile, gifFromMemory;
    ASSERT_TRUE(fromFile.LoadFromFile(png.c_str()));
    auto bytes = PngBytes(2, 2, RGB(200, 100, 50), 128);
    ASSERT_TRUE(fromMemory.LoadFromMemory(bytes.data(), bytes.size()));
    // Resource 203 has to hold the same colour and alpha as half.png, since it is held to the same
    // pixel.
    ASSERT_TRUE(fromResource.LoadFromResource(nullptr, 203, L"PNG"));
    EXPECT_EQ(FirstPixel(fromFile), premultiplied);
    EXPECT_EQ(FirstPixel(fromMemory), premultiplied);
    EXPECT_EQ(FirstPixel(fromResource), premultiplied);
    EXPECT_TRUE(fromFile.HasAlphaChannel());

    // A transparent GIF pixel: from a file the picture is drawn opaque, from memory it is blended.
    ASSERT_TRUE(gifFromFile.LoadFromFile(gifFile.c_str()));
    EXPECT_FALSE(gifFromFile.HasAlphaChannel());
    ASSERT_TRUE(gifFromMemory.LoadFromMemory(gif.data(), gif.size()));
    EXPECT_TRUE(gifFromMemory.HasAlphaChannel());
    EXPECT_EQ(FirstPixel(gifFromMemory), (std::vector<int>{0, 0, 0, 0}));
    Canvas canvas(4, 4);
    gifFromMemory.Draw(canvas.dc(), 0, 0, 4, 4);
    EXPECT_EQ(canvas.at(1, 1), 0xFFFFFFFFu) << "the transparent pixel adds nothing";

    // Bad input loads nothing.
    CImageEx bad;
    const unsigned char junk[] = {0x89, 'P', 'N', 'G', 1, 2, 3};
    EXPECT_FALSE(bad.LoadFromMemory(junk, sizeof junk));
    EXPECT_FALSE(bad.LoadFromMemory(nullptr, 4));
    EXPECT_FALSE(bad.LoadFromResource(nullptr, 999, L"PNG"));
    EXPECT_FALSE(bad.LoadFromFile((m_resources + L"none.png").c_str()));
    EXPECT_TRUE(bad.IsNull());
}

TEST_F(Image, TheNineGridDrawsSevenPiecesAndLeavesTheStripsBetweenTheCorners) {
    CImageEx image;
    std::wstring file = skinPicture("grid.png", 6, 6, kRed);
    ASSERT_TRUE(image.LoadFromFile((m_resources + L"Skin0/" + file).c_str()));
    RECT margins{2, 2, 2, 2};
    image.SetNineGrid(&margins);
    Canvas canvas(30, 20);
    // Stretched to 20 x 12 with margins of 2, the corners stay 2 x 2, the left and right pieces
    // fill rows 2 to 9, and the centre covers columns 2 to 17 of those rows. Columns 2 to 17 of
    // rows 0, 1, 10 and 11 are left as they were.
    image.Draw(canvas.dc(), 0, 0, 20, 12);
    struct Probe {
        int x, y;
        bool drawn;
    } probes[] = {
        {0, 0, true},   {19, 0, true},  {19, 11, true},  {0, 11, true},  // corners
        {0, 6, true},   {19, 6, true},  {10, 6, true},                   // edges and centre
        {10, 0, false}, {10, 1, false}, {10, 11, false},                 // the strips between corners
        {20, 6, false},
    };
    for (const Probe& p : probes) {
        EXPECT_EQ(canvas.at(p.x, p.y), p.drawn ? Argb(kRed) : 0xFFFFFFFFu) << p.x << "," << p.y;
    }
    // At the picture's own size it is drawn whole; margins of 0 turn the grid off.
    canvas.clear();
    image.Draw(canvas.dc(), 0, 0, 6, 6);
    // Column 3 of row 0 lies between the corners, where the grid would have left white.
    EXPECT_EQ(canvas.at(3, 0), Argb(kRed));
    RECT none{0, 0, 0, 0};
    image.SetNineGrid(&none);
    EXPECT_FALSE(image.IsNineGrid());
    canvas.clear();
    image.Draw(canvas.dc(), 0, 0, 20, 12);
    EXPECT_EQ(canvas.at(10, 0), Argb(kRed));
}

TEST_F(Image, TilesRepeatFromTheCornerAndTheLastRowAndColumnReachPastTheRectangle) {
    CImageEx image;
    ASSERT_TRUE(image.LoadFromFile((m_resources + L"Skin0/" + skinPicture("tile.png", 10, 10, kBlue)).c_str()));
    Canvas canvas(40, 40);
    // Tiles start at 0, 10 and 20. The third starts inside the 25 pixels and is drawn whole, so
    // the ink ends at 30 and pixel 29 is the last blue one.
    image.TileDraw(canvas.dc(), 0, 0, 25, 25);
    EXPECT_EQ(canvas.ink().right, 30);
    EXPECT_EQ(canvas.ink().bottom, 30);
    EXPECT_EQ(canvas.at(29, 29), Argb(kBlue));
    EXPECT_EQ(canvas.at(30, 30), 0xFFFFFFFFu);
}

TEST_F(Image, FrameDelaysAreAtLeastAHundredMillisecondsAndNeverReadPastTheProperty) {
    CAnimatedImage animated;
    // GIF delays count hundredths of a second: 0 and 5 make 0 and 50 ms and are raised to 100,
    // while 12 makes 120. A frame past the last has delay 0.
    auto gif = Gif({0, 5, 12});
    ASSERT_TRUE(animated.LoadFromMemory(gif.data(), gif.size()));
    EXPECT_EQ(animated.GetFrameCount(), 3u);
    EXPECT_EQ(animated.GetFrameDelay(0), 100);
    EXPECT_EQ(animated.GetFrameDelay(1), 100);
    EXPECT_EQ(animated.GetFrameDelay(2), 120);
    EXPECT_EQ(animated.GetFrameDelay(3), 0);
    animated.SelectFrame(2);
    animated.NextFrame();
    EXPECT_EQ(animated.GetCurrentFrame(), 0) << "the last frame wraps to the first";

    // A property with fewer values than frames: the rest get 100 ms.
    int32_t values[] = {30, 4};
    // The length is in bytes, so 8 stands for two values: 30 gives 300 ms, 4 gives 40 and is
    // raised to 100, and frames 2 and 3 have no value.
    Gdiplus::PropertyItem item{0x5100, sizeof values, 4, values};
    EXPECT_EQ(CAnimatedImage::DelaysFromProperty(item, 4), (std::vector<int>{300, 100, 100, 100}));
    // The length still says 8, but without values each frame falls back to 100 ms.
    item.value = nullptr;
    EXPECT_EQ(CAnimatedImage::DelaysFromProperty(item, 2), (std::vector<int>{100, 100}));

    CAnimatedImage single;
    auto one = Gif({5});
    ASSERT_TRUE(single.LoadFromMemory(one.data(), one.size()));
    EXPECT_FALSE(single.IsAnimated());
    EXPECT_EQ(single.GetFrameDelay(), 0);
    // The extension picks the format, in capitals too; a name without one is refused.
    EXPECT_TRUE(single.Save((m_resources + L"copy.PNG").c_str()));
    EXPECT_EQ(CImageEx::GetImageType((m_resources + L"copy.PNG").c_str()), CImageEx::kPng);
    EXPECT_FALSE(single.Save((m_resources + L"nodot").c_str()));
}
