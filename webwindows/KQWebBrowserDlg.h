#pragma once
// The web windows' skinned browser window: an empty popup dialog (template 129) dressed by the
// skin, with a skinned close button and a browser host below the 40-pixel caption band. Closing
// it in any way ends the process with 0. Both programs use it; their looks and page requests
// differ.

#include <string>

#include "platform/Win32AtlWindow.h"
#include "skin/SkinButton.h"
#include "skin/SkinDialog.h"

// How one program's window looks.
struct WebWindowLook {
    const wchar_t* caption;
    int width;
    int height;
    COLORREF background;
    const wchar_t* titleImage;
    const wchar_t* closeNormal;
    const wchar_t* closeHover;
    const wchar_t* closePressed;
    // The close button, from the client area's top-right corner.
    int closeFromRight;
    int closeTop;
    int closeWidth;
    int closeHeight;
};

// What the window loads: a GET with the form content type, or a POST of `form`.
struct WebPageRequest {
    std::wstring address;
    bool post = false;
    std::string form;  // "a=1&b=2", URL-encoded
};

class KQWebBrowserDlg : public CDialogImpl<KQWebBrowserDlg> {
public:
    enum { IDD = 129 };
    static constexpr int kHostId = 3;
    static constexpr int kCloseId = 0;
    static constexpr int kCaptionHeight = 40;

    KQWebBrowserDlg(const WebWindowLook& look, WebPageRequest page);

    // The browser host, or null when it could not be made.
    HWND Host() const { return m_host; }

    BEGIN_MSG_MAP(KQWebBrowserDlg)
    MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
    MESSAGE_HANDLER(WM_CLOSE, OnEnd)
    MESSAGE_HANDLER(WM_DESTROY, OnEnd)
    MESSAGE_HANDLER(WM_COMMAND, OnCommand)
    MESSAGE_HANDLER(WM_TIMER, OnTimer)
    END_MSG_MAP()

private:
    LRESULT OnInitDialog(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnEnd(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnCommand(UINT, WPARAM wParam, LPARAM, BOOL& handled);
    LRESULT OnTimer(UINT, WPARAM, LPARAM, BOOL&) { return 0; }

    void CentreOnWorkArea();
    void CreateCloseButton(const RECT& client);
    RECT HostRect(const RECT& client) const;
    void Load();

    const WebWindowLook& m_look;
    const WebPageRequest m_page;
    KQSkinDialog m_skin;
    KQSkinButton m_close;
    HWND m_host = nullptr;
};

// The popup template 129 the window is made from; its size is replaced at initialisation.
void RegisterWebDialogTemplate();
