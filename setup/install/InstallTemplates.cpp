/*
 * Describes the installer's four dialog pages as constant templates and registers each under its
 * page's id. RegisterInstallTemplates hands over addresses, which stay valid because the templates
 * live as long as the program. It has to run before a page is created from one of these ids.
 */
#include "install/InstallPages.h"
#include "platform/Win32Dialog.h"

namespace {

// Empty frames with the product's caption; the pages size and fill them. Pixels.
constexpr DWORD kPageStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;

// The check box's y of 322 lies beyond the frame's height of 298, so it depends on the page's own
// sizing to come into view.
const DialogTemplate kLicence{
    L"澜果娱乐平台",
    kPageStyle,
    0,
    0,
    0,
    474,
    298,
    nullptr,
    0,
    {{WC_BUTTONW, L"", kAgreeBox, BS_AUTOCHECKBOX | WS_VISIBLE | WS_TABSTOP, 0, 19, 322, 130, 20}}};
const DialogTemplate kFolder{
    L"澜果娱乐平台",
    kPageStyle,
    0,
    0,
    0,
    474,
    298,
    nullptr,
    0,
    {{WC_EDITW, L"", kFolderEdit, ES_AUTOHSCROLL | WS_VISIBLE | WS_TABSTOP, 0, 20, 105, 330, 25},
     {WC_BUTTONW, L"", kDesktopBox, BS_AUTOCHECKBOX | WS_VISIBLE | WS_TABSTOP, 0, 20, 152, 130, 20}}};
const DialogTemplate kProgress{L"澜果娱乐平台", kPageStyle, 0, 0, 0, 474, 298, nullptr, 0, {}};
const DialogTemplate kFinish{L"澜果娱乐平台", kPageStyle, 0, 0, 0, 474, 298, nullptr, 0, {}};

}  // namespace

void RegisterInstallTemplates() {
    platform::controls::RegisterDialogTemplate(kLicenceTemplate, &kLicence);
    platform::controls::RegisterDialogTemplate(kFolderTemplate, &kFolder);
    platform::controls::RegisterDialogTemplate(kProgressTemplate, &kProgress);
    platform::controls::RegisterDialogTemplate(kFinishTemplate, &kFinish);
}
