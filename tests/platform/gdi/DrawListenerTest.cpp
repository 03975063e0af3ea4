// The draw listener hears each text with its box and laid-out size, and each picture loaded from
// a file with its name, the part taken and where it went; pictures made in code stay unheard.
#include <gtest/gtest.h>

#include <cairo.h>

#include <filesystem>
#include <string>
#include <vector>

#include "GdiFixture.h"
#include "TempFolder.h"
#include "platform/GdiDrawListener.h"
#include "platform/Win32GdiPlus.h"
#include "platform/Win32Image.h"

namespace {

using platform::gdi::DrawnPicture;
using platform::gdi::DrawnText;

// RECT has no equality operator. As vectors the four sides can be compared in one EXPECT_EQ, and a
// failure prints them.
std::vector<LONG> Sides(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

// Registers itself for as long as it lives, so the place where a test declares it decides which
// drawing is heard. There is one listener slot: a second Recorder would take over from the first,
// and destroying either one would empty the slot. The entries are copies and stay readable after
// the callbacks return.
class Recorder : public platform::gdi::DrawListener {
public:
    Recorder() { platform::gdi::SetDrawListener(this); }
    ~Recorder() override { platform::gdi::SetDrawListener(nullptr); }
    void OnText(HDC, const DrawnText& text) override { texts.push_back(text); }
    void OnPicture(HDC, const DrawnPicture& picture) override { pictures.push_back(picture); }
    std::vector<DrawnText> texts;
    std::vector<DrawnPicture> pictures;
};

class DrawListening : public ::testing::Test {
protected:
    // Text sizes depend on the font found, so the font configuration is set before anything is
    // measured.
    void SetUp() override { gditest::PinFonts(); }

    // A 40 x 20 picture file, and its path.
    std::wstring Picture() {
        const std::string path = (m_folder.Path() / "ok.png").string();
        // A new cairo image surface is fully transparent. That is enough here, as the tests look
        // at sizes and names and not at the picture's pixels.
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 40, 20);
        EXPECT_EQ(CAIRO_STATUS_SUCCESS, cairo_surface_write_to_png(surface, path.c_str()));
        cairo_surface_destroy(surface);
        // Widening byte by byte is correct for ASCII paths. The picture test narrows the path the
        // same way before it compares names.
        return std::wstring(path.begin(), path.end());
    }

    TempFolder m_folder;
    gditest::Canvas m_canvas{200, 100};
};

TEST_F(DrawListening, ATextComesWithItsBoxAndTheSizeItWasLaidOutAt) {
    Recorder heard;
    // A negative height asks for the character height without internal leading, so -12 is the 12
    // pixels expected in fontPixels.
    HFONT font = CreateFontW(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, L"微软雅黑");
    HGDIOBJ old = SelectObject(m_canvas.dc(), font);
    // The box is 30 pixels wide, while eight full-width characters of 12 pixels need roughly 96.
    // The text therefore runs out of its box.
    RECT box{10, 10, 40, 30};
    DrawTextW(m_canvas.dc(), L"用户昵称用户昵称", -1, &box, DT_SINGLELINE | DT_VCENTER);
    RECT measure{0, 0, 0, 0};
    // Must run while the font is still selected, or the size would belong to another font. It
    // draws nothing, so one heard text is expected for the two calls.
    DrawTextW(m_canvas.dc(), L"用户昵称用户昵称", -1, &measure, DT_SINGLELINE | DT_CALCRECT);  // measures only
    SelectObject(m_canvas.dc(), old);
    DeleteObject(font);

    ASSERT_EQ(1u, heard.texts.size());
    const DrawnText& text = heard.texts[0];
    EXPECT_EQ("用户昵称用户昵称", text.utf8);
    EXPECT_EQ(10, text.box.left);
    EXPECT_EQ(40, text.box.right);
    EXPECT_EQ(12, text.fontPixels);
    // The measuring rectangle starts at 0, so its right and bottom are the width and height of the
    // text.
    EXPECT_EQ(measure.right, text.width);  // wider than its box: the listener sees it
    EXPECT_GT(text.width, 30);
    EXPECT_EQ(measure.bottom, text.height);
    EXPECT_FALSE(text.ellipsized);
}

TEST_F(DrawListening, ATextCutToItsBoxWithAnEllipsisSaysSo) {
    Recorder heard;
    // The same flag is used with a box too narrow for its text and with one of 190 pixels that has
    // room to spare. The ellipsis mark must follow from the cut and not from the flag.
    RECT box{0, 0, 30, 20};
    DrawTextW(m_canvas.dc(), L"用户昵称用户昵称", -1, &box, DT_SINGLELINE | DT_END_ELLIPSIS);
    RECT roomy{0, 0, 190, 20};
    DrawTextW(m_canvas.dc(), L"用户昵称", -1, &roomy, DT_SINGLELINE | DT_END_ELLIPSIS);
    ASSERT_EQ(2u, heard.texts.size());
    EXPECT_TRUE(heard.texts[0].ellipsized);
    EXPECT_LE(heard.texts[0].width, 30);
    EXPECT_FALSE(heard.texts[1].ellipsized);
}

TEST_F(DrawListening, APictureFromAFileComesWithItsNameAndBothRectanglesOneMadeInCodeDoesNot) {
    const std::wstring path = Picture();
    CImage loaded;
    ASSERT_EQ(S_OK, loaded.Load(path.c_str()));
    Gdiplus::Image plus(path.c_str());
    CImage made;
    ASSERT_TRUE(made.Create(40, 20, 32));

    // Starts listening after the pictures are loaded, so the list holds what the four draws below
    // report.
    Recorder heard;
    // Position and size become sides: 5 + 80 = 85 and 6 + 20 = 26. No source part is given, so the
    // whole 40 x 20 picture is reported.
    loaded.Draw(m_canvas.dc(), 5, 6, 80, 20);
    // The target rectangle comes first and the part of the picture second.
    loaded.Draw(m_canvas.dc(), RECT{0, 0, 10, 10}, RECT{30, 10, 40, 20});
    // Without a size the picture is drawn 40 x 20, which puts the target's far corner at (41, 22).
    Gdiplus::Graphics(m_canvas.dc()).DrawImage(&plus, 1, 2);
    made.Draw(m_canvas.dc(), 0, 0);

    ASSERT_EQ(3u, heard.pictures.size());
    const std::string name(path.begin(), path.end());
    for (const DrawnPicture& p : heard.pictures) {
        EXPECT_EQ(name, p.name);
        // Width and height describe the whole picture, also for the second draw, which takes a 10
        // x 10 part of it.
        EXPECT_EQ(40, p.width);
        EXPECT_EQ(20, p.height);
    }
    EXPECT_EQ((std::vector<LONG>{0, 0, 40, 20}), Sides(heard.pictures[0].source));
    EXPECT_EQ((std::vector<LONG>{5, 6, 85, 26}), Sides(heard.pictures[0].target));
    EXPECT_EQ((std::vector<LONG>{30, 10, 40, 20}), Sides(heard.pictures[1].source));
    EXPECT_EQ((std::vector<LONG>{0, 0, 10, 10}), Sides(heard.pictures[1].target));
    EXPECT_EQ((std::vector<LONG>{1, 2, 41, 22}), Sides(heard.pictures[2].target));
}

}  // namespace
