// skin_gallery: every skin control on two dialogs, for people and for the gui test.
//   "Skin Gallery"  set up as the hall sets up its windows: pictures named by file through
//                   "SkinConfig.xml" in the resource folder given as the first argument;
//   "Setup Gallery" set up as the setup tools do: pictures from resources built into the program.
// It reports on standard output: "ready", "menu <id>", "minimized", "maximized", "link <id>",
// "check <state>", and ends when the hall-style dialog closes.

#include <clocale>
#include <cstdio>
#include <string>

#include "platform/Win32Gtk.h"
#include "platform/Win32Menu.h"
#include "platform/Win32Text.h"
#include "skin/ProgressDiy.h"
#include "skin/SkinButton.h"
#include "skin/SkinButtonNtf.h"
#include "skin/SkinButtonSlide.h"
#include "skin/SkinButtonSudoku.h"
#include "skin/SkinDialog.h"
#include "skin/SkinEdit.h"
#include "skin/SkinHyperLink.h"
#include "skin/SkinListCtrl.h"
#include "skin/SkinManager.h"
#include "skin/SkinStatic.h"

namespace {

// Flushed after each line because standard output to a pipe is block buffered: a test waiting for
// "ready" would otherwise see nothing until the program ends.
void Say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// The control ids count up from 100, so the two links are 104 and 105 and a click on the first
// reads "link 104". A new name put in the middle shifts every id after it, and with them the
// numbers printed.
enum Ids {
    kHallDialog = 9001,
    kSetupDialog = 9002,
    kLogin = 100,
    kRemember,
    kMarquee,
    kPassword,
    kWebLink,
    kOtherLink,
    kProgress,
    kDropDown,
    kNotice,
    kGrid,
    kDrawer,
    kList,
    kSetupNext,
    kSetupQuestion,
    kSetupProgress,
};
// Numbers 301 to 307, looked up under the type "PNG" by the setup dialog. They have to agree with
// the numbers the pictures are built in under.
enum Resources {
    kSetupCaption = 301,
    kSetupClose,
    kSetupCloseHover,
    kSetupClosePressed,
    kSetupButton,
    kSetupButtonHover,
    kSetupButtonPressed
};

// Only the check box comes from the template; OnInitDialog creates the other controls. The dialog
// spans 60 to 660 across, so the setup dialog, placed at 700, does not cover it.
const DialogTemplate kHallTemplate{
    L"Skin Gallery",
    WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME | WS_VISIBLE,
    0,
    60,
    40,
    600,
    470,
    nullptr,
    0,
    {{WC_BUTTONW, L"", kRemember, BS_AUTOCHECKBOX | WS_VISIBLE | WS_TABSTOP, 0, 20, 100, 140, 20}}};

const DialogTemplate kSetupTemplate{
    L"Setup Gallery", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 700, 40, 420, 260, nullptr, 0, {}};

// The hall-style dialog: pictures by file name from the current skin.
class HallDialog : public CDialogImpl<HallDialog> {
public:
    // CDialogImpl finds the template by this number, so it must be the one main registers the
    // template under.
    enum { IDD = kHallDialog };

    BEGIN_MSG_MAP(HallDialog)
    MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
    MESSAGE_HANDLER(WM_COMMAND, OnCommand)
    MESSAGE_HANDLER(WM_SIZE, OnSize)
    MESSAGE_HANDLER(WM_DESTROY, OnDestroy)
    END_MSG_MAP()

private:
    // The skin is set up and attached first because the children need its memory DC: `back` is
    // handed to each control that shows the dialog's picture behind itself. Pictures are named
    // relative to the skin, so the skin manager must exist before the dialog is created.
    LRESULT OnInitDialog(UINT, WPARAM, LPARAM, BOOL&) {
        m_skin.SetCaptionHeight(40);
        m_skin.SetBkColor(0x9F9F9F);
        m_skin.SetTitleImageFile(L"SysMenu\\mainhead.png");
        m_skin.SetMinButtonImageFiles(L"SysBtn\\min_1_1.png", L"SysBtn\\min_1_2.png", L"SysBtn\\min_1_3.png");
        m_skin.SetMaxButtonImageFiles(L"SysBtn\\config_1_1.png", L"SysBtn\\config_1_2.png", L"SysBtn\\config_1_3.png");
        m_skin.SetRestoreButtonImageFiles(L"SysBtn\\help00.png", L"SysBtn\\help01.png", L"SysBtn\\help00.png");
        m_skin.SetCloseButtonImageFiles(L"SysBtn\\close_0_1.png", L"SysBtn\\close_0_2.png", L"SysBtn\\close_0_3.png");
        m_skin.SubclassWindow(m_hWnd);
        HDC back = m_skin.GetMemDC();

        m_login.Create(m_hWnd, 0, kLogin);
        m_login.SetImageFiles(L"Button\\LoginBtn_01.png", L"Button\\LoginBtn_02.png", L"Button\\LoginBtn_03.png",
                              L"Button\\LoginBtn_02.png");
        m_login.SetFont(nullptr, 14);
        m_login.SetText(L"登录", 0xFFFFFF);
        m_login.SetCursor(IDC_HAND);
        m_login.SetParentBackground(1, back);
        m_login.MoveWindow(20, 56, 100, 32);

        // The template has already made this control, so it is subclassed where the others are
        // created. Creating it here would leave two controls with one id.
        m_remember.SubclassWindow(GetDlgItem(kRemember));
        m_remember.SetButtonType(KQSkinButton::kCheck);
        m_remember.SetCheckImageFiles(L"checkbox\\checkbox_normal.png", L"checkbox\\checkbox_hightlight.png",
                                      L"checkbox\\checkbox_tick_normal.png", L"checkbox\\checkbox_tick_highlight.png");
        m_remember.SetFont(nullptr, 12);
        m_remember.SetText(L"记住密码", 0x202020);
        m_remember.SetParentBackground(1, back);
        m_remember.MoveWindow(20, 100, 140, 20);

        m_marquee.Create(m_hWnd, 0, kMarquee);
        m_marquee.SetParentBackground(1, back);
        m_marquee.SetFont(nullptr, 12);
        m_marquee.MoveWindow(20, 128, 260, 20);
        m_marquee.SetScrollText(L"欢迎来到澜果网", 1, 0x00FFFF);

        m_password.Create(m_hWnd, ES_PASSWORD | ES_AUTOHSCROLL, kPassword);
        m_password.SetBkImageFile(L"edit\\password.png");
        m_password.SetParentBackground(1, back);
        m_password.SetFont(nullptr, 14);
        m_password.SetPromptText(L"请输入您的密码");
        m_password.ShowPrompt(1);
        m_password.MoveWindow(20, 156, 200, 28);

        m_webLink.Create(m_hWnd, 0, kWebLink);
        m_webLink.SetFont(nullptr, 12);
        m_webLink.SetParentBackground(1, back);
        // One link holds a web address and the other a local path, so both kinds of target are on
        // show. Their clicks come to OnCommand and differ only by id.
        m_webLink.SetURL(L"http://example.test/skin");
        m_webLink.SetText(L"忘记密码");
        m_webLink.MoveWindow(20, 196, 60, 16);
        m_otherLink.Create(m_hWnd, 0, kOtherLink);
        m_otherLink.SetFont(nullptr, 12);
        m_otherLink.SetParentBackground(1, back);
        m_otherLink.SetURL(L"/usr/bin/env");
        m_otherLink.SetText(L"本地程序");
        m_otherLink.MoveWindow(120, 196, 60, 16);

        m_progress.Create(m_hWnd, 0, kProgress);
        m_progress.SetRange(0, 100);
        m_progress.SetPos(40.0f);
        m_progress.MoveWindow(20, 222, 200, 15);

        // The button is only given the handle; the dialog keeps it in m_menu and destroys it in
        // OnDestroy. The ids 501 and 502 are the ones OnCommand reports as "menu 501" and "menu
        // 502".
        m_menu = CreatePopupMenu();
        AppendMenuW(m_menu, MF_STRING, 501, L"个人设置");
        AppendMenuW(m_menu, MF_STRING, 502, L"系统设置");
        m_dropDown.Create(m_hWnd, 0, kDropDown);
        m_dropDown.SetButtonType(KQSkinButton::kDropDown);
        m_dropDown.SetImageFiles(L"SysBtn\\sysetting00.png", L"SysBtn\\sysetting01.png", L"SysBtn\\sysetting01.png",
                                 nullptr);
        m_dropDown.SetArrowImageFile(L"SysBtn\\radio-down.png");
        m_dropDown.SetIconImageFile(L"SysBtn\\personset00.png");
        m_dropDown.SetMenu(m_menu);
        m_dropDown.SetParentBackground(1, back);
        m_dropDown.MoveWindow(140, 56, 90, 32);

        m_notice.Create(m_hWnd, 0, kNotice);
        // The skin's placeholder is narrower than a real notice strip, whose width sets when the
        // text starts over: an absolute name of the gallery's own wide strip.
        m_notice.SetBkImageFile(platform::ToWide(KQ_GALLERY_PICTURES "/notice_wide.png").c_str());
        m_notice.SetImageFiles(L"Button\\ntfclose_1.png", L"Button\\ntfclose_2.png", L"Button\\ntfclose_3.png", nullptr,
                               L"Button\\notification1.png", L"Button\\notification2.png");
        m_notice.SetFont(nullptr, 12);
        m_notice.SetParentBackground(1, back);
        m_notice.MoveWindow(20, 246, 560, 40);
        m_notice.SetText(L"系统公告:今晚八点开播", 0, 0xFFFFFF);

        m_grid.Create(m_hWnd, 0, kGrid);
        m_grid.SetBkImageFile(L"Button\\sign_in_back.png");
        // Three columns and one row, matching the loop below, which fills column c of row 0. At
        // 192 by 48 that leaves 64 by 48 for a cell.
        m_grid.SetGrid(3, 1);
        const wchar_t* cells[3][3] = {
            {L"Button\\service_1.png", L"Button\\service_2.png", L"Button\\service_3.png"},
            {L"Button\\help_1.png", L"Button\\help_2.png", L"Button\\help_3.png"},
            {L"Button\\feedback_1.png", L"Button\\feedback_2.png", L"Button\\feedback_3.png"}};
        for (int c = 0; c < 3; ++c) m_grid.SetCellImageFiles(c, 0, cells[c][0], cells[c][1], cells[c][2], nullptr);
        m_grid.SetParentBackground(1, back);
        m_grid.MoveWindow(300, 56, 192, 48);

        m_drawer.Create(m_hWnd, 0, kDrawer);
        m_drawer.SetBkImageFile(L"Other\\lobby_game_bg.png");
        m_drawer.SetImageFiles(L"Button\\avbtn_normal.png", L"Button\\avbtn_hover.png", L"Button\\avbtn_active.png",
                               nullptr);
        m_drawer.SetParentBackground(1, back);
        m_drawer.MoveWindow(300, 112, 280, 128);

        // Create takes edges, not a size as MoveWindow does: 20 to 580 across and 294 to 460 down
        // make a list 560 wide and 166 high.
        m_list.Create(m_hWnd, RECT{20, 294, 580, 460}, nullptr, 0, 0, kList);
        m_list.SetParentBackground(1, back);
        m_list.SetBkImageFile(L"Other\\lobby_game_bg.png");
        m_list.SetFrameImageFile(L"Other\\lobby_anchor_frame_normal.png");
        m_list.SetFrameHoverImageFile(L"Other\\lobby_anchor_frame_hover.png");
        m_list.SetNameColor(0x0000C0);
        // Seven items numbered from 1 with the values 100 to 700. Only the third, i == 2, gets 3
        // as its last argument and the others 0, so both cases can be seen in one list.
        for (int i = 0; i < 7; ++i) {
            m_list.AddItem((L"礼物" + std::to_wstring(i + 1)).c_str(), L"Other\\avatar.png", 100 * (i + 1),
                           L"Button\\exchange_bean_btn.png", L"Button\\exchange_bean_btn_hover.png",
                           L"Button\\exchange_bean_btn_active.png", i == 2 ? 3 : 0);
        }
        return TRUE;
    }

    // Turns the controls' notifications into the lines a test reads. An id not named here, such as
    // the login button's 100, is marked unhandled and goes on to the default processing.
    LRESULT OnCommand(UINT, WPARAM wParam, LPARAM, BOOL& handled) {
        int id = LOWORD(wParam);
        if (id == IDCANCEL || id == IDOK) {
            // The dialog is modeless, so it is destroyed directly rather than with EndDialog. That
            // brings WM_DESTROY, where OnDestroy posts the quit message that ends main's loop.
            DestroyWindow();
        } else if (id == 501 || id == 502) {
            Say("menu " + std::to_string(id));
        } else if (id == kRemember) {
            Say("check " + std::to_string(m_remember.GetCheck()));
        } else if (id == kWebLink || id == kOtherLink) {
            Say("link " + std::to_string(id));
        } else {
            handled = FALSE;
        }
        return 0;
    }

    // Left unhandled in every case, so that the normal sizing work still follows the report. Going
    // back to the normal size prints nothing.
    LRESULT OnSize(UINT, WPARAM wParam, LPARAM, BOOL& handled) {
        handled = FALSE;
        if (wParam == SIZE_MINIMIZED) Say("minimized");
        if (wParam == SIZE_MAXIMIZED) Say("maximized");
        return 0;
    }

    LRESULT OnDestroy(UINT, WPARAM, LPARAM, BOOL& handled) {
        handled = FALSE;
        // The menu is not attached to the window as its menu bar, so the window's end does not
        // free it.
        DestroyMenu(m_menu);
        // Only this dialog posts the quit message: closing the setup dialog leaves the program
        // running.
        PostQuitMessage(0);
        return 0;
    }

    // The control objects are members so that they last as long as the windows attached to them.
    KQSkinDialog m_skin;
    KQSkinButton m_login, m_remember, m_dropDown;
    KQSkinStatic m_marquee;
    KQSkinEdit m_password;
    KQSkinHyperLink m_webLink, m_otherLink;
    CProgressDiy m_progress;
    KQSkinButtonNtf m_notice;
    KQSkinButtonSudoku m_grid;
    KQSkinButtonSlide m_drawer;
    KQSkinListCtrlFamilyLive m_list;
    HMENU m_menu = nullptr;
};

// The setup-style dialog: every picture from the program's own resources.
class SetupDialog : public CDialogImpl<SetupDialog> {
public:
    enum { IDD = kSetupDialog };

    BEGIN_MSG_MAP(SetupDialog)
    MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
    MESSAGE_HANDLER(WM_COMMAND, OnCommand)
    END_MSG_MAP()

private:
    // Same order as in the hall dialog: skin, memory DC, then children. Here each picture is a
    // resource number with its type, so nothing depends on the resource folder.
    LRESULT OnInitDialog(UINT, WPARAM, LPARAM, BOOL&) {
        m_skin.SetCaptionHeight(31);
        m_skin.SetBkColor(0x603437);
        m_skin.SetTitleImage(kSetupCaption, L"PNG");
        m_skin.SetCloseButtonImages(kSetupClose, kSetupCloseHover, kSetupClosePressed, L"PNG");
        m_skin.SubclassWindow(m_hWnd);
        HDC back = m_skin.GetMemDC();
        m_question.Create(m_hWnd, SS_CENTER, kSetupQuestion);
        m_question.SetParentBackground(1, back);
        m_question.SetFont(nullptr, 20);
        m_question.SetText(L"程序正在运行,是否关闭后继续安装?", 0x594449);
        m_question.MoveWindow(20, 60, 380, 60);
        m_next.Create(m_hWnd, 0, kSetupNext);
        // The hover picture is given twice, as the second and the fourth; the hall's login button
        // does the same with its second file.
        m_next.SetImages(kSetupButton, kSetupButtonHover, kSetupButtonPressed, kSetupButtonHover, L"PNG");
        m_next.SetFont(nullptr, 14);
        m_next.SetText(L"下一步", 0xFFFFFF);
        m_next.SetParentBackground(1, back);
        m_next.MoveWindow(300, 200, 90, 30);
        m_progress.Create(m_hWnd, 0, kSetupProgress);
        m_progress.SetRange(0, 100);
        m_progress.SetPos(75.0f);
        m_progress.MoveWindow(20, 150, 380, 15);
        return TRUE;
    }

    // Closes on IDCANCEL alone; IDOK, which also closes the hall dialog, is passed on here.
    LRESULT OnCommand(UINT, WPARAM wParam, LPARAM, BOOL& handled) {
        if (LOWORD(wParam) == IDCANCEL) {
            DestroyWindow();
        } else {
            handled = FALSE;
        }
        return 0;
    }

    KQSkinDialog m_skin;
    KQSkinStatic m_question;
    KQSkinButton m_next;
    CProgressDiy m_progress;
};

}  // namespace

// Returns 2 when GTK does not start, 3 when a dialog cannot be created and 0 after a normal end.
int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "C.UTF-8");
    if (!platform::window::StartGtk()) return 2;
    RegisterStandardControls();
    // Registered before either Create, which looks the templates up by number. Both are constants
    // of the whole program, so their addresses stay valid throughout.
    platform::controls::RegisterDialogTemplate(kHallDialog, &kHallTemplate);
    platform::controls::RegisterDialogTemplate(kSetupDialog, &kSetupTemplate);
    SkinManager::CreateInstance(nullptr);
    // Without an argument no folder is set and no configuration is loaded, but the dialogs are
    // still created.
    if (argc > 1) {
        std::wstring resources = platform::ToWide(argv[1]);
        // File names are appended to the folder, so "/a/skin" becomes "/a/skin/" and "/a/skin/"
        // stays as it is. An empty argument stays empty; with a slash it would name the root
        // folder.
        if (!resources.empty() && resources.back() != L'/') resources += L'/';
        SkinManager::GetInstance()->SetResourcePath(resources.c_str());
        // Comes after SetResourcePath because the configuration is looked for in that folder.
        SkinManager::GetInstance()->LoadSkinConfig(L"SkinConfig.xml");
    }
    {
        // The block ends the dialogs and all their controls before DestroyInstance takes the skin
        // manager away.
        HallDialog hall;
        SetupDialog setup;
        if (!hall.Create(nullptr) || !setup.Create(nullptr)) return 3;
        // Said once both Create calls have returned, so both OnInitDialog methods have run and
        // every control exists.
        Say("ready");
        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        // The loop ends with the hall dialog. The setup dialog may still be open, or the user may
        // have closed it earlier, hence the check.
        if (setup.IsWindow()) setup.DestroyWindow();
    }
    SkinManager::DestroyInstance();
    return 0;
}
