/*
 * Draws a button in layers from back to front, so the state layer covers the background and the
 * caption covers both.
 */
#include "kite2d/Kite2DButton.h"

Kite2DButton::Kite2DButton() {
    m_caption.SetAlign(K2D_DT_CENTER | K2D_DT_VCENTER | K2D_DT_SINGLELINE);
    SetPaintsInputState(true);
}

Kite2DButton::~Kite2DButton() = default;

int Kite2DButton::OnPaint() {
    m_background.Paint(GetKite2DEV(), GetWindowRect());
    m_states.Paint(GetKite2DEV(), GetWindowRect(), IsEnableWindow(), IsHover(), IsPressed());
    m_caption.Paint(GetKite2DEV(), GetWindowRect());
    return 1;
}
