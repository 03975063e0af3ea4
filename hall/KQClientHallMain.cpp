// The hall program: refuses a second hall and a start under maintenance, prepares the skin
// manager, the log and the picture downloader, then runs one main window after another while the
// user switches accounts.
#include "HallApp.h"
#include "HallConfigFiles.h"
#include "HallGlobalState.h"
#include "HallPanelSet.h"

#include "skin/SkinManager.h"

#include "common/LogWriter.h"
#include "common/Utilities.h"
#include "common/WebStorage.h"

#include "platform/Win32Browser.h"
#include "platform/Win32Gtk.h"
#include "platform/Win32Kernel.h"
#include "platform/Win32Window.h"

#include <cstdlib>

namespace {

HallNetClient g_hallNet;

int HallWinMain(int show) {
    if (CheckSingleInstancePort() != 0) {
        MessageBoxW(nullptr, L"客户端已经运行,请关闭!", nullptr, MB_OK);
        return 0;
    }
    CreateMutexW(nullptr, FALSE, L"KQGAME");  // held for the life of the process
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        MessageBoxW(nullptr, L"当前已有客户端运行,请关闭!", nullptr, MB_OK);
        return 0;
    }
    std::wstring tips;
    if (ReadMaintainNotice(HallResourcePath("maintain.xml"), &tips) == 1) {
        MessageBoxW(nullptr, tips.c_str(), L"维护公告", MB_OK);
        return 0;
    }
    // Opened before the skin list is read, so that a refused list is logged in it.
    OpenLogFile("hall.log");
    ModulePathParts self{};
    SplitModulePath(&self);
    SkinManager::CreateInstance(nullptr);
    SkinManager::GetInstance()->SetResourcePath((std::wstring(self.folder) + L"Resources\\").c_str());
    SkinManager::GetInstance()->LoadSkinConfig(L"SkinConfig.xml");
    g_hallState.connected = 0;
    HallDownloadSink downloads;
    UrlFileDownload downloader(&downloads, std::wstring(self.folder) + L"Resources/");
    downloader.Start(L"TmpFileHall/");
    HallPanelSet panels(g_hallState);
    const KQHallMainDlg::Environment environment{
        g_hallNet,
        panels,
        &downloader,
        &downloads,
        HallResourcePath("hallconfig.xml"),
        HallResourcePath("userinfo.xml"),
        [](int code) { ExitProcess(static_cast<UINT>(code)); },
    };
    while (RunHallDialog(g_hallState, environment, show) == 1) {
    }
    WriteLogLine(L"退出KQ程序");
    downloader.Stop();
    SkinManager::DestroyInstance();
    return 0;
}

// The fonts the skin names (微软雅黑, 宋体) resolve through the configuration beside the program.
void UseShippedFontConfig() {
    ModulePathParts self{};
    SplitModulePath(&self);
    std::string folder;
    WideToAnsi(self.folder, &folder);
    setenv("FONTCONFIG_FILE", (folder + "fonts.conf").c_str(), 0);
}

}  // namespace

int main() {
    UseShippedFontConfig();
    platform::window::StartGtk();
    const WebStorageFolders web = ProductWebStorage("KQClientHall");
    platform::browser::SetStorageFolders(web.data, web.cache);
    return HallWinMain(SW_SHOW);
}
