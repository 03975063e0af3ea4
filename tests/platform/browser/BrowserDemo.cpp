// A dialog on the GTK back end, driven by the gui test: buttons, check boxes, an edit, a combo
// box and a web view. It navigates to the page given, and POSTs the edit's text to the second
// address once the text reads 中文. Prints what happens, one line each.
#include <cstdio>
#include <string>

#include "platform/Win32Browser.h"
#include "platform/Win32Dialog.h"
#include "platform/Win32Gtk.h"
#include "platform/Win32Text.h"
#include "platform/Win32Window.h"

namespace {

constexpr int kEdit = 100;
constexpr int kCombo = 101;
constexpr int kBrowser = 102;
std::wstring g_page;
std::wstring g_submit;
// Set by the first matching text; later edits are then neither printed nor posted.
bool g_posted = false;

// Flushes each line, because stdout on a pipe is block buffered and a reader waiting for "ready"
// would see nothing while the demo runs.
void Say(const char* text) {
    printf("%s\n", text);
    fflush(stdout);
}

// Percent-encodes each UTF-8 byte that isalnum refuses: 中 is E4 B8 AD and becomes %E4%B8%AD. The
// loop variable is unsigned because isalnum must not get a negative value, and %02X then prints
// exactly two digits, which with the percent sign and the terminator fill hex.
std::string FormEncode(const std::string& text) {
    std::string out;
    char hex[4];
    for (unsigned char c : text) {
        if (isalnum(c)) {
            out += static_cast<char>(c);
        } else {
            snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

INT_PTR CALLBACK Proc(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG: {
        HWND combo = GetDlgItem(dialog, kCombo);
        for (const wchar_t* s : {L"北京", L"上海"}) SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
        SendMessageW(combo, CB_SETCURSEL, 0, 0);
        CheckDlgButton(dialog, 11, BST_CHECKED);
        HWND browser = GetDlgItem(dialog, kBrowser);
        platform::browser::BrowserEvents events;
        // The address is compared so that only the first page prints "loaded", not a load that
        // finishes elsewhere, such as the answer to the form.
        events.load = [](platform::browser::LoadState state, const std::wstring& address) {
            if (state == platform::browser::LoadState::Finished && address == g_page) Say("loaded");
        };
        // Set before Navigate, so that no event of the load can come too early to be heard.
        platform::browser::SetBrowserEvents(browser, std::move(events));
        platform::browser::Navigate(browser, g_page, {{L"X-Demo", L"1"}});
        SetFocus(GetDlgItem(dialog, kEdit));
        Say("ready");
        // FALSE tells the dialog manager that the focus is already set; TRUE would let it choose
        // the control.
        return FALSE;
    }
    case WM_COMMAND:
        // Typing 中文 arrives as two changes: the first prints "edit 中", the second prints "edit 中文"
        // and posts.
        if (LOWORD(wParam) == kEdit && HIWORD(wParam) == EN_CHANGE && !g_posted) {
            wchar_t text[64];
            GetDlgItemTextW(dialog, kEdit, text, 64);
            Say(("edit " + platform::ToUtf8(text)).c_str());
            if (std::wstring(text) == L"中文") {
                g_posted = true;
                // With the first check box left checked this gives
                // name=%E4%B8%AD%E6%96%87&remember=1.
                std::string fields = "name=" + FormEncode(platform::ToUtf8(text)) +
                                     "&remember=" + std::to_string(IsDlgButtonChecked(dialog, 11));
                platform::browser::PostForm(GetDlgItem(dialog, kBrowser), g_submit, fields);
                Say("posted");
            }
        }
        if (LOWORD(wParam) == IDCANCEL) PostQuitMessage(0);
        return TRUE;
    default: return FALSE;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || !platform::window::StartGtk()) return 2;
    g_page = platform::ToWide(argv[1]);
    g_submit = platform::ToWide(argv[2]);
    // Both registrations come before the dialog, whose controls are created by class name.
    RegisterStandardControls();
    platform::browser::RegisterBrowserClass();
    static const DialogTemplate dialog = {
        L"Dialog Demo",
        WS_POPUP | WS_CAPTION | WS_VISIBLE,
        0,
        40,
        40,
        640,
        440,
        L"微软雅黑",
        -13,
        {
            {WC_EDITW, L"", kEdit, WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, 0, 10, 10, 200, 26},
            {WC_COMBOBOXW, L"", kCombo, WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST, 0, 220, 10, 150, 26},
            {WC_BUTTONW, L"记住密码", 11, WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 10, 46, 120, 22},
            {WC_BUTTONW, L"自动登录", 12, WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 140, 46, 120, 22},
            {WC_BUTTONW, L"确定", IDOK, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 440, 46, 90, 28},
            {WC_BUTTONW, L"取消", IDCANCEL, WS_VISIBLE | WS_TABSTOP, 0, 540, 46, 90, 28},
            {platform::browser::kBrowserClass, L"", kBrowser, WS_VISIBLE, 0, 10, 90, 620, 340},
        }};
    // Proc gets WM_INITDIALOG inside this call and navigates there, so g_page must be set by now.
    HWND hwnd = CreateDialogIndirectParamW(nullptr, &dialog, nullptr, Proc, 0);
    if (!hwnd) return 3;
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        // Takes the dialog's keys, such as Tab and Escape; what it has handled must not be
        // dispatched a second time.
        if (!IsDialogMessageW(hwnd, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    return 0;
}
