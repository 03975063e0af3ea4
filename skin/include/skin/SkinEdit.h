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
    void SetBkColor(COLORREF colour) { background_ = colour; }
    void SetTextColor(COLORREF colour) { textColour_ = colour; }
    int SetBkImage(UINT id, LPCWSTR type);
    int SetBkImageFile(LPCWSTR file);
    int SetHoverImage(UINT id, LPCWSTR type);
    int SetHoverImageFile(LPCWSTR file);
    int SetIconImage(UINT id, LPCWSTR type);
    int SetIconImageFile(LPCWSTR file);
    void SetParentBackground(int flag, HDC parentDc);
    void SetPromptText(LPCWSTR text) { prompt_ = text ? text : L""; }
    int IsPromptShown() const { return promptShown_; }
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
    LRESULT OnPassOn(UINT, WPARAM, LPARAM, BOOL& handled)
    {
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

    CImageEx* frame_ = nullptr;
    CImageEx* hoverFrame_ = nullptr;
    CImageEx* icon_ = nullptr;
    COLORREF background_ = 0;
    COLORREF textColour_ = 0;
    int iconWidth_ = 0;
    int focused_ = 0, mouseDown_ = 0, hover_ = 0, tracking_ = 0;
    int parentBackground_ = 0;
    int promptShown_ = 0;
    int multiLine_ = 0;
    HDC parentDc_ = nullptr;
    std::wstring prompt_;
    wchar_t savedPassword_ = 0;
    HFONT font_ = nullptr;
    HBRUSH brush_ = nullptr;  // answered to the reflected colour query, one per colour
    COLORREF brushColour_ = 0;
};
