// Picture loading of each format into CImage, and its draws.
#include <gtest/gtest.h>

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <filesystem>
#include <functional>
#include <iterator>
#include <fstream>
#include <string>
#include <vector>

#include "GdiFixture.h"
#include "PictureBombs.h"
#include "TempFolder.h"
#include "platform/Win32GdiPlus.h"
#include "platform/Win32Image.h"
#include "platform/Win32Text.h"

using gditest::Canvas;
using gditest::Near;

namespace {

// Gives each test its own temporary folder and two ways to fill it: save() encodes a generated
// picture through gdk-pixbuf, while write() stores the given bytes, for pictures that are broken
// or built by hand. Both return a narrow path, which the tests widen with platform::ToWide before
// loading. GoogleTest builds a new fixture for each test, so a name such as a.png can be used
// again without a clash.
class Pictures : public ::testing::Test {
protected:
    // A picture whose upper half is red and lower half half-transparent blue where the format
    // keeps alpha (opaque blue otherwise).
    std::string save(const char* name, const char* type, int width = 3, int height = 2) {
        bool alpha = std::string(type) == "png";
        GdkPixbuf* p = gdk_pixbuf_new(GDK_COLORSPACE_RGB, alpha, 8, width, height);
        guchar* px = gdk_pixbuf_get_pixels(p);
        // Rows may be padded, so a pixel is reached through the stride and the channel count (4
        // with alpha, 3 without), not through the width alone.
        int stride = gdk_pixbuf_get_rowstride(p), n = gdk_pixbuf_get_n_channels(p);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                guchar* at = px + y * stride + x * n;
                // Integer division: 2 rows give one red and one blue, and an odd height puts its
                // middle row in the blue half.
                bool top = y < height / 2;
                at[0] = top ? 255 : 0, at[1] = 0, at[2] = top ? 0 : 255;
                if (alpha) at[3] = top ? 255 : 128;
            }
        }
        std::string path = (m_folder.Path() / name).string();
        // ASSERT_TRUE cannot be used in a function that returns a value, so a failed save is
        // recorded and the pixbuf is still released below. The first nullptr is the error slot,
        // the second ends the list of save options.
        EXPECT_TRUE(gdk_pixbuf_save(p, path.c_str(), type, nullptr, nullptr)) << type;
        g_object_unref(p);
        return path;
    }

    std::string write(const char* name, const std::vector<unsigned char>& bytes) {
        return gditest::WriteBytes(m_folder.Path() / name, bytes);
    }

    TempFolder m_folder;
};

// Reads one pixel as 0xAARRGGBB. The pitch counts bytes, so it is applied before the cast; after
// it, x counts 4-byte pixels, also for pictures whose GetBPP() is 24. The image must be loaded and
// x and y must lie inside it.
uint32_t Bits(CImage& image, int x, int y) {
    auto* row = static_cast<unsigned char*>(image.GetBits()) + y * image.GetPitch();
    return reinterpret_cast<uint32_t*>(row)[x];
}

// Two frames of 1 x 1, red then black, from a palette of red and black.
const std::vector<unsigned char> kTwoFrameGif = {
    'G',  'I', 'F', '8',  '9', 'a', 1, 0, 1, 0, 0x80, 0, 0,    0xFF, 0, 0,    0,    0, 0,   0x21,
    0xF9, 4,   0,   10,   0,   0,   0,  // 100 ms
    0x2C, 0,   0,   0,    0,   1,   0, 1, 0, 0, 2,    2, 0x44, 0x01, 0, 0x21, 0xF9, 4, 0,   10,
    0,    0,   0,   0x2C, 0,   0,   0, 0, 1, 0, 1,    0, 0,    2,    2, 0x4C, 0x01, 0, 0x3B};

}  // namespace

TEST_F(Pictures, EachFormatLoadsWithItsPixels) {
    const struct {
        const char* name;
        const char* type;
        bool alpha;
        int tolerance;
        int side;  // JPEG blurs colour over 8-pixel blocks: give it room
    } cases[] = {{"a.png", "png", true, 0, 2}, {"a.bmp", "bmp", false, 0, 2}, {"a.jpg", "jpeg", false, 40, 16}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The width is one more than the height, so swapped dimensions would fail. The JPEG is 17
        // x 16 and changes colour at row 8, on a block edge.
        std::string path = save(c.name, c.type, c.side + 1, c.side);
        CImage image;
        // Stops the test on failure, since the pixel reads below need a loaded picture.
        ASSERT_EQ(image.Load(platform::ToWide(path).c_str()), S_OK);
        EXPECT_EQ(image.GetWidth(), c.side + 1);
        EXPECT_EQ(image.GetHeight(), c.side);
        EXPECT_EQ(image.HasAlphaChannel(), c.alpha);
        EXPECT_EQ(image.GetBPP(), c.alpha ? 32 : 24);
        // gdk-pixbuf keeps bytes as R, G, B, A, but this value needs B, G, R, A in memory. Red
        // left unswapped would read as 0xFF0000FF.
        EXPECT_TRUE(Near(Bits(image, 0, 0), 0xFFFF0000u, c.tolerance)) << std::hex << Bits(image, 0, 0);
        // Straight alpha as decoded: full blue at alpha 128.
        EXPECT_TRUE(Near(Bits(image, c.side, c.side - 1), c.alpha ? 0x800000FFu : 0xFF0000FFu, c.tolerance))
            << std::hex << Bits(image, c.side, c.side - 1);
    }
}

TEST_F(Pictures, GifGivesItsFirstFrame) {
    CImage image;
    ASSERT_EQ(image.Load(platform::ToWide(write("two.gif", kTwoFrameGif)).c_str()), S_OK);
    EXPECT_EQ(image.GetWidth(), 1);
    // The OR sets the alpha bits, so only the colour is compared; the black second frame would
    // give 0xFF000000.
    EXPECT_EQ(Bits(image, 0, 0) | 0xFF000000u, 0xFFFF0000u);
}

TEST_F(Pictures, BackslashesAndLetterCaseOfThePathAreForgiven) {
    std::filesystem::create_directories(m_folder.Path() / "button");
    save("button/Close.png", "png");
    CImage image;
    // Differs from the saved button/Close.png in separators and in the case of both folder and
    // file, so opening the path as written fails on a case-sensitive file system.
    std::wstring path = platform::ToWide(m_folder.Path().string()) + L"\\Button\\close.PNG";
    EXPECT_EQ(image.Load(path.c_str()), S_OK);
}

TEST_F(Pictures, BrokenOrMissingPicturesFailAndKeepTheLoadedOne) {
    CImage image;
    ASSERT_EQ(image.Load(platform::ToWide(save("good.png", "png")).c_str()), S_OK);
    // Starts like a PNG signature and then breaks off, so the extension and the first bytes alone
    // must not be enough.
    EXPECT_EQ(image.Load(platform::ToWide(write("bad.png", {0x89, 'P', 'N', 'G', 1, 2, 3})).c_str()), E_FAIL);
    EXPECT_EQ(image.Load((platform::ToWide(m_folder.Path().string()) + L"/none.png").c_str()), E_FAIL);
    EXPECT_EQ(image.Load(nullptr, 0), E_FAIL);
    // Still the 3 x 2 picture from the first load, after three failures on the same object. The
    // GIF below then replaces it, which the width of 1 shows.
    EXPECT_EQ(image.GetWidth(), 3);
    EXPECT_EQ(image.Load(kTwoFrameGif.data(), kTwoFrameGif.size()), S_OK);
    EXPECT_EQ(image.GetWidth(), 1);
}

// Each loader refuses from the header, before any pixel is made, with one log line per load.
// A picture whose data ends before its last row (a file cut short) is refused, not handed out with
// its missing rows in a flat grey.
TEST_F(Pictures, APictureCutShortIsRefused) {
    for (const char* type : {"png", "jpeg", "bmp"}) {
        SCOPED_TRACE(type);
        std::ifstream in(save((std::string("whole.") + type).c_str(), type, 64, 64), std::ios::binary);
        const std::vector<unsigned char> whole{std::istreambuf_iterator<char>(in), {}};
        CImage image;
        EXPECT_EQ(image.Load(whole.data(), whole.size()), S_OK);
        // With the usual 54-byte header the BMP has 54 + 64 * 192 = 12342 bytes: 60 leaves 6 bytes
        // of pixels, and half leaves 31 whole rows. The full load above shows that the cut alone
        // causes the refusal.
        for (const size_t kept : {size_t{60}, whole.size() / 2}) {
            EXPECT_EQ(CImage().Load(whole.data(), kept), E_FAIL) << kept << " of " << whole.size() << " bytes";
        }
    }
}

TEST_F(Pictures, BombsAreRefusedBeforeDecodingThroughEveryLoader) {
    struct Loader {
        const char* name;
        // Takes both the path and the bytes so that one loop can drive every loader; each lambda
        // uses one of them and ignores the other.
        std::function<bool(const std::wstring& path, const std::vector<unsigned char>& bytes)> loads;
    };
    const Loader loaders[] = {
        {"CImage file", [](const std::wstring& path, const auto&) { return CImage().Load(path.c_str()) == S_OK; }},
        {"CImage bytes",
         [](const std::wstring&, const auto& bytes) { return CImage().Load(bytes.data(), bytes.size()) == S_OK; }},
        {"GDI+ file", [](const std::wstring& path,
                         const auto&) { return Gdiplus::Image(path.c_str()).GetLastStatus() == Gdiplus::Ok; }},
    };
    for (const picturetest::Bomb& bomb : picturetest::AllBombs()) {
        const std::wstring path = platform::ToWide(write(bomb.name, bomb.bytes));
        for (const Loader& loader : loaders) {
            // Made anew before each load, so the count of one expected below belongs to a single
            // loader and picture.
            picturetest::RefusalLines lines;
            // Starts as true, so the test fails if the callback is never run.
            bool loaded = true;
            const long long growth = picturetest::PeakGrowth([&] { loaded = loader.loads(path, bomb.bytes); });
            EXPECT_FALSE(loaded) << bomb.name << " " << loader.name;
            // Returning false is not enough: a loader that decoded the picture first and refused
            // it afterwards would pass the check above but exceed this limit of 10 << 20 =
            // 10485760.
            EXPECT_LT(growth, 10 << 20) << bomb.name << " " << loader.name;
            EXPECT_EQ(1, lines.Count()) << bomb.name << " " << loader.name;
        }
    }
}

TEST_F(Pictures, DrawBlendsPremultipliedPicturesAndCopiesOpaqueOnes) {
    CImage image;
    ASSERT_EQ(image.Load(platform::ToWide(save("a.png", "png")).c_str()), S_OK);
    // Premultiply as the skin's image class does after loading a PNG.
    for (int y = 0; y < image.GetHeight(); ++y) {
        auto* p = static_cast<unsigned char*>(image.GetBits()) + y * image.GetPitch();
        for (int x = 0; x < image.GetWidth(); ++x, p += 4) {
            // The product is computed as int, so it does not overflow a byte: 255 * 128 / 255 =
            // 128. Alpha, at p[3], stays as it is, and opaque pixels keep their values.
            for (int i = 0; i < 3; ++i) p[i] = static_cast<unsigned char>(p[i] * p[3] / 255);
        }
    }
    Canvas canvas(6, 4);
    ASSERT_TRUE(image.Draw(canvas.dc(), 0, 0, 6, 4));  // stretched twice as large
    EXPECT_EQ(canvas.at(0, 0), 0xFFFF0000u);
    // Premultiplied blue 128 over white: red and green become 255 * 127 / 255 = 127 (0x7F), and
    // blue becomes 128 + 127 = 255.
    EXPECT_TRUE(Near(canvas.at(5, 3), 0xFF7F7FFFu, 2)) << std::hex << canvas.at(5, 3);

    CImage opaque;
    ASSERT_EQ(opaque.Load(platform::ToWide(save("a.bmp", "bmp")).c_str()), S_OK);
    ASSERT_TRUE(opaque.Draw(canvas.dc(), 1, 1));
    // Canvas pixel (1, 2) is the picture's (0, 1), in its blue row. It held the blend from the
    // first draw, so full blue shows that the opaque picture replaced it.
    EXPECT_EQ(canvas.at(1, 2), 0xFF0000FFu);
}
