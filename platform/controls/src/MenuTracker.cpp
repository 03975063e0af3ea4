/*
 * Runs a pop-up menu in its own message loop on the calling thread. run opens the root level and
 * hands mouse messages to pointer and key presses to key, which move the hot item and open or
 * close levels until end sets m_done. m_levels is a stack with the root in front and the deepest
 * sub-menu at the back. Each window holds a raw pointer to its Level and paints from it, so the
 * window has to go before the Level does.
 */
#include "MenuTracker.h"

#include <algorithm>
#include <mutex>

#include "Control.h"

namespace platform::controls {

namespace {

constexpr const wchar_t* kMenuClass = L"#32768";
constexpr UINT_PTR kWatchTimer = 1;
constexpr UINT kWatchMs = 100;
constexpr int kSubMenuOverlap = 2;

LRESULT CALLBACK MenuWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_NCCREATE:
        // Keeps the Level that open passed as the creation parameter, so that later paints can
        // find it.
        SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
        break;
    // Reports the background as erased, since the view's paint fills the whole area itself and a
    // separate erase would flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
        BufferedPaint p(hwnd);
        if (auto* level = reinterpret_cast<MenuTracker::Level*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA))) {
            level->view.paint(p.dc(), level->hot);
        }
        return 0;
    }
    default: break;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

void registerMenuClass() {
    // The window class is registered once for the process, however many trackers are made.
    static std::once_flag once;
    std::call_once(once, [] {
        WNDCLASSW wc{};
        wc.style = CS_SAVEBITS;
        wc.lpfnWndProc = MenuWindowProc;
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.lpszClassName = kMenuClass;
        RegisterClassW(&wc);
    });
}

}  // namespace

// The active window is noted before any menu opens; the watch timer in run later compares against
// it.
MenuTracker::MenuTracker(HWND owner, UINT flags) : m_owner(owner), m_flags(flags), m_active(GetActiveWindow()) {
    registerMenuClass();
}

MenuTracker::~MenuTracker() { closeFrom(0); }

std::optional<UINT_PTR> MenuTracker::run(HMENU menu, POINT at, const RECT* exclude) {
    if (!open(menu, [&](SIZE size) { return place(size, at, exclude); })) return std::nullopt;
    HWND first = m_levels.front()->window;
    // With the capture on the root window, pointer messages over the sub-menus arrive there as
    // well, which is why pointer looks the level up by screen position.
    SetCapture(first);
    SetTimer(first, kWatchTimer, kWatchMs, nullptr);
    MSG msg;
    while (!m_done) {
        if (!GetMessageW(&msg, nullptr, 0, 0)) {
            PostQuitMessage(static_cast<int>(msg.wParam));  // the program's own loop ends on it
            break;
        }
        if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) {
            pointer(msg);
        } else if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
            // Presses are tested ahead of the wider key range below, which includes them and would
            // swallow them.
            key(static_cast<UINT>(msg.wParam));
        } else if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) {
            // Typing while the menu is up belongs to the menu, not to the window with the focus.
        } else if (msg.message == WM_TIMER && msg.hwnd == first && msg.wParam == kWatchTimer) {
            // Another program taking the desktop's focus, or the owner going, gives the menu up.
            if (!IsWindow(m_owner) || (m_active && GetActiveWindow() != m_active)) end(std::nullopt);
        } else {
            // Everything else, paints and timers among them, still reaches its window, so the
            // program stays alive behind the menu.
            DispatchMessageW(&msg);
        }
    }
    // Only a capture still held by the root is released. The timer needs no call of its own, as it
    // ends with its window.
    if (GetCapture() == first) ReleaseCapture();
    closeFrom(0);
    return m_chosen;
}

bool MenuTracker::open(HMENU menu, const std::function<POINT(SIZE)>& origin) {
    auto items = MenuStore::instance().items(menu);
    if (!items) return false;
    // The Level lives on the heap so that the address given to its window holds while m_levels
    // grows. The view comes first because its size decides where the window goes.
    auto level = std::make_unique<Level>(Level{menu, MenuView(std::move(*items)), nullptr, -1});
    SIZE size = level->view.size();
    POINT at = origin(size);
    level->window = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, kMenuClass, L"", WS_POPUP,
                                    at.x, at.y, size.cx, size.cy, m_owner, nullptr, nullptr, level.get());
    // On failure the level is dropped unpushed, so m_levels holds only levels with a window.
    if (!level->window) return false;
    ShowWindow(level->window, SW_SHOWNOACTIVATE);
    m_levels.push_back(std::move(level));
    return true;
}

void MenuTracker::closeFrom(size_t depth) {
    while (m_levels.size() > depth) {
        // Deepest first, and each window before the Level it paints from.
        DestroyWindow(m_levels.back()->window);
        m_levels.pop_back();
    }
}

void MenuTracker::setHot(Level& level, int index) {
    if (level.hot == index) return;
    level.hot = index;
    InvalidateRect(level.window, nullptr, TRUE);
}

MenuTracker::Level* MenuTracker::levelAt(POINT screen, int* item) {
    // Searched from the deepest level up, because a sub-menu overlaps its parent's edge and lies
    // on top there. On a menu's frame the level is returned with item -1.
    for (auto it = m_levels.rbegin(); it != m_levels.rend(); ++it) {
        RECT r;
        GetWindowRect((*it)->window, &r);
        if (!PtInRect(&r, screen)) continue;
        POINT client = screen;
        ScreenToClient((*it)->window, &client);
        *item = (*it)->view.itemAt(client);
        return it->get();
    }
    *item = -1;
    return nullptr;
}

void MenuTracker::pointer(const MSG& msg) {
    // The wheel moves nothing here, and its coordinates are already screen ones, which the
    // conversion below would shift.
    if (msg.message == WM_MOUSEWHEEL || !msg.hwnd) return;
    POINT screen{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
    ClientToScreen(msg.hwnd, &screen);
    int item;
    Level* level = levelAt(screen, &item);
    if (IsButtonPress(msg.message)) {
        // A press inside a menu does nothing; the release chooses.
        if (!level) end(std::nullopt);  // a click outside gives the menu up
        return;
    }
    if (msg.message == WM_MOUSEMOVE) {
        if (!level) {
            // Off the menus the deepest one lets go of its item, unless that item holds an open sub-menu.
            if (m_levels.size() == 1) setHot(*m_levels.back(), -1);
            return;
        }
        size_t depth = std::find_if(m_levels.begin(), m_levels.end(), [&](auto& l) { return l.get() == level; }) -
                       m_levels.begin();
        // Taken before setHot overwrites the hot index. Moving back from a sub-menu onto the
        // parent row that opened it counts as the same item and leaves the sub-menu open; moving
        // to another row closes everything deeper.
        bool sameItem = level->hot == item;
        setHot(*level, item >= 0 && level->view.items()[item].selectable() ? item : -1);
        if (!sameItem) closeFrom(depth + 1);
        if (!sameItem && level->hot >= 0 && level->view.items()[level->hot].sub) openSubMenu(depth, false);
        return;
    }
    bool selects = msg.message == WM_LBUTTONUP || (msg.message == WM_RBUTTONUP && (m_flags & TPM_RIGHTBUTTON));
    // The release must fall on the hot item, which leaves out separators and disabled rows, as
    // they don't become hot.
    if (selects && level && item >= 0 && item == level->hot) choose(*level);
}

void MenuTracker::key(UINT vk) {
    // The root stays in m_levels throughout the loop, since the handlers close from depth 1 at the
    // lowest, so back() is valid.
    Level& deepest = *m_levels.back();
    switch (vk) {
    case VK_DOWN:
    case VK_UP: setHot(deepest, deepest.view.next(deepest.hot, vk == VK_DOWN ? 1 : -1)); break;
    case VK_RIGHT:
        // Opened by key, the sub-menu starts with its first selectable item hot; opened by
        // hovering it starts with none.
        if (deepest.hot >= 0 && deepest.view.items()[deepest.hot].sub) openSubMenu(m_levels.size() - 1, true);
        break;
    case VK_LEFT:
        if (m_levels.size() > 1) closeFrom(m_levels.size() - 1);
        break;
    case VK_ESCAPE:
        // Escape goes back one level at a time and gives the menu up only at the root.
        if (m_levels.size() > 1) {
            closeFrom(m_levels.size() - 1);
        } else {
            end(std::nullopt);
        }
        break;
    case VK_RETURN:
    case VK_SPACE: choose(deepest); break;
    default: break;
    }
}

void MenuTracker::choose(Level& level) {
    if (level.hot < 0) return;
    const MenuItem& item = level.view.items()[level.hot];
    if (!item.selectable()) return;
    if (!item.sub) {
        end(item.id);
        return;
    }
    size_t depth =
        std::find_if(m_levels.begin(), m_levels.end(), [&](auto& l) { return l.get() == &level; }) - m_levels.begin();
    // If a deeper level is open, it belongs to this hot item already, so a click on the parent row
    // leaves it alone.
    if (depth + 1 == m_levels.size()) openSubMenu(depth, true);
}

void MenuTracker::openSubMenu(size_t depth, bool withHotItem) {
    // The parent at depth survives this, and the reference to it stays good when open grows the
    // vector, which holds only pointers. Callers make sure the parent has a hot item with a
    // sub-menu.
    closeFrom(depth + 1);
    const Level& parent = *m_levels[depth];
    HMENU sub = parent.view.items()[parent.hot].sub;
    if (!open(sub, [&](SIZE size) { return placeSubMenu(size, parent); })) return;
    if (withHotItem) setHot(*m_levels.back(), m_levels.back()->view.next(-1, 1));
}

POINT MenuTracker::place(SIZE size, POINT at, const RECT* exclude) const {
    int x = at.x - ((m_flags & TPM_CENTERALIGN) ? size.cx / 2 : (m_flags & TPM_RIGHTALIGN) ? size.cx : 0);
    int y = at.y - ((m_flags & TPM_VCENTERALIGN) ? size.cy / 2 : (m_flags & TPM_BOTTOMALIGN) ? size.cy : 0);
    RECT work = WorkAreaAt(at);
    bool vertical = (m_flags & TPM_VERTICAL) != 0;
    // A menu that doesn't fit flips to the other side along one axis and slides back along the
    // other; TPM_VERTICAL makes y the flipping axis. With at.x 900, width 200, a right edge of
    // 1000 and no exclude, x becomes 700 by flipping or 800 by sliding.
    if (x + size.cx > work.right) x = vertical ? work.right - size.cx : (exclude ? exclude->left : at.x) - size.cx;
    if (y + size.cy > work.bottom) y = vertical ? (exclude ? exclude->top : at.y) - size.cy : work.bottom - size.cy;
    // Left and top are applied last, so a menu larger than the work area still shows its
    // beginning.
    return POINT{std::max<int>(x, work.left), std::max<int>(y, work.top)};
}

POINT MenuTracker::placeSubMenu(SIZE size, const Level& parent) const {
    RECT frame;
    GetWindowRect(parent.window, &frame);
    RECT row = parent.view.itemRect(parent.hot);
    // One pixel up makes up for the sub-menu's own frame: with the parent at 100 and the row at
    // 26, the window starts at 125 and its first item at 126, level with the row.
    POINT at{frame.right - kSubMenuOverlap, frame.top + row.top - 1};
    RECT work = WorkAreaAt(at);
    // No room on the right: for a parent from 700 to 900 and a width of 150, x becomes 552,
    // overlapping the parent's left edge by the same 2 pixels.
    if (at.x + size.cx > work.right) at.x = frame.left + kSubMenuOverlap - size.cx;
    if (at.y + size.cy > work.bottom) at.y = work.bottom - size.cy;
    return POINT{std::max<int>(at.x, work.left), std::max<int>(at.y, work.top)};
}

void MenuTracker::end(std::optional<UINT_PTR> id) {
    // Only marks the run as over. The levels stay until the loop has ended, so handlers further up
    // the call can still use theirs.
    m_done = true;
    m_chosen = id;
}

}  // namespace platform::controls
