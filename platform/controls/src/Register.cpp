// Registration of the standard control classes.

#include <mutex>

#include "Control.h"

namespace platform::controls {
// Collects the window procedure of each control and registers it under its Win32 class name, once
// per process. InitCommonControlsEx checks its argument and then takes the same path as a direct
// call to RegisterStandardControls, so either may come first and repeated calls do nothing more.
WNDPROC ButtonProc();
WNDPROC EditProc();
WNDPROC StaticProc();
WNDPROC ProgressProc();
WNDPROC ComboBoxProc();
WNDPROC ComboListProc();
WNDPROC TooltipProc();
}  // namespace platform::controls

void RegisterStandardControls() {
    static std::once_flag once;
    std::call_once(once, [] {
        const struct {
            const wchar_t* name;
            WNDPROC proc;
            HCURSOR cursor;
        } classes[] = {
            {WC_BUTTONW, platform::controls::ButtonProc(), LoadCursorW(nullptr, IDC_ARROW)},
            {WC_EDITW, platform::controls::EditProc(), LoadCursorW(nullptr, IDC_IBEAM)},
            {WC_STATICW, platform::controls::StaticProc(), LoadCursorW(nullptr, IDC_ARROW)},
            {PROGRESS_CLASSW, platform::controls::ProgressProc(), LoadCursorW(nullptr, IDC_ARROW)},
            {WC_COMBOBOXW, platform::controls::ComboBoxProc(), LoadCursorW(nullptr, IDC_ARROW)},
            {L"ComboLBox", platform::controls::ComboListProc(), LoadCursorW(nullptr, IDC_ARROW)},
            {TOOLTIPS_CLASSW, platform::controls::TooltipProc(), LoadCursorW(nullptr, IDC_ARROW)},
        };
        for (const auto& c : classes) {
            // The zeroed fields include the background brush, so the class itself erases nothing;
            // Progress and Static fill their whole client area when they paint.
            WNDCLASSW wc{};
            wc.style = CS_DBLCLKS | CS_GLOBALCLASS | CS_PARENTDC;
            wc.lpfnWndProc = c.proc;
            wc.hCursor = c.cursor;
            wc.lpszClassName = c.name;
            RegisterClassW(&wc);
        }
    });
}

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init) {
    // Only the size is checked: the requested class flags are not read, and a valid call registers
    // the whole table.
    if (!init || init->dwSize != sizeof(INITCOMMONCONTROLSEX)) return FALSE;
    RegisterStandardControls();
    return TRUE;
}
