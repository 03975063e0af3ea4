// Dialogs built from template tables: controls, fonts, WM_INITDIALOG, the modal loop and keys.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/Win32Dialog.h"
#include "platform/Win32Window.h"
#include "platform/Win32WindowBackend.h"

namespace {

// Checks dialogs made from template tables, first without a modal loop, then inside one, then key
// by key. The fixture registers the first table under a number, and the tests name a table only by
// its number through MAKEINTRESOURCEW. The dialog procedures write what reaches them into g_seen
// or g_clicks, which must be cleared before each run because they outlive the dialogs.
// DialogBoxParamW blocks its caller, so Proc itself posts the input of the modal cases, while the
// key cases drive a modeless dialog through Press.
constexpr int kTemplate = 38;
constexpr int kName = 1001;
constexpr int kRemember = 1002;

// The order of the rows is the tab order. The label has no WS_TABSTOP, so the edit is the first
// stop and Cancel the last.
const DialogTemplate kDialog = {
    L"选择安装目录",
    WS_POPUP | WS_CAPTION,
    0,
    100,
    100,
    320,
    160,
    L"宋体",
    -12,
    {
        {WC_STATICW, L"目录:", -1, WS_VISIBLE | SS_LEFT, 0, 10, 10, 60, 20},
        {WC_EDITW, L"/opt/kq", kName, WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, 0, 70, 10, 200, 22},
        {WC_BUTTONW, L"记住", kRemember, WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 10, 40, 100, 20},
        {WC_BUTTONW, L"确定", IDOK, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 130, 120, 80, 26},
        {WC_BUTTONW, L"取消", IDCANCEL, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 220, 120, 80, 26},
    }};

// Carries data both ways: a test sets postKey and clickOk before it creates the dialog, and Proc
// fills the other fields for the test to read.
struct Seen {
    LPARAM initParam = 0;
    HWND initFocus = nullptr;
    std::vector<int> commands;
    // What the dialog posts to itself from WM_INITDIALOG, to be handled inside the modal loop.
    UINT postKey = 0;
    bool clickOk = false;
};
Seen g_seen;

INT_PTR CALLBACK Proc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG:
        g_seen.initParam = lParam;
        g_seen.initFocus = reinterpret_cast<HWND>(wParam);
        // Posted, not sent: a sent click would reach EndDialog while WM_INITDIALOG is still being
        // handled.
        if (g_seen.clickOk) PostMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
        if (g_seen.postKey) PostMessageW(GetDlgItem(dialog, kName), WM_KEYDOWN, g_seen.postKey, 0);
        // TRUE lets the dialog manager put the focus on the control given in wParam; the modeless
        // test relies on this when it checks GetFocus.
        return TRUE;
    case WM_COMMAND:
        // The modal test compares the whole list with a single id, so one notice from the edit
        // would make it fail.
        if (LOWORD(wParam) != kName) g_seen.commands.push_back(LOWORD(wParam));  // not the edit's EN_ codes
        // The button's id becomes the dialog's result, so IDOK here is what DialogBoxParamW
        // returns.
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    default: return FALSE;
    }
}

class Dialogs : public ::testing::Test {
protected:
    void SetUp() override {
        // Runs before each test of the fixture, so the same number may be registered again with
        // the same table.
        platform::controls::RegisterDialogTemplate(kTemplate, &kDialog);
        g_seen = Seen{};
    }
};

}  // namespace

TEST_F(Dialogs, ModelessDialogHasTheTemplateControls) {
    HWND dialog = CreateDialogParamW(nullptr, MAKEINTRESOURCEW(kTemplate), nullptr, Proc, 77);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(g_seen.initParam, 77);
    EXPECT_EQ(g_seen.initFocus, GetDlgItem(dialog, kName)) << "the first tab stop";
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, kName));
    EXPECT_FALSE(IsWindowVisible(dialog)) << "the template has no WS_VISIBLE";
    wchar_t text[64];
    GetDlgItemTextW(dialog, kName, text, 64);
    EXPECT_STREQ(text, L"/opt/kq");
    RECT r;
    // The client area equals the template's 80 by 26, so the table's sizes are pixels, not dialog
    // units scaled by the font.
    GetClientRect(GetDlgItem(dialog, IDOK), &r);
    EXPECT_EQ(r.right, 80);
    EXPECT_EQ(r.bottom, 26);
    // The controls share the dialog's own font handle, hence the comparison of handles and not
    // just of face names.
    HFONT font = reinterpret_cast<HFONT>(SendDlgItemMessageW(dialog, IDOK, WM_GETFONT, 0, 0));
    EXPECT_EQ(font, reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0)));
    LOGFONTW log{};
    ASSERT_EQ(GetObjectW(font, sizeof log, &log), static_cast<int>(sizeof log));
    EXPECT_STREQ(log.lfFaceName, L"宋体");

    CheckDlgButton(dialog, kRemember, BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dialog, kRemember), static_cast<UINT>(BST_CHECKED));
    // Written as signed, the text becomes "-5". Reading it as signed gives -5 back; reading it as
    // unsigned fails on the minus sign and sets ok to FALSE.
    SetDlgItemInt(dialog, kName, static_cast<UINT>(-5), TRUE);
    BOOL ok = FALSE;
    EXPECT_EQ(static_cast<int>(GetDlgItemInt(dialog, kName, &ok, TRUE)), -5);
    EXPECT_TRUE(ok);
    GetDlgItemInt(dialog, kName, &ok, FALSE);
    EXPECT_FALSE(ok);
    // The search wraps: forward from Cancel, the last stop, it passes over the label to the edit,
    // and backward from the edit it comes to Cancel.
    EXPECT_EQ(GetNextDlgTabItem(dialog, GetDlgItem(dialog, IDCANCEL), FALSE), GetDlgItem(dialog, kName));
    EXPECT_EQ(GetNextDlgTabItem(dialog, GetDlgItem(dialog, kName), TRUE), GetDlgItem(dialog, IDCANCEL));
    DestroyWindow(dialog);
    // A number with no template gives a null window here; the modal call reports the same failure
    // as -1.
    EXPECT_EQ(CreateDialogParamW(nullptr, MAKEINTRESOURCEW(9999), nullptr, Proc, 0), nullptr);
}

TEST_F(Dialogs, ModalDialogReturnsWhatEndDialogWasGiven) {
    // Each case uses one way in, either the posted click or the posted key; a key of 0 posts none.
    const struct {
        const char* name;
        bool clickOk;
        UINT key;
        INT_PTR result;
    } cases[] = {
        {"OK button", true, 0, IDOK}, {"Enter", false, VK_RETURN, IDOK}, {"Escape", false, VK_ESCAPE, IDCANCEL}};
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = L"DialogOwner";
    RegisterClassW(&wc);
    HWND owner = CreateWindowExW(0, L"DialogOwner", L"", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                 nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_seen = Seen{};
        g_seen.clickOk = c.clickOk;
        g_seen.postKey = c.key;
        EXPECT_EQ(DialogBoxParamW(nullptr, MAKEINTRESOURCEW(kTemplate), owner, Proc, 0), c.result);
        // The braces make a list of one element holding the id. Parentheses would make that many
        // zeros instead.
        EXPECT_EQ(g_seen.commands, std::vector<int>{static_cast<int>(c.result)});
        EXPECT_TRUE(IsWindowEnabled(owner)) << "the owner is enabled again";
    }
    EXPECT_EQ(DialogBoxParamW(nullptr, MAKEINTRESOURCEW(9999), owner, Proc, 0), -1);
    DestroyWindow(owner);
}

namespace {

constexpr int kKeysTemplate = 39;
constexpr int kAccount = 20, kNote = 21, kTabTaker = 22, kPush = 23, kDefault = 24;

// A control that keeps Tab for itself, as a control answering DLGC_WANTTAB does.
LRESULT CALLBACK TabTakerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return msg == WM_GETDLGCODE ? DLGC_WANTTAB : DefWindowProcW(hwnd, msg, wParam, lParam);
}

// Only the first four controls are tab stops, so Tab from kPush goes round to kAccount. The
// default and cancel buttons are left to Enter and Escape.
const DialogTemplate kKeysDialog = {
    L"keys",
    WS_POPUP,
    0,
    0,
    0,
    300,
    200,
    nullptr,
    0,
    {
        {WC_COMBOBOXW, L"", kAccount, WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWN, 0, 10, 10, 200, 100},
        {WC_EDITW, L"", kNote, WS_VISIBLE | WS_TABSTOP | ES_MULTILINE | ES_WANTRETURN, 0, 10, 40, 200, 40},
        {L"TabTaker", L"", kTabTaker, WS_VISIBLE | WS_TABSTOP, 0, 10, 90, 50, 20},
        {WC_BUTTONW, L"", kPush, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 10, 120, 60, 24},
        {WC_BUTTONW, L"", kDefault, WS_VISIBLE | BS_DEFPUSHBUTTON, 0, 80, 120, 60, 24},
        {WC_BUTTONW, L"", IDCANCEL, WS_VISIBLE | BS_PUSHBUTTON, 0, 150, 120, 60, 24},
    }};

std::vector<int> g_clicks;

INT_PTR CALLBACK KeysProc(HWND, UINT msg, WPARAM wParam, LPARAM) {
    // BN_CLICKED is 0, so a WM_COMMAND carrying just an id, as Escape produces for IDCANCEL,
    // counts as a click too.
    if (msg == WM_COMMAND && HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) != kAccount && LOWORD(wParam) != kNote) {
        g_clicks.push_back(LOWORD(wParam));
    }
    // Nothing ends the dialog, even on IDCANCEL, so the test can still ask for its focus and must
    // destroy it itself.
    return msg == WM_COMMAND || msg == WM_INITDIALOG;
}

// The dialog's control that holds the focus (a combo box's edit is inside its combo box).
int FocusedId(HWND dialog) {
    // Climbs from the focused window until the parent is the dialog. With the focus in the combo
    // box's edit, the first step finds the combo box as parent, and the second returns its id, 20.
    for (HWND h = GetFocus(); h; h = GetAncestor(h, GA_PARENT)) {
        if (GetAncestor(h, GA_PARENT) == dialog) return GetDlgCtrlID(h);
    }
    // No control has the id 0, so it stands for a focus that is nowhere or outside the dialog.
    return 0;
}

// A key as the display gives it, then the messages through the dialog manager.
void Press(HWND dialog, UINT vk, UINT modifiers) {
    platform::window::InputKey(dialog, vk, true, 0, modifiers);
    platform::window::InputKey(dialog, vk, false, 0, modifiers);
    MSG msg;
    // PeekMessageW returns at once when the queue is empty, which ends the loop; GetMessageW would
    // wait there.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // A message the dialog manager has taken must not be dispatched as well, or the key would
        // act twice.
        if (!IsDialogMessageW(dialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
}

}  // namespace

// Tab and Shift+Tab in the order the controls were made (also from inside a combo box), Enter to
// the focused push button or else the default one, Escape to IDCANCEL; what a control keeps, and
// a disabled target, get nothing.
TEST_F(Dialogs, TheDialogManagerMovesTheFocusAndSendsTheKeysCommands) {
    // The template names this class, so it has to be registered before the first dialog is created
    // from it.
    WNDCLASSW wc{};
    wc.lpfnWndProc = TabTakerProc;
    wc.lpszClassName = L"TabTaker";
    RegisterClassW(&wc);
    platform::controls::RegisterDialogTemplate(kKeysTemplate, &kKeysDialog);
    // The before step is optional and changes the dialog ahead of the key. With DM_SETDEFID set to
    // kPush, for example, Enter in the combo box clicks kPush instead of kDefault.
    const struct {
        const char* name;
        int focus;
        UINT vk;
        UINT modifiers;
        std::function<void(HWND)> before;
        std::vector<int> clicks;
        int focusAfter;
    } cases[] = {
        {"Tab from the combo box's edit", kAccount, VK_TAB, 0, nullptr, {}, kNote},
        {"Shift+Tab into the combo box", kNote, VK_TAB, MOD_SHIFT, nullptr, {}, kAccount},
        {"Tab round from the last stop", kPush, VK_TAB, 0, nullptr, {}, kAccount},
        {"Shift+Tab round from the first", kAccount, VK_TAB, MOD_SHIFT, nullptr, {}, kPush},
        {"a control that wants Tab keeps it", kTabTaker, VK_TAB, 0, nullptr, {}, kTabTaker},
        {"Enter presses the default button", kAccount, VK_RETURN, 0, nullptr, {kDefault}, kAccount},
        {"Enter presses the focused push button", kPush, VK_RETURN, 0, nullptr, {kPush}, kPush},
        {"Enter stays in an ES_WANTRETURN edit", kNote, VK_RETURN, 0, nullptr, {}, kNote},
        {"DM_SETDEFID names the default",
         kAccount,
         VK_RETURN,
         0,
         [](HWND d) { SendMessageW(d, DM_SETDEFID, kPush, 0); },
         {kPush},
         kAccount},
        {"a disabled default button gets nothing",
         kAccount,
         VK_RETURN,
         0,
         [](HWND d) { EnableWindow(GetDlgItem(d, kDefault), FALSE); },
         {},
         kAccount},
        {"Escape sends IDCANCEL", kNote, VK_ESCAPE, 0, nullptr, {IDCANCEL}, kNote},
        {"Escape closes a combo box's list first",
         kAccount,
         VK_ESCAPE,
         0,
         [](HWND d) { SendDlgItemMessageW(d, kAccount, CB_SHOWDROPDOWN, TRUE, 0); },
         {},
         kAccount},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new dialog for each case keeps a changed default button, a disabled button or an open
        // list from reaching the next one.
        HWND dialog = CreateDialogParamW(nullptr, MAKEINTRESOURCEW(kKeysTemplate), nullptr, KeysProc, 0);
        ASSERT_NE(dialog, nullptr);
        ShowWindow(dialog, SW_SHOW);
        SetFocus(GetDlgItem(dialog, c.focus));
        if (c.before) c.before(dialog);
        // Cleared after the setup steps, so that only clicks caused by the key are compared.
        g_clicks.clear();
        Press(dialog, c.vk, c.modifiers);
        EXPECT_EQ(g_clicks, c.clicks);
        EXPECT_EQ(FocusedId(dialog), c.focusAfter);
        // Matters most for the case that opens the list: Escape must close it, and the empty click
        // list shows that no IDCANCEL was sent.
        EXPECT_FALSE(SendDlgItemMessageW(dialog, kAccount, CB_GETDROPPEDSTATE, 0, 0));
        DestroyWindow(dialog);
    }
}
