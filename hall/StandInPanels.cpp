/*
 * Makes empty modeless dialogs from registered templates, one template id per panel kind. The
 * constructor does the registering, so an instance must exist before CreatePanel can look a
 * template up by its id. Each window made is remembered in made_, which DestroyPanels walks and
 * empties; the destructor ends on that same path.
 */
#include "StandInPanels.h"

#include "platform/Win32Dialog.h"
#include "platform/Win32Window.h"

#include <mutex>

namespace {

// Template ids of the stand-ins; the notice strip, settings menu and system settings keep theirs.
constexpr int kTemplateIds[] = {30, 31, 32, 33, 34, 35, 24, 23};

const DialogTemplate kChild{L"", WS_CHILD | WS_CLIPSIBLINGS, 0, 0, 0, 100, 100, nullptr, 0, {}};
const DialogTemplate kPopup{L"", WS_POPUP, WS_EX_TOOLWINDOW, 0, 0, 100, 100, nullptr, 0, {}};

bool IsPopup(HallPanel which) { return which == HallPanel::SettingsMenu || which == HallPanel::SystemSettings; }

INT_PTR CALLBACK EmptyDialogProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

}  // namespace

StandInPanels::StandInPanels() {
    static std::once_flag registered;
    std::call_once(registered, [] {
        for (int i = 0; i < static_cast<int>(HallPanel::Count); ++i) {
            // The id table is indexed by the enum's value: value 0 takes id 30, value 1 id 31.
            platform::controls::RegisterDialogTemplate(kTemplateIds[i], IsPopup(static_cast<HallPanel>(i)) ? &kPopup
                                                                                                          : &kChild);
        }
    });
}

StandInPanels::~StandInPanels() { DestroyPanels(); }

HWND StandInPanels::CreatePanel(HallPanel which, HWND parent) {
    const HWND panel = CreateDialogParamW(nullptr, MAKEINTRESOURCEW(kTemplateIds[static_cast<int>(which)]), parent,
                                          EmptyDialogProc, 0);
    if (panel != nullptr) {
        made_.push_back(panel);
    }
    return panel;
}

void StandInPanels::DestroyPanels() {
    for (const HWND panel : made_) {
        // Windows destroys children along with their parent, so a remembered handle may already be
        // dead here.
        if (IsWindow(panel)) {
            DestroyWindow(panel);
        }
    }
    made_.clear();
}
