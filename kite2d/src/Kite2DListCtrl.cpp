/*
 * Lays the rows out as a grid of equal cells, filled across and then down. The setters only store
 * their values, which take effect at the next layout.
 */
#include "kite2d/Kite2DListCtrl.h"

#include <algorithm>

Kite2DListCtrl::~Kite2DListCtrl() = default;

int Kite2DListCtrl::AddItem(Kite2DListCtrlItem* item) { return AddRow(item); }

Kite2DListCtrlItem* Kite2DListCtrl::Find(const std::string& key) const {
    return dynamic_cast<Kite2DListCtrlItem*>(FindItem(key));
}

void Kite2DListCtrl::SetItemInterval(int across, int down) {
    m_across = std::max(0, across);
    m_down = std::max(0, down);
}

void Kite2DListCtrl::SetItemSize(int width, int height) {
    m_cellW = std::max(1, width);
    m_cellH = std::max(1, height);
}

void Kite2DListCtrl::SetEdge(int left, int top, int right, int bottom) {
    m_edge = Kite2DRect(left, top, right, bottom);
}

int Kite2DListCtrl::LayoutRows(int) {
    const Kite2DRect& r = GetWindowRect();
    int index = 0;
    for (Kite2DListItem* item : Items()) {
        // Hidden items take no cell; those after them move up.
        if (!item->IsShowWindow()) continue;
        int column = index % m_columns, row = index / m_columns;
        Place(item, r.left + m_edge.left + column * (m_cellW + m_across),
              r.top + m_edge.top + row * (m_cellH + m_down) - Offset(), m_cellW, m_cellH);
        ++index;
    }
    // Rounded up to whole rows: 7 items in 3 columns give 9 / 3 = 3 rows, with 2 gaps between
    // them.
    int rows = (index + m_columns - 1) / m_columns;
    return rows > 0 ? m_edge.top + rows * m_cellH + (rows - 1) * m_down + m_edge.bottom : 0;
}
