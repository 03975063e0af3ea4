#pragma once
// Every pop-up menu of the process: its items, under one lock. A handle is checked before use.

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Win32Menu.h"

namespace platform::controls {

struct MenuItem {
    UINT flags = 0;
    UINT_PTR id = 0;
    HMENU sub = nullptr;
    std::wstring text;

    bool separator() const { return flags & MF_SEPARATOR; }
    bool enabled() const { return !(flags & (MF_GRAYED | MF_DISABLED)); }
    // Keyboard and pointer can rest on it.
    bool selectable() const { return !separator() && enabled(); }
};

class MenuStore {
public:
    static MenuStore& instance();

    HMENU create();
    bool destroy(HMENU menu);
    bool exists(HMENU menu);
    // A copy of the items; nothing for an unknown menu.
    std::optional<std::vector<MenuItem>> items(HMENU menu);
    // Inserts before index `at` (the end when out of range).
    bool insert(HMENU menu, size_t at, const MenuItem& item);
    // The index of the item with that command id; none when absent.
    std::optional<size_t> indexOf(HMENU menu, UINT_PTR id);

private:
    struct Menu {
        std::vector<MenuItem> items;
    };
    Menu* find(HMENU menu);
    // `target` is `from` or one of its sub-menus, at any depth.
    bool reaches(HMENU from, HMENU target);

    std::mutex m_mutex;
    std::unordered_map<HMENU, std::unique_ptr<Menu>> m_menus;
};

}  // namespace platform::controls
