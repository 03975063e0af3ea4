#pragma once
// KQSkinHyperLink: a text link on a subclassed STATIC. Its text in the link colour, in the hover
// colour and underlined under the pointer, in the visited colour once followed; a click opens its
// http:// or https:// address in the user's browser, or, without an address, tells the parent as
// a button would (WM_COMMAND with the link's id).

#include <string>

#include "platform/Win32AtlControls.h"

class KQSkinHyperLink : public CWindowImpl<KQSkinHyperLink, CStatic> {
public:
    KQSkinHyperLink() = default;
    ~KQSkinHyperLink() override;

    BOOL Create(HWND parent, DWORD style, UINT id);
    void SetFont(LPCWSTR face, int height);
    void SetLinkColor(COLORREF colour) { m_linkColour = colour; }
    void SetHoverColor(COLORREF colour) { m_hoverColour = colour; }
    void SetVisitedColor(COLORREF colour) { m_visitedColour = colour; }
    void SetNormalFont(HFONT font) { m_normalFont = font; }
    void SetHoverFont(HFONT font) { m_hoverFont = font; }
    void SetVisitedFont(HFONT font) { m_visitedFont = font; }
    // Sizes the window to the text (its top-left corner kept) and sets the window text.
    void SetText(LPCWSTR text);
    void SetURL(LPCWSTR address) { m_address = address ? address : L""; }
    int SetToolTip(LPCWSTR text);
    void SetParentBackground(int flag, HDC parentDc);
    int IsVisited() const { return m_visited; }
    int IsHover() const { return m_hover; }

    // Only web addresses are opened: anything else could start a program or a shell link.
    static bool IsWebAddress(const std::wstring& address);

    BEGIN_MSG_MAP(KQSkinHyperLink)
    MESSAGE_HANDLER(WM_CREATE, OnCreate)
    MESSAGE_HANDLER(WM_ERASEBKGND, OnEraseBkgnd)
    MESSAGE_HANDLER(WM_PAINT, OnPaint)
    MESSAGE_HANDLER(WM_LBUTTONDOWN, OnLButtonDown)
    MESSAGE_HANDLER(WM_LBUTTONUP, OnLButtonUp)
    MESSAGE_HANDLER(WM_MOUSEMOVE, OnMouseMove)
    MESSAGE_HANDLER(WM_MOUSELEAVE, OnMouseLeave)
    MESSAGE_HANDLER(WM_SETFOCUS, OnFocus)
    MESSAGE_HANDLER(WM_KILLFOCUS, OnFocus)
    MESSAGE_HANDLER(WM_SETCURSOR, OnSetCursor)
    MESSAGE_HANDLER(WM_SETTEXT, OnSetText)
    MESSAGE_RANGE_HANDLER(WM_MOUSEFIRST, 0x020D, OnMouseRange)
    MESSAGE_HANDLER(WM_DESTROY, OnDestroy)
    END_MSG_MAP()

protected:
    LRESULT OnCreate(UINT, WPARAM, LPARAM, BOOL&) { return 0; }
    LRESULT OnEraseBkgnd(UINT, WPARAM, LPARAM, BOOL&) { return 1; }
    LRESULT OnPaint(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnLButtonDown(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnLButtonUp(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnMouseMove(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnMouseLeave(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnFocus(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnSetCursor(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnSetText(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnMouseRange(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnDestroy(UINT, WPARAM, LPARAM, BOOL&);

private:
    bool follow();
    void paint(HDC dc);

    COLORREF m_linkColour = 0xFF0000;
    COLORREF m_hoverColour = 0x0000FF;
    COLORREF m_visitedColour = 0x800080;
    std::wstring m_address;
    HCURSOR m_cursor = nullptr;
    HWND m_tooltip = nullptr;
    int m_focused = 0, m_hover = 0, m_tracking = 0, m_visited = 0;
    HFONT m_normalFont = nullptr, m_hoverFont = nullptr, m_visitedFont = nullptr;
    int m_parentBackground = 0;
    HDC m_parentDc = nullptr;
    HFONT m_font = nullptr;
};
