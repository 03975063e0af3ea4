#include "kite2d/Kite2DStatePictures.h"

void Kite2DStatePictures::Set(Kite2DDevice* device, const wchar_t* normal, const wchar_t* hover,
                              const wchar_t* pressed) {
    m_normal.Set(device, normal);
    m_hover.Set(device, hover);
    m_pressed.Set(device, pressed);
}

void Kite2DStatePictures::Paint(Kite2DDevice* device, const Kite2DRect& rect, bool enabled, bool hover,
                                bool pressed) {
    Kite2DPicture& state = !enabled || (pressed && hover) ? m_pressed : hover ? m_hover : m_normal;
    // A state given no picture shows the normal one.
    (state.Empty() ? m_normal : state).DrawStretched(device, rect);
}
