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

void Say(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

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
enum Resources { kSetupCaption = 301, kSetupClose, kSetupCloseHover, kSetupClosePressed, kSetupButton,
                 kSetupButtonHover, kSetupButtonPressed };

const DialogTemplate kHallTemplate{
    L"Skin Gallery",
    WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME | WS_VISIBLE,
    0, 60, 40, 600, 470, nullptr, 0,
    {{WC_BUTTONW, L"", kRemember, BS_AUTOCHECKBOX | WS_VISIBLE | WS_TABSTOP, 0, 20, 100, 140, 20}}};

const DialogTemplate kSetupTemplate{L"Setup Gallery", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 700, 40, 420, 260,
                                    nullptr, 0, {}};

// The hall-style dialog: pictures by file name from the current skin.
class HallDialog : public CDialogImpl<HallDialog> {
public:
    enum { IDD = kHallDialog };

    BEGIN_MSG_MAP(HallDialog)
    MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
    MESSAGE_HANDLER(WM_COMMAND, OnCommand)
    MESSAGE_HANDLER(WM_SIZE, OnSize)
    MESSAGE_HANDLER(WM_DESTROY, OnDestroy)
    END_MSG_MAP()

private:
    LRESULT OnInitDialog(UINT, WPARAM, LPARAM, BOOL&)
    {
        skin_.SetCaptionHeight(40);
        skin_.SetBkColor(0x9F9F9F);
        skin_.SetTitleImageFile(L"SysMenu\\mainhead.png");
        skin_.SetMinButtonImageFiles(L"SysBtn\\min_1_1.png", L"SysBtn\\min_1_2.png", L"SysBtn\\min_1_3.png");
        skin_.SetMaxButtonImageFiles(L"SysBtn\\config_1_1.png", L"SysBtn\\config_1_2.png", L"SysBtn\\config_1_3.png");
        skin_.SetRestoreButtonImageFiles(L"SysBtn\\help00.png", L"SysBtn\\help01.png", L"SysBtn\\help00.png");
        skin_.SetCloseButtonImageFiles(L"SysBtn\\close_0_1.png", L"SysBtn\\close_0_2.png", L"SysBtn\\close_0_3.png");
        skin_.SubclassWindow(m_hWnd);
        HDC back = skin_.GetMemDC();

        login_.Create(m_hWnd, 0, kLogin);
        login_.SetImageFiles(L"Button\\LoginBtn_01.png", L"Button\\LoginBtn_02.png", L"Button\\LoginBtn_03.png",
                             L"Button\\LoginBtn_02.png");
        login_.SetFont(nullptr, 14);
        login_.SetText(L"登录", 0xFFFFFF);
        login_.SetCursor(IDC_HAND);
        login_.SetParentBackground(1, back);
        login_.MoveWindow(20, 56, 100, 32);

        remember_.SubclassWindow(GetDlgItem(kRemember));
        remember_.SetButtonType(KQSkinButton::kCheck);
        remember_.SetCheckImageFiles(L"checkbox\\checkbox_normal.png", L"checkbox\\checkbox_hightlight.png",
                                     L"checkbox\\checkbox_tick_normal.png", L"checkbox\\checkbox_tick_highlight.png");
        remember_.SetFont(nullptr, 12);
        remember_.SetText(L"记住密码", 0x202020);
        remember_.SetParentBackground(1, back);
        remember_.MoveWindow(20, 100, 140, 20);

        marquee_.Create(m_hWnd, 0, kMarquee);
        marquee_.SetParentBackground(1, back);
        marquee_.SetFont(nullptr, 12);
        marquee_.MoveWindow(20, 128, 260, 20);
        marquee_.SetScrollText(L"欢迎来到澜果网", 1, 0x00FFFF);

        password_.Create(m_hWnd, ES_PASSWORD | ES_AUTOHSCROLL, kPassword);
        password_.SetBkImageFile(L"edit\\password.png");
        password_.SetParentBackground(1, back);
        password_.SetFont(nullptr, 14);
        password_.SetPromptText(L"请输入您的密码");
        password_.ShowPrompt(1);
        password_.MoveWindow(20, 156, 200, 28);

        webLink_.Create(m_hWnd, 0, kWebLink);
        webLink_.SetFont(nullptr, 12);
        webLink_.SetParentBackground(1, back);
        webLink_.SetURL(L"http://example.test/skin");
        webLink_.SetText(L"忘记密码");
        webLink_.MoveWindow(20, 196, 60, 16);
        otherLink_.Create(m_hWnd, 0, kOtherLink);
        otherLink_.SetFont(nullptr, 12);
        otherLink_.SetParentBackground(1, back);
        otherLink_.SetURL(L"/usr/bin/env");
        otherLink_.SetText(L"本地程序");
        otherLink_.MoveWindow(120, 196, 60, 16);

        progress_.Create(m_hWnd, 0, kProgress);
        progress_.SetRange(0, 100);
        progress_.SetPos(40.0f);
        progress_.MoveWindow(20, 222, 200, 15);

        menu_ = CreatePopupMenu();
        AppendMenuW(menu_, MF_STRING, 501, L"个人设置");
        AppendMenuW(menu_, MF_STRING, 502, L"系统设置");
        dropDown_.Create(m_hWnd, 0, kDropDown);
        dropDown_.SetButtonType(KQSkinButton::kDropDown);
        dropDown_.SetImageFiles(L"SysBtn\\sysetting00.png", L"SysBtn\\sysetting01.png", L"SysBtn\\sysetting01.png",
                                nullptr);
        dropDown_.SetArrowImageFile(L"SysBtn\\radio-down.png");
        dropDown_.SetIconImageFile(L"SysBtn\\personset00.png");
        dropDown_.SetMenu(menu_);
        dropDown_.SetParentBackground(1, back);
        dropDown_.MoveWindow(140, 56, 90, 32);

        notice_.Create(m_hWnd, 0, kNotice);
        // The skin's placeholder is narrower than a real notice strip, whose width sets when the
        // text starts over: an absolute name of the gallery's own wide strip.
        notice_.SetBkImageFile(platform::ToWide(KQ_GALLERY_PICTURES "/notice_wide.png").c_str());
        notice_.SetImageFiles(L"Button\\ntfclose_1.png", L"Button\\ntfclose_2.png", L"Button\\ntfclose_3.png",
                              nullptr, L"Button\\notification1.png", L"Button\\notification2.png");
        notice_.SetFont(nullptr, 12);
        notice_.SetParentBackground(1, back);
        notice_.MoveWindow(20, 246, 560, 40);
        notice_.SetText(L"系统公告:今晚八点开播", 0, 0xFFFFFF);

        grid_.Create(m_hWnd, 0, kGrid);
        grid_.SetBkImageFile(L"Button\\sign_in_back.png");
        grid_.SetGrid(3, 1);
        const wchar_t* cells[3][3] = {{L"Button\\service_1.png", L"Button\\service_2.png", L"Button\\service_3.png"},
                                      {L"Button\\help_1.png", L"Button\\help_2.png", L"Button\\help_3.png"},
                                      {L"Button\\feedback_1.png", L"Button\\feedback_2.png", L"Button\\feedback_3.png"}};
        for (int c = 0; c < 3; ++c) grid_.SetCellImageFiles(c, 0, cells[c][0], cells[c][1], cells[c][2], nullptr);
        grid_.SetParentBackground(1, back);
        grid_.MoveWindow(300, 56, 192, 48);

        drawer_.Create(m_hWnd, 0, kDrawer);
        drawer_.SetBkImageFile(L"Other\\lobby_game_bg.png");
        drawer_.SetImageFiles(L"Button\\avbtn_normal.png", L"Button\\avbtn_hover.png", L"Button\\avbtn_active.png",
                              nullptr);
        drawer_.SetParentBackground(1, back);
        drawer_.MoveWindow(300, 112, 280, 128);

        list_.Create(m_hWnd, RECT{20, 294, 580, 460}, nullptr, 0, 0, kList);
        list_.SetParentBackground(1, back);
        list_.SetBkImageFile(L"Other\\lobby_game_bg.png");
        list_.SetFrameImageFile(L"Other\\lobby_anchor_frame_normal.png");
        list_.SetFrameHoverImageFile(L"Other\\lobby_anchor_frame_hover.png");
        list_.SetNameColor(0x0000C0);
        for (int i = 0; i < 7; ++i) {
            list_.AddItem((L"礼物" + std::to_wstring(i + 1)).c_str(), L"Other\\avatar.png", 100 * (i + 1),
                          L"Button\\exchange_bean_btn.png", L"Button\\exchange_bean_btn_hover.png",
                          L"Button\\exchange_bean_btn_active.png", i == 2 ? 3 : 0);
        }
        return TRUE;
    }

    LRESULT OnCommand(UINT, WPARAM wParam, LPARAM, BOOL& handled)
    {
        int id = LOWORD(wParam);
        if (id == IDCANCEL || id == IDOK) {
            DestroyWindow();
        } else if (id == 501 || id == 502) {
            Say("menu " + std::to_string(id));
        } else if (id == kRemember) {
            Say("check " + std::to_string(remember_.GetCheck()));
        } else if (id == kWebLink || id == kOtherLink) {
            Say("link " + std::to_string(id));
        } else {
            handled = FALSE;
        }
        return 0;
    }

    LRESULT OnSize(UINT, WPARAM wParam, LPARAM, BOOL& handled)
    {
        handled = FALSE;
        if (wParam == SIZE_MINIMIZED) Say("minimized");
        if (wParam == SIZE_MAXIMIZED) Say("maximized");
        return 0;
    }

    LRESULT OnDestroy(UINT, WPARAM, LPARAM, BOOL& handled)
    {
        handled = FALSE;
        DestroyMenu(menu_);
        PostQuitMessage(0);
        return 0;
    }

    KQSkinDialog skin_;
    KQSkinButton login_, remember_, dropDown_;
    KQSkinStatic marquee_;
    KQSkinEdit password_;
    KQSkinHyperLink webLink_, otherLink_;
    CProgressDiy progress_;
    KQSkinButtonNtf notice_;
    KQSkinButtonSudoku grid_;
    KQSkinButtonSlide drawer_;
    KQSkinListCtrlFamilyLive list_;
    HMENU menu_ = nullptr;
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
    LRESULT OnInitDialog(UINT, WPARAM, LPARAM, BOOL&)
    {
        skin_.SetCaptionHeight(31);
        skin_.SetBkColor(0x603437);
        skin_.SetTitleImage(kSetupCaption, L"PNG");
        skin_.SetCloseButtonImages(kSetupClose, kSetupCloseHover, kSetupClosePressed, L"PNG");
        skin_.SubclassWindow(m_hWnd);
        HDC back = skin_.GetMemDC();
        question_.Create(m_hWnd, SS_CENTER, kSetupQuestion);
        question_.SetParentBackground(1, back);
        question_.SetFont(nullptr, 20);
        question_.SetText(L"程序正在运行,是否关闭后继续安装?", 0x594449);
        question_.MoveWindow(20, 60, 380, 60);
        next_.Create(m_hWnd, 0, kSetupNext);
        next_.SetImages(kSetupButton, kSetupButtonHover, kSetupButtonPressed, kSetupButtonHover, L"PNG");
        next_.SetFont(nullptr, 14);
        next_.SetText(L"下一步", 0xFFFFFF);
        next_.SetParentBackground(1, back);
        next_.MoveWindow(300, 200, 90, 30);
        progress_.Create(m_hWnd, 0, kSetupProgress);
        progress_.SetRange(0, 100);
        progress_.SetPos(75.0f);
        progress_.MoveWindow(20, 150, 380, 15);
        return TRUE;
    }

    LRESULT OnCommand(UINT, WPARAM wParam, LPARAM, BOOL& handled)
    {
        if (LOWORD(wParam) == IDCANCEL) {
            DestroyWindow();
        } else {
            handled = FALSE;
        }
        return 0;
    }

    KQSkinDialog skin_;
    KQSkinStatic question_;
    KQSkinButton next_;
    CProgressDiy progress_;
};

}  // namespace

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "C.UTF-8");
    if (!platform::window::StartGtk()) return 2;
    RegisterStandardControls();
    platform::controls::RegisterDialogTemplate(kHallDialog, &kHallTemplate);
    platform::controls::RegisterDialogTemplate(kSetupDialog, &kSetupTemplate);
    SkinManager::CreateInstance(nullptr);
    if (argc > 1) {
        std::wstring resources = platform::ToWide(argv[1]);
        if (!resources.empty() && resources.back() != L'/') resources += L'/';
        SkinManager::GetInstance()->SetResourcePath(resources.c_str());
        SkinManager::GetInstance()->LoadSkinConfig(L"SkinConfig.xml");
    }
    {
        HallDialog hall;
        SetupDialog setup;
        if (!hall.Create(nullptr) || !setup.Create(nullptr)) return 3;
        Say("ready");
        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (setup.IsWindow()) setup.DestroyWindow();
    }
    SkinManager::DestroyInstance();
    return 0;
}
