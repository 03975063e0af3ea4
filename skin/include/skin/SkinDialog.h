#pragma once
// KQSkinDialog: gives a top-level dialog the product's look. Attached to a program's dialog
// window, it takes off the system caption and frame, composes the whole client area in a back
// buffer (background, caption picture, image and text items, caption buttons) and copies it in
// one blit, runs the caption buttons by WM_SYSCOMMAND, moves the window by its caption band,
// offers 4-pixel resize borders and keeps a maximised window in its monitor's work area. Child
// controls copy their background out of the back buffer (GetMemDC), whose DC stays the same from
// attaching to WM_DESTROY. A window that had no taskbar button (a tool window) keeps none, and a
// thin border without a caption stays, drawn one pixel wide around the client area.
//
// A program's own dialog procedure sees every mouse message after the dialog: a derived class
// (the hall's) chains this map first and adds its handlers after it.
//
// The hall turns on the click notice for its process: a left-button release inside the fixed
// click rectangle (0, 0)-(389, 293) of the client area then sends WM_SKIN_CLICK to the dialog itself,
// and a chosen cursor shows over that rectangle.

#include <list>
#include <string>
#include <vector>

#include "platform/Win32AtlWindow.h"
#include "skin/ImageEx.h"

// Sent by skinned dialogs and statics with the click notice on (wParam and lParam 0).
inline constexpr UINT WM_SKIN_CLICK = 2027;

class KQSkinDialog : public CWindowImpl<KQSkinDialog> {
public:
    KQSkinDialog();
    ~KQSkinDialog() override;

    void SetCaptionHeight(int height) { m_caption.bottom = height; }
    void SetBkColor(COLORREF colour) { m_background = colour; }
    int SetBkImage(UINT id, LPCWSTR type);
    int SetBkImageFile(LPCWSTR file);
    int SetTitleImage(UINT id, LPCWSTR type);
    int SetTitleImageFile(LPCWSTR file);
    int SetMinButtonImages(UINT normal, UINT hover, UINT pressed, LPCWSTR type);
    int SetMinButtonImageFiles(LPCWSTR normal, LPCWSTR hover, LPCWSTR pressed);
    int SetMaxButtonImages(UINT normal, UINT hover, UINT pressed, LPCWSTR type);
    int SetMaxButtonImageFiles(LPCWSTR normal, LPCWSTR hover, LPCWSTR pressed);
    int SetRestoreButtonImages(UINT normal, UINT hover, UINT pressed, LPCWSTR type);
    int SetRestoreButtonImageFiles(LPCWSTR normal, LPCWSTR hover, LPCWSTR pressed);
    int SetCloseButtonImages(UINT normal, UINT hover, UINT pressed, LPCWSTR type);
    int SetCloseButtonImageFiles(LPCWSTR normal, LPCWSTR hover, LPCWSTR pressed);

    int AddImageItemFile(int id, LPCWSTR file, int naturalSize);
    // By resource: drawn at its own size.
    int AddImageItem(int id, UINT resourceId, LPCWSTR type);
    int ShowImageItem(int id, int shown);
    int SetImageItemPos(int id, int x, int y, int shown);
    void SetTextItem(int id, LPCWSTR text, int redraw);
    void SetTextItemColor(int id, COLORREF colour, int redraw);
    void SetTextItemFont(int id, LPCWSTR face, int height, int redraw);
    void SetTextItemRect(int id, int x, int y, int width, int height);
    void SetFont(LPCWSTR face, int height);

    HDC GetMemDC() const { return m_memDc; }
    const CImageEx* GetBkImage() const { return m_bkImage; }
    // The system cursor shown over the click rectangle while the click notice is on.
    void SetClickCursor(LPCWSTR cursorId);
    // For the whole process; off by default.
    static void SetClickNotice(int on);
    static constexpr RECT kClickRect{0, 0, 389, 293};
    virtual BOOL SubclassWindow(HWND hwnd);
    // Client coordinates: HTTOPLEFT ... HTBOTTOMRIGHT on the resize borders, HTMINBUTTON,
    // HTMAXBUTTON, HTCLOSE, HTCAPTION or HTCLIENT.
    int HitTest(POINT point) const;
    const RECT& GetMinRect() const { return m_minRect; }
    const RECT& GetMaxRect() const { return m_maxRect; }
    const RECT& GetCloseRect() const { return m_closeRect; }
    const RECT& GetCaptionRect() const { return m_caption; }

    BEGIN_MSG_MAP(KQSkinDialog)
    MESSAGE_HANDLER(WM_NCHITTEST, OnNcHitTest)
    MESSAGE_HANDLER(WM_NCCALCSIZE, OnNcCalcSize)
    MESSAGE_HANDLER(WM_NCACTIVATE, OnNcActivate)
    MESSAGE_HANDLER(WM_NCPAINT, OnNcPaint)
    MESSAGE_HANDLER(WM_ERASEBKGND, OnEraseBkgnd)
    MESSAGE_HANDLER(WM_PAINT, OnPaint)
    MESSAGE_HANDLER(WM_LBUTTONDOWN, OnLButtonDown)
    MESSAGE_HANDLER(WM_LBUTTONUP, OnLButtonUp)
    MESSAGE_HANDLER(WM_MOUSEMOVE, OnMouseMove)
    MESSAGE_HANDLER(WM_MOUSELEAVE, OnMouseLeave)
    MESSAGE_HANDLER(WM_LBUTTONDBLCLK, OnLButtonDblClk)
    MESSAGE_HANDLER(WM_GETMINMAXINFO, OnGetMinMaxInfo)
    MESSAGE_HANDLER(WM_SIZE, OnSize)
    MESSAGE_HANDLER(WM_DESTROY, OnDestroy)
    END_MSG_MAP()

protected:
    LRESULT OnNcHitTest(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnNcCalcSize(UINT, WPARAM, LPARAM, BOOL&) { return 0; }
    LRESULT OnNcActivate(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnNcPaint(UINT, WPARAM, LPARAM, BOOL&) { return 0; }
    LRESULT OnEraseBkgnd(UINT, WPARAM, LPARAM, BOOL&) { return 1; }
    LRESULT OnPaint(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnLButtonDown(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnLButtonUp(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnMouseMove(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnMouseLeave(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnLButtonDblClk(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnGetMinMaxInfo(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnSize(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnDestroy(UINT, WPARAM, LPARAM, BOOL&);

private:
    enum Button { kMin, kMax, kClose, kButtons };
    struct ButtonState {
        bool pressed = false;
        bool hovered = false;
    };
    struct ImageItem {
        int shown = 0;
        int id = 0;
        int x = 0, y = 0;
        CImageEx* picture = nullptr;
        int naturalSize = 0;
    };
    struct TextItem {
        int id = 0;
        int x = 0, y = 0, width = 0, height = 0;
        HFONT font = nullptr;
        COLORREF colour = 0;
        std::wstring text;
    };
    typedef CImageEx* Pictures[3];  // normal, hover, pressed

    int setButtonFiles(Pictures& pictures, LPCWSTR normal, LPCWSTR hover, LPCWSTR pressed);
    int setButtonRes(Pictures& pictures, UINT normal, UINT hover, UINT pressed, LPCWSTR type);
    int addImageItem(int id, bool loaded, CImageEx* picture, int naturalSize);
    ImageItem* imageItem(int id);
    TextItem& textItem(int id, bool* existed);
    RECT itemRect(const ImageItem& item) const;
    void invalidateItem(const RECT& rect);
    HFONT newFont(int height);
    void layout();
    RECT buttonBand() const;
    int buttonAt(int hit) const;
    void paintButton(HDC dc, Button button, const Pictures& pictures) const;
    void paintItems(HDC dc) const;
    void clearPressed();
    void clearHover();

    bool inClickRect(LPARAM lParam) const;
    // A caption button released over itself runs its system command.
    void releaseButton(LPARAM lParam);

    HCURSOR m_clickCursor = nullptr;
    int m_clickCursorOn = 0;
    int m_hasMin = 1, m_hasMax = 1, m_hasClose = 1, m_resizable = 1;
    RECT m_caption{};
    RECT m_minRect{}, m_maxRect{}, m_closeRect{};
    int m_tracking = 0;
    ButtonState m_buttons[kButtons];
    COLORREF m_background;
    CImageEx* m_bkImage = nullptr;
    CImageEx* m_titleImage = nullptr;
    Pictures m_minPictures{}, m_maxPictures{}, m_restorePictures{}, m_closePictures{};
    std::list<ImageItem> m_imageItems;
    std::list<TextItem> m_textItems;
    HDC m_memDc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_previousBitmap = nullptr;
    HFONT m_font = nullptr;             // the latest font made
    std::vector<HFONT> m_earlierFonts;  // kept while items may still draw with them
};
