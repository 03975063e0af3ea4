#pragma once
// One run of TrackPopupMenuEx: the open menu and its open sub-menus, each a pop-up window, and the
// modal loop that takes the pointer and the keys until an item is chosen or the menu given up.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "MenuView.h"

namespace platform::controls {

class MenuTracker {
public:
    MenuTracker(HWND owner, UINT flags);
    ~MenuTracker();
    MenuTracker(const MenuTracker&) = delete;
    MenuTracker& operator=(const MenuTracker&) = delete;

    // The chosen item's command id; none when the menu was given up or could not be shown.
    std::optional<UINT_PTR> run(HMENU menu, POINT at, const RECT* exclude);

    // One open menu; its window paints from it.
    struct Level {
        HMENU menu = nullptr;
        MenuView view;
        HWND window = nullptr;
        int hot = -1;
    };

private:
    // Opens a level where `origin` puts a menu of its size.
    bool open(HMENU menu, const std::function<POINT(SIZE)>& origin);
    void closeFrom(size_t depth);
    void setHot(Level& level, int index);
    // The deepest level under a screen point, and the item there.
    Level* levelAt(POINT screen, int* item);
    void pointer(const MSG& msg);
    void key(UINT vk);
    // Chooses the hot item of the level: opens its sub-menu, or ends with its id.
    void choose(Level& level);
    void openSubMenu(size_t depth, bool withHotItem);
    POINT place(SIZE size, POINT at, const RECT* exclude) const;
    POINT placeSubMenu(SIZE size, const Level& parent) const;
    void end(std::optional<UINT_PTR> id);

    HWND m_owner;
    UINT m_flags;
    HWND m_active;  // the window that was active when tracking began
    std::vector<std::unique_ptr<Level>> m_levels;
    bool m_done = false;
    std::optional<UINT_PTR> m_chosen;
};

}  // namespace platform::controls
