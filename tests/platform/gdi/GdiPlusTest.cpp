// GDI+ pictures: GIF frames and their delays, formats, encoders and saving, streams over global
// memory, bad sources, and drawing onto a DC at a point and stretched.
#include <gtest/gtest.h>

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstring>
#include <cwctype>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "GdiFixture.h"
#include "TempFolder.h"
#include "platform/Win32GdiPlus.h"
#include "platform/Win32Image.h"
#include "platform/Win32Resource.h"
#include "platform/Win32Text.h"

using gditest::Canvas;
using gditest::Near;
using gditest::WriteBytes;
using namespace Gdiplus;

namespace {

// One frame of 1 x 1 in palette colour `index`, shown for `delay` hundredths of a second.
void AddGifFrame(std::vector<unsigned char>* gif, unsigned char index, unsigned short delay) {
    // The delay is stored low byte first: 300 becomes 0x2C, 0x01.
    const unsigned char frame[] = {0x21, 0xF9, 4, 0, static_cast<unsigned char>(delay & 0xFF),
                                   static_cast<unsigned char>(delay >> 8), 0, 0, 0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0,
                                   // Code size 2: clear (4), the index, end (5), three bits each.
                                   2, 2, static_cast<unsigned char>(0x04 | (index << 3)), 0x01, 0};
    gif->insert(gif->end(), frame, frame + sizeof frame);
}

// Frames of red, blue and green (0xFF0000, 0x0000FF, 0x00FF00) with the given delays.
std::vector<unsigned char> MakeGif(const std::vector<unsigned short>& delays) {
    std::vector<unsigned char> gif = {'G',  'I', 'F', '8', '9', 'a',  1, 0,    1, 0, 0x81, 0, 0,
                                      0xFF, 0,   0,   0,   0,   0xFF, 0, 0xFF, 0, 0, 0,    0};
    const unsigned char order[] = {0, 1, 2};
    // The colour goes by i % 3, so a fourth frame would be red again.
    for (size_t i = 0; i < delays.size(); ++i) AddGifFrame(&gif, order[i % 3], delays[i]);
    gif.push_back(0x3B);
    return gif;
}

// Indexed by frame number, in the order in which MakeGif hands out its colours.
const uint32_t kFrameColours[] = {0xFFFF0000u, 0xFF0000FFu, 0xFF00FF00u};

// A picture of 2 x 2: red, green / blue, and half-transparent white, saved by gdk-pixbuf.
std::string SaveQuarters(const TempFolder& folder, const char* name, int side = 2) {
    // The pixels are RGBA bytes with straight, not premultiplied, alpha. With a larger side each
    // colour fills a quarter of the picture.
    GdkPixbuf* p = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, side, side);
    guchar* px = gdk_pixbuf_get_pixels(p);
    int stride = gdk_pixbuf_get_rowstride(p);
    const guchar colours[4][4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 128}};
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // Row half times two plus column half picks the colour: with side 16, pixel (15, 0)
            // gives 0 * 2 + 1, green. Rows are found by the stride, which may be longer than side
            // * 4.
            memcpy(px + y * stride + x * 4, colours[(y >= side / 2) * 2 + (x >= side / 2)], 4);
        }
    }
    std::string path = (folder.Path() / name).string();
    // The format is PNG whatever the file name says.
    EXPECT_TRUE(gdk_pixbuf_save(p, path.c_str(), "png", nullptr, nullptr));
    g_object_unref(p);
    return path;
}

std::wstring Wide(const std::string& path) { return platform::ToWide(path); }

// The encoders, as the library's callers fetch them.
std::vector<unsigned char> Encoders(UINT* count) {
    // Two steps: the first call tells the count and the bytes needed, the second fills a buffer of
    // exactly that size. The strings of the entries lie behind them in the same buffer, so it must
    // outlive every use of the codec pointers.
    UINT size = 0;
    EXPECT_EQ(GetImageEncodersSize(count, &size), Ok);
    std::vector<unsigned char> buffer(size);
    EXPECT_EQ(GetImageEncoders(*count, size, reinterpret_cast<ImageCodecInfo*>(buffer.data())), Ok);
    return buffer;
}

// The encoder whose extension list names `extension` (".png"), found the way the skin's
// animated picture does: each pattern's text from its last "." compared ignoring case.
bool EncoderFor(const std::wstring& extension, CLSID* clsid) {
    UINT count = 0;
    // Kept in a local for the whole search, because the codec entries and their strings point into
    // it.
    std::vector<unsigned char> buffer = Encoders(&count);
    auto* codecs = reinterpret_cast<const ImageCodecInfo*>(buffer.data());
    for (UINT i = 0; i < count; ++i) {
        std::wstring list = codecs[i].FilenameExtension;
        // Walks the list one pattern at a time. For "*.BMP;*.DIB" the first pass takes characters
        // 0 to 4 and finds the semicolon at 5, and the next starts at 6. The last pattern has no
        // semicolon and ends the walk.
        for (size_t start = 0; start <= list.size();) {
            size_t end = list.find(L';', start);
            std::wstring pattern = list.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
            // rfind answers npos for a pattern without a dot. The minimum turns that into the
            // pattern's length, so substr yields an empty tail and does not throw.
            std::wstring tail = pattern.substr(std::min(pattern.rfind(L'.'), pattern.size()));
            // The whole tail has to match, so ".jp" does not find ".JPG". The first encoder that
            // matches wins, and without a match *clsid is left as it was.
            if (wcscasecmp(tail.c_str(), extension.c_str()) == 0) {
                *clsid = codecs[i].Clsid;
                return true;
            }
            if (end == std::wstring::npos) break;
            start = end + 1;
        }
    }
    return false;
}

// A stream over a copy of the bytes in a movable block, as the skin's memory loaders make it.
IStream* StreamOver(const std::vector<unsigned char>& bytes) {
    // Returns a stream whose one reference belongs to the caller, or null when the block cannot be
    // allocated. With no bytes there is nothing to copy and the copy is skipped.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes.size());
    if (!block) return nullptr;
    if (!bytes.empty()) memcpy(GlobalLock(block), bytes.data(), bytes.size());
    GlobalUnlock(block);
    IStream* stream = nullptr;
    // TRUE hands the block to the stream, which frees it on its last release. That is why nothing
    // here calls GlobalFree.
    EXPECT_EQ(CreateStreamOnHGlobal(block, TRUE, &stream), S_OK);
    return stream;
}

// A COM object is given up with Release and not with delete. unique_ptr does not call the deleter
// for a null pointer, so a failed StreamOver needs no extra care.
struct Released {
    void operator()(IStream* s) const { s->Release(); }
};
using StreamPtr = std::unique_ptr<IStream, Released>;

class GdiPlus : public ::testing::Test {
protected:
    // GDI+ has to be running before an Image is made. The tests keep their pictures in locals, so
    // these are gone before TearDown shuts it down with the same token. If the startup fails, the
    // assertion keeps the test body from running.
    void SetUp() override {
        GdiplusStartupInput input;
        ASSERT_EQ(GdiplusStartup(&m_token, &input, nullptr), Ok);
        EXPECT_NE(m_token, 0u);
    }
    void TearDown() override { GdiplusShutdown(m_token); }

    TempFolder m_folder;
    ULONG_PTR m_token = 0;
};

// The frame's pixel, drawn at a point onto white.
uint32_t DrawnPixel(Image& image) {
    // Drawing at (1, 1) on a 3 x 3 canvas leaves (0, 0) outside the picture. It must stay white,
    // which shows that the position was respected. The result is the top-left pixel of the active
    // frame.
    Canvas canvas(3, 3);
    Graphics graphics(canvas.dc());
    EXPECT_EQ(graphics.DrawImage(&image, 1, 1), Ok);
    EXPECT_EQ(canvas.at(0, 0), 0xFFFFFFFFu);
    return canvas.at(1, 1);
}

TEST_F(GdiPlus, GifFramesAndDelaysAsWrittenAndSelectingAFrameChangesTheDrawing) {
    // The delays differ from one another, so a mixed-up order would be noticed.
    std::string path = WriteBytes(m_folder.Path() / "three.gif", MakeGif({0, 5, 7}));
    Image image(Wide(path).c_str());
    ASSERT_EQ(image.GetLastStatus(), Ok);
    EXPECT_EQ(image.GetWidth(), 1u);
    EXPECT_EQ(image.GetHeight(), 1u);
    GUID format{};
    ASSERT_EQ(image.GetRawFormat(&format), Ok);
    EXPECT_TRUE(format == ImageFormatGIF);

    ASSERT_EQ(image.GetFrameDimensionsCount(), 1u);
    GUID dimension{};
    ASSERT_EQ(image.GetFrameDimensionsList(&dimension, 1), Ok);
    EXPECT_TRUE(dimension == FrameDimensionTime);
    EXPECT_EQ(image.GetFrameCount(&dimension), 3u);
    // A frame count has no room for an error code, so the failure is kept in the picture until
    // GetLastStatus fetches it. The two status checks below depend on this order.
    EXPECT_EQ(image.GetFrameCount(&FrameDimensionPage), 0u) << "not this picture's dimension";
    EXPECT_EQ(image.GetLastStatus(), InvalidParameter);
    EXPECT_EQ(image.GetLastStatus(), Ok) << "reading the status resets it";

    UINT size = image.GetPropertyItemSize(PropertyTagFrameDelay);
    // The delays follow the PropertyItem in the same buffer, one UINT per frame: 3 * 4 = 12 bytes
    // after the structure.
    ASSERT_EQ(size, sizeof(PropertyItem) + 3 * sizeof(UINT));
    std::vector<unsigned char> buffer(size);
    auto* item = reinterpret_cast<PropertyItem*>(buffer.data());
    ASSERT_EQ(image.GetPropertyItem(PropertyTagFrameDelay, size, item), Ok);
    EXPECT_EQ(item->id, static_cast<PROPID>(PropertyTagFrameDelay));
    EXPECT_EQ(item->type, PropertyTagTypeLong);
    ASSERT_EQ(item->length, 3 * sizeof(UINT));
    // The value pointer leads into the buffer allocated above, so the delays can be read just as
    // long as that buffer lives.
    const UINT* delays = static_cast<const UINT*>(item->value);
    EXPECT_EQ(delays[0], 0u) << "hundredths of a second, as written";
    EXPECT_EQ(delays[1], 5u);
    EXPECT_EQ(delays[2], 7u);
    // The size passed in must be the one reported before. One byte less is refused.
    EXPECT_EQ(image.GetPropertyItem(PropertyTagFrameDelay, size - 1, item), InvalidParameter);

    EXPECT_EQ(DrawnPixel(image), kFrameColours[0]);
    // The frames are visited backwards and with a jump from 0 to 2, so selecting one cannot rely
    // on the frame before it having been shown.
    for (UINT frame : {2u, 1u, 0u, 2u}) {
        ASSERT_EQ(image.SelectActiveFrame(&dimension, frame), Ok);
        EXPECT_EQ(DrawnPixel(image), kFrameColours[frame]) << "frame " << frame;
    }
    // Frames count from 0, so 3 is the first index past the end. The loop left frame 2 active, and
    // its green must still be drawn afterwards.
    EXPECT_EQ(image.SelectActiveFrame(&dimension, 3), InvalidParameter);
    EXPECT_EQ(DrawnPixel(image), kFrameColours[2]) << "a refused frame keeps the active one";
}

TEST_F(GdiPlus, StillPicturesHaveOneFrameAndNoDelays) {
    // A case without bytes stands for the PNG, which SaveQuarters writes. The GIF reports the time
    // dimension although it has a single frame, while the PNG reports pages.
    const struct {
        std::vector<unsigned char> bytes;
        const char* name;
        const GUID* dimension;
    } cases[] = {{MakeGif({5}), "one.gif", &FrameDimensionTime}, {{}, "quarters.png", &FrameDimensionPage}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path =
            c.bytes.empty() ? SaveQuarters(m_folder, c.name) : WriteBytes(m_folder.Path() / c.name, c.bytes);
        Image image(Wide(path).c_str());
        ASSERT_EQ(image.GetLastStatus(), Ok);
        GUID dimension{};
        ASSERT_EQ(image.GetFrameDimensionsList(&dimension, 1), Ok);
        EXPECT_TRUE(dimension == *c.dimension);
        EXPECT_EQ(image.GetFrameCount(&dimension), 1u);
        // The GIF was written with a delay of 5, yet with a single frame no delay property is
        // reported. The size of 0 comes with PropertyNotFound as the status.
        EXPECT_EQ(image.GetPropertyItemSize(PropertyTagFrameDelay), 0u);
        EXPECT_EQ(image.GetLastStatus(), PropertyNotFound);
    }
}

TEST_F(GdiPlus, DrawImageAtAPointAndStretchedBlendsOverTheDc) {
    Image image(Wide(SaveQuarters(m_folder, "q.png")).c_str());
    ASSERT_EQ(image.GetLastStatus(), Ok);
    GUID format{};
    ASSERT_EQ(image.GetRawFormat(&format), Ok);
    EXPECT_TRUE(format == ImageFormatPNG);

    Canvas canvas(40, 40);
    // Black makes the blending visible: white at alpha 128 over it gives about 128 per channel,
    // the 0x80 expected at (4, 5).
    canvas.clear(RGB(0, 0, 0));
    Graphics graphics(canvas.dc());
    ASSERT_EQ(graphics.DrawImage(&image, 3, 4), Ok);
    EXPECT_EQ(canvas.at(3, 4), 0xFFFF0000u);
    EXPECT_EQ(canvas.at(4, 4), 0xFF00FF00u);
    EXPECT_EQ(canvas.at(3, 5), 0xFF0000FFu);
    EXPECT_TRUE(Near(canvas.at(4, 5), 0xFF808080u, 1)) << std::hex << canvas.at(4, 5) << " half white over black";
    EXPECT_EQ(canvas.at(5, 4), 0xFF000000u) << "nothing beyond its own size";
    EXPECT_EQ(canvas.at(2, 4), 0xFF000000u);

    // The 2 x 2 picture becomes 20 x 20, so each source pixel takes 10 x 10, at 10 to 19 and 20 to
    // 29. The samples at 12 and 27 stay away from the inner borders, where scaling may mix
    // colours. Those at 9 and 30 lie just outside the target.
    ASSERT_EQ(graphics.DrawImage(&image, Rect(10, 10, 20, 20)), Ok);
    const struct {
        int x, y;
        uint32_t colour;
    } stretched[] = {{12, 12, 0xFFFF0000u}, {27, 12, 0xFF00FF00u}, {12, 27, 0xFF0000FFu}, {27, 27, 0xFF808080u},
                     {9, 15, 0xFF000000u},  {30, 15, 0xFF000000u}, {15, 30, 0xFF000000u}};
    for (const auto& p : stretched) {
        EXPECT_TRUE(Near(canvas.at(p.x, p.y), p.colour, 1))
            << p.x << "," << p.y << " " << std::hex << canvas.at(p.x, p.y);
    }
    EXPECT_EQ(graphics.GetLastStatus(), Ok);

    // The address of a canvas is no DC. The Graphics must notice this when it is made and then
    // refuse to draw, without using the address as if it were one.
    Graphics nowhere(reinterpret_cast<HDC>(&canvas));
    EXPECT_EQ(nowhere.GetLastStatus(), InvalidParameter);
    EXPECT_EQ(nowhere.DrawImage(&image, 0, 0), InvalidParameter);
    // A null picture is refused even though the Graphics itself is usable.
    EXPECT_EQ(graphics.DrawImage(nullptr, 0, 0), InvalidParameter);
}

TEST_F(GdiPlus, EncoderListNamesExtensionsAndMimeTypes) {
    UINT count = 0;
    std::vector<unsigned char> buffer = Encoders(&count);
    auto* codecs = reinterpret_cast<const ImageCodecInfo*>(buffer.data());
    // The encoders are compared by position, so their order is part of the expectation.
    const struct {
        const wchar_t* extensions;
        const wchar_t* mime;
        const GUID* format;
    } expected[] = {{L"*.BMP;*.DIB;*.RLE", L"image/bmp", &ImageFormatBMP},
                    {L"*.JPG;*.JPEG;*.JPE;*.JFIF", L"image/jpeg", &ImageFormatJPEG},
                    {L"*.PNG", L"image/png", &ImageFormatPNG}};
    // Must stop the test on a mismatch, because the loop uses count to index the three expected
    // entries.
    ASSERT_EQ(count, 3u);
    for (UINT i = 0; i < count; ++i) {
        EXPECT_STREQ(codecs[i].FilenameExtension, expected[i].extensions);
        EXPECT_STREQ(codecs[i].MimeType, expected[i].mime);
        EXPECT_TRUE(codecs[i].FormatID == *expected[i].format);
        EXPECT_TRUE(codecs[i].Flags & ImageCodecFlagsEncoder);
        // Comparing with the earlier entries covers each pair once. Equal ids would make Save
        // unable to tell the encoders apart.
        for (UINT j = 0; j < i; ++j) EXPECT_FALSE(codecs[i].Clsid == codecs[j].Clsid);
    }
    CLSID clsid{};
    // ".dib" is the second pattern of its list and ".JPEG" the second of the next, so these
    // lookups need the splitting in EncoderFor to get past the first pattern. GIF can be read but
    // has no encoder.
    EXPECT_TRUE(EncoderFor(L".dib", &clsid));
    EXPECT_TRUE(clsid == codecs[0].Clsid);
    EXPECT_TRUE(EncoderFor(L".JPEG", &clsid));
    EXPECT_TRUE(clsid == codecs[1].Clsid);
    EXPECT_FALSE(EncoderFor(L".gif", &clsid));

    UINT size = 0;
    ASSERT_EQ(GetImageEncodersSize(&count, &size), Ok);
    // The buffer really is one byte shorter, in step with the size passed on, so the refusal is
    // checked without claiming memory that is not there.
    std::vector<unsigned char> small(size - 1);
    EXPECT_EQ(GetImageEncoders(count, size - 1, reinterpret_cast<ImageCodecInfo*>(small.data())), InvalidParameter);
}

TEST_F(GdiPlus, SavingThroughEachEncoderRoundTrips) {
    // With side 16 each colour fills 8 x 8 pixels, exactly one JPEG block, so neighbouring colours
    // do not share a block. JPEG still changes values, which the tolerance of 40 allows for. PNG
    // and BMP must return the opaque colours exactly.
    const struct {
        const wchar_t* extension;
        const GUID* format;
        bool alpha;
        int tolerance;
        int side;  // JPEG blurs colour across its 8-pixel blocks
    } cases[] = {{L".png", &ImageFormatPNG, true, 0, 2},
                 {L".bmp", &ImageFormatBMP, false, 0, 2},
                 {L".jpg", &ImageFormatJPEG, false, 40, 16}};
    for (const auto& c : cases) {
        SCOPED_TRACE(platform::ToUtf8(c.extension));
        Image source(Wide(SaveQuarters(m_folder, "source.png", c.side)).c_str());
        ASSERT_EQ(source.GetLastStatus(), Ok);
        CLSID clsid{};
        ASSERT_TRUE(EncoderFor(c.extension, &clsid));
        // The extension is part of the name, so each case writes a file of its own.
        std::wstring saved = Wide((m_folder.Path() / "saved").string()) + c.extension;
        ASSERT_EQ(source.Save(saved.c_str(), &clsid), Ok);

        Image copy(saved.c_str());
        ASSERT_EQ(copy.GetLastStatus(), Ok);
        GUID format{};
        ASSERT_EQ(copy.GetRawFormat(&format), Ok);
        EXPECT_TRUE(format == *c.format);
        EXPECT_EQ(copy.GetWidth(), static_cast<UINT>(c.side));
        Canvas canvas(c.side, c.side);
        // Over black, white at alpha 128 shows as grey 0x80, while a format that dropped the alpha
        // shows full white. On a white canvas the two could not be told apart.
        canvas.clear(RGB(0, 0, 0));
        Graphics(canvas.dc()).DrawImage(&copy, 0, 0);
        // The corners are sampled because they lie farthest from the borders between the colours.
        EXPECT_TRUE(Near(canvas.at(0, 0), 0xFFFF0000u, c.tolerance)) << std::hex << canvas.at(0, 0);
        EXPECT_TRUE(Near(canvas.at(c.side - 1, 0), 0xFF00FF00u, c.tolerance)) << std::hex << canvas.at(c.side - 1, 0);
        // Without alpha the half-transparent white keeps its colour and becomes opaque.
        EXPECT_TRUE(Near(canvas.at(c.side - 1, c.side - 1), c.alpha ? 0xFF808080u : 0xFFFFFFFFu, c.tolerance + 1))
            << std::hex << canvas.at(c.side - 1, c.side - 1);
    }
    Image source(Wide(SaveQuarters(m_folder, "source.png")).c_str());
    CLSID unknown{};
    EXPECT_EQ(source.Save(L"x.png", &unknown), InvalidParameter);
    CLSID png{};
    ASSERT_TRUE(EncoderFor(L".png", &png));
    // Saving does not create folders, so a path through one that does not exist must report a
    // failure.
    EXPECT_NE(source.Save(Wide((m_folder.Path() / "no-such-folder" / "x.png").string()).c_str(), &png), Ok);
}

TEST_F(GdiPlus, PicturesLoadFromStreamsOverGlobalMemory) {
    std::vector<unsigned char> gif = MakeGif({0, 5});
    StreamPtr stream(StreamOver(gif));
    ASSERT_TRUE(stream);
    // FromStream returns a new picture that the caller owns, hence the unique_ptr.
    std::unique_ptr<Image> image(Bitmap::FromStream(stream.get()));
    stream.reset();  // the picture keeps what it needs
    ASSERT_EQ(image->GetLastStatus(), Ok);
    EXPECT_EQ(image->GetFrameCount(&FrameDimensionTime), 2u);
    // The second frame is selected after the stream is gone, so every frame must already be held
    // by the picture.
    ASSERT_EQ(image->SelectActiveFrame(&FrameDimensionTime, 1), Ok);
    EXPECT_EQ(DrawnPixel(*image), kFrameColours[1]);

    // CImage reads the rest of a stream from where it stands.
    std::string png = SaveQuarters(m_folder, "q.png");
    std::ifstream in(png, std::ios::binary);
    std::vector<unsigned char> bytes = {'j', 'u', 'n', 'k'};
    bytes.insert(bytes.end(), std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    stream.reset(StreamOver(bytes));
    LARGE_INTEGER skip{};
    // Skips the four bytes of "junk" put before the PNG. A loader that rewound the stream would
    // meet them first and fail.
    skip.QuadPart = 4;
    ASSERT_EQ(stream->Seek(skip, STREAM_SEEK_SET, nullptr), S_OK);
    CImage picture;
    ASSERT_EQ(picture.Load(stream.get()), S_OK);
    EXPECT_EQ(picture.GetWidth(), 2);
    EXPECT_TRUE(picture.HasAlphaChannel());
}

// A picture built into the program (see this folder's CMakeLists.txt), loaded as the skin's image
// class does: the resource's bytes copied into a movable block and read through a stream.
TEST_F(GdiPlus, PictureResourceLoadsThroughAStreamOverACopyInGlobalMemory) {
    // A null module means the running program itself.
    HRSRC resource = FindResourceW(nullptr, MAKEINTRESOURCEW(203), L"PNG");
    ASSERT_NE(resource, nullptr);
    HGLOBAL loaded = LoadResource(nullptr, resource);
    auto* bytes = static_cast<const unsigned char*>(LockResource(loaded));
    ASSERT_NE(bytes, nullptr);
    // The bytes are copied out before the resource is freed, and the length comes from
    // SizeofResource, as the locked pointer carries none.
    std::vector<unsigned char> copy(bytes, bytes + SizeofResource(nullptr, resource));
    FreeResource(loaded);

    StreamPtr stream(StreamOver(copy));
    CImage picture;
    ASSERT_EQ(picture.Load(stream.get()), S_OK);
    EXPECT_EQ(picture.GetWidth(), 2);
    EXPECT_TRUE(picture.HasAlphaChannel());

    // The CImage has read the first stream, so the second loader gets a new one that starts at the
    // beginning.
    stream.reset(StreamOver(copy));
    Image image(stream.get());
    ASSERT_EQ(image.GetLastStatus(), Ok);
    EXPECT_EQ(DrawnPixel(image), 0xFFFF0000u);
    // A number with no picture behind it must give null and not some neighbouring resource.
    EXPECT_EQ(FindResourceW(nullptr, MAKEINTRESOURCEW(204), L"PNG"), nullptr);
}

TEST_F(GdiPlus, MissingEmptyOrGarbageSourcesFailCleanly) {
    // The flag tells whether a file is written at all. The stream side has no counterpart to a
    // missing file, so the first two cases both give it an empty stream.
    const struct {
        const char* what;
        std::vector<unsigned char> bytes;
        bool file;
    } cases[] = {
        {"missing file", {}, false},
        {"empty file", {}, true},
        {"garbage", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c'}, true},
        {"PNG signature only", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}, true},
        {"GIF header only", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string path =
            c.file ? WriteBytes(m_folder.Path() / "source", c.bytes) : (m_folder.Path() / "none.png").string();
        Image fromFile(Wide(path).c_str());
        StreamPtr stream(StreamOver(c.bytes));
        Image fromStream(stream.get());
        // Both ways of loading must leave the picture in the same failed state: sizes and counts
        // read as 0, and drawing and saving are refused with an error.
        for (Image* image : {&fromFile, &fromStream}) {
            EXPECT_NE(image->GetLastStatus(), Ok);
            EXPECT_EQ(image->GetWidth(), 0u);
            EXPECT_EQ(image->GetFrameCount(&FrameDimensionTime), 0u);
            EXPECT_EQ(image->GetPropertyItemSize(PropertyTagFrameDelay), 0u);
            GUID format{};
            EXPECT_NE(image->GetRawFormat(&format), Ok);
            Canvas canvas(2, 2);
            EXPECT_EQ(Graphics(canvas.dc()).DrawImage(image, 0, 0), InvalidParameter);
            CLSID png{};
            ASSERT_TRUE(EncoderFor(L".png", &png));
            EXPECT_EQ(image->Save(Wide((m_folder.Path() / "out.png").string()).c_str(), &png), InvalidParameter);
        }
        // The Image above has already used the stream, so CImage gets a new one. It reports
        // failure as an HRESULT and must stay null afterwards.
        stream.reset(StreamOver(c.bytes));
        CImage picture;
        EXPECT_EQ(picture.Load(stream.get()), E_FAIL);
        EXPECT_TRUE(picture.IsNull());
    }
    // The casts choose the overload: a bare nullptr would fit both the file name and the stream
    // constructor.
    Image none(static_cast<const WCHAR*>(nullptr));
    EXPECT_EQ(none.GetLastStatus(), InvalidParameter);
    Image noStream(static_cast<IStream*>(nullptr));
    EXPECT_EQ(noStream.GetLastStatus(), InvalidParameter);
    CImage picture;
    EXPECT_EQ(picture.Load(static_cast<IStream*>(nullptr)), E_FAIL);

    // A GIF cut anywhere fails as a whole: no half-made picture with frames it does not hold.
    std::vector<unsigned char> whole = MakeGif({0, 5, 7});
    // Tries each proper prefix, from one byte up to the picture without its last byte. Some of
    // these hold one or two complete frames and must fail all the same.
    for (size_t length = 1; length < whole.size(); ++length) {
        StreamPtr cut(StreamOver(std::vector<unsigned char>(whole.begin(), whole.begin() + length)));
        Image image(cut.get());
        EXPECT_NE(image.GetLastStatus(), Ok) << length;
        EXPECT_EQ(image.GetFrameCount(&FrameDimensionTime), 0u) << length;
    }
    ULONG_PTR token = 0;
    // The startup input is required. Without it the call is refused, so there is no token to shut
    // down here.
    EXPECT_EQ(GdiplusStartup(&token, nullptr, nullptr), InvalidParameter);
}

}  // namespace
