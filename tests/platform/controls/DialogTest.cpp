// Dialogs built from template tables: controls, fonts, WM_INITDIALOG, the modal loop and keys.
#include <gtest/gtest.h>

#include <vector>

#include "platform/Win32Dialog.h"
#include "platform/Win32Window.h"

namespace {

constexpr int kTemplate = 38;
constexpr int kName = 1001;
constexpr int kRemember = 1002;

const DialogTemplate kDialog = {
    L"选择安装目录", WS_POPUP | WS_CAPTION, 0, 100, 100, 320, 160, L"宋体", -12,
    {
        {WC_STATICW, L"目录:", -1, WS_VISIBLE | SS_LEFT, 0, 10, 10, 60, 20},
        {WC_EDITW, L"/opt/kq", kName, WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, 0, 70, 10, 200, 22},
        {WC_BUTTONW, L"记住", kRemember, WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 10, 40, 100, 20},
        {WC_BUTTONW, L"确定", IDOK, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 130, 120, 80, 26},
        {WC_BUTTONW, L"取消", IDCANCEL, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 220, 120, 80, 26},
    }};

struct Seen {
    LPARAM initParam = 0;
    HWND initFocus = nullptr;
    std::vector<int> commands;
    // What the dialog posts to itself from WM_INITDIALOG, to be handled inside the modal loop.
    UINT postKey = 0;
    bool clickOk = false;
};
Seen g_seen;

INT_PTR CALLBACK Proc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG:
        g_seen.initParam = lParam;
        g_seen.initFocus = reinterpret_cast<HWND>(wParam);
        if (g_seen.clickOk) PostMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
        if (g_seen.postKey) PostMessageW(GetDlgItem(dialog, kName), WM_KEYDOWN, g_seen.postKey, 0);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) != kName) g_seen.commands.push_back(LOWORD(wParam));  // not the edit's EN_ codes
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    default: return FALSE;
    }
}

class Dialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::controls::RegisterDialogTemplate(kTemplate, &kDialog);
        g_seen = Seen{};
    }
};

}  // namespace

TEST_F(Dialogs, ModelessDialogHasTheTemplateControls)
{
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
    GetClientRect(GetDlgItem(dialog, IDOK), &r);
    EXPECT_EQ(r.right, 80);
    EXPECT_EQ(r.bottom, 26);
    HFONT font = reinterpret_cast<HFONT>(SendDlgItemMessageW(dialog, IDOK, WM_GETFONT, 0, 0));
    EXPECT_EQ(font, reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0)));
    LOGFONTW log{};
    ASSERT_EQ(GetObjectW(font, sizeof log, &log), static_cast<int>(sizeof log));
    EXPECT_STREQ(log.lfFaceName, L"宋体");

    CheckDlgButton(dialog, kRemember, BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dialog, kRemember), static_cast<UINT>(BST_CHECKED));
    SetDlgItemInt(dialog, kName, static_cast<UINT>(-5), TRUE);
    BOOL ok = FALSE;
    EXPECT_EQ(static_cast<int>(GetDlgItemInt(dialog, kName, &ok, TRUE)), -5);
    EXPECT_TRUE(ok);
    GetDlgItemInt(dialog, kName, &ok, FALSE);
    EXPECT_FALSE(ok);
    EXPECT_EQ(GetNextDlgTabItem(dialog, GetDlgItem(dialog, IDCANCEL), FALSE), GetDlgItem(dialog, kName));
    EXPECT_EQ(GetNextDlgTabItem(dialog, GetDlgItem(dialog, kName), TRUE), GetDlgItem(dialog, IDCANCEL));
    DestroyWindow(dialog);
    EXPECT_EQ(CreateDialogParamW(nullptr, MAKEINTRESOURCEW(9999), nullptr, Proc, 0), nullptr);
}

TEST_F(Dialogs, ModalDialogReturnsWhatEndDialogWasGiven)
{
    const struct {
        const char* name;
        bool clickOk;
        UINT key;
        INT_PTR result;
    } cases[] = {{"OK button", true, 0, IDOK}, {"Enter", false, VK_RETURN, IDOK}, {"Escape", false, VK_ESCAPE, IDCANCEL}};
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = L"DialogOwner";
    RegisterClassW(&wc);
    HWND owner = CreateWindowExW(0, L"DialogOwner", L"", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr,
                                 nullptr, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_seen = Seen{};
        g_seen.clickOk = c.clickOk;
        g_seen.postKey = c.key;
        EXPECT_EQ(DialogBoxParamW(nullptr, MAKEINTRESOURCEW(kTemplate), owner, Proc, 0), c.result);
        EXPECT_EQ(g_seen.commands, std::vector<int>{static_cast<int>(c.result)});
        EXPECT_TRUE(IsWindowEnabled(owner)) << "the owner is enabled again";
    }
    EXPECT_EQ(DialogBoxParamW(nullptr, MAKEINTRESOURCEW(9999), owner, Proc, 0), -1);
    DestroyWindow(owner);
}
