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
    void SetNameColor(COLORREF colour) { nameColour_ = colour; }
    int AddItem(LPCWSTR name, LPCWSTR picture, int price, LPCWSTR buttonNormal, LPCWSTR buttonHover,
                LPCWSTR buttonPressed, int quantity);
    int RemoveAllItems();
    size_t GetItemCount() const { return items_.size(); }

    // The item's button rectangle at the current scroll offset; −1 from HitTest for none.
    RECT GetButtonRect(int item) const;
    int HitTest(POINT point) const;
    int GetScrollOffset() const { return offset_; }
    SkinScrollBar& ScrollBar() { return bar_; }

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

    SkinScrollBar bar_;
    HDC parentDc_ = nullptr;
    int parentBackground_ = 0;
    int tracking_ = 0;
    int hot_ = 0;
    int pressed_ = 0;
    CImageEx* background_ = nullptr;
    CImageEx* frame_ = nullptr;
    CImageEx* frameHover_ = nullptr;
    CImageEx* bottom_ = nullptr;
    COLORREF nameColour_ = 0;
    int pressedItem_ = -1, hoverItem_ = -1;
    int offset_ = 0;
    std::vector<std::unique_ptr<ExchangeItem>> items_;
    HFONT font_ = nullptr;
};
