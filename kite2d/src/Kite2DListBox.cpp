#include "kite2d/Kite2DListBox.h"

#include <algorithm>

Kite2DListBox::~Kite2DListBox() = default;

int Kite2DListBox::PushBack(Kite2DListBoxItem* item) {
    if (!AddRow(item)) return 0;
    // The new row gets the rows' width at once, so what fills it can lay itself out; it sits
    // below the view until the next Refresh.
    const Kite2DRect& r = GetWindowRect();
    item->MoveWindow(r.left + m_insetX, r.bottom, m_rowWidth, item->GetHeight());
    if (m_limit > 0) {
        std::vector<Kite2DListItem*> items = Items();
        for (size_t i = 0; i + m_limit < items.size(); ++i) delete items[i];
    }
    return 1;
}

Kite2DListBoxItem* Kite2DListBox::Find(const std::string& key) const {
    return dynamic_cast<Kite2DListBoxItem*>(FindItem(key));
}

void Kite2DListBox::SetItemInterval(int horizontal, int vertical) {
    m_insetX = std::max(0, horizontal);
    m_gapY = std::max(0, vertical);
}

int Kite2DListBox::LayoutRows(int width) {
    const Kite2DRect& r = GetWindowRect();
    int rowWidth = std::max(0, width - 2 * m_insetX);
    m_rowWidth = rowWidth;
    int y = 0;
    // The content height is known only after the rows are counted, so automatic scrolling places
    // the rows in a second pass.
    std::vector<Kite2DListItem*> items = Items();
    for (Kite2DListItem* item : items) {
        auto* row = static_cast<Kite2DListBoxItem*>(item);
        if (row->IsShowWindow()) y += row->GetHeight() + m_gapY;
    }
    int content = y > 0 ? y - m_gapY : 0;
    if (m_autoScroll) SetOffset(std::max(0, content - r.Height()));
    y = r.top - Offset();
    for (Kite2DListItem* item : items) {
        auto* row = static_cast<Kite2DListBoxItem*>(item);
        if (!row->IsShowWindow()) continue;
        PlaceRow(row, r.left + m_insetX, y, rowWidth, row->GetHeight());
        y += row->GetHeight() + m_gapY;
    }
    return content;
}

void Kite2DListBox::OnUserScroll(int offset, int maxOffset) { m_autoScroll = offset >= maxOffset; }
