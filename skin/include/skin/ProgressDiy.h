#pragma once
// CProgressDiy: the flat progress bar of the setup tools. A subclassed STATIC painting,
// double-buffered, a white field and a bar whose width is the position's share of the maximum.

#include "platform/Win32AtlControls.h"

class CProgressDiy : public CWindowImpl<CProgressDiy, CStatic> {
public:
    BOOL Create(HWND parent, DWORD style, UINT id);
    void SetRange(int minimum, int maximum);
    void SetPos(float position);
    // The bar's width in a field `width` pixels wide: none for a negative or NaN position or an
    // undefined share, all of it at or above the maximum.
    static int BarWidth(int width, float position, int divisor);

    BEGIN_MSG_MAP(CProgressDiy)
    MESSAGE_HANDLER(WM_CREATE, OnCreate)
    MESSAGE_HANDLER(WM_PAINT, OnPaint)
    DEFAULT_REFLECTION_HANDLER()
    END_MSG_MAP()

protected:
    LRESULT OnCreate(UINT, WPARAM, LPARAM, BOOL&) { return 0; }
    LRESULT OnPaint(UINT, WPARAM, LPARAM, BOOL&);

private:
    int m_minimum = 0;
    int m_maximum = 100;
    int m_divisor = 100;
    float m_position = 0.0f;
};
