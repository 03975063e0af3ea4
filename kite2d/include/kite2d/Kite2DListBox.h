// A vertical list of rows of their own heights (chat lines, viewer rows). With automatic scrolling
// on, Refresh keeps the last row in view; scrolling up by the user turns it off and scrolling
// back to the end turns it on again.
//
// The list keeps each row's top in its content, so appending a row, dropping the oldest and
// laying out the view cost the same however many rows are kept: a Refresh places the rows in
// view, the rows that left it and the rows that changed since the last one; only a new width or
// place of the list, a new interval or a Sort places every row again.
#pragma once

#include "kite2d/Kite2DListBase.h"
#include "kite2d/Kite2DListBoxItem.h"

#include <deque>
#include <vector>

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
    void InvalidateChildren() override;
    void OnChildrenSorted() override;

private:
    friend class Kite2DListBoxItem;
    struct Slot {
        Kite2DListBoxItem* row;
        long long top;  // in the content, from an origin of the list's own
        int extent;     // height and gap when shown, else 0
    };
    void RowChanged(Kite2DListBoxItem* row);
    void RowGone(Kite2DListBoxItem* row);
    size_t IndexOf(const Kite2DListBoxItem* row) const { return static_cast<size_t>(row->m_seq - m_firstSeq); }
    void Renumber(size_t from);
    void UpdateTops();
    int ContentHeight() const;
    // Places row i where the content and the offset put it.
    void PlaceAt(size_t i);
    void PlaceAll();
    void PlaceView();

    std::deque<Slot> m_slots;
    long long m_firstSeq = 0;  // number of m_slots.front()
    size_t m_stale = 0;        // tops from this slot on are to be worked out again
    bool m_placeAll = true;
    std::vector<Kite2DListBoxItem*> m_placed;   // rows in view at the last layout
    std::vector<Kite2DListBoxItem*> m_touched;  // rows changed since then
    Kite2DRect m_laidRect;
    int m_insetX = 0;
    int m_gapY = 0;
    bool m_autoScroll = false;
    int m_limit = 0;
    int m_rowWidth = 0;  // of the last layout
};
