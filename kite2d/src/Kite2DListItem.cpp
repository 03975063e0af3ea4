/*
 * A list row that paints its background over its whole rectangle.
 */
#include "kite2d/Kite2DListItem.h"

Kite2DListItem::~Kite2DListItem() = default;

int Kite2DListItem::OnPaint() {
    m_background.Paint(GetKite2DEV(), GetWindowRect());
    return 1;
}
