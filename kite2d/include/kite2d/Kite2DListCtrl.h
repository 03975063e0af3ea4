// A grid of equal cells, row by row in the order they were added.
#pragma once

#include "kite2d/Kite2DListBase.h"
#include "kite2d/Kite2DListCtrlItem.h"

class Kite2DListCtrl : public Kite2DListBase {
public:
    ~Kite2DListCtrl() override;
    // Appends a cell the grid then owns (its OnCreate runs now).
    int AddItem(Kite2DListCtrlItem* item);
    Kite2DListCtrlItem* Find(const std::string& key) const;
    // Space between cells across and down.
    void SetItemInterval(int across, int down);
    void SetItemSize(int width, int height);
    // Margins between the list's edges and the cells.
    void SetEdge(int left, int top, int right, int bottom);
    void SetColumn(int columns) { m_columns = columns > 0 ? columns : 1; }
    int GetColumn() const { return m_columns; }

protected:
    int LayoutRows(int width) override;

private:
    int m_across = 0, m_down = 0;
    int m_cellW = 50, m_cellH = 50;
    Kite2DRect m_edge;
    int m_columns = 1;
};
