/*
 * Runs the program in one of two stages. In a copying role it writes itself to a second file in
 * its own folder, starts that with "start" or "qatest" and returns at once, which frees the
 * original for replacement. In an updating role it opens the dialog and pumps messages while the
 * dialog's worker does the update. The dialog receives the bases to try and two callbacks, so a
 * finished update leaves through ExitProcess, not through the end of the message loop.
 */
#include "update/Launcher.h"

#include "platform/Win32File.h"
#include "platform/Win32Gtk.h"
#include "platform/Win32Kernel.h"
#include "platform/Win32Shell.h"
#include "platform/Win32Text.h"
#include "platform/Win32Window.h"
#include "shared/Deployment.h"
#include "shared/SelfDeletion.h"
#include "update/KQUpdateDlg.h"
#include "update/UpdaterRole.h"

namespace {

constexpr const char* kCopyName = "_update.exe";

struct OwnPath {
    std::string path;
    std::string folder;  // with its separator
    std::wstring fileName;
};

OwnPath OwnProgramPath() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    OwnPath own{path, {}, {}};
    const size_t split = own.path.find_last_of("\\/");
    // The separator stays on, because StartCopy appends the copy's name directly. Without any
    // separator the folder is empty and the whole path counts as the file name.
    own.folder = split == std::string::npos ? std::string() : own.path.substr(0, split + 1);
    own.fileName = platform::ToWide(split == std::string::npos ? own.path : own.path.substr(split + 1));
    return own;
}

// The copy runs in the inherited current folder, the product folder, so that it can replace the
// installed updater among the other files.
void StartCopy(const OwnPath& own, const char* argument) {
    const std::string copy = own.folder + kCopyName;
    // FALSE lets the copy overwrite one left by an earlier run.
    CopyFileA(own.path.c_str(), copy.c_str(), FALSE);
    ShellExecuteA(nullptr, "open", copy.c_str(), argument, nullptr, SW_SHOWNORMAL);
}

void StartHall() { ShellExecuteA(nullptr, "open", "Bin\\KQClientHall.exe", "start", nullptr, SW_SHOWNORMAL); }

int RunUpdateDialog(bool qaTest, int show) {
    platform::window::StartGtk();
    // The window and the worker thread both keep a pointer to this local, so it must outlive their
    // work; the message loop below keeps this frame open.
    KQUpdateDlg dialog(UpdateBases(qaTest), KQUpdateDlg::Ends{StartHall, [] { DeleteSelfAndExit(); }});
    const HWND hwnd = dialog.Create();
    if (!hwnd) return -1;
    ShowWindow(hwnd, show);
    MSG message;
    // GetMessageW gives 0 for WM_QUIT and -1 for an error; both end the loop.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}

}  // namespace

// Order matters: the update stays with the first base whose list arrives. The list name is
// appended directly, so each base must end in a slash.
std::vector<std::string> UpdateBases(bool qaTest) {
    using setup::Deployment;
    using setup::DeploymentValue;
    if (qaTest) return {Deployment(DeploymentValue::QaServer) + "/"};
    return {Deployment(DeploymentValue::UpdateServer1) + "/ddz/", Deployment(DeploymentValue::UpdateServer2) + "/ddz/",
            Deployment(DeploymentValue::ProductSite) + "/update/"};
}

int LaunchByOwnName(const std::wstring& arguments, int show) {
    const OwnPath own = OwnProgramPath();
    switch (RoleOfOwnName(own.fileName, arguments)) {
    case UpdaterRole::CopyAndStart: StartCopy(own, "start"); return 0;
    case UpdaterRole::CopyAndStartQaTest: StartCopy(own, "qatest"); return 0;
    case UpdaterRole::Update: return RunUpdateDialog(false, show);
    case UpdaterRole::UpdateQaTest: return RunUpdateDialog(true, show);
    case UpdaterRole::Nothing: return 0;
    }
    return 0;
}

void DeleteSelfAndExit() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    // Deletion has to come first, since ExitProcess does not return and ends the other threads
    // too.
    DeleteOwnFile(path);
    ExitProcess(0);
}
