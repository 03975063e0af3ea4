#pragma once
// The uninstaller's wizard: confirm, progress, finish.

#include <string>

#include "shared/SetupPage.h"
#include "skin/ProgressDiy.h"
#include "skin/SkinButton.h"

enum UninstallTemplates { kConfirmTemplate = 201, kRemovalTemplate = 213 };

void RegisterUninstallTemplates();

inline constexpr UINT kUninstallClosePictures[3] = {203, 204, 205};
inline constexpr UINT kRemovalDoneMessage = WM_APP + 2;

class KQUnInstallOnePage : public SetupPage<KQUnInstallOnePage> {
public:
    enum { IDD = kConfirmTemplate };
    BEGIN_MSG_MAP(KQUnInstallOnePage)
    MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
    MESSAGE_HANDLER(WM_COMMAND, OnCommand)
    CHAIN_MSG_MAP(SetupPage<KQUnInstallOnePage>)
    END_MSG_MAP()

private:
    LRESULT OnInitDialog(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnCommand(UINT, WPARAM, LPARAM, BOOL&);
    void OnUninstall();

    KQSkinButton m_uninstall;
    KQSkinButton m_cancel;
};

class KQUnInstallTwoPage : public SetupPage<KQUnInstallTwoPage> {
public:
    enum { IDD = kRemovalTemplate };
    BEGIN_MSG_MAP(KQUnInstallTwoPage)
    MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
    MESSAGE_HANDLER(kMoveBarMessage, OnMoveBar)
    CHAIN_MSG_MAP(SetupPage<KQUnInstallTwoPage>)
    END_MSG_MAP()

    void StartDeletion();

private:
    LRESULT OnInitDialog(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnMoveBar(UINT, WPARAM, LPARAM, BOOL&);
    static DWORD WINAPI DeleteThread(LPVOID page);
    void Delete();

    CProgressDiy m_bar;
};

class KQUnInstallThreePage : public SetupPage<KQUnInstallThreePage> {
public:
    enum { IDD = kConfirmTemplate };
    BEGIN_MSG_MAP(KQUnInstallThreePage)
    MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
    MESSAGE_HANDLER(WM_COMMAND, OnCommand)
    MESSAGE_HANDLER(WM_CLOSE, OnCommand)
    MESSAGE_HANDLER(kRemovalDoneMessage, OnRemovalDone)
    CHAIN_MSG_MAP(SetupPage<KQUnInstallThreePage>)
    END_MSG_MAP()

private:
    LRESULT OnInitDialog(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnCommand(UINT, WPARAM, LPARAM, BOOL&);
    // From the deletion thread, before the page shows: wParam non-zero when anything was removed.
    LRESULT OnRemovalDone(UINT, WPARAM, LPARAM, BOOL&);
    // Deletes the program file, removes the then-empty product folder and ends.
    [[noreturn]] void OnFinish();

    KQSkinButton m_finish;
};

struct UninstallWizard {
    KQUnInstallOnePage confirm;
    KQUnInstallTwoPage progress;
    KQUnInstallThreePage finish;
};
UninstallWizard& Wizard();

// The uninstaller's own program path, taken at start before anything can delete the file.
std::string& OwnProgramPath();
// Its folder, without the trailing separator.
std::string OwnFolder();

// -1 after the box "澜果网" / "程序异常" when a page cannot be created.
int RunUnInstallPages();
