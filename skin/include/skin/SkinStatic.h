#pragma once
// KQSkinStatic: the skinned label. A STATIC that paints double-buffered over a copy of its
// parent's back buffer, with an optional picture stretched over it, a text in its colour and
// font, and a marquee mode in which the text moves left by one pixel per paint.
//
// With the release notice on (the hall's process), a left-button release on the label sends
// WM_SKIN_CLICK to its parent and goes no further. A label hears the mouse only once SetCursor
// made it report clicks.

#include <string>

#include "platform/Win32AtlControls.h"
#include "skin/ImageEx.h"

class KQSkinStatic : public CWindowImpl<KQSkinStatic, CStatic> {
public:
    KQSkinStatic() = default;
    ~KQSkinStatic() override;

    BOOL Create(HWND parent, DWORD style, UINT id);
    void SetText(LPCWSTR text, COLORREF colour);
    void SetScrollText(LPCWSTR text, int startOffset, COLORREF colour);
    void GetText(std::wstring& text) const { text = m_text; }
    int SetImage(UINT id, LPCWSTR type);
    int SetImageFile(LPCWSTR file);
    void SetFont(LPCWSTR face, int height);
    void SetParentBackground(int flag, HDC parentDc);
    void SetCursor(LPCWSTR cursorId);
    int GetScrollOffset() const { return m_offset; }
    // For the whole process; off by default.
    static void SetReleaseNotice(int on);

    BEGIN_MSG_MAP(KQSkinStatic)
    MESSAGE_HANDLER(WM_ERASEBKGND, OnEraseBkgnd)
    MESSAGE_HANDLER(WM_PAINT, OnPaint)
    MESSAGE_HANDLER(WM_TIMER, OnTimer)
    MESSAGE_HANDLER(WM_SETCURSOR, OnSetCursor)
    MESSAGE_HANDLER(WM_LBUTTONUP, OnLButtonUp)
    MESSAGE_HANDLER(WM_DESTROY, OnDestroy)
    END_MSG_MAP()

protected:
    LRESULT OnEraseBkgnd(UINT, WPARAM, LPARAM, BOOL&) { return 1; }
    LRESULT OnPaint(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnTimer(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnSetCursor(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnLButtonUp(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnDestroy(UINT, WPARAM, LPARAM, BOOL&);

private:
    std::wstring m_text;
    COLORREF m_colour = 0;
    CImageEx* m_picture = nullptr;
    int m_parentBackground = 0;
    int m_scrolling = 0;
    HDC m_parentDc = nullptr;
    HCURSOR m_cursor = nullptr;
    int m_offset = 0;
    HFONT m_font = nullptr;
};
