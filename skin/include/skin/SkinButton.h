#pragma once
// KQSkinButton: the owner-painted push button and check box. It subclasses a standard BUTTON
// (made by Create, or one of a dialog template), paints its whole client area from skin pictures,
// double-buffered, and leaves clicks, focus, keys, the check state and the WM_COMMAND to the
// parent to the standard button.

#include <string>

#include "platform/Win32AtlControls.h"
#include "platform/Win32Menu.h"
#include "skin/ImageEx.h"

class KQSkinButton : public CWindowImpl<KQSkinButton, CButton> {
public:
    // Painters: push button, check box, picture button with icon and caption, drop-down button.
    enum Kind { kPush = 0, kCheck = 1, kPicture = 4, kDropDown = 5 };

    KQSkinButton() = default;
    ~KQSkinButton() override;

    BOOL Create(HWND parent, DWORD style, UINT id);
    BOOL SubclassWindow(HWND hwnd);
    void SetButtonType(int kind) { m_kind = kind; }
    int SetImages(UINT normal, UINT hover, UINT pressed, UINT focus, LPCWSTR type);
    int SetImageFiles(LPCWSTR normal, LPCWSTR hover, LPCWSTR pressed, LPCWSTR focus);
    int SetCheckImages(UINT normal, UINT hover, UINT checkedNormal, UINT checkedHover, LPCWSTR type);
    int SetCheckImageFiles(LPCWSTR normal, LPCWSTR hover, LPCWSTR checkedNormal, LPCWSTR checkedHover);
    int SetArrowImage(UINT id, LPCWSTR type);
    int SetArrowImageFile(LPCWSTR file);
    int SetIconImage(UINT id, LPCWSTR type);
    int SetIconImageFile(LPCWSTR file);
    void SetFont(LPCWSTR face, int height);
    // Stored for the next paint; the window text is not changed.
    void SetText(LPCWSTR text, COLORREF colour);
    void SetHitMargins(const RECT& margins) { m_margins = margins; }
    int GetHover() const { return m_hover; }
    void SetCursor(LPCWSTR cursorId);
    void SetMenu(HMENU menu) { m_menu = menu; }
    int SetToolTip(LPCWSTR text);
    // Applied by the next SubclassWindow.
    void SetRoundCorner(int width, int height);
    void SetTextAlign(UINT align) { m_align = align; }
    void SetParentBackground(int flag, HDC parentDc);

    BEGIN_MSG_MAP(KQSkinButton)
    MESSAGE_HANDLER(WM_ERASEBKGND, OnEraseBkgnd)
    MESSAGE_HANDLER(WM_PAINT, OnPaint)
    MESSAGE_HANDLER(WM_LBUTTONDBLCLK, OnLButtonDown)
    MESSAGE_HANDLER(WM_LBUTTONDOWN, OnLButtonDown)
    MESSAGE_HANDLER(WM_LBUTTONUP, OnLButtonUp)
    MESSAGE_HANDLER(WM_MOUSEMOVE, OnMouseMove)
    MESSAGE_HANDLER(WM_MOUSELEAVE, OnMouseLeave)
    MESSAGE_HANDLER(WM_SETFOCUS, OnFocus)
    MESSAGE_HANDLER(WM_KILLFOCUS, OnFocus)
    MESSAGE_HANDLER(WM_SETTEXT, OnSetText)
    MESSAGE_HANDLER(WM_SETCURSOR, OnSetCursor)
    MESSAGE_RANGE_HANDLER(WM_MOUSEFIRST, 0x020D, OnMouseRange)
    MESSAGE_HANDLER(WM_DESTROY, OnDestroy)
    END_MSG_MAP()

protected:
    LRESULT OnEraseBkgnd(UINT, WPARAM, LPARAM, BOOL&) { return 1; }
    LRESULT OnPaint(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnLButtonDown(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnLButtonUp(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnMouseMove(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnMouseLeave(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnFocus(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnSetText(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnSetCursor(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnMouseRange(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnDestroy(UINT, WPARAM, LPARAM, BOOL&);

private:
    enum Picture {
        kNormal,
        kHover,
        kPressed,
        kFocus,
        kCheckNormal,
        kCheckHover,
        kCheckedNormal,
        kCheckedHover,
        kArrow,
        kIcon,
        kPictures
    };
    RECT hitRect() const;
    bool inHit(LPARAM lParam) const;
    void paintPush(HDC dc, const RECT& client, bool halftone, bool normalShown);
    void paintCheck(HDC dc, const RECT& client);
    void paintDropDown(HDC dc, const RECT& client);
    void paintContent(HDC dc, RECT content, bool narrowCaption);
    void drawCaption(HDC dc, const RECT& rect);
    void showMenu();

    CImageEx* m_pictures[kPictures] = {};
    std::wstring m_caption;
    COLORREF m_captionColour = 0xFFFFFF;
    RECT m_margins{};
    int m_focused = 0, m_pressed = 0, m_hover = 0, m_tracking = 0;
    int m_kind = kPush;
    HMENU m_menu = nullptr;
    HWND m_tooltip = nullptr;
    int m_cornerWidth = 0, m_cornerHeight = 0;
    UINT m_align = DT_CENTER;
    int m_parentBackground = 0;
    HDC m_parentDc = nullptr;
    HCURSOR m_cursor = nullptr;
    HFONT m_font = nullptr;
};
