/*
 * A row tells its list when its height is set to a new value, when it is shown or hidden and when
 * it is destroyed.
 */
#include "kite2d/Kite2DListBoxItem.h"

#include "kite2d/Kite2DListBox.h"

Kite2DListBoxItem::~Kite2DListBoxItem() {
    if (m_list) m_list->RowGone(this);
}

void Kite2DListBoxItem::Changed() {
    if (m_list) m_list->RowChanged(this);
}

int Kite2DListBoxItem::OnShowWindow(int show) {
    int rc = Kite2DListItem::OnShowWindow(show);
    Changed();
    return rc;
}

void Kite2DListBoxItem::SetHeight(int pixels) {
    const int height = pixels > 0 ? pixels : 0;
    if (height == m_height) return;
    m_height = height;
    Changed();
}
