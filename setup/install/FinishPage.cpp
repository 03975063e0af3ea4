/*
 * Shows the wizard's last page, whose two buttons both end the process, and sends the install
 * report. The report uses the machine id read in OnInitDialog and the download type read by
 * ReadCompanyId, so the page must exist and ReadCompanyId must have run for it to carry both.
 */
#include "install/InstallPages.h"
#include "install/InstallState.h"
#include "install/InstallSteps.h"
#include "platform/Win32Dialog.h"
#include "platform/Win32Shell.h"
#include "platform/Win32Text.h"
#include "shared/ProductNames.h"
#include "shared/SetupFrame.h"

namespace {

enum FinishControls { kStartNow = 0, kFinish = 1 };

}  // namespace

LRESULT KQInstallFourPage::OnInitDialog(UINT, WPARAM, LPARAM, BOOL&) {
    HDC back = SetUpPage(SetupRgb(55, 52, 96), 70, kInstallClosePictures);
    SetUpPictureButton(&m_startNow, m_hWnd, kStartNow, {73, 72, 71}, back, {25, 260, 225, 44});
    SetUpPictureButton(&m_finish, m_hWnd, kFinish, {76, 75, 74}, back, {365, 260, 127, 44});
    m_machineId = platform::shell::MachineUuid();
    SendMessage(DM_SETDEFID, kFinish);  // Enter finishes, as on the uninstaller's last page
    return FALSE;
}

LRESULT KQInstallFourPage::OnCommand(UINT, WPARAM wParam, LPARAM, BOOL& handled) {
    switch (LOWORD(wParam)) {
    case kStartNow: OnStartNow(); return 0;
    // ExitProcess does not return, so control cannot fall into the default case.
    case kFinish: ExitProcess(0);
    default: handled = FALSE; return 0;
    }
}

void KQInstallFourPage::OnStartNow() {
    const std::string product = ProductFolder();
    if (Installer().desktopShortcut) {
        char desktop[MAX_PATH] = {};
        SHGetSpecialFolderPathA(nullptr, desktop, CSIDL_DESKTOP, TRUE);
        const std::string link = std::string(desktop) + "/" + setup::kProductLinkName;
        ShellExecuteA(m_hWnd, "open", link.c_str(), nullptr, nullptr, SW_HIDE);
    } else {
        const std::wstring folder = platform::ToWide(product);
        // The name is appended without a separator, so ProductFolder must end in a slash. The
        // folder also becomes the program's working directory.
        ShellExecuteW(m_hWnd, L"open", (folder + L"KQUpdate.exe").c_str(), nullptr, folder.c_str(), SW_HIDE);
    }
    ExitProcess(0);
}

void KQInstallFourPage::ReadCompanyId() { m_downloadType = ReadWebNeedCompanyId(ProductFolder(), m_downloadType); }

void KQInstallFourPage::SendInstallReport() { SendInstallReportTo(m_downloadType, m_machineId); }
