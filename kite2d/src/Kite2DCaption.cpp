/*
 * Draws and measures one text with a stored height, colour and alignment; without a device or a
 * text, painting does nothing and measuring gives 0.
 */
#include "kite2d/Kite2DCaption.h"

#include "kite2d/Kite2DDevice.h"
#include "kite2d/Kite2DWindows.h"

void Kite2DCaption::Changed(bool changed) {
    if (changed) m_owner->Invalidate();
}

void Kite2DCaption::Paint(Kite2DDevice* device, const Kite2DRect& rect) const {
    if (!device || m_text.empty()) return;
    Kite2DTextConfigScope text(device, m_height);
    unsigned format = m_align;
    // A caption not marked single-line wraps at the rectangle's width, so HeightAt matches what is
    // painted only when given that same width.
    if (!(format & K2D_DT_SINGLELINE)) format |= K2D_DT_WORDBREAK;
    Kite2DRect r = rect;
    device->Render_Text(m_text.c_str(), &r, format, m_color);
}

int Kite2DCaption::WidthAt(Kite2DDevice* device, int textHeight) const {
    if (!device || m_text.empty()) return 0;
    return device->Render_MeasureText(m_text, textHeight > 0 ? textHeight : m_height).x;
}

int Kite2DCaption::HeightAt(Kite2DDevice* device, int width) const {
    if (!device || m_text.empty()) return 0;
    return device->Render_MeasureText(m_text, m_height, width > 0 ? width : -1).y;
}
