/*
 * Builds the wizard and runs its licence and folder pages. All four pages are created at the
 * start, and moving on means hiding one and showing another, so their controls keep their
 * contents. The choices pass between pages through Installer(), and the install button of either
 * page ends in the progress page's ReadPayload, which starts the extraction.
 */
#include "install/InstallPages.h"

#include "install/FolderRule.h"
#include "install/InstallState.h"
#include "platform/Win32Dialog.h"
#include "platform/Win32Kernel.h"
#include "platform/Win32ShellDialogs.h"
#include "platform/Win32Text.h"
#include "shared/Deployment.h"
#include "shared/SetupFrame.h"

namespace {

// These ids arrive in the low word of WM_COMMAND's wParam and need to differ only within one page:
// 0 is the install button on both.
enum LicenceControls { kLicenceInstall = 0, kChooseFolder = 1, kLicenceLink = 2 };
enum FolderControls { kFolderInstall = 0, kBack = 1, kBrowse = 2, kMessage = 4 };

constexpr COLORREF kAgreeColour = SetupRgb(105, 119, 134);
constexpr COLORREF kRed = SetupRgb(255, 0, 0);
constexpr COLORREF kLinkColour = SetupRgb(106, 94, 158);
const UINT kCheckPictures[4] = {54, 55, 56, 57};

// The last two numbers of place are a width and a height, not a right and bottom edge: {19, 322,
// 140, 20} ends at x = 159, just before the licence link at 160. The item is subclassed first
// because the other calls work on its window.
void SetUpCheckBox(KQSkinButton* box, HWND item, const wchar_t* text, COLORREF colour, HDC back, RECT place) {
    box->SubclassWindow(item);
    box->SetButtonType(KQSkinButton::kCheck);
    box->SetParentBackground(1, back);
    box->SetCheckImages(kCheckPictures[0], kCheckPictures[1], kCheckPictures[2], kCheckPictures[3], L"PNG");
    box->SetText(text, colour);
    box->SetFont(L"宋体", 18);
    box->MoveWindow(place.left, place.top, place.right, place.bottom);
}

// The folder browser's answer; false when the user cancelled.
bool BrowseFolder(HWND owner, std::wstring* folder) {
    BROWSEINFOW info{};
    info.hwndOwner = owner;
    info.lpszTitle = L"请选择安装目录:";
    PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&info);
    if (!chosen) return false;
    wchar_t path[MAX_PATH] = {};
    const bool converted = SHGetPathFromIDListW(chosen, path);
    // The id list belongs to the caller and is freed whether or not it had a path; the folder is
    // written only on success, so the caller's string otherwise stays as it was.
    CoTaskMemFree(chosen);
    if (converted) *folder = path;
    return converted;
}

}  // namespace

// Built on the first call and kept until the process ends, so the references taken by the pages
// and the exit hook stay valid.
InstallWizard& Wizard() {
    static InstallWizard wizard;
    return wizard;
}

LRESULT KQInstallOnePage::OnInitDialog(UINT, WPARAM, LPARAM, BOOL&) {
    HDC back = SetUpPage(SetupRgb(55, 52, 96), 40, kInstallClosePictures);
    SetUpPictureButton(&m_install, m_hWnd, kLicenceInstall, {46, 45, 44}, back, {137, 225, 244, 44});
    SetUpPictureButton(&m_chooseFolder, m_hWnd, kChooseFolder, {49, 48, 47}, back, {394, 311, 109, 32});
    // The boxes' words at their font size need more than the 130 pixels of the dialog's first
    // layout (16 for the mark, about 14 a character): the agree box takes 140 and the link moves
    // beside it, wide enough for its own words.
    SetUpCheckBox(&m_agree, GetDlgItem(kAgreeBox), L"我已经阅读并同意", kAgreeColour, back, {19, 322, 140, 20});
    m_agree.SetCheck(BST_CHECKED);
    m_licence.Create(m_hWnd, 0, kLicenceLink);
    m_licence.SetParentBackground(1, back);
    m_licence.SetFont(L"宋体", 18);
    // One colour for all three states, so the link looks the same when hovered or visited.
    m_licence.SetLinkColor(kLinkColour);
    m_licence.SetHoverColor(kLinkColour);
    m_licence.SetVisitedColor(kLinkColour);
    m_licence.SetURL(
        platform::ToWide(setup::Deployment(setup::DeploymentValue::ProductSite) + "/protocol.action").c_str());
    m_licence.MoveWindow(160, 322, 200, 20);
    m_licence.SetText(L"<<澜果娱乐平台软件许可协议>>");
    SendMessage(DM_SETDEFID, kLicenceInstall);  // Enter installs; the page has no cancel
    return TRUE;
}

LRESULT KQInstallOnePage::OnCommand(UINT, WPARAM wParam, LPARAM, BOOL& handled) {
    switch (LOWORD(wParam)) {
    case kLicenceInstall: OnInstall(); return 0;
    case kChooseFolder: OnChooseFolder(); return 0;
    // Clearing handled lets the message go on to SetupPage's map; the 0 is then not the answer.
    default: handled = FALSE; return 0;
    }
}

// Both buttons of the page pass through here. The colour is set together with the text, so the
// same words are given again, and a red box regains its colour at the next press with the tick
// set.
bool KQInstallOnePage::Agreed() {
    const bool ticked = m_agree.GetCheck() != 0;
    m_agree.SetText(L"我已经阅读并同意", ticked ? kAgreeColour : kRed);
    m_agree.Invalidate();
    return ticked;
}

void KQInstallOnePage::OnInstall() {
    if (!Agreed()) return;
    ShowWindow(SW_HIDE);
    Wizard().progress.ShowWindow(SW_SHOW);
    Wizard().progress.ReadPayload();
}

void KQInstallOnePage::OnChooseFolder() {
    if (!Agreed()) return;
    ShowWindow(SW_HIDE);
    Wizard().folder.ShowFolder();
}

// Runs once, when RunInstallPages creates the page, so the edit and the tick start from the values
// Installer() holds then. ShowFolder does not load them again.
LRESULT KQInstallTwoPage::OnInitDialog(UINT, WPARAM, LPARAM, BOOL&) {
    HDC back = SetUpPage(SetupRgb(0, 0, 0), 58, kInstallClosePictures);
    m_folder.SubclassWindow(GetDlgItem(kFolderEdit));
    m_folder.SetParentBackground(1, back);
    m_folder.SetFont(L"宋体", 18);
    m_folder.MoveWindow(20, 105, 330, 25);
    m_folder.SetWindowText(Installer().installFolder.c_str());
    SetUpPictureButton(&m_browse, m_hWnd, kBrowse, {61, 60, 59}, back, {370, 98, 103, 40});
    SetUpPictureButton(&m_install, m_hWnd, kFolderInstall, {65, 64, 63}, back, {413, 310, 89, 32});
    SetUpPictureButton(&m_back, m_hWnd, kBack, {80, 79, 78}, back, {300, 310, 89, 32});
    m_message.Create(m_hWnd, SS_CENTER, kMessage);
    m_message.SetParentBackground(1, back);
    m_message.SetFont(L"宋体", 18);
    m_message.MoveWindow(150, 75, 130, 20);
    m_message.ShowWindow(SW_HIDE);
    SetUpCheckBox(&m_desktop, GetDlgItem(kDesktopBox), L"生成桌面快捷方式", SetupRgb(110, 107, 122), back,
                  {20, 152, 170, 20});
    m_desktop.SetCheck(Installer().desktopShortcut ? BST_CHECKED : BST_UNCHECKED);
    SendMessage(DM_SETDEFID, kFolderInstall);  // Enter installs into the folder typed
    NameCancelButton(m_hWnd, kBack);           // Escape leaves the page as 返回 does
    return TRUE;
}

LRESULT KQInstallTwoPage::OnCommand(UINT, WPARAM wParam, LPARAM, BOOL& handled) {
    switch (LOWORD(wParam)) {
    case kBrowse: OnBrowse(); return 0;
    case kFolderInstall: OnInstall(); return 0;
    case kBack: OnBack(); return 0;
    default: handled = FALSE; return 0;
    }
}

void KQInstallTwoPage::ShowFolder() { ShowWindow(SW_SHOW); }

// Cancelling changes nothing. A chosen path also goes into the edit, because OnInstall reads the
// folder from there.
void KQInstallTwoPage::OnBrowse() {
    std::wstring chosen;
    if (!BrowseFolder(m_hWnd, &chosen)) return;
    Installer().installFolder = chosen;
    m_folder.SetWindowText(chosen.c_str());
}

// Refused text, such as "D:\Games", which does not begin with "/", leaves the page open and
// nothing stored. Otherwise the choices must be stored before ReadPayload starts the extraction;
// the finish page later reads the shortcut choice too.
void KQInstallTwoPage::OnInstall() {
    const std::wstring text = m_folder.GetWindowText();
    if (!AcceptsInstallFolder(text)) {
        m_message.SetText(L"请检查安装路径", kRed);
        m_message.ShowWindow(SW_SHOW);
        m_message.Invalidate();
        return;
    }
    ShowWindow(SW_HIDE);
    m_message.ShowWindow(SW_HIDE);
    Installer().desktopShortcut = m_desktop.GetCheck() != 0 ? 1 : 0;
    Installer().installFolder = text;
    Wizard().progress.ShowWindow(SW_SHOW);
    Wizard().progress.ReadPayload();
}

// Typed text and the tick stay in the controls but are not stored, so installing from the licence
// page goes by what Installer() already holds.
void KQInstallTwoPage::OnBack() {
    ShowWindow(SW_HIDE);
    Wizard().licence.ShowWindow(SW_SHOW);
}

int RunInstallPages() {
    InstallWizard& wizard = Wizard();
    // The pages show one another without checking that they exist, so all four must be created
    // before the loop starts. The first failure skips the rest, and the box has no owner because
    // even the first page may be lacking.
    if (!CreateSetupPage(&wizard.licence, true) || !CreateSetupPage(&wizard.folder, false) ||
        !CreateSetupPage(&wizard.progress, false) || !CreateSetupPage(&wizard.finish, false)) {
        MessageBoxW(nullptr, L"程序异常,请重试!", L"澜果网", MB_OK);
        return -1;
    }
    // Every page ends the installer through ExitProcess, which tears nothing down: the extraction
    // thread is ended there, before the process.
    platform::AddExitHook([] { Wizard().progress.EndExtraction(); });
    return RunSetupMessageLoop();
}
