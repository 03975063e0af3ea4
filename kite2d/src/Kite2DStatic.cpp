/*
 * Paints the background first, so the caption lies over it.
 */
#include "kite2d/Kite2DStatic.h"

Kite2DStatic::~Kite2DStatic() = default;

int Kite2DStatic::OnPaint() {
    m_background.Paint(GetKite2DEV(), GetWindowRect());
    m_caption.Paint(GetKite2DEV(), GetWindowRect());
    return 1;
}
