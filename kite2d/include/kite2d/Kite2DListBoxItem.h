// A row of a Kite2DListBox; the list places it at the width of the list and the row's height.
#pragma once

#include "kite2d/Kite2DListItem.h"

class Kite2DListBox;

class Kite2DListBoxItem : public Kite2DListItem {
public:
    ~Kite2DListBoxItem() override;
    int OnShowWindow(int show) override;
    // Takes effect at the list's next Refresh.
    void SetHeight(int pixels);
    int GetHeight() const { return m_height; }

private:
    friend class Kite2DListBox;
    // Tells the list that this row's place in the content changed.
    void Changed();

    int m_height = 20;
    Kite2DListBox* m_list = nullptr;  // while the row is in a list box
    long long m_seq = 0;              // the list's number for the row: its index plus the list's first number
    bool m_touched = false;           // changed since the list's last layout
};
