/*
 * Keeps three pictures for a control's looks and stretches the one matching its state over a
 * rectangle.
 */
#include "kite2d/Kite2DStatePictures.h"

#include "kite2d/Kite2DWindows.h"

void Kite2DStatePictures::Set(const wchar_t* normal, const wchar_t* hover, const wchar_t* pressed) {
    Kite2DDevice* device = m_owner->GetKite2DEV();
    int loaded = 0;
    bool changed = m_normal.Set(device, normal, &loaded);
    // Set stands left of || so that it runs even when an earlier one returned true.
    changed = m_hover.Set(device, hover, &loaded) || changed;
    changed = m_pressed.Set(device, pressed, &loaded) || changed;
    if (changed) m_owner->Invalidate();
}

void Kite2DStatePictures::Paint(Kite2DDevice* device, const Kite2DRect& rect, bool enabled, bool hover, bool pressed) {
    // Disabled shares the pressed picture; a press dragged off the control shows normal.
    Kite2DPicture& state = !enabled || (pressed && hover) ? m_pressed : hover ? m_hover : m_normal;
    // A state given no picture shows the normal one.
    (state.Empty() ? m_normal : state).DrawStretched(device, rect);
}
