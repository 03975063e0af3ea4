// A vertical list of rows of their own heights (chat lines, viewer rows). With automatic scrolling
// on, Refresh keeps the last row in view; scrolling up by the user turns it off and scrolling
// back to the end turns it on again.
#pragma once

#include "kite2d/Kite2DListBase.h"
#include "kite2d/Kite2DListBoxItem.h"

class Kite2DListBox : public Kite2DListBase {
public:
    ~Kite2DListBox() override;
    // Appends a row the list then owns; beyond the line limit the oldest rows are deleted.
    int PushBack(Kite2DListBoxItem* item);
    Kite2DListBoxItem* Find(const std::string& key) const;
    // horizontal: inset of the rows from both sides; vertical: gap between rows.
    void SetItemInterval(int horizontal, int vertical);
    void SetAutoScroll(int on) { m_autoScroll = on != 0; }
    int IsAutoScroll() const { return m_autoScroll ? 1 : 0; }
    // At most that many rows (0: no limit).
    void SetLimitLine(int rows) { m_limit = rows > 0 ? rows : 0; }

protected:
    int LayoutRows(int width) override;
    void OnUserScroll(int offset, int maxOffset) override;

private:
    int m_insetX = 0;
    int m_gapY = 0;
    bool m_autoScroll = false;
    int m_limit = 0;
    int m_rowWidth = 0;  // of the last layout
};
