/*
 * Maps each menu handle, which is the address of its Menu object, to the items it holds. The
 * public methods that touch the map take m_mutex and then use find and reaches, which expect it to
 * be held already. Readers get copies of the items, so a menu on screen is not disturbed by later
 * inserts or by its destruction.
 */
#include "MenuStore.h"

#include <algorithm>

namespace platform::controls {

MenuStore& MenuStore::instance() {
    static MenuStore* store = new MenuStore;  // menus may be destroyed by threads ending after main
    return *store;
}

MenuStore::Menu* MenuStore::find(HMENU menu) {
    auto it = m_menus.find(menu);
    return it == m_menus.end() ? nullptr : it->second.get();
}

// The recursion ends because insert refuses any item that would close a cycle.
bool MenuStore::reaches(HMENU from, HMENU target) {
    if (from == target) return true;
    Menu* m = find(from);
    return m && std::any_of(m->items.begin(), m->items.end(),
                            [&](const MenuItem& i) { return i.sub && reaches(i.sub, target); });
}

HMENU MenuStore::create() {
    auto menu = std::make_unique<Menu>();
    HMENU handle = reinterpret_cast<HMENU>(menu.get());
    std::lock_guard<std::mutex> lock(m_mutex);
    m_menus[handle] = std::move(menu);
    return handle;
}

bool MenuStore::destroy(HMENU menu) {
    // The sub-menu handles are collected under the lock but destroyed after it is released:
    // destroy locks again, and the mutex is not recursive. A sub-menu already gone simply returns
    // false, which is ignored.
    std::vector<HMENU> subs;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Menu* m = find(menu);
        if (!m) return false;
        for (const MenuItem& item : m->items) {
            if (item.sub) subs.push_back(item.sub);
        }
        m_menus.erase(menu);
    }
    for (HMENU sub : subs) destroy(sub);
    return true;
}

bool MenuStore::exists(HMENU menu) {
    std::lock_guard<std::mutex> lock(m_mutex);
    return find(menu) != nullptr;
}

std::optional<std::vector<MenuItem>> MenuStore::items(HMENU menu) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Menu* m = find(menu);
    if (!m) return std::nullopt;
    return m->items;
}

bool MenuStore::insert(HMENU menu, size_t at, const MenuItem& item) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Menu* m = find(menu);
    // A sub-menu must exist and must not hold the menu it goes into, or destroying would never end.
    if (!m || (item.sub && (!find(item.sub) || reaches(item.sub, menu)))) return false;
    // An index past the end is clamped: 9 in a menu of three items inserts at 3.
    m->items.insert(m->items.begin() + std::min(at, m->items.size()), item);
    return true;
}

std::optional<size_t> MenuStore::indexOf(HMENU menu, UINT_PTR id) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Menu* m = find(menu);
    if (!m) return std::nullopt;
    // Sub-menu items and separators are passed over, since their id stays 0 and would otherwise
    // match a search for 0. With duplicate ids the first wins.
    auto it = std::find_if(m->items.begin(), m->items.end(),
                           [&](const MenuItem& i) { return !i.sub && !i.separator() && i.id == id; });
    if (it == m->items.end()) return std::nullopt;
    return static_cast<size_t>(it - m->items.begin());
}

}  // namespace platform::controls
