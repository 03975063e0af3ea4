#pragma once
// A page of the installer's or the uninstaller's wizard: a modeless skinned dialog of 520 by 360
// pixels, centred, caption band 35. Closing a page ends the program at once, even mid-work.

#include "platform/Win32AtlWindow.h"
#include "platform/Win32Kernel.h"
#include "shared/SetupFrame.h"
#include "skin/WindowIcons.h"

template <class T>
class SetupPage : public CDialogImpl<T> {
public:
    BEGIN_MSG_MAP(SetupPage)
    MESSAGE_HANDLER(WM_CLOSE, OnClose)
    END_MSG_MAP()

protected:
    LRESULT OnClose(UINT, WPARAM, LPARAM, BOOL&) { ExitProcess(0); }
    // The back buffer every control of the page paints over.
    HDC SetUpPage(COLORREF background, UINT picture, const UINT (&close)[3]) {
        m_icons.Set(this->m_hWnd);
        return SetUpFrame(this->m_hWnd, &m_skin,
                          SetupFrameLook{520, 360, background, picture, 35, {close[0], close[1], close[2]}});
    }

    KQSkinDialog m_skin;
    WindowIcons m_icons;  // icon 128 at the big and small sizes
};

// Creates a page of the wizard, shown or hidden; null when it cannot be made.
template <class T>
HWND CreateSetupPage(T* page, bool shown) {
    HWND window = page->Create(nullptr);
    if (window) page->ShowWindow(shown ? SW_SHOW : SW_HIDE);
    return window;
}

// Runs the program's message loop; its result. Enter clicks the focused button or the page's default
// button where the page names one (DM_SETDEFID), Escape the page's cancel where it names one
// (NameCancelButton), Tab moves the focus; on a page that names neither, the keys go on as typed.
int RunSetupMessageLoop();
