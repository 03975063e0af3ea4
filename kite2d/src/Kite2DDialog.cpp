#include "kite2d/Kite2DDialog.h"

#include "kite2d/Kite2DDevice.h"

#include <algorithm>

Kite2DDialog::~Kite2DDialog() = default;

int Kite2DDialog::OnPaint() {
    Kite2DDevice* device = GetKite2DEV();
    const Kite2DRect& rect = GetWindowRect();
    m_background.Paint(device, rect);
    if (device && m_titleBarHeight > 0) {
        device->Render_Fill(rect.left, rect.top, rect.right, std::min(rect.top + m_titleBarHeight, rect.bottom),
                            m_titleBarColor);
    }
    return 1;
}

void Kite2DDialog::SetTitleBarSystem(int on, int height, K2DCOLOR color) {
    const int newHeight = on ? std::max(height, 0) : 0;
    if (newHeight == m_titleBarHeight && color == m_titleBarColor) return;
    m_titleBarHeight = newHeight;
    m_titleBarColor = color;
    Invalidate();
}
