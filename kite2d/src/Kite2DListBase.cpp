/*
 * The scrolling part shared by lists whose rows are child windows. A derived class places its rows
 * in LayoutRows and returns the height of the content; Refresh calls it, settles whether the bar
 * is needed, bounds m_offset and updates the bar. Wheel and bar both go through ScrollByUser,
 * which tells OnUserScroll before it scrolls. Adding or deleting rows does not lay them out: that
 * waits for the next Refresh.
 */
#include "kite2d/Kite2DListBase.h"

#include <algorithm>

Kite2DListBase::Kite2DListBase() = default;

Kite2DListBase::~Kite2DListBase() {
    // The rows belong to the list; the bar is a member and unlinks itself.
    for (Kite2DListItem* item : Items()) delete item;
}

int Kite2DListBase::OnCreate() {
    Kite2DWindows::OnCreate();
    m_bar.Create(this);
    SetPart(&m_bar);
    m_bar.SetLineStep(kWheelStep);
    m_bar.ShowWindow(0);
    return 1;
}

int Kite2DListBase::OnPaint() {
    m_background.Paint(GetKite2DEV(), GetWindowRect());
    return 1;
}

int Kite2DListBase::OnMoveWindow() {
    Refresh();
    return 1;
}

// The rows in child order, without the bar. It is a separate vector, so callers can delete rows
// while going through it.
std::vector<Kite2DListItem*> Kite2DListBase::Items() const {
    std::vector<Kite2DListItem*> items;
    items.reserve(GetChildren().size());
    for (Kite2DWindows* child : GetChildren())
        if (Kite2DListItem* item = dynamic_cast<Kite2DListItem*>(child)) items.push_back(item);
    return items;
}

// Returns 0 for a null item, a list not yet created or a row that can not be created; the item is
// not deleted then.
int Kite2DListBase::AddRow(Kite2DListItem* item) {
    if (!item || IsNull() || item->Create(this) != 1) return 0;
    BringToTop(&m_bar);
    return 1;
}

Kite2DListItem* Kite2DListBase::FindItem(const std::string& key) const {
    for (Kite2DWindows* child : GetChildren()) {
        Kite2DListItem* item = dynamic_cast<Kite2DListItem*>(child);
        if (item && item->GetFindKey() == key) return item;
    }
    return nullptr;
}

int Kite2DListBase::DelItem(const std::string& key) {
    int found = 0;
    // Several rows may share a key, and all of them go. The search starts afresh after each
    // deletion.
    while (Kite2DListItem* item = FindItem(key)) {
        delete item;
        found = 1;
    }
    return found;
}

void Kite2DListBase::DelItemAll() {
    for (Kite2DListItem* item : Items()) delete item;
    m_offset = 0;
}

// A window already in place is not moved, which spares it the work of a move.
void Kite2DListBase::Place(Kite2DWindows* w, int x, int y, int width, int height) {
    const Kite2DRect& r = w->GetWindowRect();
    if (r.left != x || r.top != y || r.Width() != width || r.Height() != height) w->MoveWindow(x, y, width, height);
}

void Kite2DListBase::UpdateBar(int width) {
    const Kite2DRect& r = GetWindowRect();
    int view = r.Height();
    bool needed = m_content > view;
    m_bar.SetPage(view);
    // The range is the part that does not fit: content of 500 in a view of 300 gives positions 0
    // to 200.
    m_bar.SetRange(needed ? m_content - view : 0);
    m_bar.SetPos(m_offset);
    Place(&m_bar, r.left + width, r.top, kScrollBarWidth, view);
    m_bar.ShowWindow(needed ? 1 : 0);
}

void Kite2DListBase::Refresh() {
    if (IsNull()) return;
    const Kite2DRect& r = GetWindowRect();
    int full = r.Width();
    int narrow = std::max(0, full - kScrollBarWidth);
    // Lay out at the width the bar left last time; only when the bar comes or goes are the rows
    // laid out again at the other width, so a long list is not laid out twice per change.
    bool bar = m_bar.IsShowWindow();
    int width = bar ? narrow : full;
    m_content = LayoutRows(width);
    if ((m_content > r.Height()) != bar) {
        width = bar ? full : narrow;
        m_content = LayoutRows(width);
    }
    int maxOffset = std::max(0, m_content - r.Height());
    if (m_offset > maxOffset || m_offset < 0) {
        m_offset = std::clamp(m_offset, 0, maxOffset);
        // Rows are placed relative to the offset, so a corrected offset needs another layout.
        LayoutRows(width);
    }
    UpdateBar(width);
}

void Kite2DListBase::SetScrollPos(int offset) {
    // Refresh keeps the offset inside the content, which is known only after the layout.
    m_offset = std::max(0, offset);
    Refresh();
}

void Kite2DListBase::ScrollByUser(int offset) {
    int maxOffset = std::max(0, m_content - GetWindowRect().Height());
    // The derived class gets the bounded target and the greatest offset, so it can tell whether
    // the user went to the end.
    OnUserScroll(std::clamp(offset, 0, maxOffset), maxOffset);
    SetScrollPos(offset);
}

int Kite2DListBase::OnMouseWheel(int delta, Kite2DPoint) {
    // A wheel notch is 120. A positive delta moves towards the top, and less than a whole notch
    // moves nothing.
    ScrollByUser(m_offset - delta / 120 * kWheelStep);
    return 1;
}

int Kite2DListBase::OnVScroll(unsigned int id, int position) {
    if (id != m_bar.GetIDItem()) return Kite2DWindows::OnVScroll(id, position);
    ScrollByUser(position);
    return 1;
}
