#pragma once
// KQSkinEdit: the skinned text field. A subclassed EDIT whose border is a picture frame drawn in
// its non-client area (with a hover frame and an icon strip at its left end), whose single line is
// centred vertically, and which shows a grey prompt while it is empty and unfocused. Typing,
// selection, the caret, the input method and the password character stay the standard edit's.

#include <string>

#include "platform/Win32AtlControls.h"
#include "skin/ImageEx.h"

class KQSkinEdit : public CWindowImpl<KQSkinEdit, CEdit> {
public:
    KQSkinEdit() = default;
    ~KQSkinEdit() override;

    BOOL Create(HWND parent, DWORD style, UINT id);
    BOOL SubclassWindow(HWND hwnd);
    void SetFont(LPCWSTR face, int height);
    void SetBkColor(COLORREF colour) { m_background = colour; }
    void SetTextColor(COLORREF colour) { m_textColour = colour; }
    int SetBkImage(UINT id, LPCWSTR type);
    int SetBkImageFile(LPCWSTR file);
    int SetHoverImage(UINT id, LPCWSTR type);
    int SetHoverImageFile(LPCWSTR file);
    int SetIconImage(UINT id, LPCWSTR type);
    int SetIconImageFile(LPCWSTR file);
    void SetParentBackground(int flag, HDC parentDc);
    void SetPromptText(LPCWSTR text) { m_prompt = text ? text : L""; }
    int IsPromptShown() const { return m_promptShown; }
    void ShowPrompt(int show);
    void SetMargins(int left, int top, int right, int bottom);
    void SetMultiLine(int multiLine);

    BEGIN_MSG_MAP(KQSkinEdit)
    MESSAGE_HANDLER(WM_CREATE, OnPassOn)
    MESSAGE_HANDLER(WM_NCCALCSIZE, OnNcCalcSize)
    MESSAGE_HANDLER(WM_ERASEBKGND, OnEraseBkgnd)
    MESSAGE_HANDLER(WM_NCPAINT, OnNcPaint)
    MESSAGE_HANDLER(OCM_CTLCOLOREDIT, OnCtlColor)
    MESSAGE_HANDLER(WM_LBUTTONDOWN, OnLButtonDown)
    MESSAGE_HANDLER(WM_LBUTTONUP, OnLButtonUp)
    MESSAGE_HANDLER(WM_MOUSEMOVE, OnMouseMove)
    MESSAGE_HANDLER(WM_MOUSELEAVE, OnMouseLeave)
    MESSAGE_HANDLER(WM_SETFOCUS, OnSetFocus)
    MESSAGE_HANDLER(WM_KILLFOCUS, OnKillFocus)
    MESSAGE_HANDLER(WM_SIZE, OnSize)
    MESSAGE_HANDLER(WM_DESTROY, OnDestroy)
    MESSAGE_HANDLER(WM_CHAR, OnChar)
    DEFAULT_REFLECTION_HANDLER()
    END_MSG_MAP()

protected:
    LRESULT OnPassOn(UINT, WPARAM, LPARAM, BOOL& handled) {
        handled = FALSE;
        return 0;
    }
    LRESULT OnNcCalcSize(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnEraseBkgnd(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnNcPaint(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnCtlColor(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnLButtonDown(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnLButtonUp(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnMouseMove(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnMouseLeave(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnSetFocus(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnKillFocus(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnSize(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnDestroy(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnChar(UINT, WPARAM, LPARAM, BOOL&);

private:
    void centreLine();
    void redrawClient(BOOL erase) { InvalidateRect(nullptr, erase); }

    CImageEx* m_frame = nullptr;
    CImageEx* m_hoverFrame = nullptr;
    CImageEx* m_icon = nullptr;
    COLORREF m_background = 0;
    COLORREF m_textColour = 0;
    int m_iconWidth = 0;
    int m_focused = 0, m_mouseDown = 0, m_hover = 0, m_tracking = 0;
    int m_parentBackground = 0;
    int m_promptShown = 0;
    int m_multiLine = 0;
    HDC m_parentDc = nullptr;
    std::wstring m_prompt;
    wchar_t m_savedPassword = 0;
    HFONT m_font = nullptr;
    HBRUSH m_brush = nullptr;  // answered to the reflected colour query, one per colour
    COLORREF m_brushColour = 0;
};
