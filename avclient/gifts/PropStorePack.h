#pragma once
// The gift panel's inventory page: a grid of the props the user owns, each with its picture and
// count, read from the prop dictionary when shown and every second. It only displays.

#include "kite2d/Kite2DDialog.h"
#include "kite2d/Kite2DListCtrl.h"
#include "kite2d/Kite2DStatic.h"

#include <vector>

class PropStorePackItem : public Kite2DListCtrlItem {
public:
    int OnCreate() override;
    int OnTimer(unsigned int id) override;
    int OnMoveWindow() override;

    // Stores the goods id and shows its entry at once.
    int SetPropId(int goodsId);
    // Shows the entry's count and picture when the entry changed since a reader last looked.
    void RefreshFromEntry();
    int PropId() const { return m_goodsId; }

private:
    Kite2DStatic m_picture, m_count;
    int m_goodsId = 0;
};

class PropStorePack : public Kite2DDialog {
public:
    int OnCreate() override;
    int OnTimer(unsigned int id) override;
    int OnShowWindow(int show) override;
    int OnMoveWindow() override;

private:
    // Cells for the owned props in ascending goods id. While the page is hidden nothing is shown,
    // and while the owned props stay the same the cells are kept and read again, so an unchanged
    // inventory repaints nothing.
    void Rebuild();

    Kite2DListCtrl m_grid;
    std::vector<int> m_shown;
};
