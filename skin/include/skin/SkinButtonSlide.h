#pragma once
// KQSkinButtonSlide: the slide-out drawer. A subclassed BUTTON whose drawer picture slides in from
// the right edge in 20-pixel steps while the pointer is over its right strip, carrying three
// stacked item buttons, and slides back when the pointer leaves.

#include "skin/SkinOwnerButton.h"

class KQSkinButtonSlide : public KQSkinOwnerButton {
public:
    static constexpr int kItems = 3;
    static constexpr int kFullOffset = 180;
    static constexpr int kStep = 20;

    int SetImages(UINT normal, UINT hover, UINT pressed, UINT focus, LPCWSTR type = L"PNG");
    int SetImageFiles(LPCWSTR normal, LPCWSTR hover, LPCWSTR pressed, LPCWSTR focus);
    void GetCurItem(int& item) const { item = m_current; }
    int GetOffset() const { return m_offset; }
    RECT GetItemRect(int item) const;

    BEGIN_MSG_MAP(KQSkinButtonSlide)
    MESSAGE_HANDLER(WM_PAINT, OnPaint)
    MESSAGE_HANDLER(WM_TIMER, OnTimer)
    MESSAGE_HANDLER(WM_MOUSEMOVE, OnMouseMove)
    MESSAGE_HANDLER(WM_MOUSELEAVE, OnMouseLeave)
    MESSAGE_HANDLER(WM_LBUTTONDOWN, OnLButtonDown)
    MESSAGE_HANDLER(WM_LBUTTONDBLCLK, OnLButtonDown)
    MESSAGE_HANDLER(WM_LBUTTONUP, OnLButtonUp)
    MESSAGE_HANDLER(WM_DESTROY, OnDestroy)
    CHAIN_MSG_MAP(KQSkinOwnerButton)
    END_MSG_MAP()

protected:
    LRESULT OnPaint(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnTimer(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnMouseMove(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnMouseLeave(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnLButtonDown(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnLButtonUp(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnDestroy(UINT, WPARAM, LPARAM, BOOL&);

private:
    enum Picture { kNormal, kHover, kFocus, kPressed, kPictures };
    int itemAt(POINT p) const;

    CImageEx* m_pictures[kPictures] = {};
    int m_offset = 0;
    int m_current = -1;
    int m_pressed = 0, m_hover = 0;
};
