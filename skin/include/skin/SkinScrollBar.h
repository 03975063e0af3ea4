#pragma once
// SkinScrollBar: a scroll bar drawn from skin pictures inside its owner window (not a window of
// its own). The owner routes its mouse and timer messages through FilterMessage and paints it;
// the bar tells the owner WM_VSCROLL (WM_HSCROLL when horizontal) with the notification value in
// lParam. A held arrow or track repeats after five ticks of its 50 ms timer.

#include "platform/Win32AtlWindow.h"
#include "skin/ImageEx.h"

class SkinScrollBar {
public:
    enum Part { kTrack, kUpArrow, kDownArrow, kThumb, kParts };
    enum State { kNormal, kHover, kPressed, kDisabled, kStates };
    // State bits of the arrows and the thumb.
    static constexpr UINT kBitDisabled = 0x4, kBitHover = 0x8, kBitPressed = 0x10, kBitDragging = 0x40;
    static constexpr UINT kRepeatPeriod = 50;
    static constexpr int kRepeatAfter = 5;

    SkinScrollBar() = default;
    ~SkinScrollBar() { Destroy(); }
    SkinScrollBar(const SkinScrollBar&) = delete;
    SkinScrollBar& operator=(const SkinScrollBar&) = delete;

    int Init(HWND owner, int notifyValue, const RECT* rect, UINT_PTR timerId, int horizontal, int visible);
    // One picture of a part in a state; the thumb's take nine-grid margins. 1 when loaded.
    int SetImageFile(Part part, State state, LPCWSTR file, const RECT* margins = nullptr);
    int SetTrackNormalImageFile(LPCWSTR f) { return SetImageFile(kTrack, kNormal, f); }
    int SetTrackHoverImageFile(LPCWSTR f) { return SetImageFile(kTrack, kHover, f); }
    int SetTrackPressedImageFile(LPCWSTR f) { return SetImageFile(kTrack, kPressed, f); }
    int SetTrackDisabledImageFile(LPCWSTR f) { return SetImageFile(kTrack, kDisabled, f); }
    int SetUpArrowNormalImageFile(LPCWSTR f) { return SetImageFile(kUpArrow, kNormal, f); }
    int SetUpArrowHoverImageFile(LPCWSTR f) { return SetImageFile(kUpArrow, kHover, f); }
    int SetUpArrowPressedImageFile(LPCWSTR f) { return SetImageFile(kUpArrow, kPressed, f); }
    int SetUpArrowDisabledImageFile(LPCWSTR f) { return SetImageFile(kUpArrow, kDisabled, f); }
    int SetDownArrowNormalImageFile(LPCWSTR f) { return SetImageFile(kDownArrow, kNormal, f); }
    int SetDownArrowHoverImageFile(LPCWSTR f) { return SetImageFile(kDownArrow, kHover, f); }
    int SetDownArrowPressedImageFile(LPCWSTR f) { return SetImageFile(kDownArrow, kPressed, f); }
    int SetDownArrowDisabledImageFile(LPCWSTR f) { return SetImageFile(kDownArrow, kDisabled, f); }
    int SetThumbNormalImageFile(LPCWSTR f, const RECT* m) { return SetImageFile(kThumb, kNormal, f, m); }
    int SetThumbHoverImageFile(LPCWSTR f, const RECT* m) { return SetImageFile(kThumb, kHover, f, m); }
    int SetThumbPressedImageFile(LPCWSTR f, const RECT* m) { return SetImageFile(kThumb, kPressed, f, m); }
    int SetThumbDisabledImageFile(LPCWSTR f, const RECT* m) { return SetImageFile(kThumb, kDisabled, f, m); }

    void ShowUpArrow(int shown);
    void ShowDownArrow(int shown);
    void SetRect(const RECT& rect);
    const RECT& GetRect() const { return rect_; }
    void SetHorizontal(int horizontal);
    void SetVisible(int visible);
    void SetEnabled(int enabled);
    void SetRange(int maximum);
    void SetPos(int position);
    int GetPos() const { return position_; }
    int GetRange() const { return range_; }
    int IsVisible() const { return visible_; }
    int IsEnabled() const { return enabled_; }
    void SetLineStep(int step) { lineStep_ = step; }
    int GetLineStep() const { return lineStep_; }
    const RECT& GetThumbRect() const { return thumb_; }
    const RECT& GetUpArrowRect() const { return up_; }
    const RECT& GetDownArrowRect() const { return down_; }
    UINT GetStateBits(Part part) const { return part == kUpArrow ? upBits_ : part == kDownArrow ? downBits_ : thumbBits_; }

    void OnLButtonDown(POINT point);
    void OnLButtonUp(POINT point);
    void OnMouseMove(POINT point);
    void OnMouseLeave();
    void OnTimer(UINT_PTR id);
    void Paint(HDC dc);
    // 1 when the bar took the message.
    int FilterMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    void Destroy();

private:
    int along(POINT p) const { return horizontal_ ? p.x : p.y; }
    int length() const;
    int width() const;
    void layout();
    void redraw();
    void notify(int code);
    void line(int direction);
    void page(int direction);
    UINT& bits(Part part) { return part == kUpArrow ? upBits_ : part == kDownArrow ? downBits_ : thumbBits_; }
    Part partAt(POINT p) const;
    static State stateOf(UINT bits);
    void drawPart(HDC dc, Part part, const RECT& rect, UINT bits, bool halftone);
    void stopTimer();
    // A rectangle spanning [from, to) along the bar and its full width.
    RECT span(int from, int to) const;

    HWND owner_ = nullptr;
    int notifyValue_ = 0;
    RECT rect_{};
    int horizontal_ = 0;
    int visible_ = 1;
    int enabled_ = 1;
    int range_ = 0;
    int position_ = 0;
    int lineStep_ = 8;
    POINT pressPoint_{};
    int pressPosition_ = 0;
    int dragDelta_ = 0;
    int repeat_ = 0;
    UINT_PTR timerId_ = 0;
    bool timerRunning_ = false;
    int captured_ = 0;
    int inside_ = 0;
    int trackHeld_ = 0;  // -1 above the thumb, 1 below, 0 none
    int upShown_ = 1, downShown_ = 1;
    RECT up_{}, down_{}, thumb_{};
    UINT upBits_ = 0, downBits_ = 0, thumbBits_ = 0;
    CImageEx* pictures_[kParts][kStates] = {};
};
