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

    const std::wstring& Caption() const { return caption_; }
    const CImageEx* AnchorPicture() const { return anchorPicture_; }
    const CImageEx* LevelPicture() const { return levelPicture_; }
    int Hover() const { return hover_; }
    int Pressed() const { return pressed_; }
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

    HDC parentDc_ = nullptr;
    int parentBackground_ = 0;
    int tracking_ = 0;
    int hover_ = 0;
    int pressed_ = 0;
    int contentY_ = 0;
    int contentX_ = 0;
    std::wstring caption_;
    int index_ = 0;
    CImageEx* anchorPicture_ = nullptr;
    CImageEx* levelPicture_ = nullptr;
    CImageEx* frames_[kFrames] = {};
    HCURSOR cursor_ = nullptr;
    HFONT font_ = nullptr;  // made once, for every paint of the tile
};
