// KQInstall.exe: installs the product it carries after its own program image. Runs as the user and
// writes only the user's things: the install folder, the uninstall entry's key file and the links.
#include <clocale>

#include "install/InstallPages.h"
#include "install/InstallState.h"
#include "platform/Win32Controls.h"
#include "platform/Win32Gtk.h"
#include "platform/Win32Kernel.h"
#include "shared/KQInstallTip.h"
#include "shared/SetupFrame.h"
#include "skin/SkinManager.h"

namespace {

const InstallTipLook kTipLook{
    83, {41, 42, 43}, {86, 85, 84}, {81, 82, 87}, L"您选择的安装目录中已经运行了澜果视频秀，希望直接退出进行安装么？"};

}  // namespace

int main() {
    std::setlocale(LC_ALL, "C.UTF-8");
    char own[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, own, MAX_PATH);
    Installer().ownFile = own;
    if (!platform::window::StartGtk()) return 0;
    if (!FirstSetupInstance(L"KQInstallProgram")) return 0;
    const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
    RegisterInstallTemplates();
    KQInstallTip::IDD = kFinishTemplate;
    SkinManager::CreateInstance(GetModuleHandleW(nullptr));
    Installer().installFolder = DefaultInstallFolder();
    if (MayEndRunningProduct(kTipLook, ProductFolder())) RunInstallPages();
    SkinManager::DestroyInstance();
    return 0;
}
