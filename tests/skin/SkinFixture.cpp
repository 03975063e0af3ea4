/*
 * Builds the pictures and the per-test skin manager that the skin tests run on. Solid-colour
 * pixbufs are filled in memory and encoded as PNG, either to disk or to a byte vector, while GIFs
 * are assembled directly as bytes. The fixture creates the manager, points it at the test's own
 * folder and then loads the list copied there; teardown destroys it. Pictures written through the
 * fixture land in that folder's Skin0, where the loaded list finds them by relative name.
 */
#include "SkinFixture.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <filesystem>
#include <fstream>

#include "platform/Win32Controls.h"

namespace skintest {

// COLORREF keeps red in its low byte, so the channels swap ends: RGB(255, 0, 0), stored as
// 0x0000FF, becomes 0xFFFF0000.
uint32_t Argb(COLORREF c) {
    return 0xFF000000u | (static_cast<uint32_t>(GetRValue(c)) << 16) | (static_cast<uint32_t>(GetGValue(c)) << 8) |
           GetBValue(c);
}

namespace {
// The caller owns the returned reference and must unref it.
GdkPixbuf* Flat(int width, int height, COLORREF colour, int alpha) {
    GdkPixbuf* p = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, width, height);
    guchar* px = gdk_pixbuf_get_pixels(p);
    int stride = gdk_pixbuf_get_rowstride(p);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Rows are stepped by the stride, since a row may be padded beyond width * 4 bytes.
            guchar* at = px + y * stride + x * 4;
            at[0] = GetRValue(colour), at[1] = GetGValue(colour), at[2] = GetBValue(colour);
            at[3] = static_cast<guchar>(alpha);
        }
    }
    return p;
}
}  // namespace

void WritePng(const std::string& path, int width, int height, COLORREF colour, int alpha) {
    // Saving does not create missing folders, so nested names such as Skin0/SysBtn need this
    // first.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    GdkPixbuf* p = Flat(width, height, colour, alpha);
    EXPECT_TRUE(gdk_pixbuf_save(p, path.c_str(), "png", nullptr, nullptr));
    g_object_unref(p);
}

std::vector<unsigned char> PngBytes(int width, int height, COLORREF colour, int alpha) {
    GdkPixbuf* p = Flat(width, height, colour, alpha);
    gchar* buffer = nullptr;
    gsize size = 0;
    EXPECT_TRUE(gdk_pixbuf_save_to_buffer(p, &buffer, &size, "png", nullptr, nullptr));
    std::vector<unsigned char> bytes(buffer, buffer + size);
    g_free(buffer);
    g_object_unref(p);
    return bytes;
}

std::vector<unsigned char> Gif(const std::vector<int>& delays, bool transparent) {
    std::vector<unsigned char> b = {'G',  'I', 'F', '8',  '9', 'a', 1, 0, 1,   0,
                                    0x80, 0,   0,   0xFF, 0,   0,   0, 0, 0xFF};  // 1 x 1, palette red, blue
    for (size_t i = 0; i < delays.size(); ++i) {
        int pixel = static_cast<int>(i % 2);
        auto d = static_cast<unsigned>(delays[i]);
        // The delay is stored low byte first: 300 gives 0x2C, 0x01. Transparent index 0 is red, so
        // blue frames stay opaque.
        b.insert(b.end(), {0x21, 0xF9, 4, static_cast<unsigned char>(transparent ? 1 : 0),
                           static_cast<unsigned char>(d & 0xFF), static_cast<unsigned char>(d >> 8), 0, 0});
        b.insert(b.end(), {0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2});
        // Clear, the pixel, end: three 3-bit codes.
        unsigned codes = 4 | (static_cast<unsigned>(pixel) << 3) | (5 << 6);
        // Codes pack from the low bit: pixel 1 gives 4 | 8 | 320 = 0x14C, written as 0x4C, 0x01.
        b.insert(b.end(), {2, static_cast<unsigned char>(codes & 0xFF), static_cast<unsigned char>(codes >> 8), 0});
    }
    b.push_back(0x3B);
    return b;
}

void SkinTest::SetUp() {
    gditest::PinFonts();
    RegisterStandardControls();
    m_resources = m_folder.Wide();
    std::filesystem::copy_file(KQ_SKIN_CONFIG, m_folder.Path() / "SkinConfig.xml");
    // manager() dereferences the instance, so a failure here must end the setup.
    ASSERT_EQ(SkinManager::CreateInstance(nullptr), 1);
    manager().SetResourcePath(m_resources.c_str());
    ASSERT_EQ(manager().LoadSkinConfig(L"SkinConfig.xml"), 1);
}

void SkinTest::TearDown() { SkinManager::DestroyInstance(); }

// Widens the name byte by byte, so it must be ASCII.
std::wstring SkinTest::skinPicture(const std::string& name, int width, int height, COLORREF colour, int alpha) {
    WritePng((m_folder.Path() / "Skin0" / name).string(), width, height, colour, alpha);
    return std::wstring(name.begin(), name.end());
}

}  // namespace skintest
