// A row of a Kite2DListBox; the list places it at the width of the list and the row's height.
#pragma once

#include "kite2d/Kite2DListItem.h"

class Kite2DListBoxItem : public Kite2DListItem {
public:
    ~Kite2DListBoxItem() override;
    // Takes effect at the list's next Refresh.
    void SetHeight(int pixels) { m_height = pixels > 0 ? pixels : 0; }
    int GetHeight() const { return m_height; }

private:
    int m_height = 20;
};
