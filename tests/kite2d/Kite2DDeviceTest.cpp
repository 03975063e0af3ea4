#include "DeflatedPack.h"
#include "Kite2DTestSupport.h"
#include "TempFolder.h"
#include "PictureBombs.h"
#include "kite2d/Kite2DSprite.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

using namespace k2dtest;

namespace {

class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(1, device.System_Initialize(nullptr, 200, 120)); }
    Kite2DDevice device;
    TempFolder dir;
};

// A device can draw straight into a surface its owner shows: the frame lands there and the
// presenter is handed that surface's own pixels; a surface that does not fit is refused.
TEST_F(DeviceTest, DrawsIntoASurfaceItsOwnerShowsWhenItFits) {
    const unsigned char* presented = nullptr;
    device.System_SetPresenter([&](const unsigned char* pixels, int, int, int) { presented = pixels; });
    struct Case {
        const char* what;
        cairo_format_t format;
        int w, h, rc;
    } cases[] = {
        {"another size", CAIRO_FORMAT_ARGB32, 201, 120, 0},
        {"another format", CAIRO_FORMAT_RGB24, 200, 120, 0},
        {"the device's size", CAIRO_FORMAT_ARGB32, 200, 120, 1},
    };
    for (const Case& c : cases) {
        cairo_surface_t* shown = cairo_image_surface_create(c.format, c.w, c.h);
        EXPECT_EQ(c.rc, device.System_DrawInto(shown)) << c.what;
        device.System_BeginUpdate();
        device.Render_Fill(0, 0, 200, 120, 0xFF00FF00);
        device.System_EndScene();
        cairo_surface_flush(shown);
        const auto* first = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(shown));
        EXPECT_EQ(c.rc == 1, presented == cairo_image_surface_get_data(shown)) << c.what;
        EXPECT_EQ(c.rc == 1, (first[0] & 0xFFFFFF) == 0x00FF00) << c.what;
        cairo_surface_destroy(shown);  // the device keeps its own reference
    }
    EXPECT_EQ(0xFF00FF00u, PixelAt(device, 10, 10));
    ASSERT_EQ(1, device.System_Resize(100, 60));  // a buffer of its own again
    device.System_BeginUpdate();
    device.Render_Fill(0, 0, 100, 60, 0xFF0000FF);
    device.System_EndScene();
    EXPECT_EQ(0xFF0000FFu, PixelAt(device, 10, 10));
}

TEST_F(DeviceTest, InitializeAndResizeKeepValidSizesOnly) {
    struct Case {
        int w, h, rc, expectW, expectH;
    } cases[] = {
        {320, 240, 1, 320, 240},   {0, 240, 0, 320, 240}, {320, -1, 0, 320, 240},
        {100000, 10, 0, 320, 240}, {1, 1, 1, 1, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.rc, device.System_Resize(c.w, c.h)) << c.w << "x" << c.h;
        EXPECT_EQ(c.expectW, device.System_GetWidth());
        EXPECT_EQ(c.expectH, device.System_GetHeight());
    }
    Kite2DDevice fresh;
    EXPECT_EQ(0, fresh.System_Resize(10, 10));  // nothing to resize before initialisation
    EXPECT_EQ(0, fresh.System_Initialize(nullptr, 0, 10));
}

TEST_F(DeviceTest, PackPicturesLoadByNameIgnoringCaseAndSlashes) {
    std::string pack = dir.Narrow() + "Btn.pk";
    ASSERT_TRUE(WritePack(pack, {{"Btn\\ok_btn.png", FlatPng(12, 7, 0xFF00FF00)},
                                 {"GameCQ/bu_btn_forbid.png", FlatPng(5, 5, 0xFFFF0000)}}));
    ASSERT_EQ(1, device.Resource_LoadZIP(std::wstring(pack.begin(), pack.end()).c_str()));
    const wchar_t* found[] = {L"Btn\\ok_btn.png", L"btn/OK_BTN.PNG", L"BTN\\Ok_Btn.png", L"GAMECQ\\bu_btn_forbid.png"};
    for (const wchar_t* name : found) {
        Kite2DSprite* sprite = nullptr;
        EXPECT_EQ(1, device.System_LoadSprite(name, &sprite)) << name;
        ASSERT_NE(nullptr, sprite);
        sprite->Release();
    }
    Kite2DSprite* sprite = nullptr;
    ASSERT_EQ(1, device.System_LoadSprite(L"btn\\ok_btn.png", &sprite));
    EXPECT_EQ(12, sprite->GetWidth());
    EXPECT_EQ(7, sprite->GetHeight());
    sprite->Release();
    const wchar_t* missing[] = {L"Btn\\missing.png", L"", L"ok_btn.png"};
    for (const wchar_t* name : missing) {
        Kite2DSprite* none = reinterpret_cast<Kite2DSprite*>(1);
        EXPECT_EQ(0, device.System_LoadSprite(name, &none)) << name;
        EXPECT_EQ(nullptr, none);
    }
}

TEST_F(DeviceTest, BrokenPacksAndPicturesAreRefused) {
    ASSERT_TRUE(WriteFile(dir.Narrow() + "junk.pk", Bytes(100, 0x42)));
    std::string junk = dir.Narrow() + "junk.pk";
    EXPECT_EQ(0, device.Resource_LoadZIP(std::wstring(junk.begin(), junk.end()).c_str()));
    EXPECT_EQ(0, device.Resource_LoadZIP(L"/nonexistent/x.pk"));
    EXPECT_EQ(0, device.Resource_LoadZIP(nullptr));
    std::string pack = dir.Narrow() + "bad.pk";
    ASSERT_TRUE(WritePack(pack, {{"Pic\\notapng.png", Bytes(64, 0x11)}}));
    ASSERT_EQ(1, device.Resource_LoadZIP(std::wstring(pack.begin(), pack.end()).c_str()));
    Kite2DSprite* sprite = nullptr;
    EXPECT_EQ(0, device.System_LoadSprite(L"Pic\\notapng.png", &sprite));
    EXPECT_EQ(nullptr, device.Texture_Load(L"Pic\\notapng.png"));
}

// A room loads hundreds of sprite pictures and shows few: each is decoded when first drawn, and
// draws as it always did.
TEST_F(DeviceTest, ASpritePictureIsDecodedWhenFirstDrawn) {
    constexpr int kSide = 2048;  // 16 MB decoded, a few kilobytes packed
    std::string pack = dir.Narrow() + "Skin.pk";
    ASSERT_TRUE(WritePack(pack, {{"Skin\\2.png", FlatPng(kSide, kSide, 0xFFFF0000)}}));
    ASSERT_EQ(1, device.Resource_LoadZIP(std::wstring(pack.begin(), pack.end()).c_str()));
    Kite2DSprite* sprite = nullptr;
    const long long loading =
        picturetest::PeakGrowth([&] { ASSERT_EQ(1, device.System_LoadSprite(L"Skin\\2.png", &sprite)); });
    ASSERT_NE(nullptr, sprite);
    EXPECT_LT(loading, 4 << 20);
    EXPECT_EQ(kSide, sprite->GetWidth());
    EXPECT_EQ(kSide, sprite->GetHeight());
    Clear(device, 0xFF000000);
    const long long drawing = picturetest::PeakGrowth([&] { sprite->Draw(0, 0); });
    EXPECT_GT(drawing, 12 << 20);
    EXPECT_EQ(0xFFFF0000u, PixelAt(device, 100, 60));
    sprite->Release();
}

// Only its header is read at the load: a picture broken past it loads at its declared size and
// draws nothing, as a missing one.
TEST_F(DeviceTest, ASpritePictureBrokenPastItsHeaderDrawsNothing) {
    Bytes broken = FlatPng(40, 30, 0xFF00FF00);
    broken.resize(40);  // the signature and the size, not the pixels
    std::string pack = dir.Narrow() + "Pic.pk";
    ASSERT_TRUE(WritePack(pack, {{"Pic\\cut.png", broken}}));
    ASSERT_EQ(1, device.Resource_LoadZIP(std::wstring(pack.begin(), pack.end()).c_str()));
    Kite2DSprite* sprite = nullptr;
    ASSERT_EQ(1, device.System_LoadSprite(L"Pic\\cut.png", &sprite));
    EXPECT_EQ(40, sprite->GetWidth());
    Clear(device, 0xFF000000);
    sprite->Draw(0, 0);
    EXPECT_EQ(0xFF000000u, PixelAt(device, 10, 10));
    sprite->Release();
    EXPECT_EQ(nullptr, device.Texture_Load(L"Pic\\cut.png"));  // a texture's pixels are read: decoded at once
}

TEST_F(DeviceTest, PictureBombsAreRefusedBeforeDecodingAndOnlyOnce) {
    std::vector<std::pair<std::string, Bytes>> entries;
    for (const picturetest::Bomb& bomb : picturetest::AllBombs()) entries.emplace_back(bomb.name, bomb.bytes);
    std::string pack = dir.Narrow() + "bombs.pk";
    ASSERT_TRUE(WritePack(pack, entries));
    ASSERT_EQ(1, device.Resource_LoadZIP(std::wstring(pack.begin(), pack.end()).c_str()));
    for (const auto& [name, bytes] : entries) {
        const std::string file = dir.Narrow() + "loose-" + name;
        ASSERT_TRUE(WriteFile(file, bytes));
        for (const std::string& source : {name, file}) {
            const std::wstring wide(source.begin(), source.end());
            picturetest::RefusalLines lines;
            const long long growth = picturetest::PeakGrowth([&] {
                // Asked again and again, as a panel does at every notice: refused once.
                for (int i = 0; i < 3; ++i) {
                    Kite2DSprite* sprite = nullptr;
                    EXPECT_EQ(0, device.System_LoadSprite(wide.c_str(), &sprite)) << source;
                    EXPECT_EQ(nullptr, device.Texture_Load(wide.c_str())) << source;
                }
            });
            EXPECT_LT(growth, 10 << 20) << source;
            EXPECT_EQ(1, lines.Count()) << source;
        }
    }
    // A loose file replaced under the same name is tried again.
    const std::string file = dir.Narrow() + "loose-bomb.png";
    ASSERT_TRUE(WriteFile(file, FlatPng(6, 6, 0xFF00FF00)));
    HTEXTURE texture = device.Texture_Load(std::wstring(file.begin(), file.end()).c_str());
    ASSERT_NE(nullptr, texture);
    EXPECT_EQ(6, device.Texture_Width(texture));
    device.Texture_Release(texture);
}

TEST_F(DeviceTest, OverLongPackNamesAreDamagedEntries) {
    const std::string longest = "Pic\\" + std::string(1023 - 8, 'a') + ".png";
    const std::string tooLong = "Pic\\" + std::string(1024 - 8, 'b') + ".png";
    ASSERT_EQ(1023u, longest.size());
    ASSERT_EQ(1024u, tooLong.size());
    std::string pack = dir.Narrow() + "names.pk";
    ASSERT_TRUE(WritePack(pack, {{longest, FlatPng(2, 2, 0xFF00FF00)},
                                 {tooLong, FlatPng(2, 2, 0xFF00FF00)},
                                 {"Pic\\after.png", FlatPng(2, 2, 0xFF00FF00)}}));
    ASSERT_EQ(1, device.Resource_LoadZIP(std::wstring(pack.begin(), pack.end()).c_str()));
    EXPECT_EQ(1, device.Resource_Exists(std::wstring(longest.begin(), longest.end()).c_str()));
    EXPECT_EQ(0, device.Resource_Exists(std::wstring(tooLong.begin(), tooLong.end()).c_str()));
    EXPECT_EQ(1, device.Resource_Exists(L"Pic\\after.png"));
    EXPECT_EQ(2u, device.Resource_List().size());
}

TEST_F(DeviceTest, TruncatedOrDamagedPacksNeverYieldBrokenPictures) {
    std::string whole = dir.Narrow() + "whole.pk";
    ASSERT_TRUE(
        WritePack(whole, {{"Pic\\a.png", FlatPng(40, 30, 0xFF00FF00)}, {"Pic\\b.png", FlatPng(20, 10, 0xFFFF0000)}}));
    std::ifstream in(whole, std::ios::binary);
    Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 100u);
    // Cut short at some places, or whole with bytes of the first picture overwritten.
    struct Case {
        size_t cut, damageAt;
    } cases[] = {{10, 0},
                 {40, 0},
                 {bytes.size() / 2, 0},
                 {bytes.size() - 30, 0},
                 {bytes.size() - 1, 0},
                 {bytes.size(), 60},
                 {bytes.size(), 90}};
    for (const Case& c : cases) {
        size_t cut = c.cut;
        Bytes damaged(bytes.begin(), bytes.begin() + cut);
        for (size_t k = c.damageAt; c.damageAt && k < c.damageAt + 8; ++k) damaged[k] ^= 0x5A;
        std::string path = dir.Narrow() + "cut" + std::to_string(cut) + "_" + std::to_string(c.damageAt) + ".pk";
        ASSERT_TRUE(WriteFile(path, damaged));
        Kite2DDevice fresh;
        ASSERT_EQ(1, fresh.System_Initialize(nullptr, 50, 50));
        fresh.Resource_LoadZIP(std::wstring(path.begin(), path.end()).c_str());
        if (c.damageAt) {  // the index is whole: the damaged picture is refused, the other loads
            Kite2DSprite* sprite = nullptr;
            EXPECT_EQ(0, fresh.System_LoadSprite(L"Pic\\a.png", &sprite)) << c.damageAt;
            EXPECT_EQ(1, fresh.System_LoadSprite(L"Pic\\b.png", &sprite)) << c.damageAt;
            if (sprite) sprite->Release();
        }
        for (const wchar_t* name : {L"Pic\\a.png", L"Pic\\b.png"}) {
            Kite2DSprite* sprite = nullptr;
            if (fresh.System_LoadSprite(name, &sprite)) {
                EXPECT_GT(sprite->GetWidth(), 0) << cut;
                sprite->Draw(0, 0);
                sprite->Release();
            }
        }
    }
}

uint32_t Get32(const Bytes& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

void Put32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

// Opens the pack at `path` on a fresh device and asks for its entry Btn\b.png again and again, as
// every button with the picture does: it is refused once, with one line naming the pack and the
// entry, and the entries Btn\a.png and Btn\c.png around it load. Gives the peak growth of memory
// while it is asked for.
long long RefusedOnceAmongSound(const std::string& path) {
    Kite2DDevice fresh;
    EXPECT_EQ(1, fresh.System_Initialize(nullptr, 50, 50));
    EXPECT_EQ(1, fresh.Resource_LoadZIP(std::wstring(path.begin(), path.end()).c_str()));
    picturetest::RefusalLines log;
    const long long growth = picturetest::PeakGrowth([&] {
        for (int i = 0; i < 3; ++i) {
            Kite2DSprite* sprite = nullptr;
            EXPECT_EQ(0, fresh.System_LoadSprite(L"Btn\\b.png", &sprite));
            EXPECT_EQ(nullptr, fresh.Texture_Load(L"Btn\\b.png"));
        }
    });
    EXPECT_EQ(1u, log.Lines().size());
    for (const std::string& line : log.Lines())
        EXPECT_EQ(0u, line.find("pack entry refused (" + path + ": Btn\\b.png)")) << line;
    for (const wchar_t* name : {L"Btn\\a.png", L"Btn\\c.png"}) {
        Kite2DSprite* sprite = nullptr;
        EXPECT_EQ(1, fresh.System_LoadSprite(name, &sprite));
        if (sprite) sprite->Release();
    }
    EXPECT_EQ(1u, log.Lines().size());
    return growth;
}

// A pack whose second entry's headers lie: it is refused once, with one line naming the pack and
// the entry, at a cost that its real bytes bound; the entries around it load.
TEST_F(DeviceTest, ADamagedEntryIsRefusedOnceAndLoggedAtTheCostOfItsRealBytes) {
    const std::string whole = dir.Narrow() + "whole.pk";
    ASSERT_TRUE(WritePack(whole, {{"Btn\\a.png", FlatPng(40, 30, 0xFF00FF00)},
                                  {"Btn\\b.png", FlatPng(20, 10, 0xFFFF0000)},
                                  {"Btn\\c.png", FlatPng(20, 10, 0xFF0000FF)}}));
    std::ifstream in(whole, std::ios::binary);
    const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The second entry's central header, and its local header where that says.
    size_t central = 0;
    for (int n = 0; n < 2; ++n) central = std::string(bytes.begin(), bytes.end()).find("PK\1\2", central + 1);
    ASSERT_NE(std::string::npos, central);
    const size_t local = Get32(bytes, central + 42);
    ASSERT_EQ(0x04034B50u, Get32(bytes, local));
    constexpr uint32_t k64MiB = 64u << 20;
    struct Case {
        const char* what;
        uint32_t packed, unpacked, localAt;  // 0: as written
    } cases[] = {
        {"claims 64 MiB over a few bytes", 0, k64MiB, 0},
        {"claims 64 MiB packed and unpacked", k64MiB, k64MiB, 0},
        {"claims a little more than it holds", 0, Get32(bytes, central + 24) + 100, 0},
        {"its local header lies past the end", 0, 0, uint32_t(bytes.size() + 1000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes damaged = bytes;
        for (size_t sizes : {central + 20, local + 18}) {
            if (c.packed) Put32(damaged, sizes, c.packed);
            if (c.unpacked) Put32(damaged, sizes + 4, c.unpacked);
        }
        if (c.localAt) Put32(damaged, central + 42, c.localAt);
        const std::string path = dir.Narrow() + "Btn.pk";
        ASSERT_TRUE(WriteFile(path, damaged));
        EXPECT_LT(RefusedOnceAmongSound(path), 8 << 20);
    }
}

// Well-formed entries that inflate past the bound of an entry (256 KiB, twice the largest picture
// shipped): one that says so is refused by what it declares, before any of it is inflated; one
// that declares less is inflated no further than it declares. Each is refused once, with one line
// naming the pack and the entry, and the entries around it load.
TEST_F(DeviceTest, AnEntryThatInflatesPastTheBoundIsRefusedOnceWithoutInflatingIt) {
    constexpr uint64_t kMiB = 1 << 20;
    struct Case {
        const char* what;
        uint64_t holds, declares;
        long long mostGrowth;
    } cases[] = {
        {"holds 64 MiB and says so", 64 * kMiB, 64 * kMiB, 2 * kMiB},
        {"holds a little more than the bound and says so", 4 * kMiB + 1, 4 * kMiB + 1, 2 * kMiB},
        {"holds 64 MiB and declares 1 MiB", 64 * kMiB, 1 * kMiB, 8 * kMiB},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DeflatedEntry huge = DeflatedZeros("Btn\\b.png", c.holds);
        huge.declaredSize = c.declares;
        const std::string path = dir.Narrow() + "Btn.pk";
        std::filesystem::remove(path);
        ASSERT_TRUE(WriteDeflatedPack(
            path, {{"Btn\\a.png", FlatPng(40, 30, 0xFF00FF00)}, {"Btn\\c.png", FlatPng(20, 10, 0xFF0000FF)}}, {huge}));
        EXPECT_LT(RefusedOnceAmongSound(path), c.mostGrowth);
    }
}

// What a whole pack inflates is bounded too (4 MiB), not only each entry: a room asks for every
// picture of its packs before its window opens. Entries at the old bound of an entry (4 MiB each,
// as many as Btn.pk holds) are refused by what they declare; entries within the bound of an entry
// are read until the pack's is spent, and refused after, each once with a line naming it. Either
// way the pack is named as damaged, and its sound entries within the bound load.
TEST_F(DeviceTest, APackInflatesNoMoreThanItsBoundAsAWhole) {
    constexpr uint64_t kKiB = 1 << 10;
    struct Case {
        const char* what;
        int entries;
        uint64_t each;
        int read;  // entries read whole, the rest refused
        long long mostGrowth;
    } cases[] = {
        {"349 entries of 4 MiB", 349, 4096 * kKiB, 0, 4 << 20},
        {"40 entries of 200 KiB", 40, 200 * kKiB, 20, 8 << 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<DeflatedEntry> entries;
        for (int i = 0; i < c.entries; ++i)
            entries.push_back(DeflatedZeros("Btn\\" + std::to_string(i) + ".png", c.each));
        const std::string path = dir.Narrow() + "Btn.pk";
        std::filesystem::remove(path);
        ASSERT_TRUE(WriteDeflatedPack(path, {{"Btn\\sound.png", FlatPng(20, 10, 0xFF0000FF)}}, entries));
        Kite2DDevice fresh;
        ASSERT_EQ(1, fresh.System_Initialize(nullptr, 50, 50));
        const std::wstring widePath(path.begin(), path.end());
        ASSERT_EQ(1, fresh.Resource_LoadZIP(widePath.c_str()));
        EXPECT_EQ(std::vector<std::wstring>{widePath}, fresh.Resource_Damaged());
        picturetest::RefusalLines log;
        const long long growth = picturetest::PeakGrowth([&] {
            for (int round = 0; round < 2; ++round)
                for (int i = 0; i < c.entries; ++i) {
                    const std::wstring name = L"Btn\\" + std::to_wstring(i) + L".png";
                    EXPECT_EQ(nullptr, fresh.Texture_Load(name.c_str()));
                }
        });
        if (picturetest::kPeakGrowthIsWhatIsHeld) {
            EXPECT_LT(growth, c.mostGrowth);
        }
        int refused = 0;
        for (const std::string& line : log.Lines())
            if (line.find("pack entry refused (" + path + ": Btn\\") == 0) ++refused;
        EXPECT_EQ(c.entries - c.read, refused);
        HTEXTURE sound = fresh.Texture_Load(L"Btn\\sound.png");
        EXPECT_NE(nullptr, sound);
        if (sound) fresh.Texture_Release(sound);
    }
}

TEST_F(DeviceTest, FrameDescriptionsOutOfBoundsLeaveOneFrame) {
    struct Case {
        const char* ani;
        int frames;
    } cases[] = {{"frames=4\n", 4},
                 {"frames=0\n", 1},
                 {"frames=-3\n", 1},
                 {"frames=100000\n", 1},
                 {"frames=abc\n", 1},
                 {"frames=3\n", 1} /* 40 is no multiple of 3 */,
                 {"", 1}};
    int i = 0;
    for (const Case& c : cases) {
        std::string pack = dir.Narrow() + "ani" + std::to_string(i++) + ".pk";
        std::string ani = c.ani;
        ASSERT_TRUE(WritePack(
            pack, {{"Gift\\x.png", FlatPng(40, 10, 0xFF0000FF)}, {"Gift\\x.png.ani", Bytes(ani.begin(), ani.end())}}));
        Kite2DDevice fresh;
        ASSERT_EQ(1, fresh.System_Initialize(nullptr, 50, 50));
        ASSERT_EQ(1, fresh.Resource_LoadZIP(std::wstring(pack.begin(), pack.end()).c_str()));
        Kite2DSprite* sprite = nullptr;
        ASSERT_EQ(1, fresh.System_LoadSprite(L"Gift\\x.png", &sprite));
        EXPECT_EQ(c.frames, sprite->GetFrames()) << c.ani;
        EXPECT_EQ(40 / c.frames, sprite->GetWidth()) << c.ani;
        sprite->Release();
    }
}

TEST_F(DeviceTest, LooseFilesLoadByWindowsStylePathIgnoringCase) {
    ASSERT_EQ(0, mkdir((dir.Narrow() + "Resources").c_str(), 0700));
    ASSERT_EQ(0, mkdir((dir.Narrow() + "Resources/tmpAni").c_str(), 0700));
    ASSERT_TRUE(WriteFile(dir.Narrow() + "Resources/tmpAni/1_2_0.png", FlatPng(8, 4, 0xFF0000FF)));
    std::string winPath = dir.Path().string() + "\\resources\\TMPANI\\1_2_0.png";
    HTEXTURE texture = device.Texture_Load(std::wstring(winPath.begin(), winPath.end()).c_str());
    ASSERT_NE(nullptr, texture);
    EXPECT_EQ(8, device.Texture_Width(texture));
    EXPECT_EQ(4, device.Texture_Height(texture));
    Kite2DSprite* sprite = nullptr;
    ASSERT_EQ(1, device.System_LoadSprite(texture, &sprite));
    Clear(device, 0xFF000000);
    sprite->Draw(3, 3);
    EXPECT_EQ(0xFF0000FFu, PixelAt(device, 3, 3));
    sprite->Release();
    device.Texture_Release(texture);
    std::string gap = dir.Narrow() + "Resources/tmpAni/1_2_1.png";
    EXPECT_EQ(nullptr, device.Texture_Load(std::wstring(gap.begin(), gap.end()).c_str()));
}

TEST_F(DeviceTest, TextureLockTakesBlueGreenRedAlphaRowsBackToBack) {
    const int w = 5, h = 3;
    HTEXTURE texture = device.Texture_Create(w, h);
    ASSERT_NE(nullptr, texture);
    unsigned char* bits = device.Texture_Lock(texture);
    ASSERT_NE(nullptr, bits);
    std::memset(bits, 0, w * h * 4);
    unsigned char* p = bits + (1 * w + 3) * 4;     // pixel (3, 1)
    p[0] = 0x10;                                   // blue
    p[1] = 0x20;                                   // green
    p[2] = 0x30;                                   // red
    p[3] = 0xFF;                                   // alpha
    unsigned char* last = bits + (w * h - 1) * 4;  // pixel (4, 2): rows have no padding
    last[0] = 0xFF;
    last[3] = 0xFF;
    device.Texture_Unlock(texture);
    Kite2DSprite* sprite = Kite2DSprite::GetInstance2(&device, texture);
    ASSERT_NE(nullptr, sprite);
    Clear(device, 0xFF000000);
    sprite->Draw(10, 20);
    EXPECT_EQ(0xFF302010u, PixelAt(device, 13, 21));
    EXPECT_EQ(0xFF0000FFu, PixelAt(device, 14, 22));
    EXPECT_EQ(0xFF000000u, PixelAt(device, 12, 21));
    sprite->Release();
    device.Texture_Release(texture);
    EXPECT_EQ(nullptr, device.Texture_Lock(texture));
    EXPECT_EQ(0, device.Texture_Width(texture));
    EXPECT_EQ(nullptr, device.Texture_Create(0, 5));
}

// An opaque texture is copied over what lies beneath, whatever its alpha bytes hold; a plain one
// with the same bytes is blended (here: adds to the background).
TEST_F(DeviceTest, AnOpaqueTextureIsCopiedWhateverItsAlphaBytes) {
    struct Case {
        const char* what;
        bool opaque;
        uint32_t drawn;
    } cases[] = {{"opaque", true, 0xFF302010u}, {"plain", false, 0xFF3020FFu}};
    for (const Case& c : cases) {
        const int w = 4, h = 2;
        HTEXTURE texture = c.opaque ? device.Texture_CreateOpaque(w, h) : device.Texture_Create(w, h);
        ASSERT_NE(nullptr, texture) << c.what;
        EXPECT_EQ(w, device.Texture_Width(texture));
        unsigned char* bits = device.Texture_Lock(texture);
        ASSERT_NE(nullptr, bits) << c.what;
        for (int i = 0; i < w * h; ++i) {  // blue, green, red, and an alpha of nothing
            bits[4 * i] = 0x10, bits[4 * i + 1] = 0x20, bits[4 * i + 2] = 0x30, bits[4 * i + 3] = 0;
        }
        device.Texture_Unlock(texture);
        Kite2DSprite* sprite = Kite2DSprite::GetInstance2(&device, texture);
        ASSERT_NE(nullptr, sprite);
        Clear(device, 0xFF0000FF);
        sprite->Draw(10, 20);
        EXPECT_EQ(c.drawn, PixelAt(device, 13, 21)) << c.what;
        EXPECT_EQ(0xFF0000FFu, PixelAt(device, 14, 21)) << c.what;
        sprite->Release();
        device.Texture_Release(texture);
    }
    EXPECT_EQ(nullptr, device.Texture_CreateOpaque(5, 0));
}

TEST_F(DeviceTest, RandomIntStaysInBoundsInEitherOrder) {
    struct Case {
        int a, b, lo, hi;
    } cases[] = {{100, 824, 100, 824}, {824, 100, 100, 824}, {7, 7, 7, 7}, {0, 31, 0, 31}};
    for (const Case& c : cases)
        for (int i = 0; i < 200; ++i) {
            int v = device.Random_Int(c.a, c.b);
            ASSERT_GE(v, c.lo);
            ASSERT_LE(v, c.hi);
        }
}

TEST_F(DeviceTest, ClippingLimitsFillsAndIsRestored) {
    Clear(device, 0xFF000000);
    Kite2DRect clip(10, 10, 50, 40);
    device.Render_SetClipping(&clip);
    Kite2DRect got;
    device.Render_GetClipping(&got);
    EXPECT_EQ(10, got.left);
    EXPECT_EQ(40, got.bottom);
    device.Render_Fill(0, 0, 200, 120, 0xFFFFFFFF);
    EXPECT_EQ(0xFFFFFFFFu, PixelAt(device, 10, 10));
    EXPECT_EQ(0xFFFFFFFFu, PixelAt(device, 49, 39));
    EXPECT_EQ(0xFF000000u, PixelAt(device, 50, 39));
    EXPECT_EQ(0xFF000000u, PixelAt(device, 9, 10));
    device.Render_SetClipping(static_cast<const Kite2DRect*>(nullptr));
    device.Render_GetClipping(&got);
    EXPECT_EQ(200, got.right);
    device.Render_Fill(Kite2DRect(60, 60, 70, 70), 0xFF00FF00);
    EXPECT_EQ(0xFF00FF00u, PixelAt(device, 65, 65));
    Kite2DRect outside(-50, -50, 500, 500);  // clipped to the back buffer
    device.Render_SetClipping(&outside);
    device.Render_GetClipping(&got);
    EXPECT_EQ(0, got.left);
    EXPECT_EQ(120, got.bottom);
}

TEST_F(DeviceTest, BoxDrawsOnlyTheFrame) {
    Clear(device, 0xFF000000);
    device.Render_Box(Kite2DRect(10, 10, 30, 20), 0xFFFFFFFF);
    EXPECT_EQ(0xFFFFFFFFu, PixelAt(device, 10, 10));
    EXPECT_EQ(0xFFFFFFFFu, PixelAt(device, 29, 19));
    EXPECT_EQ(0xFFFFFFFFu, PixelAt(device, 20, 19));
    EXPECT_EQ(0xFF000000u, PixelAt(device, 20, 15));
    EXPECT_EQ(0xFF000000u, PixelAt(device, 30, 20));
}

TEST_F(DeviceTest, MeasuredTextMatchesWhereItIsDrawn) {
    struct Case {
        const wchar_t* text;
        unsigned format;
    } cases[] = {
        {L"参与游戏人数: 12", K2D_DT_CENTER},
        {L"Virlo 微软雅黑", K2D_DT_LEFT},
        {L"剩余时间: 0", K2D_DT_RIGHT},
    };
    device.Render_SetTextConfig(20, 0);
    for (const Case& c : cases) {
        Kite2DRect measure(0, 0, 0, 0);
        int h = device.Render_Text(c.text, &measure, K2D_DT_CALCRECT, 0);
        ASSERT_GT(measure.Width(), 10) << c.format;
        ASSERT_GT(h, 10);
        EXPECT_EQ(h, measure.Height());
        Clear(device, 0xFF000000);
        Kite2DRect box(10, 30, 190, 30 + h);
        device.Render_Text(c.text, &box, c.format, 0xFFFFFFFF);
        Kite2DRect ink = InkBox(device, 0xFF000000);
        ASSERT_FALSE(ink.IsEmpty());
        int expectLeft = c.format == K2D_DT_CENTER  ? 10 + (180 - measure.Width()) / 2
                         : c.format == K2D_DT_RIGHT ? 190 - measure.Width()
                                                    : 10;
        EXPECT_GE(ink.left, expectLeft - 1) << c.format;
        EXPECT_LE(ink.right, expectLeft + measure.Width() + 1) << c.format;
        EXPECT_GE(ink.top, 30);
        EXPECT_LE(ink.bottom, 30 + h + 1);
    }
}

// A text is laid out once and drawn from its layout again; every setting it is laid out with (the
// text, size, weight, the width it wraps or ends at, the alignment) gives a layout of its own, so a
// text drawn among many others comes out as on a device that never drew anything else.
TEST_F(DeviceTest, TextsAreLaidOutOnceAndDrawnAsIfLaidOutAfresh) {
    struct Case {
        const wchar_t* text;
        int size, flags;
        unsigned format;
        int width;  // of the box
    } cases[] = {
        {L"视频服务器没有响应", 16, 0, K2D_DT_LEFT | K2D_DT_SINGLELINE, 180},
        {L"视频服务器没有响应", 16, 1, K2D_DT_LEFT | K2D_DT_SINGLELINE, 180},
        {L"视频服务器没有响应", 20, 0, K2D_DT_LEFT | K2D_DT_SINGLELINE, 180},
        {L"视频服务器没有响应", 16, 0, K2D_DT_CENTER | K2D_DT_WORDBREAK, 180},
        {L"视频服务器没有响应", 16, 0, K2D_DT_CENTER | K2D_DT_WORDBREAK, 60},
        {L"视频服务器没有响应", 16, 0, K2D_DT_RIGHT | K2D_DT_WORDBREAK, 60},
        {L"视频服务器没有响应", 16, 0, K2D_DT_END_ELLIPSIS | K2D_DT_SINGLELINE, 60},
        {L"视频服务器没有响", 16, 0, K2D_DT_LEFT, 180},
    };
    auto draw = [](Kite2DDevice& on, const Case& c) {
        Clear(on, 0xFF000000);
        on.Render_SetTextConfig(c.size, c.flags);
        Kite2DRect box(10, 10, 10 + c.width, 110);
        on.Render_Text(c.text, &box, c.format, 0xFFFFFFFF);
        std::vector<uint32_t> pixels;
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 200; ++x) pixels.push_back(PixelAt(on, x, y));
        return pixels;
    };
    for (const Case& c : cases) draw(device, c);
    const uint64_t made = device.Render_TextLayoutsMade();
    EXPECT_EQ(std::size(cases), made) << "each case is a layout of its own";
    for (size_t i = 0; i < std::size(cases); ++i) {
        Kite2DDevice fresh;
        ASSERT_EQ(1, fresh.System_Initialize(nullptr, 200, 120));
        EXPECT_EQ(draw(fresh, cases[i]), draw(device, cases[i])) << "case " << i;
    }
    EXPECT_EQ(made, device.Render_TextLayoutsMade()) << "drawn again from the layouts kept";
    // Measuring a text drawn unwrapped takes its layout too.
    Kite2DRect measure(0, 0, 0, 0);
    device.Render_SetTextConfig(16, 0);
    device.Render_Text(L"视频服务器没有响", &measure, K2D_DT_CALCRECT, 0);
    EXPECT_EQ(made, device.Render_TextLayoutsMade());
    // Texts from the network may all differ: only so many layouts are kept.
    for (int i = 0; i < 300; ++i) device.Render_MeasureText(std::to_wstring(i), 16);
    device.Render_SetTextConfig(16, 0);
    draw(device, cases[0]);
    EXPECT_EQ(made + 301, device.Render_TextLayoutsMade()) << "the oldest layout was let go";
}

TEST_F(DeviceTest, TextWrapsAtTheRectangleWidthWithWordBreak) {
    device.Render_SetTextConfig(16, 0);
    const wchar_t* text = L"确定要压满一百万游戏币么？确定要压满一百万游戏币么？";
    Kite2DRect single(0, 0, 0, 0);
    device.Render_Text(text, &single, K2D_DT_CALCRECT, 0);
    Kite2DRect wrapped(0, 0, 100, 0);
    device.Render_Text(text, &wrapped, K2D_DT_CALCRECT | K2D_DT_WORDBREAK, 0);
    EXPECT_LE(wrapped.Width(), 100);
    EXPECT_GE(wrapped.Height(), 3 * single.Height());
    Kite2DRect bigger(0, 0, 0, 0);
    device.Render_SetTextConfig(32, 0);
    device.Render_Text(text, &bigger, K2D_DT_CALCRECT, 0);
    EXPECT_GT(bigger.Height(), single.Height());
    EXPECT_GT(bigger.Width(), single.Width());
}

}  // namespace
