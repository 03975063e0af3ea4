#pragma once
// KQSkinListCtrlFamilyLive: a grid of exchange items in three columns, each cell with a frame, the
// item's picture, its name, its price and a button picture (or its quantity), the buttons following
// the pointer. An 11-pixel SkinScrollBar shows at the right edge when the rows do not fit; dragging
// its thumb scrolls the grid. A display only: it reports nothing to its parent.

#include <memory>
#include <string>
#include <vector>

#include "platform/Win32AtlWindow.h"
#include "skin/ImageEx.h"
#include "skin/SkinScrollBar.h"

struct ExchangeItem {
    int price = -1;
    std::wstring name;
    CImageEx* picture = nullptr;
    int quantity = 0;
    CImageEx* buttonNormal = nullptr;
    CImageEx* buttonHover = nullptr;
    CImageEx* buttonPressed = nullptr;
};

class KQSkinListCtrlFamilyLive : public CWindowImpl<KQSkinListCtrlFamilyLive> {
public:
    static constexpr int kColumns = 3;
    static constexpr int kBarWidth = 11;
    static constexpr int kRowPitch = 135;  // cell height + vertical gap
    static constexpr int kColumnPitch = 260;

    DECLARE_WND_CLASS(L"KQSkinListCtrlFamilyLive")
    KQSkinListCtrlFamilyLive() = default;
    ~KQSkinListCtrlFamilyLive() override;

    int SetBkImageFile(LPCWSTR file);
    int SetFrameImageFile(LPCWSTR file);
    int SetFrameHoverImageFile(LPCWSTR file);
    int SetBottomImageFile(LPCWSTR file);
    void SetParentBackground(int flag, HDC parentDc);
    void SetNameColor(COLORREF colour) { m_nameColour = colour; }
    int AddItem(LPCWSTR name, LPCWSTR picture, int price, LPCWSTR buttonNormal, LPCWSTR buttonHover,
                LPCWSTR buttonPressed, int quantity);
    int RemoveAllItems();
    size_t GetItemCount() const { return m_items.size(); }

    // The item's button rectangle at the current scroll offset; −1 from HitTest for none.
    RECT GetButtonRect(int item) const;
    int HitTest(POINT point) const;
    int GetScrollOffset() const { return m_offset; }
    SkinScrollBar& ScrollBar() { return m_bar; }

    BEGIN_MSG_MAP(KQSkinListCtrlFamilyLive)
    MESSAGE_HANDLER(WM_CREATE, OnCreate)
    MESSAGE_HANDLER(WM_ERASEBKGND, OnEraseBkgnd)
    MESSAGE_HANDLER(WM_PAINT, OnPaint)
    MESSAGE_HANDLER(WM_SIZE, OnSize)
    MESSAGE_HANDLER(WM_TIMER, OnTimer)
    MESSAGE_HANDLER(WM_VSCROLL, OnVScroll)
    MESSAGE_HANDLER(WM_LBUTTONDOWN, OnLButtonDown)
    MESSAGE_HANDLER(WM_LBUTTONUP, OnLButtonUp)
    MESSAGE_HANDLER(WM_MOUSEMOVE, OnMouseMove)
    MESSAGE_HANDLER(WM_MOUSELEAVE, OnMouseLeave)
    MESSAGE_HANDLER(WM_DESTROY, OnDestroy)
    END_MSG_MAP()

protected:
    LRESULT OnCreate(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnEraseBkgnd(UINT, WPARAM, LPARAM, BOOL&) { return 1; }
    LRESULT OnPaint(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnSize(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnTimer(UINT, WPARAM, LPARAM, BOOL&);
    // The bar's notifications: a line is one pixel, a page the list area's height; a dragged thumb
    // has set the position already. The grid is repainted at the new offset.
    LRESULT OnVScroll(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnLButtonDown(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnLButtonUp(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnMouseMove(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnMouseLeave(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnDestroy(UINT, WPARAM, LPARAM, BOOL&);

private:
    POINT cellOrigin(int item) const;
    RECT listArea() const;
    void updateScroll();
    void paintItem(HDC dc, int index, POINT at);
    void releaseItems();

    SkinScrollBar m_bar;
    HDC m_parentDc = nullptr;
    int m_parentBackground = 0;
    int m_tracking = 0;
    int m_hot = 0;
    int m_pressed = 0;
    CImageEx* m_background = nullptr;
    CImageEx* m_frame = nullptr;
    CImageEx* m_frameHover = nullptr;
    CImageEx* m_bottom = nullptr;
    COLORREF m_nameColour = 0;
    int m_pressedItem = -1, m_hoverItem = -1;
    int m_offset = 0;
    std::vector<std::unique_ptr<ExchangeItem>> m_items;
    HFONT m_font = nullptr;
};
