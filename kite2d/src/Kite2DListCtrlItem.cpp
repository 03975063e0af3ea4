#include "kite2d/Kite2DListCtrlItem.h"

Kite2DListCtrlItem::~Kite2DListCtrlItem() = default;

void Kite2DListCtrlItem::PaintTree() {
    if (!IsShowWindow()) return;
    Kite2DListItem::PaintTree();
    // The frame follows the pointer over the cell's children too (the avatar button of a cell).
    m_states.Paint(GetKite2DEV(), GetWindowRect(), IsEnableWindow(), IsHoverChild(), IsPressedChild());
}
