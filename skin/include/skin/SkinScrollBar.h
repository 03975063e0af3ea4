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
    const RECT& GetRect() const { return m_rect; }
    void SetHorizontal(int horizontal);
    void SetVisible(int visible);
    void SetEnabled(int enabled);
    void SetRange(int maximum);
    void SetPos(int position);
    int GetPos() const { return m_position; }
    int GetRange() const { return m_range; }
    int IsVisible() const { return m_visible; }
    int IsEnabled() const { return m_enabled; }
    void SetLineStep(int step) { m_lineStep = step; }
    int GetLineStep() const { return m_lineStep; }
    const RECT& GetThumbRect() const { return m_thumb; }
    const RECT& GetUpArrowRect() const { return m_up; }
    const RECT& GetDownArrowRect() const { return m_down; }
    UINT GetStateBits(Part part) const {
        return part == kUpArrow ? m_upBits : part == kDownArrow ? m_downBits : m_thumbBits;
    }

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
    int along(POINT p) const { return m_horizontal ? p.x : p.y; }
    int length() const;
    int width() const;
    void layout();
    void redraw();
    void notify(int code);
    void line(int direction);
    void page(int direction);
    UINT& bits(Part part) { return part == kUpArrow ? m_upBits : part == kDownArrow ? m_downBits : m_thumbBits; }
    Part partAt(POINT p) const;
    static State stateOf(UINT bits);
    void drawPart(HDC dc, Part part, const RECT& rect, UINT bits, bool halftone);
    void stopTimer();
    // A rectangle spanning [from, to) along the bar and its full width.
    RECT span(int from, int to) const;

    HWND m_owner = nullptr;
    int m_notifyValue = 0;
    RECT m_rect{};
    int m_horizontal = 0;
    int m_visible = 1;
    int m_enabled = 1;
    int m_range = 0;
    int m_position = 0;
    int m_lineStep = 8;
    POINT m_pressPoint{};
    int m_pressPosition = 0;
    int m_dragDelta = 0;
    int m_repeat = 0;
    UINT_PTR m_timerId = 0;
    bool m_timerRunning = false;
    int m_captured = 0;
    int m_inside = 0;
    int m_trackHeld = 0;  // -1 above the thumb, 1 below, 0 none
    int m_upShown = 1, m_downShown = 1;
    RECT m_up{}, m_down{}, m_thumb{};
    UINT m_upBits = 0, m_downBits = 0, m_thumbBits = 0;
    CImageEx* m_pictures[kParts][kStates] = {};
};
