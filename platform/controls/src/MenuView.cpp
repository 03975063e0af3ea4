/*
 * Lays out, hit-tests and paints one menu without knowing its window. The constructor measures the
 * items once and records the row tops and total size; itemRect reads these, and itemAt and paint
 * both go through itemRect, so what is drawn and what is hit agree. All coordinates start at the
 * menu's top left corner.
 */
#include "MenuView.h"

#include <algorithm>

#include "Control.h"

namespace platform::controls {

namespace {

constexpr int kFrame = 1;
constexpr int kGutter = 24;
constexpr int kSeparatorHeight = 7;
constexpr int kItemPadding = 8;
constexpr int kMinTextWidth = 80;

int textWidth(HDC dc, const std::wstring& text) {
    RECT r{0, 0, 0, 0};
    // DT_CALCRECT draws nothing and writes the needed size into r, whose left edge is 0, so right
    // is the width.
    DrawTextW(dc, text.c_str(), -1, &r, DT_CALCRECT | DT_SINGLELINE);
    return r.right;
}

void fill(HDC dc, const RECT& r, int colour) { FillRect(dc, &r, GetSysColorBrush(colour)); }

// A tick in the check gutter, two strokes of the text colour.
void drawCheck(HDC dc, const RECT& row, COLORREF colour) {
    HPEN pen = CreatePen(PS_SOLID, 2, colour);
    HGDIOBJ old = SelectObject(dc, pen);
    int cx = row.left + kGutter / 2, cy = (row.top + row.bottom) / 2;
    MoveToEx(dc, cx - 4, cy, nullptr);
    LineTo(dc, cx - 1, cy + 3);
    LineTo(dc, cx + 4, cy - 4);
    // The pen has to leave the DC before it can be deleted.
    SelectObject(dc, old);
    DeleteObject(pen);
}

// A small right-pointing triangle in the arrow gutter, row by row.
void drawArrow(HDC dc, const RECT& row, int colour) {
    int x = row.right - kGutter / 2 - 2, cy = (row.top + row.bottom) / 2;
    // Four columns, each a pixel wide, of heights 7, 5, 3 and 1, centred on cy.
    for (int i = 0; i < 4; ++i) {
        RECT column{x + i, cy - 3 + i, x + i + 1, cy + 4 - i};
        fill(dc, column, colour);
    }
}

}  // namespace

MenuView::MenuView(std::vector<MenuItem> items) : m_items(std::move(items)) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, FontOf(nullptr));
    m_itemHeight = FontHeight(nullptr) + kItemPadding;
    int widest = kMinTextWidth;
    int y = kFrame;
    for (const MenuItem& item : m_items) {
        m_tops.push_back(y);
        y += item.separator() ? kSeparatorHeight : m_itemHeight;
        if (!item.separator()) widest = std::max(widest, textWidth(dc, item.text));
    }
    // One more top than there are items, so the last row has a bottom too. With rows 24 high, an
    // item, a separator and an item give tops 1, 25, 32 and 56, and a total height of 57.
    m_tops.push_back(y);
    SelectObject(dc, old);
    DeleteDC(dc);
    // A gutter on each side, for the tick and the arrow: texts of up to 80 pixels give a width of
    // 2 + 48 + 80 = 130.
    m_size = SIZE{2 * kFrame + 2 * kGutter + widest, y + kFrame};
}

RECT MenuView::itemRect(int index) const {
    // An index of -1, meaning no item, gets an empty rectangle.
    if (index < 0 || index >= static_cast<int>(m_items.size())) return RECT{};
    return RECT{kFrame, m_tops[index], m_size.cx - kFrame, m_tops[index + 1]};
}

int MenuView::itemAt(POINT point) const {
    for (int i = 0; i < static_cast<int>(m_items.size()); ++i) {
        RECT r = itemRect(i);
        if (PtInRect(&r, point)) return i;
    }
    return -1;
}

int MenuView::next(int from, int step) const {
    int n = static_cast<int>(m_items.size());
    // With no item yet, the start lies just outside the list, so the first step lands on the first
    // or the last item.
    int start = from < 0 ? (step > 0 ? -1 : n) : from;
    for (int k = 1; k <= n; ++k) {
        // The remainder of a negative number is negative in C++, hence the added n: from item 0 of
        // 3, a step of -1 gives -1, then 2. At k = n the search is back at the item it began from,
        // so a lone selectable item keeps its place; an empty menu gives -1.
        int i = ((start + k * step) % n + n) % n;
        if (m_items[i].selectable()) return i;
    }
    return -1;
}

void MenuView::paint(HDC dc, int hot) const {
    RECT all{0, 0, m_size.cx, m_size.cy};
    fill(dc, all, COLOR_WINDOW);
    FrameRect(dc, &all, GetSysColorBrush(COLOR_BTNSHADOW));
    HGDIOBJ old = SelectObject(dc, FontOf(nullptr));
    SetBkMode(dc, TRANSPARENT);
    for (int i = 0; i < static_cast<int>(m_items.size()); ++i) {
        const MenuItem& item = m_items[i];
        RECT row = itemRect(i);
        if (item.separator()) {
            RECT line{row.left + kGutter, (row.top + row.bottom) / 2, row.right - 2, (row.top + row.bottom) / 2 + 1};
            fill(dc, line, COLOR_BTNSHADOW);
            continue;
        }
        bool lit = i == hot;
        if (lit) fill(dc, row, COLOR_HIGHLIGHT);
        // Tick and arrow take the same colour as the text, so they follow the disabled and
        // highlighted states.
        int textColour = !item.enabled() ? COLOR_GRAYTEXT : lit ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT;
        SetTextColor(dc, GetSysColor(textColour));
        RECT text{row.left + kGutter, row.top, row.right - kGutter, row.bottom};
        DrawTextW(dc, item.text.c_str(), -1, &text, DT_SINGLELINE | DT_VCENTER);
        if (item.flags & MF_CHECKED) drawCheck(dc, row, GetSysColor(textColour));
        if (item.sub) drawArrow(dc, row, textColour);
    }
    // The DC is the caller's, so it gets its former font back.
    SelectObject(dc, old);
}

}  // namespace platform::controls
