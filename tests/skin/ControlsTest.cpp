// Buttons, check boxes, statics, edits, links and the progress bar: each state and what it shows.
#include <algorithm>
#include <cmath>
#include <limits>

#include "ControlsFixture.h"
#include "skin/ProgressDiy.h"
#include "skin/SkinButton.h"
#include "skin/SkinEdit.h"
#include "skin/SkinHyperLink.h"
#include "skin/SkinStatic.h"

using namespace skintest;
using testwin::Log;

namespace {
constexpr COLORREF kYellow = RGB(255, 255, 0);
}

// One button goes through a table of messages, and after each the pixel at its centre tells which
// picture is up. The rows depend on their order: each starts from the state the row before left.
TEST_F(ControlsTest, ButtonStatesWithHitMarginsAndAReleaseOutside) {
    KQSkinButton button;
    ASSERT_TRUE(button.Create(m_dialog, 0, 101));
    button.MoveWindow(10, 50, 40, 20);
    ASSERT_TRUE(button.SetImageFiles(skinPicture("n.png", 4, 4, kRed).c_str(),
                                     skinPicture("h.png", 4, 4, kGreen).c_str(),
                                     skinPicture("p.png", 4, 4, kBlue).c_str(), nullptr));
    // On the 40 x 20 button these margins leave the middle 30 x 10 as the hit rectangle, so (20,
    // 10) hits, while (2, 2) is in the window but misses.
    button.SetHitMargins(RECT{5, 5, 5, 5});
    button.SetParentBackground(1, m_skin.GetMemDC());
    struct Step {
        UINT msg;
        int x, y;
        COLORREF shown;
    } steps[] = {
        {0, 0, 0, kRed},
        {WM_MOUSEMOVE, 20, 10, kGreen},
        {WM_LBUTTONDOWN, 20, 10, kBlue},
        {WM_LBUTTONUP, 60, 10, kBlue},  // released outside: still pressed
        {WM_MOUSELEAVE, 0, 0, kRed},
        {WM_LBUTTONDOWN, 2, 2, kRed},  // inside the window, outside the hit rectangle
        {WM_LBUTTONUP, 2, 2, kRed},
        {WM_SETFOCUS, 0, 0, kRed},  // no focus picture: the normal one
    };
    for (const Step& s : steps) {
        // Message 0 marks the look at the button before any input.
        if (s.msg) Mouse(button, s.msg, s.x, s.y);
        EXPECT_EQ(pixel(button, 20, 10), Argb(s.shown)) << std::hex << s.msg;
    }
    // The standard button still reports the click made inside the margins.
    auto commands = Log().of(WM_COMMAND, m_dialog);
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(LOWORD(commands.back().wParam), 101);

    // A focus picture shows while focused and neither hovered nor pressed.
    button.SetImageFiles(L"n.png", L"h.png", L"p.png", skinPicture("f.png", 4, 4, kYellow).c_str());
    Mouse(button, WM_SETFOCUS, 0, 0);
    EXPECT_EQ(pixel(button, 20, 10), Argb(kYellow));
    // Caption and colour take effect at the next paint; WM_SETTEXT changes only the window text.
    button.SetText(L"Go", RGB(0, 0, 0));
    SetWindowTextW(button, L"other");
    EXPECT_EQ(button.GetWindowText(), L"other");
}

TEST_F(ControlsTest, ACheckBoxWithoutPicturesKeepsItsBoxAndWithThemShowsTheState) {
    KQSkinButton check;
    ASSERT_TRUE(check.Create(m_dialog, BS_AUTOCHECKBOX, 102));
    check.MoveWindow(10, 100, 120, 20);
    check.SetButtonType(KQSkinButton::kCheck);
    check.SetParentBackground(1, m_skin.GetMemDC());
    check.SetText(L"WWWW", RGB(255, 255, 255));
    // With the parent background set, an empty pixel shows the dialog's colour, so any other
    // colour counts as ink, whether from the box or from the letters.
    bool inkInBox = false, inkAfter = false;
    for (int x = 0; x < 120; ++x) {
        for (int y = 0; y < 20; ++y) {
            bool ink = pixel(check, x, y) != Argb(kDialogColour);
            if (x < 16) inkInBox = inkInBox || ink;
            if (x >= 16) inkAfter = inkAfter || ink;
        }
    }
    EXPECT_FALSE(inkInBox) << "the 15 x 15 box and its gap stay empty";
    EXPECT_TRUE(inkAfter) << "the caption starts at pixel 16";

    ASSERT_TRUE(check.SetCheckImageFiles(
        skinPicture("c0.png", 12, 12, kRed).c_str(), skinPicture("c1.png", 12, 12, kGreen).c_str(),
        skinPicture("c2.png", 12, 12, kBlue).c_str(), skinPicture("c3.png", 12, 12, kYellow).c_str()));
    check.Invalidate();  // setting pictures does not repaint
    EXPECT_EQ(pixel(check, 5, 10), Argb(kRed));
    Mouse(check, WM_LBUTTONDOWN, 5, 10);
    Mouse(check, WM_LBUTTONUP, 5, 10);
    EXPECT_EQ(check.GetCheck(), BST_CHECKED) << "the standard button toggles it";
    EXPECT_EQ(pixel(check, 5, 10), Argb(kBlue));
    Mouse(check, WM_MOUSEMOVE, 5, 10);
    EXPECT_EQ(pixel(check, 5, 10), Argb(kYellow));
}

TEST_F(ControlsTest, TheMarqueeMovesOnePixelPerPaintAndPlainTextStopsIt) {
    KQSkinStatic label;
    ASSERT_TRUE(label.Create(m_dialog, 0, 103));
    label.MoveWindow(10, 130, 200, 20);
    label.SetScrollText(L"news", 1, RGB(255, 255, 255));
    std::vector<int> offsets;
    for (int i = 0; i < 3; ++i) {
        // Invalidate and UpdateWindow together force a paint in each round, and the offset is read
        // after it: the first paint leaves 400, the next 399.
        label.Invalidate(TRUE);
        UpdateWindow(m_dialog);
        offsets.push_back(label.GetScrollOffset());
    }
    EXPECT_EQ(offsets, (std::vector<int>{400, 399, 398}));
    label.SetText(L"still", RGB(255, 255, 255));
    UpdateWindow(m_dialog);
    // This paint comes after SetText, so an offset still at 398 shows that painting no longer
    // moves it.
    EXPECT_EQ(label.GetScrollOffset(), 398) << "no longer moving";
    // KillTimer fails when no timer has the id, which makes it a probe here.
    EXPECT_FALSE(KillTimer(label, 0)) << "the marquee timer is gone";

    // A picture set later shows from the next paint on; text alignment follows the style.
    ASSERT_TRUE(label.SetImageFile(skinPicture("s.png", 2, 2, kGreen).c_str()));
    label.SetText(L"", 0);
    EXPECT_EQ(pixel(label, 100, 10), Argb(kGreen));
    EXPECT_EQ(label.SetImageFile(nullptr), 0);
    EXPECT_EQ(label.SetImage(0, L"PNG"), 0);
}

TEST_F(ControlsTest, ThePromptAndThePasswordCharacterFollowTheFocus) {
    KQSkinEdit edit;
    ASSERT_TRUE(edit.Create(m_dialog, ES_PASSWORD, 104));
    edit.MoveWindow(10, 160, 150, 24);
    edit.SetPromptText(L"请输入您的密码");
    HWND other = CreateWindowExW(0, WC_BUTTONW, L"", WS_CHILD | WS_VISIBLE, 200, 160, 20, 20, m_dialog, nullptr,
                                 nullptr, nullptr);
    // The rows follow one another on the same edit. Unfocused and empty, it holds the prompt as
    // its window text with password character 0, so the prompt is readable; focus empties it and
    // brings the mask back; typed text then outlasts the loss of focus, and the prompt stays away.
    struct Step {
        HWND focus;
        const wchar_t* typed;
        int promptShown;
        const wchar_t* text;
        wchar_t password;
    } steps[] = {
        {other, nullptr, 1, L"请输入您的密码", 0},
        {edit, nullptr, 0, L"", 0x25CF},
        {edit, L"ab", 0, L"ab", 0x25CF},
        {other, nullptr, 0, L"ab", 0x25CF},
    };
    // The edit has the focus first so that the first row really takes it away.
    SetFocus(edit);
    for (const Step& s : steps) {
        SetFocus(s.focus);
        for (const wchar_t* c = s.typed; c && *c; ++c) SendMessageW(edit, WM_CHAR, *c, 1);
        EXPECT_EQ(edit.IsPromptShown(), s.promptShown);
        EXPECT_EQ(edit.GetWindowText(), s.text);
        EXPECT_EQ(edit.GetPasswordChar(), s.password);
    }
    // Enter reaches the parent as WM_CHAR 13 as well.
    SendMessageW(edit, WM_CHAR, 13, 7);
    auto chars = Log().of(WM_CHAR, m_dialog);
    ASSERT_EQ(chars.size(), 1u);
    EXPECT_EQ(chars[0].wParam, 13u);
    EXPECT_EQ(chars[0].lParam, 7);
}

TEST_F(ControlsTest, TheIconStripWidensTheLeftBorderAndTheFrameShowsInIt) {
    // left and top are the distances from the window's corner to the client area: the 16-pixel
    // icon gives 16, and a border adds one to both, so 17 and 1.
    struct Case {
        DWORD style;
        int left, top;
    } cases[] = {{0, 16, 0}, {WS_BORDER, 17, 1}};
    for (const Case& c : cases) {
        KQSkinEdit edit;
        ASSERT_TRUE(edit.Create(m_dialog, c.style, 105));
        ASSERT_TRUE(edit.SetIconImageFile(skinPicture("icon.png", 16, 10, kYellow).c_str()));
        ASSERT_TRUE(edit.SetBkImageFile(skinPicture("frame.png", 8, 8, kGreen).c_str()));
        edit.MoveWindow(10, 200, 150, 24);
        RECT window;
        edit.GetWindowRect(&window);
        POINT origin{0, 0};
        edit.ClientToScreen(&origin);
        EXPECT_EQ(origin.x - window.left, c.left);
        // In window coordinates: the icon centred in the strip, the frame above it.
        EXPECT_EQ(pixel(edit, 8 - c.left, 12 - c.top), Argb(kYellow)) << "the icon";
        EXPECT_EQ(pixel(edit, 2 - c.left, 2 - c.top), Argb(kGreen)) << "the frame";
        edit.DestroyWindow();
    }
}

TEST_F(ControlsTest, LinksFollowOnlyWebAddressesAndWithoutOneTellTheParent) {
    // The scheme counts in any letter case but needs both slashes after the colon, so the row with
    // a single slash is refused, like file paths, other schemes and the empty text.
    struct Address {
        const wchar_t* text;
        bool web;
    } addresses[] = {
        {L"http://example.test/", true},
        {L"HTTPS://example.test", true},
        {L"hTtP://x", true},
        {L"file:///bin/sh", false},
        {L"/usr/bin/xterm", false},
        {L"https:/x", false},
        {L"javascript:alert(1)", false},
        {L"", false},
    };
    for (const Address& a : addresses) EXPECT_EQ(KQSkinHyperLink::IsWebAddress(a.text), a.web) << a.text;

    KQSkinHyperLink link;
    ASSERT_TRUE(link.Create(m_dialog, 0, 106));
    link.SetFont(nullptr, 14);
    link.SetText(L"忘记密码");
    RECT r;
    link.GetClientRect(&r);
    EXPECT_GT(r.right, 20);
    // Pressed, dragged off and released outside: nothing.
    Mouse(link, WM_LBUTTONDOWN, 2, 2);
    Mouse(link, WM_LBUTTONUP, r.right + 10, 2);
    EXPECT_TRUE(Log().of(WM_COMMAND, m_dialog).empty());
    Mouse(link, WM_LBUTTONDOWN, 2, 2);
    Mouse(link, WM_LBUTTONUP, 2, 2);
    auto commands = Log().of(WM_COMMAND, m_dialog);
    // The log was not cleared in between, so one entry means the release outside sent none. wParam
    // 106 is the control id with notification code 0 in the high word.
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].wParam, 106u);
    EXPECT_EQ(commands[0].lParam, reinterpret_cast<LPARAM>(link.m_hWnd));
    EXPECT_TRUE(link.IsVisited());

    KQSkinHyperLink program;
    ASSERT_TRUE(program.Create(m_dialog, 0, 107));
    program.SetText(L"run");
    // With an address set, a click goes to the opening instead of the parent: this path is
    // refused, the link stays unvisited and the command count stays at one.
    program.SetURL(L"/bin/true");
    Mouse(program, WM_LBUTTONDOWN, 1, 1);
    Mouse(program, WM_LBUTTONUP, 1, 1);
    EXPECT_FALSE(program.IsVisited()) << "refused as a failed open";
    EXPECT_EQ(Log().of(WM_COMMAND, m_dialog).size(), 1u);
}

// A link keeps its one colour in every state, as the programs set it; under the pointer it is drawn
// with a line under its whole text, and without once the pointer has left.
TEST_F(ControlsTest, AHoveredLinkIsUnderlined) {
    constexpr COLORREF kLinkColour = RGB(0xFF, 0xFF, 0x00);
    KQSkinHyperLink link;
    ASSERT_TRUE(link.Create(m_dialog, 0, 108));
    link.SetParentBackground(1, m_skin.GetMemDC());
    // All three colours are made equal so that a difference between the states can only be the
    // line.
    for (const auto set :
         {&KQSkinHyperLink::SetLinkColor, &KQSkinHyperLink::SetHoverColor, &KQSkinHyperLink::SetVisitedColor}) {
        (link.*set)(kLinkColour);
    }
    link.SetFont(nullptr, 17);
    link.SetText(L"忘记密码");
    link.MoveWindow(40, 60, 60, 18);
    RECT r;
    link.GetClientRect(&r);
    // Rows in which the link's colour (at least two fifths of it over the dialog's) runs along most of
    // the link's width.
    const auto lines = [&] {
        int rows = 0;
        for (int y = 0; y < r.bottom; ++y) {
            int run = 0, longest = 0;
            for (int x = 0; x < r.right; ++x) {
                const uint32_t p = pixel(link, x, y);
                // The pixel is 0xAARRGGBB. Two fifths of yellow over the dialog's 55, 52, 96 give
                // about 135, 133, 58, which passes all three limits; the bare dialog colour fails
                // each.
                const bool yellow = ((p >> 16) & 0xFF) > 0x80 && ((p >> 8) & 0xFF) > 0x80 && (p & 0xFF) < 0x50;
                run = yellow ? run + 1 : 0;
                longest = std::max(longest, run);
            }
            // A row counts when its longest run is over half the width: in 60 pixels a run of 31
            // counts and 30 does not, so the shorter strokes of the letters stay out.
            rows += longest * 2 > r.right;
        }
        return rows;
    };
    EXPECT_EQ(lines(), 0) << "a link at rest";
    Mouse(link, WM_MOUSEMOVE, 5, 5);
    EXPECT_GT(lines(), 0) << "a hovered link";
    Mouse(link, WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(lines(), 0) << "a link the pointer has left";
}

TEST_F(ControlsTest, ProgressWidthsIncludingPositionsThatHaveNoShare) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The width is cut to whole pixels and held between 0 and the full width: 485 * 50 / 100 =
    // 242.5 gives 242, and position 150 gives 485. With divisor 0 a positive position fills the
    // bar, while a negative one or a NaN gives 0.
    struct Case {
        int width;
        float position;
        int divisor;
        int bar;
    } cases[] = {
        {485, 0, 100, 0},   {485, 50, 100, 242},    {485, 100, 100, 485}, {485, 150, 100, 485},
        {10, 0.5f, 100, 0}, {485, 33.3f, 100, 161}, {485, -5, 100, 0},    {485, nan, 100, 0},
        {485, 5, 0, 485},   {485, -1, 0, 0},        {485, nan, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CProgressDiy::BarWidth(c.width, c.position, c.divisor), c.bar) << c.position << "/" << c.divisor;
    }
    CProgressDiy progress;
    ASSERT_TRUE(progress.Create(m_dialog, 0, 0));
    progress.MoveWindow(10, 240, 100, 15);
    progress.SetRange(10, 100);  // the minimum does not shift the bar
    // 100 * 50 / 100 = 50, so pixel 49 is the last filled one. Were the minimum taken off, the bar
    // would end near 44 and pixel 49 would be empty.
    progress.SetPos(50);
    EXPECT_EQ(pixel(progress, 49, 7), Argb(0x9E5E6A));
    EXPECT_EQ(pixel(progress, 50, 7), 0xFFFFFFFFu);
}
