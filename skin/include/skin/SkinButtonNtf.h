#pragma once
// KQSkinButtonNtf: the notice bar. A subclassed BUTTON with a background picture, a close button
// at its right end, an optional side button left of it, and a text scrolling right to left one
// pixel per 30 ms tick. The parent hears the standard button's click and asks which part was hit.

#include <string>

#include "skin/SkinOwnerButton.h"

class KQSkinButtonNtf : public KQSkinOwnerButton {
public:
    KQSkinButtonNtf() = default;
    ~KQSkinButtonNtf() override;

    // The scroll timer's id for the process: 0 by default; the hall's windows use 5.
    static void SetTimerId(UINT_PTR id);
    static UINT_PTR GetTimerId();

    int SetImages(UINT normal, UINT hover, UINT pressed, UINT focus, LPCWSTR type = L"PNG");
    int SetImageFiles(LPCWSTR normal, LPCWSTR hover, LPCWSTR pressed, LPCWSTR focus, LPCWSTR sideNormal,
                      LPCWSTR sideHover);
    void SetText(LPCWSTR text, int startOffset, COLORREF colour);
    void SetFont(LPCWSTR face, int height);
    // Also starts the scroll timer.
    void SetParentBackground(int flag, HDC parentDc);
    int TakeButtonClick();
    int TakeSideButtonClick();
    void ShowSideButton(int shown);
    int IsSideButtonShown() const { return m_sideShown; }
    int GetScrollOffset() const { return m_offset; }
    RECT GetCloseRect() const;
    RECT GetSideRect() const;

    BEGIN_MSG_MAP(KQSkinButtonNtf)
    MESSAGE_HANDLER(WM_PAINT, OnPaint)
    MESSAGE_HANDLER(WM_TIMER, OnTimer)
    MESSAGE_HANDLER(WM_LBUTTONDOWN, OnLButtonDown)
    MESSAGE_HANDLER(WM_LBUTTONDBLCLK, OnLButtonDown)
    MESSAGE_HANDLER(WM_LBUTTONUP, OnLButtonUp)
    MESSAGE_HANDLER(WM_MOUSEMOVE, OnMouseMove)
    MESSAGE_HANDLER(WM_MOUSELEAVE, OnMouseLeave)
    MESSAGE_HANDLER(WM_DESTROY, OnDestroy)
    CHAIN_MSG_MAP(KQSkinOwnerButton)
    END_MSG_MAP()

protected:
    LRESULT OnPaint(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnTimer(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnLButtonDown(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnLButtonUp(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnMouseMove(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnMouseLeave(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnDestroy(UINT, WPARAM, LPARAM, BOOL&);

private:
    enum Picture { kNormal, kHover, kPressed, kFocus, kSideHover, kSideNormal, kPictures };
    void restartTimer();
    void paintText(HDC dc, const RECT& client);

    CImageEx* m_pictures[kPictures] = {};
    int m_offset = 0;
    std::wstring m_text;
    COLORREF m_colour = 0;
    int m_scrolling = 0;
    int m_closePressed = 0, m_closeHover = 0, m_closeClicked = 0;
    int m_sideHover = 0, m_sideClicked = 0, m_sideShown = 0;
    HFONT m_font = nullptr;
};
