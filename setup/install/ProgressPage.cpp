#include "install/InstallPages.h"

#include <cstdio>

#include "install/InstallState.h"
#include "install/InstallSteps.h"
#include "install/payload/Payload.h"
#include "platform/Win32Kernel.h"
#include "platform/Win32Text.h"
#include "platform/Win32WindowSend.h"
#include "shared/ProductNames.h"
#include "shared/SetupFrame.h"
#include "shared/TestHold.h"

namespace {

constexpr long kSlackSeconds = 5;

struct FailureBox {
    const wchar_t* text;
    const wchar_t* caption;
};

}  // namespace

LRESULT KQInstallThreePage::OnInitDialog(UINT, WPARAM, LPARAM, BOOL&) {
    SetUpPage(SetupRgb(55, 52, 96), 67, kInstallClosePictures);
    SetUpPageBar(&m_bar, m_hWnd);
    return TRUE;
}

void KQInstallThreePage::ReadPayload() {
    InstallState& state = Installer();
    EndExtraction();           // a run before this one has already stopped at its box
    if (state.archiveBlock) {  // read once more: the earlier copy goes
        GlobalFree(state.archiveBlock);
        state.archiveBlock = nullptr;
    }
    if (!::ReadPayload(state.ownFile, &state.archive, &state.companyId, &state.archiveBlock)) {
        MessageBoxW(m_hWnd, L"Read App Self Failed.", L"", MB_OK);
        return;
    }
    StartExtraction();
}

void KQInstallThreePage::StartExtraction() {
    if (m_extraction) CloseHandle(m_extraction);
    if (!m_stop) m_stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ResetEvent(m_stop);
    // Started suspended: its handle and id are kept before it runs, for an end it brings itself.
    m_extraction = CreateThread(nullptr, 0, Extraction, this, CREATE_SUSPENDED, &m_extractionId);
    if (m_extraction) ResumeThread(m_extraction);
}

void KQInstallThreePage::EndExtraction() {
    if (!m_extraction) return;
    SetEvent(m_stop);
    // A link that cannot be made ends the installer from the thread itself, which cannot wait for
    // itself. Past the entry under way only the report takes long, and it ends within its own limit;
    // the wait gives the steps around it a little over that.
    if (GetCurrentThreadId() != m_extractionId) {
        WaitForSingleObject(m_extraction, static_cast<DWORD>((kInstallReportSeconds + kSlackSeconds) * 1000));
    }
}

LRESULT KQInstallThreePage::OnDestroy(UINT, WPARAM, LPARAM, BOOL& handled) {
    EndExtraction();
    handled = FALSE;
    return 0;
}

DWORD WINAPI KQInstallThreePage::Extraction(LPVOID page) {
    static_cast<KQInstallThreePage*>(page)->Extract();
    return 0;
}

void KQInstallThreePage::Extract() {
    InstallState& state = Installer();
    switch (ExtractPayload(&state.archive, state.companyId, ProductFolder(), this)) {
    case ExtractionResult::Done: FinishInstall(); return;
    case ExtractionResult::Stopped: return;  // the installer is ending
    case ExtractionResult::Failed:
        // What was written stays; no link, entry or report points at an incomplete product.
        ShowFailure(L"程序异常,请重试!", L"澜果网");
        return;
    }
}

void KQInstallThreePage::ShowFailure(const wchar_t* text, const wchar_t* caption) {
    FailureBox box{text, caption};
    if (!SendMessageCancellableW(m_hWnd, kFailureBoxMessage, 0, reinterpret_cast<LPARAM>(&box), m_stop, nullptr)) {
        std::fprintf(stderr, "%s: %s\n", platform::ToUtf8(caption).c_str(), platform::ToUtf8(text).c_str());
    }
}

void KQInstallThreePage::SetProgress(float fraction) { SendBarPosition(m_hWnd, fraction * 100, m_stop); }

void KQInstallThreePage::Entering(const std::string& name) { setup::HoldForTest(name); }

bool KQInstallThreePage::Stopping() { return WaitForSingleObject(m_stop, 0) == WAIT_OBJECT_0; }

LRESULT KQInstallThreePage::OnMoveBar(UINT, WPARAM hundredths, LPARAM, BOOL&) {
    MoveBar(&m_bar, hundredths / 100.0f);
    return 0;
}

LRESULT KQInstallThreePage::OnFailureBox(UINT, WPARAM, LPARAM box, BOOL&) {
    const FailureBox* failure = reinterpret_cast<const FailureBox*>(box);
    MessageBoxW(m_hWnd, failure->text, failure->caption, MB_OK);
    return 0;
}

LRESULT KQInstallThreePage::OnInstalled(UINT, WPARAM, LPARAM, BOOL&) {
    ShowWindow(SW_HIDE);
    Wizard().finish.ShowWindow(SW_SHOW);
    return 0;
}

void KQInstallThreePage::FinishInstall() {
    const std::string product = ProductFolder();
    const StepFailureBox box = [this](const wchar_t* text, const wchar_t* caption) { ShowFailure(text, caption); };
    if (Installer().desktopShortcut) CreateDesktopShortcut(product, box);
    CreateProgramsShortcut(product, "KQUpdate.exe", setup::kProductLinkName, box);
    CreateProgramsShortcut(product, "KQUnInstall.exe", setup::kUninstallLinkName, box);
    WriteUninstallEntry(product);
    SetProgress(1.0f);
    KQInstallFourPage& finish = Wizard().finish;
    // Read on this thread before the page shows: showing it hands the value to the window thread.
    finish.ReadCompanyId();
    SendMessageCancellableW(m_hWnd, kInstalledMessage, 0, 0, m_stop, nullptr);
    finish.SendInstallReport();
}
