// The multi-line edit: lines broken at "\r\n" and wrapped at the width, the caret moving by visual
// lines, selections across lines and scrolling to the caret.
#include <gtest/gtest.h>

#include <string>

#include "TestWindow.h"
#include "platform/Win32Controls.h"
#include "platform/Win32WindowBackend.h"
#include "platform/Win32WindowCairo.h"

using namespace testwin;

namespace {

// Measures in the edits' default font.
class Font {
public:
    // Selects the stock GUI font into a memory DC, so measuring needs no window. The DC's own font
    // comes back from SelectObject and is kept for the destructor.
    Font() : m_dc(CreateCompatibleDC(nullptr)), m_old(SelectObject(m_dc, GetStockObject(DEFAULT_GUI_FONT))) {}
    ~Font() {
        // The original font goes back before the DC is deleted, since a DC should not go with a
        // foreign object still selected. The stock font itself is not ours to delete.
        SelectObject(m_dc, m_old);
        DeleteDC(m_dc);
    }
    int width(const std::wstring& text) const {
        SIZE size{};
        GetTextExtentPoint32W(m_dc, text.c_str(), static_cast<int>(text.size()), &size);
        return size.cx;
    }
    int height() const {
        TEXTMETRICW tm{};
        GetTextMetricsW(m_dc, &tm);
        return tm.tmHeight;
    }

private:
    HDC m_dc;
    HGDIOBJ m_old;
};

class MultiLineEdit : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterStandardControls();
        Options o;
        o.rect = RECT{0, 0, 600, 400};
        m_top = Make(o);
    }

    // A multi-line edit whose text area is `width` pixels wide and `rows` lines high.
    HWND make(int width, int rows, DWORD extraStyle = 0) {
        // The 2 extra pixels leave a one-pixel margin on each side of the text, which is why the
        // click test adds 1 to its x. The height is an exact multiple of the font's, so `rows` is
        // also the length of a page.
        HWND edit = CreateWindowExW(0, WC_EDITW, L"", WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_WANTRETURN | extraStyle,
                                    10, 10, width + 2, rows * m_font.height(), m_top, nullptr, nullptr, nullptr);
        // key() hands its input to the top-level window, from where it goes to the focused
        // control, so the newest edit is the one that gets the keys.
        SetFocus(edit);
        return edit;
    }
    // Sends WM_CHAR straight to the edit, past the keyboard input path: "\r" stands for Enter and
    // "\b" for back space.
    static void type(HWND edit, const std::wstring& chars) {
        for (wchar_t c : chars) SendMessageW(edit, WM_CHAR, c, 1);
    }
    void key(UINT vk, UINT modifiers = 0) {
        platform::window::InputKey(m_top, vk, true, 0, modifiers);
        platform::window::InputKey(m_top, vk, false, 0, modifiers);
        PumpPending();
    }
    static std::wstring text(HWND edit) {
        std::wstring buffer(GetWindowTextLengthW(edit) + 1, L'\0');
        buffer.resize(GetWindowTextW(edit, buffer.data(), static_cast<int>(buffer.size())));
        return buffer;
    }
    static std::pair<DWORD, DWORD> selection(HWND edit) {
        DWORD start = 0, end = 0;
        SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        return {start, end};
    }
    // The lines as the edit reports them: each line's start and length.
    static std::vector<std::pair<LRESULT, LRESULT>> lines(HWND edit) {
        std::vector<std::pair<LRESULT, LRESULT>> out;
        for (LRESULT i = 0, n = SendMessageW(edit, EM_GETLINECOUNT, 0, 0); i < n; ++i) {
            LRESULT start = SendMessageW(edit, EM_LINEINDEX, i, 0);
            // EM_LINELENGTH wants a character index, not a line number, hence the start. The
            // length leaves out the line break.
            out.emplace_back(start, SendMessageW(edit, EM_LINELENGTH, start, 0));
        }
        return out;
    }

    Font m_font;
    HWND m_top = nullptr;
};

using Lines = std::vector<std::pair<LRESULT, LRESULT>>;

std::pair<DWORD, DWORD> Sel(DWORD start, DWORD end) { return {start, end}; }

}  // namespace

TEST_F(MultiLineEdit, WrapsAtTheLastSpaceThatFitsAndInsideAWordTooLongForALine) {
    // "alpha beta " fits, "alpha beta gamma" does not.
    HWND edit = make(m_font.width(L"alpha beta gamm"), 5);
    SetWindowTextW(edit, L"alpha beta gamma delta");
    // A wrap adds no characters, so the second line starts where the first ends: 0 + 11 = 11, with
    // the trailing space counted in the first. A "\r\n" would leave a gap of 2.
    EXPECT_EQ(lines(edit), (Lines{{0, 11}, {11, 11}})) << "\"alpha beta \", \"gamma delta\"";

    std::wstring word(40, L'w');
    SetWindowTextW(edit, word.c_str());
    auto split = lines(edit);
    ASSERT_GE(split.size(), 2u);
    EXPECT_LE(m_font.width(std::wstring(split[0].second, L'w')), m_font.width(L"alpha beta gamm"));
    EXPECT_EQ(split[1].first, split[0].second) << "the word goes on at the next line";

    // Scrolling sideways, it does not wrap.
    HWND wide = make(m_font.width(L"alpha beta gamm"), 5, ES_AUTOHSCROLL);
    SetWindowTextW(wide, L"alpha beta gamma delta");
    EXPECT_EQ(lines(wide), (Lines{{0, 22}}));
}

TEST_F(MultiLineEdit, EnterBreaksTheLineWithCrLfAndALineBreakIsOneStep) {
    HWND edit = make(300, 5);
    type(edit, L"ab\rcd\r\ref");
    EXPECT_EQ(text(edit), L"ab\r\ncd\r\n\r\nef");
    // The starts count both break characters: "ab" takes 0 and 1, its break 2 and 3, so "cd"
    // starts at 4. The empty line at 8 holds nothing but its break.
    EXPECT_EQ(lines(edit), (Lines{{0, 2}, {4, 2}, {8, 0}, {10, 2}}));
    EXPECT_EQ(SendMessageW(edit, EM_LINEINDEX, 4, 0), -1);
    EXPECT_EQ(SendMessageW(edit, EM_LINEINDEX, static_cast<WPARAM>(-1), 0), 10) << "the caret's line";
    EXPECT_EQ(SendMessageW(edit, EM_LINEFROMCHAR, 5, 0), 1);

    SendMessageW(edit, EM_SETSEL, 10, 10);
    key(VK_LEFT);
    EXPECT_EQ(selection(edit), Sel(8, 8)) << "over the line break in one step";
    // The caret at 8 is just behind the break at 6 and 7. Both characters have to go, or a lone
    // "\r" would stay in the text.
    type(edit, L"\b");
    EXPECT_EQ(text(edit), L"ab\r\ncd\r\nef") << "back space takes the whole line break";
    SendMessageW(edit, EM_SETSEL, 2, 2);
    key(VK_DELETE);
    EXPECT_EQ(text(edit), L"abcd\r\nef");
}

TEST_F(MultiLineEdit, APasswordOrANumberTakesNoLineBreak) {
    // As the login and amount fields are made: multi-line, Enter wanted, but a password or digits only.
    HWND password = make(300, 1, ES_AUTOHSCROLL);
    SendMessageW(password, EM_SETPASSWORDCHAR, 0x25CF, 0);
    type(password, L"se\rcret");
    // Typing drops only the "\r" and takes the letters after it, while the paste below stops at
    // its first line break.
    EXPECT_EQ(text(password), L"secret");
    platform::controls::SetClipboardText(L"more\r\nlines");
    SendMessageW(password, WM_PASTE, 0, 0);
    EXPECT_EQ(text(password), L"secretmore") << "only the first pasted line";
    EXPECT_EQ(SendMessageW(password, EM_GETLINECOUNT, 0, 0), 1);

    HWND number = make(300, 1, ES_AUTOHSCROLL | ES_NUMBER);
    type(number, L"12\r3");
    EXPECT_EQ(text(number), L"123");
}

TEST_F(MultiLineEdit, UpAndDownKeepTheColumnAcrossAShortLine) {
    HWND edit = make(300, 5);
    SetWindowTextW(edit, L"abcdef\r\nab\r\nabcdef");
    SendMessageW(edit, EM_SETSEL, 5, 5);
    // The lines start at 0, 8 and 12. From column 5, Down stops at the end of "ab" (8 + 2 = 10),
    // yet the next Down reaches 12 + 5 = 17, so the wanted column outlives the short line. Home
    // sets it anew: Down from 8 gives 12, not 17.
    const struct {
        UINT vk;
        DWORD caret;
    } steps[] = {{VK_DOWN, 10}, {VK_DOWN, 17}, {VK_UP, 10},   {VK_UP, 5}, {VK_END, 6},
                 {VK_DOWN, 10}, {VK_HOME, 8},  {VK_DOWN, 12}, {VK_UP, 8}};
    for (const auto& s : steps) {
        key(s.vk);
        EXPECT_EQ(selection(edit), std::make_pair(s.caret, s.caret)) << "after key " << s.vk;
    }
    // Ctrl+End and Ctrl+Home go to the ends of the text.
    key(VK_END, MOD_CONTROL);
    EXPECT_EQ(selection(edit).first, 18u);
    key(VK_HOME, MOD_CONTROL);
    EXPECT_EQ(selection(edit).first, 0u);
}

TEST_F(MultiLineEdit, ShiftExtendsTheSelectionOverLinesAndCopyKeepsTheLineBreak) {
    HWND edit = make(300, 5);
    SetWindowTextW(edit, L"first\r\nfirst2\r\nthird");
    SendMessageW(edit, EM_SETSEL, 2, 2);
    // Both lines begin with "fi", so the caret's x falls on the same column in any font: 2 becomes
    // 7 + 2 = 9, and Right makes it 10.
    key(VK_DOWN, MOD_SHIFT);
    key(VK_RIGHT, MOD_SHIFT);
    EXPECT_EQ(selection(edit), Sel(2, 10));
    SendMessageW(edit, WM_COPY, 0, 0);
    EXPECT_EQ(platform::controls::ClipboardText(), L"rst\r\nfir");

    // Both lines show the highlight.
    PumpPending();
    cairo_surface_t* s = platform::window::WindowSurface(m_top);
    cairo_surface_flush(s);
    // Scans one pixel row through the middle of a text line, across the edit's 300 pixels from x
    // 10, for the selection colour with alpha masked off. One match is enough, as glyphs may cover
    // part of the highlight.
    auto lit = [&](int line) {
        int y = 10 + line * m_font.height() + m_font.height() / 2;
        auto* row =
            reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s));
        for (int x = 10; x < 310; ++x) {
            if ((row[x] & 0xFFFFFF) == 0x0078D7) return true;
        }
        return false;
    };
    EXPECT_TRUE(lit(0));
    EXPECT_TRUE(lit(1));
    EXPECT_FALSE(lit(2));
    cairo_surface_destroy(s);

    // Pasted text ending lines in "\n" alone gets the edit's own line breaks.
    platform::controls::SetClipboardText(L"x\ny");
    SendMessageW(edit, EM_SETSEL, 0, 0);
    SendMessageW(edit, WM_PASTE, 0, 0);
    EXPECT_EQ(text(edit).substr(0, 5), L"x\r\nyf");
}

TEST_F(MultiLineEdit, ScrollsDownToTheCaretAndBackOnRequest) {
    HWND edit = make(300, 3);
    type(edit, L"1\r2\r3\r4\r5\r6");
    EXPECT_EQ(SendMessageW(edit, EM_GETLINECOUNT, 0, 0), 6);
    EXPECT_EQ(SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 3) << "the caret's line is the last one shown";
    key(VK_PRIOR);
    EXPECT_EQ(selection(edit).first, 7u) << "a page up is three lines: the end of \"3\"";
    // The view moves only as far as it must to bring the caret's line, 2, to the top.
    EXPECT_EQ(SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 2);
    key(VK_HOME, MOD_CONTROL);
    EXPECT_EQ(SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
    EXPECT_TRUE(SendMessageW(edit, EM_LINESCROLL, 0, 4));
    // Scrolling by lines leaves the caret at 0, now out of view, until EM_SCROLLCARET brings it
    // back.
    EXPECT_EQ(SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 4);
    SendMessageW(edit, EM_SCROLLCARET, 0, 0);
    EXPECT_EQ(SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 0);

    // A click on the second shown line puts the caret there.
    SendMessageW(edit, EM_LINESCROLL, 0, 2);
    SendMessageW(edit, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1 + m_font.width(L"3"), m_font.height() + 2));
    SendMessageW(edit, WM_LBUTTONUP, 0, 0);
    EXPECT_EQ(selection(edit), Sel(10, 10)) << "the end of line \"4\"";
}
