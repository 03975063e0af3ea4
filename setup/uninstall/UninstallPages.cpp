/*
 * Runs three dialogs that live in one static wizard and are all created at the start, with only
 * the first one visible. The uninstall button swaps to the progress page and starts a thread
 * there, which removes the product and moves the bar by messages. That thread then sends the
 * outcome to the finish page and shows it. Finishing deletes the program file itself and ends the
 * process.
 */
#include "uninstall/UninstallPages.h"

#include "platform/Win32Dialog.h"
#include "platform/Win32File.h"
#include "shared/SelfDeletion.h"
#include "shared/TestHold.h"
#include "uninstall/UninstallWalk.h"

namespace {

// The values are the low word of WM_COMMAND's wParam. kCancel and kFinish can both be 0 because
// each page handles its own commands.
enum ConfirmControls { kCancel = 0, kUninstall = 1 };
enum FinishControls { kFinish = 0 };
enum FinishPictures { kRemovedPicture = 214, kNothingRemovedPicture = 218 };

constexpr COLORREF kBackground = SetupRgb(55, 52, 96);
constexpr DWORD kPageStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
const DialogTemplate kConfirm{L"澜果娱乐平台", kPageStyle, 0, 0, 0, 474, 298, nullptr, 0, {}};
const DialogTemplate kRemoval{L"澜果娱乐平台", kPageStyle, 0, 0, 0, 474, 298, nullptr, 0, {}};

}  // namespace

// Two templates serve three pages, as the confirm and finish pages share one. Must run before any
// page is created.
void RegisterUninstallTemplates() {
    platform::controls::RegisterDialogTemplate(kConfirmTemplate, &kConfirm);
    platform::controls::RegisterDialogTemplate(kRemovalTemplate, &kRemoval);
}

UninstallWizard& Wizard() {
    // Built on the first call and never moved, so the deletion thread can keep a pointer to a
    // page.
    static UninstallWizard wizard;
    return wizard;
}

std::string& OwnProgramPath() {
    static std::string path;
    return path;
}

std::string OwnFolder() {
    const std::string& own = OwnProgramPath();
    const size_t separator = own.find_last_of("\\/");
    return separator == std::string::npos ? std::string() : own.substr(0, separator);
}

LRESULT KQUnInstallOnePage::OnInitDialog(UINT, WPARAM, LPARAM, BOOL&) {
    // The frame comes first because the buttons need the back buffer it returns.
    HDC back = SetUpPage(kBackground, 202, kUninstallClosePictures);
    SetUpPictureButton(&m_uninstall, m_hWnd, kUninstall, {211, 210, 209}, back, {22, 280, 195, 44});
    SetUpPictureButton(&m_cancel, m_hWnd, kCancel, {208, 208, 208}, back, {323, 280, 120, 40});
    NameCancelButton(m_hWnd, kCancel);  // Escape cancels
    return TRUE;
}

LRESULT KQUnInstallOnePage::OnCommand(UINT, WPARAM wParam, LPARAM, BOOL& handled) {
    switch (LOWORD(wParam)) {
    // ExitProcess does not return, so this case cannot run into the next one.
    case kCancel: ExitProcess(0);
    case kUninstall: OnUninstall(); return 0;
    default: handled = FALSE; return 0;
    }
}

void KQUnInstallOnePage::OnUninstall() {
    ShowWindow(SW_HIDE);
    Wizard().progress.ShowWindow(SW_SHOW);
    Wizard().progress.StartDeletion();
}

LRESULT KQUnInstallTwoPage::OnInitDialog(UINT, WPARAM, LPARAM, BOOL&) {
    SetUpPage(kBackground, 212, kUninstallClosePictures);
    SetUpPageBar(&m_bar, m_hWnd);
    return TRUE;
}

// The removal runs beside the message loop, so the pages keep painting and answering meanwhile.
void KQUnInstallTwoPage::StartDeletion() { CreateThread(nullptr, 0, DeleteThread, this, 0, nullptr); }

DWORD WINAPI KQUnInstallTwoPage::DeleteThread(LPVOID page) {
    static_cast<KQUnInstallTwoPage*>(page)->Delete();
    return 0;
}

LRESULT KQUnInstallTwoPage::OnMoveBar(UINT, WPARAM hundredths, LPARAM, BOOL&) {
    // wParam holds whole numbers only, so the position comes in hundredths: 4250 moves the bar to
    // 42.5.
    MoveBar(&m_bar, hundredths / 100.0f);
    return 0;
}

void KQUnInstallTwoPage::Delete() {
    // Files go only below a product folder; the links and the entry go wherever it was started.
    // What the web pages kept belongs to the installation the entry names, so it goes only with
    // that installation's own folder.
    const std::string folder = OwnFolder();
    const bool product = IsProductFolder(folder);
    // Must be settled before the removal: RemoveShortcutsAndEntry deletes the very entry that is
    // read here.
    const bool entryNamesThisFolder = product && SameFolder(UninstallEntryFolder(), folder);
    bool removed = false;
    if (product) {
        WalkCounters counters;
        const auto progress = [this](float percent) { SendBarPosition(m_hWnd, percent); };
        // Both walks share the counters, so the second can set its progress against the total
        // found by the first.
        WalkFolder(folder, true, &counters, progress);
        WalkFolder(folder, false, &counters, progress);
        removed = counters.removed > 0;
    }
    // Fills the bar also when the folder was refused or held no files.
    SendBarPosition(m_hWnd, 100);
    setup::HoldForTest("links");
    // |= evaluates its right side even when `removed` is already true; || would skip this removal.
    removed |= RemoveShortcutsAndEntry();
    if (entryNamesThisFolder) removed |= RemoveWebStorage();
    // SendMessage returns after the page has handled the message, so the right picture is in place
    // before the page shows.
    Wizard().finish.SendMessage(kRemovalDoneMessage, removed ? 1 : 0, 0);
    ShowWindow(SW_HIDE);
    Wizard().finish.ShowWindow(SW_SHOW);
}

LRESULT KQUnInstallThreePage::OnInitDialog(UINT, WPARAM, LPARAM, BOOL&) {
    HDC back = SetUpPage(kBackground, kRemovedPicture, kUninstallClosePictures);
    SetUpPictureButton(&m_finish, m_hWnd, kFinish, {217, 216, 215}, back, {196, 280, 127, 44});
    SendMessage(DM_SETDEFID, kFinish);  // Enter finishes
    return TRUE;
}

LRESULT KQUnInstallThreePage::OnRemovalDone(UINT, WPARAM anythingRemoved, LPARAM, BOOL&) {
    // "卸载完成" when anything went; "未删除任何文件" only when nothing at all did.
    m_skin.SetTitleImage(anythingRemoved ? kRemovedPicture : kNothingRemovedPicture, L"PNG");
    Invalidate(FALSE);
    return 0;
}

LRESULT KQUnInstallThreePage::OnCommand(UINT msg, WPARAM wParam, LPARAM, BOOL& handled) {
    // WM_CLOSE is mapped here ahead of the base class, so closing this page also deletes the
    // program file instead of just exiting.
    if (msg == WM_CLOSE || LOWORD(wParam) == kFinish) OnFinish();
    handled = FALSE;
    return 0;
}

void KQUnInstallThreePage::OnFinish() {
    // Asked again because the wizard reaches this page from a refused folder too; there the
    // program file stays.
    if (IsProductFolder(OwnFolder())) {
        DeleteOwnFile(OwnProgramPath());
        // Follows the file's deletion, since a folder that still holds anything is not removed.
        RemoveDirectoryA((OwnFolder() + "/").c_str());
    }
    ExitProcess(0);
}

int RunUnInstallPages() {
    UninstallWizard& wizard = Wizard();
    // Creation stops at the first page that fails, and the loop is not entered.
    if (!CreateSetupPage(&wizard.confirm, true) || !CreateSetupPage(&wizard.progress, false) ||
        !CreateSetupPage(&wizard.finish, false)) {
        MessageBoxW(nullptr, L"澜果网", L"程序异常", MB_OK);
        return -1;
    }
    return RunSetupMessageLoop();
}
