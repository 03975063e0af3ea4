#pragma once
// An anchor tile of the big anchor list: the anchor's picture, a frame by state (normal, hover,
// pressed), the nickname, the level icon and a white border, painted over a copy of the parent's
// back buffer. A release on the tile tells the parent WM_ANCHOR_TILE_CLICK with the tile's index.

#include "skin/ImageEx.h"

#include "platform/Win32AtlWindow.h"

#include <string>

inline constexpr UINT WM_ANCHOR_TILE_CLICK = 2026;

class KQSpecialBtn : public CWindowImpl<KQSpecialBtn> {
public:
    DECLARE_WND_CLASS(L"KQSpecialBtn")

    KQSpecialBtn() = default;
    ~KQSpecialBtn() override;

    // Null file names leave that picture empty; the frames come only with the normal frame's name.
    void Setup(int index, const wchar_t* caption, const wchar_t* levelPicture, const wchar_t* anchorPicture,
               const wchar_t* frameNormal, const wchar_t* frameHover, const wchar_t* framePressed);
    // For this tile's index only; an omitted (null) text leaves its field as it is, an empty
    // picture name leaves no picture.
    void Update(int index, const wchar_t* caption, const wchar_t* anchorPicture, const wchar_t* levelPicture);
    void SetParentBackground(int flag, HDC parentDc);
    void SetCursor(LPCWSTR cursorId);

    const std::wstring& Caption() const { return m_caption; }
    const CImageEx* AnchorPicture() const { return m_anchorPicture; }
    const CImageEx* LevelPicture() const { return m_levelPicture; }
    int Hover() const { return m_hover; }
    int Pressed() const { return m_pressed; }
    // Draws the tile into `dc` (of the tile's client size).
    void Paint(HDC dc);

    BEGIN_MSG_MAP(KQSpecialBtn)
    MESSAGE_HANDLER(WM_CREATE, OnCreate)
    MESSAGE_HANDLER(WM_ERASEBKGND, OnEraseBkgnd)
    MESSAGE_HANDLER(WM_PAINT, OnPaint)
    MESSAGE_HANDLER(WM_SIZE, OnSize)
    MESSAGE_HANDLER(WM_LBUTTONDOWN, OnLButtonDown)
    MESSAGE_HANDLER(WM_LBUTTONUP, OnLButtonUp)
    MESSAGE_HANDLER(WM_MOUSEMOVE, OnMouseMove)
    MESSAGE_HANDLER(WM_MOUSELEAVE, OnMouseLeave)
    MESSAGE_HANDLER(WM_SETCURSOR, OnSetCursor)
    MESSAGE_HANDLER(WM_DESTROY, OnDestroy)
    END_MSG_MAP()

private:
    enum Frame { kFrameNormal, kFrameHover, kFramePressed, kFrames };

    LRESULT OnCreate(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnEraseBkgnd(UINT, WPARAM, LPARAM, BOOL&) { return 1; }
    LRESULT OnPaint(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnSize(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnLButtonDown(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnLButtonUp(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnMouseMove(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnMouseLeave(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnSetCursor(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnDestroy(UINT, WPARAM, LPARAM, BOOL&);
    void ReleasePictures();

    HDC m_parentDc = nullptr;
    int m_parentBackground = 0;
    int m_tracking = 0;
    int m_hover = 0;
    int m_pressed = 0;
    int m_contentY = 0;
    int m_contentX = 0;
    std::wstring m_caption;
    int m_index = 0;
    CImageEx* m_anchorPicture = nullptr;
    CImageEx* m_levelPicture = nullptr;
    CImageEx* m_frames[kFrames] = {};
    HCURSOR m_cursor = nullptr;
    HFONT m_font = nullptr;  // made once, for every paint of the tile
};
