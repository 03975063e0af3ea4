#pragma once
// The web pages of the hall: the three child pages inside the main window (notice, programme and
// ranking), each loading its configured address once at creation, and the modal page window
// (the user's notice page). A page that asks for a new window never gets one: a link's address
// goes to the user's browser, a script's request is dropped.

#include "skin/SkinDialog.h"

#include "platform/Win32AtlWindow.h"

#include <string>

struct HallGlobalState;
class HallPanelHost;

// The child id of every page's browser host.
inline constexpr int kBrowserHostId = 3;

// A browser host over `rect` of `parent`, navigated to `address`, with the hall's new-window rule;
// null when no browser can be made (then the page stays empty). A page whose address carries a
// secret is kept off the disk (`keepOffDisk`): no cache, no stored data.
HWND CreateHallBrowser(HWND parent, const RECT& rect, const std::wstring& address, HallPanelHost& host,
                       bool keepOffDisk = false);

class KQHallWebPage : public CDialogImpl<KQHallWebPage> {
public:
    enum { IDD = 13 };

    // `address` indexes the web addresses of "hallconfig.xml".
    KQHallWebPage(HallGlobalState& state, HallPanelHost& host, int address, COLORREF colour);

    HWND BrowserHost() const { return m_browser; }

    BEGIN_MSG_MAP(KQHallWebPage)
    MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
    MESSAGE_HANDLER(WM_MEASUREITEM, OnOwnerDraw)
    MESSAGE_HANDLER(WM_DRAWITEM, OnOwnerDraw)
    MESSAGE_HANDLER(WM_CLOSE, OnClose)
    MESSAGE_HANDLER(WM_DESTROY, OnDestroy)
    MESSAGE_HANDLER(WM_SIZE, OnSize)
    END_MSG_MAP()

private:
    LRESULT OnInitDialog(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnOwnerDraw(UINT, WPARAM, LPARAM, BOOL&) { return 1; }
    LRESULT OnClose(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnDestroy(UINT, WPARAM, LPARAM, BOOL&) { return 0; }
    LRESULT OnSize(UINT, WPARAM, LPARAM, BOOL&);

    HallGlobalState& m_state;
    HallPanelHost& m_host;
    int m_address;
    COLORREF m_colour;
    int m_initialised = 0;
    KQSkinDialog m_skin;
    HWND m_browser = nullptr;
};

// The modal page window, on the boss-key list while it is open.
class KQHallSignIn : public CDialogImpl<KQHallSignIn> {
public:
    enum { IDD = 21 };

    explicit KQHallSignIn(HallPanelHost& host);
    void SetPage(int width, int height, const std::wstring& address, const std::wstring& title);

    BEGIN_MSG_MAP(KQHallSignIn)
    MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
    MESSAGE_HANDLER(WM_CLOSE, OnClose)
    MESSAGE_HANDLER(WM_COMMAND, OnCommand)
    END_MSG_MAP()

private:
    LRESULT OnInitDialog(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnClose(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnCommand(UINT, WPARAM, LPARAM, BOOL&);

    HallPanelHost& m_host;
    HWND m_browser = nullptr;
    std::wstring m_address;
    std::wstring m_title;
    int m_height = 0;
    int m_width = 0;
};
