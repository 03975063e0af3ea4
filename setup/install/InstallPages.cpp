#include "install/InstallPages.h"

#include "install/FolderRule.h"
#include "install/InstallState.h"
#include "platform/Win32Dialog.h"
#include "platform/Win32ShellDialogs.h"
#include "platform/Win32Text.h"
#include "shared/Deployment.h"
#include "shared/SetupFrame.h"

namespace {

enum LicenceControls { kLicenceInstall = 0, kChooseFolder = 1, kLicenceLink = 2 };
enum FolderControls { kFolderInstall = 0, kBack = 1, kBrowse = 2, kMessage = 4 };

constexpr COLORREF kAgreeColour = SetupRgb(105, 119, 134);
constexpr COLORREF kRed = SetupRgb(255, 0, 0);
constexpr COLORREF kLinkColour = SetupRgb(106, 94, 158);
const UINT kCheckPictures[4] = {54, 55, 56, 57};

void SetUpCheckBox(KQSkinButton* box, HWND item, const wchar_t* text, COLORREF colour, HDC back, RECT place)
{
    box->SubclassWindow(item);
    box->SetButtonType(KQSkinButton::kCheck);
    box->SetParentBackground(1, back);
    box->SetCheckImages(kCheckPictures[0], kCheckPictures[1], kCheckPictures[2], kCheckPictures[3], L"PNG");
    box->SetText(text, colour);
    box->SetFont(L"宋体", 18);
    box->MoveWindow(place.left, place.top, place.right, place.bottom);
}

// The folder browser's answer; false when the user cancelled.
bool BrowseFolder(HWND owner, std::wstring* folder)
{
    BROWSEINFOW info{};
    info.hwndOwner = owner;
    info.lpszTitle = L"请选择安装目录:";
    PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&info);
    if (!chosen) return false;
    wchar_t path[MAX_PATH] = {};
    const bool converted = SHGetPathFromIDListW(chosen, path);
    CoTaskMemFree(chosen);
    if (converted) *folder = path;
    return converted;
}

}  // namespace

InstallWizard& Wizard()
{
    static InstallWizard wizard;
    return wizard;
}

LRESULT KQInstallOnePage::OnInitDialog(UINT, WPARAM, LPARAM, BOOL&)
{
    HDC back = SetUpPage(SetupRgb(55, 52, 96), 40, kInstallClosePictures);
    SetUpPictureButton(&install_, m_hWnd, kLicenceInstall, {46, 45, 44}, back, {137, 225, 244, 44});
    SetUpPictureButton(&chooseFolder_, m_hWnd, kChooseFolder, {49, 48, 47}, back, {394, 311, 109, 32});
    SetUpCheckBox(&agree_, GetDlgItem(kAgreeBox), L"我已经阅读并同意", kAgreeColour, back, {19, 322, 130, 20});
    agree_.SetCheck(BST_CHECKED);
    licence_.Create(m_hWnd, 0, kLicenceLink);
    licence_.SetParentBackground(1, back);
    licence_.SetFont(L"宋体", 18);
    licence_.SetLinkColor(kLinkColour);
    licence_.SetHoverColor(kLinkColour);
    licence_.SetVisitedColor(kLinkColour);
    licence_.SetURL(platform::ToWide(setup::Deployment(setup::DeploymentValue::ProductSite) + "/protocol.action").c_str());
    licence_.MoveWindow(150, 322, 170, 20);
    licence_.SetText(L"<<澜果娱乐平台软件许可协议>>");
    return TRUE;
}

LRESULT KQInstallOnePage::OnCommand(UINT, WPARAM wParam, LPARAM, BOOL& handled)
{
    switch (LOWORD(wParam)) {
    case kLicenceInstall: OnInstall(); return 0;
    case kChooseFolder: OnChooseFolder(); return 0;
    default: handled = FALSE; return 0;
    }
}

bool KQInstallOnePage::Agreed()
{
    const bool ticked = agree_.GetCheck() != 0;
    agree_.SetText(L"我已经阅读并同意", ticked ? kAgreeColour : kRed);
    agree_.Invalidate();
    return ticked;
}

void KQInstallOnePage::OnInstall()
{
    if (!Agreed()) return;
    ShowWindow(SW_HIDE);
    Wizard().progress.ShowWindow(SW_SHOW);
    Wizard().progress.ReadPayload();
}

void KQInstallOnePage::OnChooseFolder()
{
    if (!Agreed()) return;
    ShowWindow(SW_HIDE);
    Wizard().folder.ShowFolder();
}

LRESULT KQInstallTwoPage::OnInitDialog(UINT, WPARAM, LPARAM, BOOL&)
{
    HDC back = SetUpPage(SetupRgb(0, 0, 0), 58, kInstallClosePictures);
    folder_.SubclassWindow(GetDlgItem(kFolderEdit));
    folder_.SetParentBackground(1, back);
    folder_.SetFont(L"宋体", 18);
    folder_.MoveWindow(20, 105, 330, 25);
    folder_.SetWindowText(Installer().installFolder.c_str());
    SetUpPictureButton(&browse_, m_hWnd, kBrowse, {61, 60, 59}, back, {370, 98, 103, 40});
    SetUpPictureButton(&install_, m_hWnd, kFolderInstall, {65, 64, 63}, back, {413, 310, 89, 32});
    SetUpPictureButton(&back_, m_hWnd, kBack, {80, 79, 78}, back, {300, 310, 89, 32});
    message_.Create(m_hWnd, SS_CENTER, kMessage);
    message_.SetParentBackground(1, back);
    message_.SetFont(L"宋体", 18);
    message_.MoveWindow(150, 75, 130, 20);
    message_.ShowWindow(SW_HIDE);
    SetUpCheckBox(&desktop_, GetDlgItem(kDesktopBox), L"生成桌面快捷方式", SetupRgb(110, 107, 122), back,
                  {20, 152, 130, 20});
    desktop_.SetCheck(Installer().desktopShortcut ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
}

LRESULT KQInstallTwoPage::OnCommand(UINT, WPARAM wParam, LPARAM, BOOL& handled)
{
    switch (LOWORD(wParam)) {
    case kBrowse: OnBrowse(); return 0;
    case kFolderInstall: OnInstall(); return 0;
    case kBack: OnBack(); return 0;
    default: handled = FALSE; return 0;
    }
}

void KQInstallTwoPage::ShowFolder()
{
    ShowWindow(SW_SHOW);
}

void KQInstallTwoPage::OnBrowse()
{
    std::wstring chosen;
    if (!BrowseFolder(m_hWnd, &chosen)) return;
    Installer().installFolder = chosen;
    folder_.SetWindowText(chosen.c_str());
}

void KQInstallTwoPage::OnInstall()
{
    const std::wstring text = folder_.GetWindowText();
    if (!AcceptsInstallFolder(text)) {
        message_.SetText(L"请检查安装路径", kRed);
        message_.ShowWindow(SW_SHOW);
        message_.Invalidate();
        return;
    }
    ShowWindow(SW_HIDE);
    message_.ShowWindow(SW_HIDE);
    Installer().desktopShortcut = desktop_.GetCheck() != 0 ? 1 : 0;
    Installer().installFolder = text;
    Wizard().progress.ShowWindow(SW_SHOW);
    Wizard().progress.ReadPayload();
}

void KQInstallTwoPage::OnBack()
{
    ShowWindow(SW_HIDE);
    Wizard().licence.ShowWindow(SW_SHOW);
}

int RunInstallPages()
{
    InstallWizard& wizard = Wizard();
    if (!CreateSetupPage(&wizard.licence, true) || !CreateSetupPage(&wizard.folder, false) ||
        !CreateSetupPage(&wizard.progress, false) || !CreateSetupPage(&wizard.finish, false)) {
        MessageBoxW(nullptr, L"程序异常,请重试!", L"澜果网", MB_OK);
        return -1;
    }
    return RunSetupMessageLoop();
}
