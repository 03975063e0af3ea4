#pragma once
// The installer's wizard: four modeless pages, one shown at a time. Closing any page ends the
// installer at once.

#include <string>

#include "install/payload/PayloadExtractor.h"
#include "platform/Win32AtlWindow.h"
#include "shared/SetupPage.h"
#include "skin/ProgressDiy.h"
#include "skin/SkinButton.h"
#include "skin/SkinDialog.h"
#include "skin/SkinEdit.h"
#include "skin/SkinHyperLink.h"
#include "skin/SkinStatic.h"

enum InstallTemplates { kLicenceTemplate = 32, kFolderTemplate = 38, kProgressTemplate = 39, kFinishTemplate = 69 };
enum InstallTemplateItems { kAgreeBox = 265, kDesktopBox = 269, kFolderEdit = 270 };

void RegisterInstallTemplates();

// The close button's pictures on every page.
inline constexpr UINT kInstallClosePictures[3] = {41, 42, 43};

class KQInstallOnePage : public SetupPage<KQInstallOnePage> {
public:
    enum { IDD = kLicenceTemplate };
    BEGIN_MSG_MAP(KQInstallOnePage)
    MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
    MESSAGE_HANDLER(WM_COMMAND, OnCommand)
    CHAIN_MSG_MAP(SetupPage<KQInstallOnePage>)
    END_MSG_MAP()

private:
    LRESULT OnInitDialog(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnCommand(UINT, WPARAM, LPARAM, BOOL&);
    void OnInstall();
    void OnChooseFolder();
    // Whether the agree box is ticked; paints its text red when not, its own colour when so.
    bool Agreed();

    KQSkinButton m_install;
    KQSkinButton m_chooseFolder;
    KQSkinButton m_agree;
    KQSkinHyperLink m_licence;
};

class KQInstallTwoPage : public SetupPage<KQInstallTwoPage> {
public:
    enum { IDD = kFolderTemplate };
    BEGIN_MSG_MAP(KQInstallTwoPage)
    MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
    MESSAGE_HANDLER(WM_COMMAND, OnCommand)
    CHAIN_MSG_MAP(SetupPage<KQInstallTwoPage>)
    END_MSG_MAP()

    void ShowFolder();

private:
    LRESULT OnInitDialog(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnCommand(UINT, WPARAM, LPARAM, BOOL&);
    void OnBrowse();
    void OnInstall();
    void OnBack();

    KQSkinEdit m_folder;
    KQSkinButton m_browse;
    KQSkinButton m_install;
    KQSkinButton m_back;
    KQSkinStatic m_message;
    KQSkinButton m_desktop;
};

// From the extraction thread once the product is in place: the progress page gives way to the
// finish page.
inline constexpr UINT kInstalledMessage = WM_APP + 2;
// From the extraction thread: the page shows a failure box on its own thread (lParam: the box's
// text and caption), and the thread waits for the user's answer.
inline constexpr UINT kFailureBoxMessage = WM_APP + 3;

class KQInstallThreePage : public SetupPage<KQInstallThreePage>, public ExtractionProgress {
public:
    enum { IDD = kProgressTemplate };
    BEGIN_MSG_MAP(KQInstallThreePage)
    MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
    MESSAGE_HANDLER(WM_DESTROY, OnDestroy)
    MESSAGE_HANDLER(kMoveBarMessage, OnMoveBar)
    MESSAGE_HANDLER(kInstalledMessage, OnInstalled)
    MESSAGE_HANDLER(kFailureBoxMessage, OnFailureBox)
    CHAIN_MSG_MAP(SetupPage<KQInstallThreePage>)
    END_MSG_MAP()

    // Reads the own file's payload and starts the extraction thread; a refused payload gives
    // "Read App Self Failed." and starts nothing.
    void ReadPayload();
    // Stops the extraction before its next entry and waits for the thread, a little over the
    // report's time limit at most. Once the product is in place the closing steps run to their
    // end, the report with them: whenever the user ends the installer, the report is sent once.
    // Run as the installer ends and when the page goes.
    void EndExtraction();
    // Signalled once the extraction thread has ended; null before the first run.
    HANDLE ExtractionThread() const { return m_extraction; }
    void SetProgress(float fraction) override;
    void Entering(const std::string& name) override;
    bool Stopping() override;

private:
    LRESULT OnInitDialog(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnDestroy(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnMoveBar(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnInstalled(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnFailureBox(UINT, WPARAM, LPARAM, BOOL&);
    // From the extraction thread: the box on the page's thread. Once the installer is ending that
    // thread waits for this one and takes no messages, so the failure goes to the error output.
    void ShowFailure(const wchar_t* text, const wchar_t* caption);
    void StartExtraction();
    static DWORD WINAPI Extraction(LPVOID page);
    void Extract();
    // The closing steps after a complete extraction.
    void FinishInstall();

    CProgressDiy m_bar;
    HANDLE m_extraction = nullptr;
    DWORD m_extractionId = 0;
    // Set when the installer ends; it also takes back what the thread sends the page meanwhile.
    HANDLE m_stop = nullptr;
};

class KQInstallFourPage : public SetupPage<KQInstallFourPage> {
public:
    enum { IDD = kFinishTemplate };
    BEGIN_MSG_MAP(KQInstallFourPage)
    MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
    MESSAGE_HANDLER(WM_COMMAND, OnCommand)
    CHAIN_MSG_MAP(SetupPage<KQInstallFourPage>)
    END_MSG_MAP()

    // The download type from the installed WebNeed.xml (kept as "XXXX" when it cannot be read).
    void ReadCompanyId();
    void SendInstallReport();
    const std::wstring& DownloadType() const { return m_downloadType; }

private:
    LRESULT OnInitDialog(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnCommand(UINT, WPARAM, LPARAM, BOOL&);
    void OnStartNow();

    KQSkinButton m_startNow;
    KQSkinButton m_finish;
    std::wstring m_downloadType = L"XXXX";
    std::wstring m_machineId;
};

// The program's four pages.
struct InstallWizard {
    KQInstallOnePage licence;
    KQInstallTwoPage folder;
    KQInstallThreePage progress;
    KQInstallFourPage finish;
};
InstallWizard& Wizard();

// Creates the pages (the licence page shown) and runs the message loop; -1 when a page cannot be
// created, after the box "程序异常,请重试!".
int RunInstallPages();
