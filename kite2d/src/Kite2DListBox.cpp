#include "kite2d/Kite2DListBox.h"

#include <algorithm>

namespace {
void Forget(std::vector<Kite2DListBoxItem*>& rows, Kite2DListBoxItem* row) {
    auto it = std::find(rows.begin(), rows.end(), row);
    if (it != rows.end()) rows.erase(it);
}
}  // namespace

Kite2DListBox::~Kite2DListBox() {
    // The base deletes the rows after this part is gone: they must not report to it.
    for (Slot& s : m_slots) s.row->m_list = nullptr;
}

int Kite2DListBox::PushBack(Kite2DListBoxItem* item) {
    if (!AddRow(item)) return 0;
    item->m_list = this;
    item->m_seq = m_firstSeq + static_cast<long long>(m_slots.size());
    m_slots.push_back(Slot{item, 0, 0});
    m_stale = std::min(m_stale, m_slots.size() - 1);
    // The new row gets the rows' width at once, so what fills it can lay itself out; it sits
    // below the view until the next Refresh.
    const Kite2DRect& r = GetWindowRect();
    item->MoveWindow(r.left + m_insetX, r.bottom, m_rowWidth, item->GetHeight());
    while (m_limit > 0 && m_slots.size() > static_cast<size_t>(m_limit)) delete m_slots.front().row;
    return 1;
}

Kite2DListBoxItem* Kite2DListBox::Find(const std::string& key) const {
    return dynamic_cast<Kite2DListBoxItem*>(FindItem(key));
}

void Kite2DListBox::SetItemInterval(int horizontal, int vertical) {
    m_insetX = std::max(0, horizontal);
    m_gapY = std::max(0, vertical);
    m_stale = 0;
    m_placeAll = true;
}

void Kite2DListBox::RowChanged(Kite2DListBoxItem* row) {
    m_stale = std::min(m_stale, IndexOf(row));
    if (!row->m_touched) {
        row->m_touched = true;
        m_touched.push_back(row);
    }
}

void Kite2DListBox::RowGone(Kite2DListBoxItem* row) {
    const size_t i = IndexOf(row);
    if (i == 0) {
        m_slots.pop_front();
        ++m_firstSeq;
        if (m_stale > 0) --m_stale;
    } else {
        m_slots.erase(m_slots.begin() + static_cast<long>(i));
        Renumber(i);
        m_stale = std::min(m_stale, i);
    }
    Forget(m_placed, row);
    if (row->m_touched) Forget(m_touched, row);
    row->m_list = nullptr;
}

void Kite2DListBox::Renumber(size_t from) {
    for (size_t i = from; i < m_slots.size(); ++i) m_slots[i].row->m_seq = m_firstSeq + static_cast<long long>(i);
}

void Kite2DListBox::OnChildrenSorted() {
    size_t i = 0;
    for (Kite2DWindows* child : GetChildren()) {
        auto* row = dynamic_cast<Kite2DListBoxItem*>(child);
        if (row && row->m_list == this) m_slots[i++].row = row;
    }
    Renumber(0);
    m_stale = 0;
    m_placeAll = true;
}

void Kite2DListBox::UpdateTops() {
    for (size_t i = m_stale; i < m_slots.size(); ++i) {
        Slot& s = m_slots[i];
        s.top = i == 0 ? 0 : m_slots[i - 1].top + m_slots[i - 1].extent;
        s.extent = s.row->IsShowWindow() ? s.row->GetHeight() + m_gapY : 0;
    }
    m_stale = m_slots.size();
}

int Kite2DListBox::ContentHeight() const {
    if (m_slots.empty()) return 0;
    const long long total = m_slots.back().top + m_slots.back().extent - m_slots.front().top;
    return total > 0 ? static_cast<int>(total - m_gapY) : 0;
}

void Kite2DListBox::PlaceAt(size_t i) {
    const Slot& s = m_slots[i];
    if (!s.row->IsShowWindow()) return;
    const Kite2DRect& r = GetWindowRect();
    const long long y = r.top - Offset() + (s.top - m_slots.front().top);
    Place(s.row, r.left + m_insetX, static_cast<int>(y), m_rowWidth, s.row->GetHeight());
}

void Kite2DListBox::PlaceAll() {
    for (size_t i = 0; i < m_slots.size(); ++i) PlaceAt(i);
}

void Kite2DListBox::PlaceView() {
    std::vector<Kite2DListBoxItem*> placed;
    if (!m_slots.empty()) {
        const long long viewTop = m_slots.front().top + Offset();
        const long long viewBottom = viewTop + GetWindowRect().Height();
        auto first = std::partition_point(m_slots.begin(), m_slots.end(),
                                          [&](const Slot& s) { return s.top + s.extent <= viewTop; });
        for (size_t i = static_cast<size_t>(first - m_slots.begin()); i < m_slots.size() && m_slots[i].top < viewBottom;
             ++i) {
            if (m_slots[i].extent == 0) continue;
            placed.push_back(m_slots[i].row);
            PlaceAt(i);
        }
    }
    // Rows that left the view, and rows changed out of it, go where the content puts them so that
    // none is left standing in the view.
    for (Kite2DListBoxItem* row : m_placed)
        if (row->m_list == this && std::find(placed.begin(), placed.end(), row) == placed.end()) PlaceAt(IndexOf(row));
    std::vector<Kite2DListBoxItem*> touched;
    touched.swap(m_touched);
    for (Kite2DListBoxItem* row : touched) {
        row->m_touched = false;
        if (row->m_list == this && std::find(placed.begin(), placed.end(), row) == placed.end()) PlaceAt(IndexOf(row));
    }
    m_placed.swap(placed);
}

int Kite2DListBox::LayoutRows(int width) {
    const Kite2DRect& r = GetWindowRect();
    const int rowWidth = std::max(0, width - 2 * m_insetX);
    if (rowWidth != m_rowWidth || r != m_laidRect) m_placeAll = true;
    m_rowWidth = rowWidth;
    m_laidRect = r;
    // Placing rows may change their heights (rows fit their text to the width): the layout is
    // repeated while that happens, a few times at most.
    for (int pass = 0; pass < 3; ++pass) {
        UpdateTops();
        if (m_autoScroll) SetOffset(std::max(0, ContentHeight() - r.Height()));
        if (m_placeAll) {
            m_placeAll = false;
            PlaceAll();
        }
        PlaceView();
        if (m_stale == m_slots.size()) break;
    }
    UpdateTops();
    return ContentHeight();
}

void Kite2DListBox::InvalidateChildren() {
    // Rows outside the view are neither painted nor hit, and those that left it were repainted
    // where they were when they moved.
    InvalidateBar();
    for (Kite2DListBoxItem* row : m_placed) row->InvalidateTree();
}

void Kite2DListBox::OnUserScroll(int offset, int maxOffset) { m_autoScroll = offset >= maxOffset; }
