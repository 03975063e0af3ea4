#pragma once
// The layout and look of one open menu: a column of items in the default GUI font, a gutter for the
// check mark on the left and one for the sub-menu arrow on the right, inside a one-pixel frame.

#include <vector>

#include "MenuStore.h"

namespace platform::controls {

class MenuView {
public:
    explicit MenuView(std::vector<MenuItem> items);

    const std::vector<MenuItem>& items() const { return m_items; }
    SIZE size() const { return m_size; }
    // Client coordinates of the menu window.
    RECT itemRect(int index) const;
    // The item under a client point, separators included; -1 for none.
    int itemAt(POINT point) const;
    // The next item keyboard and pointer may rest on, `step` (+1 or -1) at a time from `from`,
    // wrapping around; -1 when there is none. From -1 going down starts at the first item.
    int next(int from, int step) const;
    void paint(HDC dc, int hot) const;

private:
    std::vector<MenuItem> m_items;
    std::vector<int> m_tops;  // each item's top, then the bottom of the last
    SIZE m_size{};
    int m_itemHeight = 0;
};

}  // namespace platform::controls
