// The standard controls' default behaviours and notifications, driven by messages as input
// would drive them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "EditKeys.h"
#include "platform/Win32Controls.h"
#include "platform/Win32Text.h"
#include "platform/Win32Window.h"
#include "platform/Win32WindowCairo.h"

namespace {

struct Command {
    int id;
    int code;
};
// Notifications in order of arrival, from all controls of the test. Tests clear it between steps
// to look at one step alone.
std::vector<Command> g_commands;

LRESULT CALLBACK ParentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_COMMAND) {
        // A control's WM_COMMAND carries its id in the low word and the notification code in the
        // high word.
        g_commands.push_back(Command{LOWORD(wParam), HIWORD(wParam)});
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

class Controls : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterStandardControls();
        WNDCLASSW wc{};
        wc.lpfnWndProc = ParentProc;
        wc.lpszClassName = L"ControlTestParent";
        RegisterClassW(&wc);
        m_parent = CreateWindowExW(0, L"ControlTestParent", L"", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                                   nullptr, nullptr, nullptr);
        g_commands.clear();
    }
    // Destroying the parent destroys its child windows too, so the tests leave their controls
    // alone.
    void TearDown() override { DestroyWindow(m_parent); }

    // For a child window the menu argument is the control id, the one that comes back in
    // WM_COMMAND. The rectangle is in the parent's client area, by default 100 by 20 at (10, 10).
    HWND make(const wchar_t* cls, DWORD style, int id, const wchar_t* text = L"", RECT r = RECT{10, 10, 110, 30}) {
        return CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                               r.bottom - r.top, m_parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr,
                               nullptr);
    }

    // The messages are sent, not posted, so the control has reacted and its notifications are in
    // g_commands when this returns.
    static void click(HWND h) {
        SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
        SendMessageW(h, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    }

    static std::vector<int> codes(int id) {
        std::vector<int> out;
        for (const Command& c : g_commands)
            if (c.id == id) out.push_back(c.code);
        return out;
    }

    static std::wstring text(HWND h) {
        wchar_t buffer[256];
        GetWindowTextW(h, buffer, 256);
        return buffer;
    }

    // Sends WM_CHAR alone, without key presses. Ctrl shortcuts are therefore written as their
    // control characters: \x01 is Ctrl+A, \x03 Ctrl+C, \x16 Ctrl+V and \x18 Ctrl+X. Keys without a
    // character, such as Home, need WM_KEYDOWN instead.
    static void type(HWND h, const std::wstring& chars) {
        for (wchar_t c : chars) SendMessageW(h, WM_CHAR, c, 1);
    }

    HWND m_parent = nullptr;
};

}  // namespace

TEST_F(Controls, CheckBoxesToggleByKindAndNotifyTheParent) {
    HWND autoBox = make(WC_BUTTONW, BS_AUTOCHECKBOX, 1, L"auto");
    HWND plain = make(WC_BUTTONW, BS_CHECKBOX, 2, L"plain");
    HWND three = make(WC_BUTTONW, BS_AUTO3STATE, 3, L"three");
    // BS_CHECKBOX leaves its state to the parent, so clicks only notify. The three-state box goes
    // from unchecked through checked and indeterminate back to unchecked.
    const struct {
        HWND box;
        std::vector<LRESULT> states;  // after each of three clicks
    } cases[] = {{autoBox, {BST_CHECKED, BST_UNCHECKED, BST_CHECKED}},
                 {plain, {BST_UNCHECKED, BST_UNCHECKED, BST_UNCHECKED}},
                 {three, {BST_CHECKED, BST_INDETERMINATE, BST_UNCHECKED}}};
    for (const auto& c : cases) {
        for (LRESULT expected : c.states) {
            click(c.box);
            EXPECT_EQ(SendMessageW(c.box, BM_GETCHECK, 0, 0), expected);
        }
        EXPECT_EQ(codes(GetDlgCtrlID(c.box)), (std::vector<int>{BN_CLICKED, BN_CLICKED, BN_CLICKED}));
    }
    // Setting the check is silent; a release outside the button is no click.
    g_commands.clear();
    SendMessageW(plain, BM_SETCHECK, BST_CHECKED, 0);
    EXPECT_EQ(SendMessageW(plain, BM_GETCHECK, 0, 0), BST_CHECKED);
    SendMessageW(autoBox, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    // The box is 100 wide, so x = 500 lies well outside it.
    SendMessageW(autoBox, WM_LBUTTONUP, 0, MAKELPARAM(500, 2));
    EXPECT_TRUE(g_commands.empty());
    // Space works as a click.
    SendMessageW(autoBox, WM_KEYDOWN, VK_SPACE, 0);
    // Press and release together make one click, not two.
    SendMessageW(autoBox, WM_KEYUP, VK_SPACE, 0);
    EXPECT_EQ(codes(1), (std::vector<int>{BN_CLICKED}));
}

// A group runs from a button with WS_GROUP up to the next one that has it, in creation order: ids
// 11 to 13, then 21 and 22.
TEST_F(Controls, AutoRadioButtonsClearOnlyTheirOwnGroup) {
    HWND a1 = make(WC_BUTTONW, BS_AUTORADIOBUTTON | WS_GROUP, 11);
    HWND a2 = make(WC_BUTTONW, BS_AUTORADIOBUTTON, 12);
    HWND a3 = make(WC_BUTTONW, BS_AUTORADIOBUTTON, 13);
    HWND b1 = make(WC_BUTTONW, BS_AUTORADIOBUTTON | WS_GROUP, 21);
    HWND b2 = make(WC_BUTTONW, BS_AUTORADIOBUTTON, 22);
    SendMessageW(a1, BM_SETCHECK, BST_CHECKED, 0);
    SendMessageW(b2, BM_SETCHECK, BST_CHECKED, 0);
    click(a3);
    auto checks = [&] {
        std::vector<LRESULT> out;
        for (HWND h : {a1, a2, a3, b1, b2}) out.push_back(SendMessageW(h, BM_GETCHECK, 0, 0));
        return out;
    };
    // The click on a3 cleared a1, while b2 in the other group stays checked.
    EXPECT_EQ(checks(), (std::vector<LRESULT>{0, 0, 1, 0, 1}));
    click(b1);
    EXPECT_EQ(checks(), (std::vector<LRESULT>{0, 0, 1, 1, 0}));
    click(a2);
    EXPECT_EQ(checks(), (std::vector<LRESULT>{0, 1, 0, 1, 0}));
    // a3 was clicked once and later cleared by the click on a2; being cleared sends no
    // notification.
    EXPECT_EQ(codes(13), (std::vector<int>{BN_CLICKED}));
}

TEST_F(Controls, EditKeysMoveTheCaretAndEditTheSelection) {
    HWND edit = make(WC_EDITW, ES_AUTOHSCROLL, 5);
    type(edit, L"hello");
    EXPECT_EQ(text(edit), L"hello");
    DWORD start = 0, end = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 5u);
    EXPECT_EQ(end, 5u);
    // The steps run in order on one edit, so each starts from the text and caret the one before
    // left. A step inserted or moved changes what all later ones must expect.
    const struct {
        const char* step;
        std::function<void()> act;
        std::wstring text;
        DWORD caret;
    } steps[] = {
        {"select and type over",
         [&] {
             // Selects "el" of "hello", which the X replaces.
             SendMessageW(edit, EM_SETSEL, 1, 3);
             type(edit, L"X");
         },
         L"hXlo", 2},
        {"home and type",
         [&] {
             SendMessageW(edit, WM_KEYDOWN, VK_HOME, 0);
             type(edit, L"<");
         },
         L"<hXlo", 1},
        {"end and back space",
         [&] {
             SendMessageW(edit, WM_KEYDOWN, VK_END, 0);
             type(edit, L"\b");
         },
         L"<hXl", 4},
        {"left twice and delete",
         [&] {
             // The caret goes from 4 to 2, in front of the X, and Delete removes that character
             // without moving the caret.
             SendMessageW(edit, WM_KEYDOWN, VK_LEFT, 0);
             SendMessageW(edit, WM_KEYDOWN, VK_LEFT, 0);
             SendMessageW(edit, WM_KEYDOWN, VK_DELETE, 0);
         },
         L"<hl", 2},
        {"Chinese text", [&] { type(edit, L"中文"); }, L"<h中文l", 4},
        {"enter ignored in one line", [&] { type(edit, L"\r\t"); }, L"<h中文l", 4},
        {"select all and cut", [&] { type(edit, L"\x01\x18"); }, L"", 0},
        {"paste", [&] { type(edit, L"\x16\x16"); }, L"<h中文l<h中文l", 10},
    };
    // The cut put the five characters of the text on the clipboard, so two pastes make ten and
    // leave the caret at 10.
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        s.act();
        EXPECT_EQ(text(edit), s.text);
        // The selection is empty after each step, so its end is the caret.
        SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        EXPECT_EQ(end, s.caret);
    }
}

TEST_F(Controls, EditChangesAreAnnouncedUpdateThenChange) {
    HWND edit = make(WC_EDITW, 0, 6);
    type(edit, L"ab");
    SetWindowTextW(edit, L"xyz");
    SendMessageW(edit, WM_KEYDOWN, VK_LEFT, 0);  // moving changes nothing
    // Three pairs: one for each typed letter and one for SetWindowTextW.
    EXPECT_EQ(codes(6), (std::vector<int>{EN_UPDATE, EN_CHANGE, EN_UPDATE, EN_CHANGE, EN_UPDATE, EN_CHANGE}));
}

TEST_F(Controls, EditPasswordLimitAndDigitsOnly) {
    // A known content, to tell below whether the copy from the password edit changed the
    // clipboard.
    platform::controls::SetClipboardText(L"before");
    HWND password = make(WC_EDITW, ES_PASSWORD, 7);
    EXPECT_EQ(SendMessageW(password, EM_GETPASSWORDCHAR, 0, 0), 0x25CF);
    SendMessageW(password, EM_SETPASSWORDCHAR, L'*', 0);
    // The text is followed by select all and copy.
    type(password, L"secret\x01\x03");
    EXPECT_EQ(text(password), L"secret") << "the window text is the real one";
    EXPECT_EQ(platform::controls::ClipboardText(), L"before") << "a password is never copied";

    HWND limited = make(WC_EDITW, 0, 8);
    SendMessageW(limited, EM_LIMITTEXT, 3, 0);
    type(limited, L"abcd");
    EXPECT_EQ(text(limited), L"abc");
    // The fourth letter is refused, and the refusal is the last thing announced.
    EXPECT_EQ(codes(8).back(), EN_MAXTEXT);
    platform::controls::SetClipboardText(L"xyz");
    // Selects the "b" of "abc". Replacing it leaves room for one character under the limit of 3,
    // so only the x of "xyz" goes in.
    SendMessageW(limited, EM_SETSEL, 1, 2);
    type(limited, L"\x16");
    EXPECT_EQ(text(limited), L"axc") << "only what fits is pasted";

    HWND digits = make(WC_EDITW, ES_NUMBER, 9);
    type(digits, L"1a2-3");
    EXPECT_EQ(text(digits), L"123");
    platform::controls::SetClipboardText(L"45x");
    type(digits, L"\x16");
    // One character that is no digit refuses the whole paste; not even the 45 goes in. Typing, in
    // contrast, drops just the offending characters.
    EXPECT_EQ(text(digits), L"123");

    HWND readOnly = make(WC_EDITW, ES_READONLY, 10, L"fixed");
    type(readOnly, L"zz\b");
    EXPECT_EQ(text(readOnly), L"fixed");
}

// The control characters left over from the edit's own keys (Ctrl+A, Ctrl+C, Backspace, Enter,
// Ctrl+V, Ctrl+X) are keys without a meaning here: Escape, Tab, Ctrl+Z, DEL (Delete), the C1
// range. None of them becomes text, in any kind of edit.
TEST_F(Controls, EditTakesNoControlCharacterAsText) {
    const struct {
        const char* kind;
        DWORD style;
        const wchar_t* text;
    } kinds[] = {
        {"plain", ES_AUTOHSCROLL, L"ab"},
        {"password", ES_PASSWORD, L"ab"},
        {"digits", ES_NUMBER, L"12"},
        {"multi-line", ES_MULTILINE | ES_WANTRETURN, L"ab"},
    };
    // These characters do have an effect, such as deleting or pasting, so the loop below leaves
    // them out.
    const std::wstring meaningful = L"\x01\x03\b\r\x16\x18";
    int id = 20;
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.kind);
        HWND edit = make(WC_EDITW, k.style, id++);
        type(edit, k.text);
        // Goes from 0 to 0x1F, jumps over the printable characters to 0x7F, and ends at 0x9F.
        for (wchar_t c = 0; c <= 0x9F; c = c == 0x1F ? 0x7F : c + 1) {
            if (meaningful.find(c) != std::wstring::npos) continue;
            // Built by length, so that the NUL character is sent too; taken as a terminated string
            // it would be empty.
            type(edit, std::wstring(1, c));
            EXPECT_EQ(text(edit), k.text) << "U+" << std::hex << static_cast<int>(c);
        }
    }
}

// Each paste of the keys' table (EditKeys.h), by Ctrl+V and by WM_PASTE, into each kind of edit
// holding "ab|cd": only the clipboard's letters come, as only letters type. Line breaks among
// control characters: a one-line edit takes the first line, a multi-line one each line break as
// its own "\r\n".
TEST_F(Controls, APasteBringsNoControlCharacter) {
    // The digits edit refuses letters anyway, so it gets digits in their place; otherwise its rows
    // would show nothing about control characters.
    const struct {
        const char* kind;
        DWORD style;
        std::string letters;    // what the kind types for a, b, c, d and X
        const wchar_t* broken;  // what it takes of the text with line breaks
    } kinds[] = {
        {"plain", ES_AUTOHSCROLL, "abcdX", L"a"},
        {"password", ES_PASSWORD, "abcdX", L"a"},
        {"digits", ES_NUMBER, "12349", L""},
        {"multi-line", ES_MULTILINE | ES_WANTRETURN, "abcdX", L"a\r\nb\r\n\r\nc\r\n"},
    };
    const struct {
        const char* how;
        std::function<void(HWND)> paste;
    } ways[] = {
        {"Ctrl+V", [](HWND edit) { type(edit, L"\x16"); }},
        {"WM_PASTE", [](HWND edit) { SendMessageW(edit, WM_PASTE, 0, 0); }},
    };
    int id = 40;
    for (const auto& k : kinds) {
        HWND edit = make(WC_EDITW, k.style, id++);
        for (const auto& way : ways) {
            for (const EditKeyRow& row : EditKeyRows()) {
                // The table also has rows for other keys, which are no pastes.
                if (row.keys != "ctrl+v") continue;
                SCOPED_TRACE(std::string(k.kind) + ", " + way.how + ": " + row.text);
                // The first four letters are the starting text; the fifth is typed after the
                // paste.
                SetWindowTextW(edit, platform::ToWide(k.letters.substr(0, 4)).c_str());
                SendMessageW(edit, EM_SETSEL, 2, 2);
                platform::controls::SetClipboardText(platform::ToWide(InLetters(row.clipboard, k.letters)));
                way.paste(edit);
                // Typed where the paste left the caret, so the comparison checks that position as
                // well as the pasted text.
                type(edit, platform::ToWide(k.letters.substr(4)));
                // Clipboard and expected text go through InLetters with the same letters, so the
                // two stay in step for every kind of edit.
                EXPECT_EQ(text(edit), platform::ToWide(InLetters(row.text, k.letters)));
            }
            SCOPED_TRACE(std::string(k.kind) + ", " + way.how + ": line breaks");
            SetWindowTextW(edit, L"");
            // A multi-line edit drops the tab, \x7f, \x85 and \x01. It reads \r\n as one break,
            // \n\r as two and the last \r as one, which gives a, b, an empty line and c. A
            // one-line edit stops at the first break and keeps "a". The digits edit takes nothing,
            // because of the letters.
            platform::controls::SetClipboardText(L"\ta\x7f\r\nb\x85\n\rc\x01\r");
            way.paste(edit);
            EXPECT_EQ(text(edit), k.broken);
        }
    }
}

TEST_F(Controls, StaticNotifiesOnlyWithItsStyleAndProgressKeepsItsRange) {
    HWND quiet = make(WC_STATICW, 0, 30, L"quiet");
    HWND notify = make(WC_STATICW, SS_NOTIFY, 31, L"link");
    click(quiet);
    click(notify);
    EXPECT_TRUE(codes(30).empty());
    EXPECT_EQ(codes(31), (std::vector<int>{STN_CLICKED}));

    HWND bar = make(PROGRESS_CLASSW, 0, 40);
    SendMessageW(bar, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
    // PBM_SETPOS returns the position before the call: first 0, then 50. The 150 is cut to the
    // range's end, as PBM_GETPOS shows.
    EXPECT_EQ(SendMessageW(bar, PBM_SETPOS, 50, 0), 0);
    EXPECT_EQ(SendMessageW(bar, PBM_SETPOS, 150, 0), 50);
    EXPECT_EQ(SendMessageW(bar, PBM_GETPOS, 0, 0), 100);
    SendMessageW(bar, PBM_SETPOS, 50, 0);
    // The bar is drawn into its parent's surface, which is read below, so the parent paints first
    // and the bar over it.
    UpdateWindow(m_parent);
    UpdateWindow(bar);
    cairo_surface_t* s = platform::window::WindowSurface(m_parent);
    // Cairo may hold back drawing; its data may be read directly only after a flush.
    cairo_surface_flush(s);
    // Takes the parent's coordinates. The stride is in bytes, so the row is found on the byte
    // pointer before the cast to 32-bit pixels.
    auto px = [&](int x, int y) {
        return reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s))[x];
    };
    // The bar covers x from 10 to 110, so half of it ends near 60: 20 lies in the filled part and
    // 100 in the empty one.
    EXPECT_EQ(px(20, 20), 0xFF06B025u) << "filled half";
    EXPECT_NE(px(100, 20), 0xFF06B025u) << "empty half";
    cairo_surface_destroy(s);
}

TEST_F(Controls, ComboBoxNotifiesInWindowsOrder) {
    HWND combo = make(WC_COMBOBOXW, CBS_DROPDOWN | CBS_AUTOHSCROLL, 50, L"", RECT{10, 10, 160, 34});
    for (const wchar_t* s : {L"北京", L"上海", L"广州"})
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    EXPECT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(SendMessageW(combo, CB_SETCURSEL, 1, 0), 1);
    EXPECT_EQ(text(combo), L"上海");
    EXPECT_TRUE(codes(50).empty()) << "program changes are silent";

    // Open, pick the third row with the mouse.
    SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
    ASSERT_TRUE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
    // The open list holds the mouse capture, which is how the test gets its handle.
    HWND list = GetCapture();
    ASSERT_NE(list, nullptr);
    RECT row;
    GetClientRect(list, &row);
    // Leaves out a border of one pixel above and below the three rows. A list 62 high has rows of
    // 20, and the release below then falls at y = 1 + 40 + 10 = 51, the middle of the third row.
    int rowHeight = (row.bottom - 2) / 3;
    SendMessageW(list, WM_LBUTTONUP, 0, MAKELPARAM(5, 1 + 2 * rowHeight + rowHeight / 2));
    // The list closes before the change is announced, so a parent handling CBN_SELCHANGE finds it
    // already closed.
    EXPECT_EQ(codes(50), (std::vector<int>{CBN_DROPDOWN, CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE}));
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(text(combo), L"广州");
    EXPECT_FALSE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));

    // Open and give up by pressing outside.
    g_commands.clear();
    SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
    // The point is relative to the list, and negative values lie outside it. The capture is what
    // brings such a press to the list at all.
    SendMessageW(GetCapture(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(-20, -20));
    // Giving up sends no CBN_SELCHANGE, and the row picked before stays current.
    EXPECT_EQ(codes(50), (std::vector<int>{CBN_DROPDOWN, CBN_SELENDCANCEL, CBN_CLOSEUP}));
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 2);

    // Typing into the edit child.
    g_commands.clear();
    HWND edit = GetDlgItem(combo, kComboEditId);
    ASSERT_NE(edit, nullptr);
    SendMessageW(edit, WM_CHAR, L'x', 1);
    // The edit's parent is the combo box, which passes the changes on to its own parent as
    // notifications of its own, under its own id.
    EXPECT_EQ(codes(50), (std::vector<int>{CBN_EDITUPDATE, CBN_EDITCHANGE}));
    EXPECT_EQ(text(combo), L"x") << "typing replaced the selected text";

    // A start of -1 searches from the first row.
    EXPECT_EQ(SendMessageW(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(L"上海")), 1);
    // The search begins after row 1, finds no match in row 2 and goes on from the top to row 0.
    EXPECT_EQ(SendMessageW(combo, CB_FINDSTRING, 1, reinterpret_cast<LPARAM>(L"北")), 0) << "wraps around";
    // There are only three rows, so index 7 is an error.
    EXPECT_EQ(SendMessageW(combo, CB_GETLBTEXTLEN, 7, 0), CB_ERR);
    // Returns the number of rows left. The deleted row is the one picked earlier, and no row is
    // current afterwards.
    EXPECT_EQ(SendMessageW(combo, CB_DELETESTRING, 2, 0), 2);
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), CB_ERR);

    // Made as tall as its drop list (as a dialog template gives it), then moved to its face's size:
    // the edit fills the face left of the arrow.
    MoveWindow(combo, 10, 10, 245, 27, TRUE);
    RECT field;
    GetWindowRect(edit, &field);
    // A face of 245 by 27 leaves an edit of 216 by 23: the arrow takes a width equal to the face's
    // height, and the rest is margin.
    EXPECT_EQ(field.right - field.left, 245 - 27 - 2);
    EXPECT_EQ(field.bottom - field.top, 27 - 4);
}
