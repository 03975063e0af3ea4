// KQUnInstall.exe: removes the installed product below its own folder, the links and the
// uninstall entry, then its own file.
#include <clocale>

#include "platform/Win32Controls.h"
#include "platform/Win32Gtk.h"
#include "platform/Win32Kernel.h"
#include "shared/KQInstallTip.h"
#include "shared/SetupFrame.h"
#include "skin/SkinManager.h"
#include "uninstall/UninstallPages.h"

namespace {

const InstallTipLook kTipLook{
    221, {203, 204, 205}, {224, 223, 222}, {208, 207, 206}, L"您已经运行了澜果视频秀，希望直接退出进行卸载么？"};

}  // namespace

int main() {
    std::setlocale(LC_ALL, "C.UTF-8");
    char own[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, own, MAX_PATH);
    // Stored before any page exists, since the product check, the walk and the deletion of the
    // program file all start from this path.
    OwnProgramPath() = own;
    if (!platform::window::StartGtk()) return 0;
    if (!FirstSetupInstance(L"KQUnInstallProgram")) return 0;
    const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_BAR_CLASSES | ICC_COOL_CLASSES};
    InitCommonControlsEx(&controls);
    // Registered before the first dialog is made; the tip borrows the confirm page's template on
    // the next line.
    RegisterUninstallTemplates();
    KQInstallTip::IDD = kConfirmTemplate;
    SkinManager::CreateInstance(GetModuleHandleW(nullptr));
    // A refusal skips the wizard and ends with 0. Pages that leave through ExitProcess never come
    // back here.
    const int result = MayEndRunningProduct(kTipLook, OwnFolder()) ? RunUnInstallPages() : 0;
    SkinManager::DestroyInstance();
    return result;
}
