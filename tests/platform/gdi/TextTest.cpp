// Fonts by face and cell height, their metrics, DrawTextW layouts per format flag, and the lines
// a font draws with its text.
#include <gtest/gtest.h>

#include <pango/pangocairo.h>

#include <algorithm>
#include <cwchar>
#include <string>
#include <vector>

#include "GdiFixture.h"

using gditest::Canvas;

namespace {

// Keeps a font selected into a device context for the length of a scope. Declare it after the
// Canvas whose dc it uses: locals are destroyed in reverse order, so the font is taken out while
// the canvas still exists.
struct FontScope {
    FontScope(HDC dc, int height, const wchar_t* face = L"微软雅黑")
        : m_dc(dc),
          m_font(CreateFontW(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, face)),
          m_previous(SelectObject(dc, m_font)) {}
    ~FontScope() {
        // The old font goes back first, because a font must not be deleted while it is selected
        // into a device context.
        SelectObject(m_dc, m_previous);
        DeleteObject(m_font);
    }
    HDC m_dc;
    // Must stay declared before m_previous: members are initialised in declaration order, and the
    // initialiser of m_previous selects this font.
    HFONT m_font;
    HGDIOBJ m_previous;
};

// The right and bottom edges of a RECT are exclusive, so the plain difference is the size.
int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

}  // namespace

TEST(Fonts, WindowsFaceNamesReachTheConfiguredCjkFont) {
    gditest::PinFonts();
    for (const char* face : {"微软雅黑", "宋体"}) {
        PangoFontDescription* d = pango_font_description_from_string(face);
        PangoContext* c = pango_font_map_create_context(pango_cairo_font_map_get_default());
        // Loading resolves the requested face to a real font. The family is then read from that
        // font, since the description d would only give back the requested name.
        PangoFont* f = pango_font_map_load_font(pango_cairo_font_map_get_default(), c, d);
        ASSERT_NE(f, nullptr);
        PangoFontDescription* got = pango_font_describe(f);
        EXPECT_STREQ(pango_font_description_get_family(got), "WenQuanYi Micro Hei") << face;
        // The description, the font and the context belong to the caller and are released here;
        // the default font map belongs to Pango and is not.
        pango_font_description_free(got);
        g_object_unref(f);
        g_object_unref(c);
        pango_font_description_free(d);
    }
}

TEST(Fonts, PositiveHeightIsTheCellNegativeHeightTheCharacter) {
    Canvas canvas(10, 10);
    const struct {
        const wchar_t* face;
        // The sign chooses the meaning: 17 asks for ascent plus descent of 17, while -12 asks for
        // characters of 12, with the internal leading added on top in tmHeight.
        int height;
    } cases[] = {{L"微软雅黑", 12},  {L"微软雅黑", 17}, {L"微软雅黑", 24}, {L"宋体", 14},
                 {L"微软雅黑", -12}, {L"宋体", -14},    {L"微软雅黑", -20}};
    for (const auto& c : cases) {
        FontScope font(canvas.dc(), c.height, c.face);
        TEXTMETRICW tm{};
        ASSERT_TRUE(GetTextMetricsW(canvas.dc(), &tm));
        SCOPED_TRACE(c.height);
        EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
        if (c.height > 0) {
            EXPECT_EQ(tm.tmHeight, c.height);
        } else {
            EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, -c.height);
        }
        SIZE extent{};
        ASSERT_TRUE(GetTextExtentPoint32W(canvas.dc(), L"中文", 2, &extent));
        // The extent's height is that of the whole text cell, whatever ink the characters have.
        EXPECT_EQ(extent.cy, tm.tmHeight);
        // A full-width character is about as wide as the character height, so two of them at -14
        // should measure 28, give or take 2 for rounding.
        EXPECT_NEAR(extent.cx, 2 * (tm.tmHeight - tm.tmInternalLeading), 2);  // full-width characters
        EXPECT_GT(tm.tmAveCharWidth, 0);
        EXPECT_LT(tm.tmAveCharWidth, tm.tmMaxCharWidth);
    }
}

TEST(Fonts, ExtentGrowsWithTextAndCountsOnlyTheGivenLength) {
    Canvas canvas(10, 10);
    FontScope font(canvas.dc(), -14);
    SIZE narrow{}, wide{}, part{}, none{};
    GetTextExtentPoint32W(canvas.dc(), L"iii", 3, &narrow);
    GetTextExtentPoint32W(canvas.dc(), L"WWW", 3, &wide);
    // Six letters are passed with a length of 3, so the result must equal that of "WWW"; measuring
    // up to the terminator would give about twice as much.
    GetTextExtentPoint32W(canvas.dc(), L"WWWWWW", 3, &part);
    GetTextExtentPoint32W(canvas.dc(), L"", 0, &none);
    EXPECT_LT(narrow.cx, wide.cx);
    EXPECT_EQ(part.cx, wide.cx);
    EXPECT_EQ(none.cx, 0);
}

TEST(DrawText, AlignmentsPlaceTheInkInTheRectangle) {
    Canvas canvas(240, 60);
    FontScope font(canvas.dc(), -14);
    // With no background painted, the ink box depends on the letters alone and not on the
    // background colour.
    SetBkMode(canvas.dc(), TRANSPARENT);
    const RECT box{20, 10, 220, 50};
    const int midX = (box.left + box.right) / 2, midY = (box.top + box.bottom) / 2;
    const struct {
        UINT format;
        // Not just a label: the first word selects the horizontal check below and the last word
        // the vertical one, so "centre middle" is tested against midX = 120 and midY = 30. A new
        // case must use the same words.
        const char* where;
    } cases[] = {
        {DT_SINGLELINE, "left top"},
        {DT_SINGLELINE | DT_CENTER, "centre top"},
        {DT_SINGLELINE | DT_RIGHT, "right top"},
        {DT_SINGLELINE | DT_VCENTER, "left middle"},
        {DT_SINGLELINE | DT_CENTER | DT_VCENTER, "centre middle"},
        {DT_SINGLELINE | DT_RIGHT | DT_BOTTOM, "right bottom"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        canvas.clear();
        // DrawTextW takes a pointer to a writable rectangle, so each case gets its own copy and
        // box stays intact for the comparisons.
        RECT r = box;
        DrawTextW(canvas.dc(), L"Hello 你好", -1, &r, c.format);
        RECT ink = canvas.ink();
        // Makes sure that real text was drawn before its edges are compared.
        ASSERT_GT(Width(ink), 20);
        std::string where = c.where;
        if (where.starts_with("left")) {
            // Glyphs have side bearings, so their ink need not touch the edge exactly. The top and
            // bottom checks allow 5 instead of 3, as letters do not fill the full height of their
            // cell.
            EXPECT_NEAR(ink.left, box.left, 3);
        }
        if (where.starts_with("centre")) {
            EXPECT_NEAR((ink.left + ink.right) / 2, midX, 3);
        }
        if (where.starts_with("right")) {
            EXPECT_NEAR(ink.right, box.right, 3);
        }
        if (where.ends_with("top")) {
            EXPECT_NEAR(ink.top, box.top, 5);
        }
        if (where.ends_with("middle")) {
            EXPECT_NEAR((ink.top + ink.bottom) / 2, midY, 3);
        }
        if (where.ends_with("bottom")) {
            EXPECT_NEAR(ink.bottom, box.bottom, 5);
        }
    }
}

TEST(DrawText, CalcRectMeasuresWithoutDrawing) {
    Canvas canvas(200, 100);
    FontScope font(canvas.dc(), -12);
    TEXTMETRICW tm;
    GetTextMetricsW(canvas.dc(), &tm);
    SIZE extent;
    GetTextExtentPoint32W(canvas.dc(), L"Skin 按钮", 7, &extent);

    // Starts as a 1 x 1 rectangle away from the origin: the call must keep left and top and work
    // out right and bottom, whatever they held before.
    RECT single{5, 7, 6, 8};
    int height = DrawTextW(canvas.dc(), L"Skin 按钮", -1, &single, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(height, tm.tmHeight);
    EXPECT_EQ(single.left, 5);
    EXPECT_EQ(single.top, 7);
    EXPECT_NEAR(single.right - single.left, extent.cx, 1);
    EXPECT_EQ(single.bottom - single.top, tm.tmHeight);

    // Word break keeps the width as the limit and counts the wrapped lines.
    RECT wrapped{0, 0, 60, 0};
    height = DrawTextW(canvas.dc(), L"one two three four five six", -1, &wrapped, DT_CALCRECT | DT_WORDBREAK);
    EXPECT_LE(wrapped.right, 60);
    // The text cannot fit in 60 pixels, and three lines are the least accepted, so the exact break
    // points may vary with the font.
    EXPECT_GE(height, 3 * tm.tmHeight);
    EXPECT_EQ(Height(wrapped), height);

    // Line breaks count as lines without word break; a mnemonic '&' takes no room.
    RECT lines{0, 0, 1, 0};
    // "\r\n" must count as one break, which makes three lines here; taking the two characters
    // separately would give four.
    DrawTextW(canvas.dc(), L"a\r\nb\nc", -1, &lines, DT_CALCRECT);
    EXPECT_EQ(Height(lines), 3 * tm.tmHeight);
    RECT plain{0, 0, 1, 0}, prefixed{0, 0, 1, 0};
    DrawTextW(canvas.dc(), L"Save", -1, &plain, DT_CALCRECT | DT_SINGLELINE);
    DrawTextW(canvas.dc(), L"&Save", -1, &prefixed, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(Width(prefixed), Width(plain));
    // The canvas is never cleared in this test, so this one check covers all the measuring calls
    // above. The ink box of an untouched canvas has a right edge of 0.
    EXPECT_EQ(canvas.ink().right, 0) << "measuring drew something";
}

TEST(DrawText, WordBreakWrapsAndSingleLineDoesNot) {
    Canvas canvas(200, 120);
    FontScope font(canvas.dc(), -12);
    SetBkMode(canvas.dc(), TRANSPARENT);
    const wchar_t* text = L"one two three four five six seven";
    RECT r{10, 10, 70, 120};
    DrawTextW(canvas.dc(), text, -1, &r, DT_WORDBREAK);
    RECT wrapped = canvas.ink();
    EXPECT_LE(wrapped.right, 70);
    // One line of this font stays under 18 rows, as checked below, so more than 40 rows of ink
    // means at least three lines.
    EXPECT_GT(Height(wrapped), 40);

    canvas.clear();
    // Set again before each call, because DrawTextW may write to the rectangle it is given.
    r = RECT{10, 10, 70, 120};
    DrawTextW(canvas.dc(), text, -1, &r, DT_SINGLELINE);
    RECT single = canvas.ink();
    EXPECT_LT(Height(single), 18);
    // The text is longer than the 60 pixels of room, so its ink should reach the edge and stop
    // there. The DT_NOCLIP call below draws the same text past 100, which shows that clipping made
    // the difference.
    EXPECT_NEAR(single.right, 70, 1) << "clipped at the rectangle";

    canvas.clear();
    r = RECT{10, 10, 70, 120};
    DrawTextW(canvas.dc(), text, -1, &r, DT_SINGLELINE | DT_NOCLIP);
    EXPECT_GT(canvas.ink().right, 100);
}

TEST(DrawText, EndEllipsisCutsInsideTheRectangle) {
    Canvas canvas(300, 40);
    FontScope font(canvas.dc(), -12);
    SetBkMode(canvas.dc(), TRANSPARENT);
    const wchar_t* text = L"a rather long caption that cannot fit";
    RECT r{10, 0, 90, 40};
    // DT_NOCLIP matters here: without it, clipping alone would keep the ink inside 90, and the
    // test would pass even if the text were not shortened.
    DrawTextW(canvas.dc(), text, -1, &r, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOCLIP);
    RECT cut = canvas.ink();
    EXPECT_LE(cut.right, 90);
    // The lower bound rejects a result that drops far more text than it has to, which the check
    // above would accept.
    EXPECT_GT(cut.right, 70) << "the ellipsis fills the end of the room";

    // A caption that fits is drawn whole.
    canvas.clear();
    r = RECT{10, 0, 290, 40};
    DrawTextW(canvas.dc(), text, -1, &r, DT_SINGLELINE | DT_END_ELLIPSIS);
    RECT whole = canvas.ink();
    SIZE extent;
    GetTextExtentPoint32W(canvas.dc(), text, static_cast<int>(wcslen(text)), &extent);
    // The extent counts advance widths and the ink only painted pixels, so the two differ a little
    // at the ends.
    EXPECT_NEAR(Width(whole), extent.cx, 3);
}

TEST(DrawText, OpaqueModeFillsBehindTheTextInTheBackgroundColour) {
    Canvas canvas(100, 30);
    FontScope font(canvas.dc(), -12);
    // The background mode is left unset, since a device context starts out opaque. RGB() puts red
    // in the low byte, while Canvas::at gives 0xAARRGGBB, so this blue is read back as 0xFF0000FF.
    SetBkColor(canvas.dc(), RGB(0, 0, 255));
    SetTextColor(canvas.dc(), RGB(255, 0, 0));
    RECT r{0, 0, 100, 30};
    DrawTextW(canvas.dc(), L"Ab", -1, &r, DT_SINGLELINE);
    // A pixel in the corner of the text cell, clear of the letters, so it shows the fill and not
    // the text.
    EXPECT_EQ(canvas.at(1, 1), 0xFF0000FFu);
    bool red = false;
    for (int x = 0; x < 30; ++x)
        for (int y = 0; y < 16; ++y) {
            uint32_t v = canvas.at(x, y);
            // Edges are smoothed, so pure red is not required. The plain background has red 0 and
            // blue 255 and fails both conditions.
            red |= ((v >> 16) & 0xFF) > 180 && (v & 0xFF) < 120;  // mostly text colour over the blue
        }
    EXPECT_TRUE(red);
    // The blue background colour stays set, so white at (1, 1) afterwards shows that the mode
    // alone turns the fill off.
    SetBkMode(canvas.dc(), TRANSPARENT);
    canvas.clear();
    DrawTextW(canvas.dc(), L"Ab", -1, &r, DT_SINGLELINE);
    EXPECT_EQ(canvas.at(1, 1), 0xFFFFFFFFu);
}

// A caption drawn again and again (a marquee) comes out the same every time, and a new font with
// the same text, or the same font in a new rectangle, is laid out afresh.
TEST(DrawText, RepeatedCaptionsDrawTheSameAndFollowFontAndRectangle) {
    Canvas canvas(200, 40);
    SetBkMode(canvas.dc(), TRANSPARENT);
    // Takes the rectangle by value, so a change made by DrawTextW cannot reach the next call. It
    // clears first and returns every pixel row by row, which lets two draws be compared exactly.
    auto draw = [&](RECT r, UINT format) {
        canvas.clear();
        DrawTextW(canvas.dc(), L"跑马灯 marquee", -1, &r, format);
        std::vector<uint32_t> pixels;
        for (int y = 0; y < canvas.height(); ++y)
            for (int x = 0; x < canvas.width(); ++x) pixels.push_back(canvas.at(x, y));
        return pixels;
    };
    const RECT box{0, 0, 200, 40};
    std::vector<uint32_t> first;
    {
        FontScope font(canvas.dc(), -12);
        first = draw(box, DT_SINGLELINE | DT_VCENTER);
        EXPECT_EQ(draw(box, DT_SINGLELINE | DT_VCENTER), first);
        RECT narrow{0, 0, 60, 40};
        canvas.clear();
        DrawTextW(canvas.dc(), L"跑马灯 marquee", -1, &narrow, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
        EXPECT_LE(canvas.ink().right, 60);
    }
    // The 12-pixel font has been deleted at the end of the block above, so the new font may even
    // get the same handle value; its drawing must still differ.
    FontScope bigger(canvas.dc(), -20);
    std::vector<uint32_t> second = draw(box, DT_SINGLELINE | DT_VCENTER);
    EXPECT_NE(second, first);
    RECT measured{0, 0, 0, 0};
    DrawTextW(canvas.dc(), L"跑马灯 marquee", -1, &measured, DT_CALCRECT | DT_SINGLELINE);
    SIZE extent{};
    GetTextExtentPoint32W(canvas.dc(), L"跑马灯 marquee", 12, &extent);
    EXPECT_NEAR(measured.right, extent.cx, 1);
    EXPECT_GT(extent.cx, 120) << "the 20-pixel font measured with the 12-pixel layout";
}

// A font's underline and strike-out are drawn by every text call, not only stored: a line across
// the whole text below the baseline, one through the letters, both, or none. The same text drawn
// again with a plain font is plain (the shaped text kept for repaints is not shared across them).
TEST(DrawText, AFontsUnderlineAndStrikeOutAreDrawnByEveryTextCall) {
    Canvas canvas(200, 40);
    SetBkMode(canvas.dc(), TRANSPARENT);
    // Narrow letters with gaps between them: no row of the letters alone has a long unbroken run
    // of ink, so a long run can only be a drawn line.
    const wchar_t text[] = L"i i i i";
    constexpr int kLeft = 10, kTop = 5;
    // Rows crossed by ink along most of the text's width: below the baseline or above it.
    struct Lines {
        bool under = false;
        bool through = false;
    };
    // Sorts each row by its longest unbroken run of pixels that are not white. The text cell
    // starts at kTop, so the baseline is at kTop + ascent: with an ascent of 14, long runs from
    // row 19 down count as underline and those above as strike-out.
    auto linesDrawn = [&](int width, int ascent) {
        Lines lines;
        for (int y = 0; y < canvas.height(); ++y) {
            int run = 0, longest = 0;
            for (int x = 0; x < canvas.width(); ++x) {
                run = canvas.at(x, y) == 0xFFFFFFFFu ? 0 : run + 1;
                longest = std::max(longest, run);
            }
            // Integer form of "shorter than 80% of the width": for a width of 30, a run of 23 is
            // skipped (115 < 120) and one of 24 counts.
            if (longest * 5 < width * 4) continue;
            (y >= kTop + ascent ? lines.under : lines.through) = true;
        }
        return lines;
    };
    const struct {
        BOOL underline;
        BOOL strikeOut;
    } fonts[] = {{FALSE, FALSE}, {TRUE, FALSE}, {FALSE, TRUE}, {TRUE, TRUE}, {FALSE, FALSE}};
    for (const bool drawText : {true, false}) {
        for (const auto& f : fonts) {
            SCOPED_TRACE(std::string(drawText ? "DrawTextW" : "TextOutW") + " underline " +
                         std::to_string(f.underline) + " strike-out " + std::to_string(f.strikeOut));
            // Created by hand because FontScope passes 0 for both underline and strike-out.
            HFONT font = CreateFontW(-16, 0, 0, 0, FW_NORMAL, 0, f.underline, f.strikeOut, GB2312_CHARSET, 0, 0, 0, 0,
                                     L"微软雅黑");
            HGDIOBJ previous = SelectObject(canvas.dc(), font);
            canvas.clear();
            if (drawText) {
                // Starts at the same corner that TextOutW gets, so linesDrawn can use one baseline
                // for both calls.
                RECT r{kLeft, kTop, canvas.width(), canvas.height()};
                DrawTextW(canvas.dc(), text, -1, &r, DT_SINGLELINE);
            } else {
                TextOutW(canvas.dc(), kLeft, kTop, text, static_cast<int>(wcslen(text)));
            }
            SIZE extent{};
            // The extent and the metrics must be read while the tested font is still selected, as
            // they describe the current font of the device context.
            GetTextExtentPoint32W(canvas.dc(), text, static_cast<int>(wcslen(text)), &extent);
            TEXTMETRICW tm{};
            GetTextMetricsW(canvas.dc(), &tm);
            const Lines lines = linesDrawn(extent.cx, tm.tmAscent);
            // BOOL is an int, so the comparison with FALSE turns it into a bool before the two are
            // compared.
            EXPECT_EQ(lines.under, f.underline != FALSE);
            EXPECT_EQ(lines.through, f.strikeOut != FALSE);
            SelectObject(canvas.dc(), previous);
            DeleteObject(font);
        }
    }
}
