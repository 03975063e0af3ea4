#pragma once
// What the notice bar, the grid and the drawer share: a subclassed standard BUTTON with a
// background picture, a focus flag, a cursor and the parent's back buffer under it. Their own maps
// come first and chain this one.

#include "platform/Win32AtlControls.h"
#include "skin/ImageEx.h"

class KQSkinOwnerButton : public CWindowImpl<KQSkinOwnerButton, CButton> {
public:
    KQSkinOwnerButton() = default;
    ~KQSkinOwnerButton() override = default;

    BOOL Create(HWND parent, DWORD style, UINT id);
    int SetBkImage(UINT id, LPCWSTR type = L"PNG");
    int SetBkImageFile(LPCWSTR file);
    void SetParentBackground(int flag, HDC parentDc);
    void SetCursor(LPCWSTR cursorId);
    // Moves with repainting; cx 0 takes the size of the background picture.
    void MoveWindow(int x, int y, int cx, int cy);

    BEGIN_MSG_MAP(KQSkinOwnerButton)
    MESSAGE_HANDLER(WM_ERASEBKGND, OnEraseBkgnd)
    MESSAGE_HANDLER(WM_SETTEXT, OnSetText)
    MESSAGE_HANDLER(WM_SETFOCUS, OnFocus)
    MESSAGE_HANDLER(WM_KILLFOCUS, OnFocus)
    MESSAGE_HANDLER(WM_SETCURSOR, OnSetCursor)
    END_MSG_MAP()

protected:
    LRESULT OnEraseBkgnd(UINT, WPARAM, LPARAM, BOOL&) { return 1; }
    LRESULT OnSetText(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnFocus(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnSetCursor(UINT, WPARAM, LPARAM, BOOL&);
    // The parent's back buffer under the control, when asked for.
    void paintParent(HDC dc);
    // Gives back the background and forgets the parent's back buffer and the focus.
    void releaseCommon();

    CImageEx* m_background = nullptr;
    int m_focused = 0;
    int m_parentBackground = 0;
    HDC m_parentDc = nullptr;
    HCURSOR m_cursor = nullptr;
};
