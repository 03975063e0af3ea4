/*
 * A static control that paints itself as a progress bar: a plain field with a bar growing from the
 * left. The setters only store values, and OnPaint turns them into a width through BarWidth.
 */
#include "skin/ProgressDiy.h"

#include <cmath>

#include "skin/SkinPaint.h"

namespace {
constexpr COLORREF kField = 0xFFFFFF;
// COLORREF keeps red in the lowest byte, so this is red 6A, green 5E, blue 9E.
constexpr COLORREF kBar = 0x9E5E6A;
}  // namespace

BOOL CProgressDiy::Create(HWND parent, DWORD style, UINT id) {
    HWND hwnd = skin::CreateChild(WC_STATICW, parent, style, id);
    return hwnd && SubclassWindow(hwnd);
}

void CProgressDiy::SetRange(int minimum, int maximum) {
    m_minimum = minimum;
    m_maximum = maximum;
    m_divisor = maximum;
}

void CProgressDiy::SetPos(float position) {
    m_position = position;
    if (m_hWnd) Invalidate(TRUE);
}

// Truncates to whole pixels: width 150, position 25 and divisor 100 give 37. A negative or NaN
// position gives 0, and the early return keeps the bar within the width.
int CProgressDiy::BarWidth(int width, float position, int divisor) {
    if (position >= static_cast<float>(divisor)) return width;
    double share = static_cast<double>(position) / divisor;
    if (!std::isfinite(share) || share <= 0.0) return 0;
    return static_cast<int>(width * share);
}

LRESULT CProgressDiy::OnPaint(UINT, WPARAM, LPARAM, BOOL&) {
    skin::MemoryPaint paint(m_hWnd);
    RECT client = paint.client();
    HBRUSH field = CreateSolidBrush(kField);
    HBRUSH bar = CreateSolidBrush(kBar);
    FillRect(paint.dc(), &client, field);
    RECT filled = client;
    filled.right = client.left + BarWidth(client.right - client.left, m_position, m_divisor);
    FillRect(paint.dc(), &filled, bar);
    DeleteObject(field);
    DeleteObject(bar);
    return 0;
}
