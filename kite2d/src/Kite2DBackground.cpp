/*
 * Fills a window's rectangle with a colour, then draws a picture over it; setters invalidate the
 * owner on a change.
 */
#include "kite2d/Kite2DBackground.h"

#include "kite2d/Kite2DDevice.h"
#include "kite2d/Kite2DWindows.h"

void Kite2DBackground::SetColor(K2DCOLOR color) {
    if (kite2d::Assign(m_color, color)) m_owner->Invalidate();
}

int Kite2DBackground::SetPic(const wchar_t* name) {
    int loaded = 0;
    if (m_picture.Set(m_owner->GetKite2DEV(), name, &loaded)) m_owner->Invalidate();
    // Stays 0 unless Set writes it, whether or not a repaint was requested.
    return loaded;
}

void Kite2DBackground::Paint(Kite2DDevice* device, const Kite2DRect& rect) {
    if (!device) return;
    // Zero alpha skips the fill: 0x00FF0000 >> 24 is 0.
    if (m_color >> 24) device->Render_Fill(rect, m_color);
    m_picture.DrawStretched(device, rect);
}
