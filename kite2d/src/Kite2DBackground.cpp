#include "kite2d/Kite2DBackground.h"

#include "kite2d/Kite2DDevice.h"

void Kite2DBackground::Paint(Kite2DDevice* device, const Kite2DRect& rect) {
    if (!device) return;
    if (m_color >> 24) device->Render_Fill(rect, m_color);
    m_picture.DrawStretched(device, rect);
}
