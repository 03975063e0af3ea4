#include "install/InstallPages.h"
#include "install/InstallState.h"
#include "install/InstallSteps.h"
#include "install/payload/Payload.h"
#include "platform/Win32Kernel.h"
#include "shared/ProductNames.h"
#include "shared/SetupFrame.h"
#include "shared/TestHold.h"

LRESULT KQInstallThreePage::OnInitDialog(UINT, WPARAM, LPARAM, BOOL&) {
    SetUpPage(SetupRgb(55, 52, 96), 67, kInstallClosePictures);
    SetUpPageBar(&m_bar, m_hWnd);
    return TRUE;
}

void KQInstallThreePage::ReadPayload() {
    InstallState& state = Installer();
    if (state.archiveBlock) {  // read once more: the earlier copy goes
        GlobalFree(state.archiveBlock);
        state.archiveBlock = nullptr;
    }
    if (!::ReadPayload(state.ownFile, &state.archive, &state.companyId, &state.archiveBlock)) {
        MessageBoxW(m_hWnd, L"Read App Self Failed.", L"", MB_OK);
        return;
    }
    CreateThread(nullptr, 0, ExtractionThread, this, 0, nullptr);
}

DWORD WINAPI KQInstallThreePage::ExtractionThread(LPVOID page) {
    static_cast<KQInstallThreePage*>(page)->Extract();
    return 0;
}

void KQInstallThreePage::Extract() {
    InstallState& state = Installer();
    if (ExtractPayload(&state.archive, state.companyId, ProductFolder(), this) != ExtractionResult::Done) {
        // What was written stays; no link, entry or report points at an incomplete product.
        MessageBoxW(m_hWnd, L"程序异常,请重试!", L"澜果网", MB_OK);
        return;
    }
    FinishInstall();
}

void KQInstallThreePage::SetProgress(float fraction) { SendBarPosition(m_hWnd, fraction * 100); }

void KQInstallThreePage::Entering(const std::string& name) { setup::HoldForTest(name); }

LRESULT KQInstallThreePage::OnMoveBar(UINT, WPARAM hundredths, LPARAM, BOOL&) {
    MoveBar(&m_bar, hundredths / 100.0f);
    return 0;
}

void KQInstallThreePage::FinishInstall() {
    const std::string product = ProductFolder();
    if (Installer().desktopShortcut) CreateDesktopShortcut(product, m_hWnd);
    CreateProgramsShortcut(product, "KQUpdate.exe", setup::kProductLinkName, m_hWnd);
    CreateProgramsShortcut(product, "KQUnInstall.exe", setup::kUninstallLinkName, m_hWnd);
    WriteUninstallEntry(product);
    SetProgress(1.0f);
    KQInstallFourPage& finish = Wizard().finish;
    // Read on this thread before the page shows: showing it hands the value to the window thread.
    finish.ReadCompanyId();
    ShowWindow(SW_HIDE);
    finish.ShowWindow(SW_SHOW);
    finish.SendInstallReport();
}
