// Showing, hiding, moving and sizing windows, window states and coordinates.
#include <algorithm>

#include "Backend.h"
#include "InputRouter.h"
#include "Painter.h"
#include "Screen.h"
#include "WindowTree.h"
#include "platform/Win32Window.h"

using namespace platform::window;

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;
// Moves, sizes, shows, hides and activates windows and converts coordinates between them, working
// from the records in WindowTree. ShowWindow and SetWindowPos pass through onOwner to the helpers
// in the unnamed namespace. Those change a record under the tree's mutex, release it, and only
// then call the back end and send messages, because a handler may call back in or destroy the
// window. Changes reported by the window manager arrive through InputPlaced and InputStateChanged
// and run through the same helpers, which compare with the stored state first so that an echo
// changes nothing.
WindowTree& tree() { return WindowTree::instance(); }

bool equalRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Moves and sizes a window and tells it. `byWindowManager` when the back end reports a change.
void applyRect(HWND hwnd, RECT rect, bool byWindowManager) {
    // These are copied out of the record so that the back end and the messages below can be served
    // after the lock is gone, without touching the Window pointer again.
    bool moved;
    bool sized;
    bool topLevel;
    bool maximized;
    {
        Lock lock(tree().mutex());
        Window* w = tree().find(hwnd);
        // An unchanged rectangle ends here with no message and no back end call, which also stops
        // a placement that comes back as a report from going round again.
        if (!w || equalRect(w->rect, rect)) return;
        RECT old = w->rect;
        moved = old.left != rect.left || old.top != rect.top;
        // Only the extent counts: going from {10,10,110,60} to {20,10,120,60} is a move but no
        // resize, as both are 100 by 50.
        sized = old.right - old.left != rect.right - rect.left || old.bottom - old.top != rect.bottom - rect.top;
        topLevel = w->parent == nullptr;
        maximized = w->maximized;
        if (!topLevel) {
            Window* parent = tree().find(w->parent);
            // A child is drawn within its parent, so the parent must repaint both the area the
            // child leaves and, after the rectangle is stored, the area it now covers.
            Painter::invalidateRect(parent, &old, true);
            w->rect = rect;
            Painter::invalidateRect(parent, &rect, true);
        } else {
            w->rect = rect;
            if (sized) {
                // Only top-level windows get a surface of their own at creation, so only they need
                // it resized, and then everything in it has to be painted again.
                Painter::resizeSurface(w);
                Painter::invalidateRect(w, nullptr, true);
            }
        }
    }
    // A change that came from the window manager is not sent back to it.
    if (topLevel && !byWindowManager) WithBackend([&](WindowBackend& b) { b.place(hwnd, rect); });
    if (sized && !topLevel) Painter::recalcFrame(hwnd);
    if (moved) SendMessageW(hwnd, WM_MOVE, 0, MAKELPARAM(rect.left, rect.top));
    if (sized) {
        SendMessageW(hwnd, WM_SIZE, maximized ? SIZE_MAXIMIZED : SIZE_RESTORED,
                     MAKELPARAM(rect.right - rect.left, rect.bottom - rect.top));
    }
}

// Works on children only, since their order is kept in the parent's list with the front as the
// top. Top-level windows and an insertAfter that names a sibling leave the order as it was.
void reorder(HWND hwnd, HWND insertAfter) {
    Lock lock(tree().mutex());
    Window* w = tree().find(hwnd);
    Window* p = w && w->parent ? tree().find(w->parent) : nullptr;
    if (!p || (insertAfter != HWND_TOP && insertAfter != HWND_BOTTOM)) return;
    auto& s = p->children;
    // The handle is taken out before it is put back at either end, so it never stands in the list
    // twice.
    s.erase(std::remove(s.begin(), s.end(), hwnd), s.end());
    if (insertAfter == HWND_TOP) {
        s.insert(s.begin(), hwnd);
    } else {
        s.push_back(hwnd);
    }
    Painter::invalidateRect(w, nullptr, true);
}

// Tells whether a show command should also make the window active. SW_SHOWMINIMIZED counts as
// activating, while SW_MINIMIZE does not.
bool activates(int command) {
    return command != SW_SHOWNA && command != SW_SHOWNOACTIVATE && command != SW_SHOWMINNOACTIVE &&
           command != SW_HIDE && command != SW_MINIMIZE;
}

// Makes the window visible; false when it already was.
bool reveal(HWND hwnd, int command) {
    bool topLevel;
    {
        Lock lock(tree().mutex());
        Window* w = tree().find(hwnd);
        // Looks at the window's own style bit, not at its ancestors, so a child of a hidden parent
        // can still be marked visible. False is also the answer for an unknown handle.
        if (!w || (w->style & WS_VISIBLE)) return false;
        topLevel = w->parent == nullptr;
    }
    SendMessageW(hwnd, WM_SHOWWINDOW, TRUE, 0);
    {
        Lock lock(tree().mutex());
        // The WM_SHOWWINDOW handler ran without the lock and may have destroyed the window, so the
        // earlier lookup can't be relied on.
        Window* w = tree().find(hwnd);
        if (!w) return false;
        w->style |= WS_VISIBLE;
        Painter::invalidateRect(w, nullptr, true);
        Painter::markFrame(w);
    }
    if (topLevel) {
        // The back end gets only the choice between showing with and without activation;
        // minimizing and maximizing follow as separate calls from showNow.
        WithBackend([&](WindowBackend& b) { b.show(hwnd, activates(command) ? SW_SHOW : SW_SHOWNA); });
        // Without a display nobody reports activation, so showing activates here.
        if (!tree().backend() && activates(command)) InputActivate(hwnd, true);
    }
    return true;
}

// Hides without asking whether the window was visible, so showNow tests the style bit first. The
// message goes out while the window still counts as visible.
void conceal(HWND hwnd) {
    SendMessageW(hwnd, WM_SHOWWINDOW, FALSE, 0);
    bool topLevel;
    {
        Lock lock(tree().mutex());
        Window* w = tree().find(hwnd);
        if (!w) return;
        w->style &= ~WS_VISIBLE;
        topLevel = w->parent == nullptr;
        // With the style bit already cleared, the parent repaints the place where the child was.
        if (!topLevel) Painter::invalidateRect(tree().find(w->parent), &w->rect, true);
    }
    HWND focus = InputRouter::instance().focus();
    // Focus must not stay inside a hidden window. It goes to the parent, or for a top-level window
    // to its owner, which may be null.
    if (focus && (focus == hwnd || IsChild(hwnd, focus))) InputRouter::instance().setFocus(GetParent(hwnd));
    if (topLevel) {
        // Gone from under the pointer: what it lit is let go, as when the pointer leaves it.
        InputRouter::instance().exit(hwnd);
        WithBackend([&](WindowBackend& b) { b.show(hwnd, SW_HIDE); });
        if (!tree().backend() && InputRouter::instance().active() == hwnd) InputActivate(hwnd, false);
    }
}

void minimize(HWND hwnd) {
    {
        Lock lock(tree().mutex());
        Window* w = tree().find(hwnd);
        // Children are never minimized here, and a second request ends before any message is sent.
        if (!w || w->parent || w->minimized) return;
        // The flag is set before the back end is told, so when the new state is reported back,
        // InputStateChanged finds IsIconic true and does nothing. The rectangle stays untouched,
        // and restore reads its size from there.
        w->minimized = true;
    }
    InputRouter::instance().exit(hwnd);
    WithBackend([&](WindowBackend& b) { b.show(hwnd, SW_MINIMIZE); });
    SendMessageW(hwnd, WM_SIZE, SIZE_MINIMIZED, 0);
}

void maximize(HWND hwnd) {
    // Asked before the lock is taken, because it sends WM_GETMINMAXINFO to the window.
    MINMAXINFO info = QueryMinMaxInfo(hwnd);
    RECT monitor;
    RECT work;
    WindowMonitor(hwnd, &monitor, &work);
    {
        Lock lock(tree().mutex());
        Window* w = tree().find(hwnd);
        if (!w || w->parent) return;
        // Saved only on the first maximize. A second one would otherwise store the maximized
        // rectangle, and restore could no longer find the earlier one.
        if (!w->maximized) w->restoreRect = w->rect;
        w->maximized = true;
        w->minimized = false;
    }
    // The maximum position counts from the corner of the work area, not of the screen. With a work
    // area of {0,40,1920,1080}, position (0,0) and size 1920 by 1040 the result is
    // {0,40,1920,1080}.
    RECT rect{work.left + info.ptMaxPosition.x, work.top + info.ptMaxPosition.y,
              work.left + info.ptMaxPosition.x + info.ptMaxSize.x, work.top + info.ptMaxPosition.y + info.ptMaxSize.y};
    // A minimized window has to come back before it is placed. The back end hears of maximizing
    // only as this restore followed by a new rectangle.
    WithBackend([&](WindowBackend& b) { b.show(hwnd, SW_RESTORE); });
    applyRect(hwnd, rect, false);
    // applyRect is silent when the rectangle did not change, so the maximized state is announced
    // here in either case.
    SendMessageW(hwnd, WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(rect.right - rect.left, rect.bottom - rect.top));
}

// Undoes one state at a time. A window that was maximized and then minimized first returns to its
// maximized rectangle, and only a second restore brings back restoreRect.
void restore(HWND hwnd) {
    bool wasMinimized;
    bool wasMaximized;
    RECT back;
    RECT now;
    {
        Lock lock(tree().mutex());
        Window* w = tree().find(hwnd);
        if (!w || w->parent) return;
        wasMinimized = w->minimized;
        wasMaximized = w->maximized && !wasMinimized;
        w->minimized = false;
        // Cleared before applyRect runs, which reads the flag to choose between SIZE_MAXIMIZED and
        // SIZE_RESTORED.
        if (wasMaximized) w->maximized = false;
        back = w->restoreRect;
        now = w->rect;
        if (wasMinimized) Painter::invalidateRect(w, nullptr, true);
    }
    if (wasMinimized) {
        WithBackend([&](WindowBackend& b) { b.show(hwnd, SW_RESTORE); });
        SendMessageW(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(now.right - now.left, now.bottom - now.top));
    } else if (wasMaximized) {
        applyRect(hwnd, back, false);
    }
}

// Carries out a show command and returns whether the window was visible before it, not whether the
// command worked. That is read first, as the cases below change it.
BOOL showNow(HWND hwnd, int command) {
    bool wasVisible = IsWindowVisible(hwnd) != FALSE;
    switch (command) {
    case SW_HIDE:
        // By its own style: a child hidden while its dialog is not shown yet stays hidden after.
        if (GetWindowLongW(hwnd, GWL_STYLE) & WS_VISIBLE) conceal(hwnd);
        break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
        // Revealing comes first in this and the next two cases, because minimize, maximize and
        // restore do not set WS_VISIBLE themselves.
        reveal(hwnd, command);
        minimize(hwnd);
        break;
    case SW_MAXIMIZE:
        reveal(hwnd, command);
        maximize(hwnd);
        break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
    case SW_SHOWDEFAULT:
        reveal(hwnd, command);
        restore(hwnd);
        break;
    default:
        // reveal returns false for a window already on show. Without a back end, showing such a
        // window again still activates it, unless it has a parent or an owner.
        if (!reveal(hwnd, command) && activates(command) && !tree().backend() && !GetParent(hwnd)) {
            InputActivate(hwnd, true);
        }
        break;
    }
    return wasVisible;
}

// Applies the request in a fixed order: stacking, size limits, rectangle, frame, then visibility.
// A window is thus shown at its new place, and when both the show and hide flags are given, hiding
// comes last and wins.
BOOL setWindowPosNow(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    RECT rect;
    bool topLevel;
    {
        Lock lock(tree().mutex());
        Window* w = tree().find(hwnd);
        if (!w) return FALSE;
        rect = w->rect;
        topLevel = w->parent == nullptr;
    }
    if (!(flags & SWP_NOZORDER)) {
        if (topLevel && (insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST)) {
            LONG_PTR ex = GetWindowLongPtrW(hwnd, GWL_EXSTYLE);
            // Topmost is kept as an extended style bit; SetWindowLongPtrW notices that it flipped
            // and passes it to the back end.
            SetWindowLongPtrW(hwnd, GWL_EXSTYLE,
                              insertAfter == HWND_TOPMOST ? (ex | WS_EX_TOPMOST) : (ex & ~WS_EX_TOPMOST));
        } else {
            reorder(hwnd, insertAfter);
        }
    }
    // Only top-level windows are held to tracking limits. The window is asked about them through a
    // message, so the lock is not held here.
    if (!(flags & SWP_NOSIZE) && topLevel) {
        SIZE size = ClampToTracking(QueryMinMaxInfo(hwnd), cx, cy);
        cx = size.cx;
        cy = size.cy;
    }
    RECT next = rect;
    if (!(flags & SWP_NOMOVE)) {
        next.left = x;
        next.top = y;
    }
    // A kept size is taken from the old rectangle, a new one is cut to 0 through 16384. With
    // SWP_NOMOVE, {10,10,110,60} and a requested 200 by 80 become {10,10,210,90}.
    int width = (flags & SWP_NOSIZE) ? rect.right - rect.left : std::clamp(cx, 0, 16384);
    int height = (flags & SWP_NOSIZE) ? rect.bottom - rect.top : std::clamp(cy, 0, 16384);
    next.right = next.left + width;
    next.bottom = next.top + height;
    applyRect(hwnd, next, false);
    if (flags & SWP_FRAMECHANGED) Painter::recalcFrame(hwnd);
    if (flags & SWP_SHOWWINDOW) showNow(hwnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    if (flags & SWP_HIDEWINDOW) showNow(hwnd, SW_HIDE);
    return TRUE;
}

}  // namespace

BOOL ShowWindow(HWND hwnd, int command) {
    return static_cast<BOOL>(tree().onOwner(hwnd, [=] { return static_cast<LRESULT>(showNow(hwnd, command)); }));
}

// A window is visible only if it and each parent above it carry WS_VISIBLE. Owners are not
// considered.
BOOL IsWindowVisible(HWND hwnd) {
    Lock lock(tree().mutex());
    Window* w = tree().find(hwnd);
    for (; w; w = w->parent ? tree().find(w->parent) : nullptr) {
        if (!(w->style & WS_VISIBLE)) return FALSE;
    }
    // w is null here both after a full climb and for an unknown handle, so a second lookup tells
    // the two apart.
    return tree().find(hwnd) != nullptr;
}

// Returns whether the window was disabled before, so FALSE can mean either that it was enabled or
// that the handle is unknown.
BOOL EnableWindow(HWND hwnd, BOOL enable) {
    bool wasDisabled;
    {
        Lock lock(tree().mutex());
        Window* w = tree().find(hwnd);
        if (!w) return FALSE;
        wasDisabled = (w->style & WS_DISABLED) != 0;
        // Both sides are bool: enabling an enabled window compares false with false and ends here,
        // without WM_ENABLE.
        if (wasDisabled == !enable) return wasDisabled;
        w->style = enable ? (w->style & ~WS_DISABLED) : (w->style | WS_DISABLED);
    }
    if (!enable) {
        HWND focus = InputRouter::instance().focus();
        // Only focus on the window itself is dropped; a focused child keeps it.
        if (focus == hwnd) InputRouter::instance().setFocus(nullptr);
    }
    SendMessageW(hwnd, WM_ENABLE, enable, 0);
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd) {
    Lock lock(tree().mutex());
    Window* w = tree().find(hwnd);
    return w && !(w->style & WS_DISABLED);
}

BOOL IsIconic(HWND hwnd) {
    Lock lock(tree().mutex());
    Window* w = tree().find(hwnd);
    return w && w->minimized;
}

BOOL IsZoomed(HWND hwnd) {
    Lock lock(tree().mutex());
    Window* w = tree().find(hwnd);
    return w && w->maximized;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL) {
    // SWP_NOZORDER matters because a null insertAfter equals HWND_TOP and would raise a child. The
    // repaint argument is ignored.
    return SetWindowPos(hwnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    return static_cast<BOOL>(tree().onOwner(
        hwnd, [=] { return static_cast<LRESULT>(setWindowPosNow(hwnd, insertAfter, x, y, cx, cy, flags)); }));
}

BOOL GetWindowRect(HWND hwnd, LPRECT rect) {
    Lock lock(tree().mutex());
    Window* w = tree().find(hwnd);
    if (!w || !rect) return FALSE;
    // screenOrigin gives the corner of the client area, as ClientToScreen uses it unchanged.
    // Taking off the frame's left and top leads to the outer corner.
    POINT o = tree().screenOrigin(w);
    o.x -= w->frame.left;
    o.y -= w->frame.top;
    *rect = RECT{o.x, o.y, o.x + w->width(), o.y + w->height()};
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, LPRECT rect) {
    Lock lock(tree().mutex());
    Window* w = tree().find(hwnd);
    if (!w || !rect) return FALSE;
    *rect = RECT{0, 0, w->clientWidth(), w->clientHeight()};
    return TRUE;
}

BOOL ClientToScreen(HWND hwnd, LPPOINT point) {
    Lock lock(tree().mutex());
    Window* w = tree().find(hwnd);
    if (!w || !point) return FALSE;
    POINT o = tree().screenOrigin(w);
    point->x += o.x;
    point->y += o.y;
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, LPPOINT point) {
    Lock lock(tree().mutex());
    Window* w = tree().find(hwnd);
    if (!w || !point) return FALSE;
    POINT o = tree().screenOrigin(w);
    point->x -= o.x;
    point->y -= o.y;
    return TRUE;
}

// Shifts points by the distance between two client origins. A handle that is not found keeps the
// origin (0,0), meaning screen coordinates. From an origin of (100,50) to one of (30,20) the shift
// is (70,30), so (5,5) becomes (75,35).
int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
    Lock lock(tree().mutex());
    POINT a{0, 0};
    POINT b{0, 0};
    if (Window* w = tree().find(from)) a = tree().screenOrigin(w);
    if (Window* w = tree().find(to)) b = tree().screenOrigin(w);
    int dx = a.x - b.x;
    int dy = a.y - b.y;
    for (UINT i = 0; points && i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    // The shift is returned even when no points were passed, with dx in the low word and dy in the
    // high word.
    return MAKELONG(dx, dy);
}

// Takes a point in the parent's client coordinates and looks at direct children only, front first,
// so the topmost wins. A point outside the client area gives null, one that hits no child gives
// the parent itself.
HWND ChildWindowFromPoint(HWND parent, POINT point) {
    Lock lock(tree().mutex());
    Window* w = tree().find(parent);
    if (!w || point.x < 0 || point.y < 0 || point.x >= w->clientWidth() || point.y >= w->clientHeight()) return nullptr;
    for (HWND h : w->children) {
        Window* c = tree().find(h);
        if (c && c->holds(point)) return h;
    }
    return parent;
}

HWND WindowFromPoint(POINT point) {
    Lock lock(tree().mutex());
    for (Window* t : tree().topLevels()) {
        if (!tree().reallyVisible(t) || !t->holds(point)) continue;
        POINT p{point.x - t->rect.left, point.y - t->rect.top};
        HWND hwnd = t->handle;
        // Goes down one level per turn until ChildWindowFromPoint returns the window it was asked
        // about, which means no deeper child holds the point.
        for (HWND child = ChildWindowFromPoint(hwnd, p); child && child != hwnd;
             child = ChildWindowFromPoint(hwnd, p)) {
            Window* c = tree().find(child);
            if (!(c->style & WS_VISIBLE)) break;
            // p moves into the child's client coordinates for the next turn. With p at (50,20), a
            // child at (10,5) and a frame of 1 on the left and top, it becomes (39,14).
            p.x -= c->rect.left + c->frame.left;
            p.y -= c->rect.top + c->frame.top;
            hwnd = child;
        }
        return hwnd;
    }
    return nullptr;
}

BOOL BringWindowToTop(HWND hwnd) {
    if (!IsWindow(hwnd)) return FALSE;
    // GA_PARENT leaves owners out, so an owned top-level window takes the activation path below
    // and not the child reordering.
    if (GetAncestor(hwnd, GA_PARENT)) return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    WithBackend([&](WindowBackend& b) { b.activate(hwnd); });
    return TRUE;
}

BOOL SetForegroundWindow(HWND hwnd) {
    // Activation works on whole top-level windows, so a child stands for its root.
    HWND top = GetAncestor(hwnd, GA_ROOT);
    if (!top) return FALSE;
    WithBackend([&](WindowBackend& b) { b.activate(top); });
    if (!tree().backend() && InputRouter::instance().active() != top) InputActivate(top, true);
    return TRUE;
}

HWND GetForegroundWindow() { return InputRouter::instance().active(); }

HWND SetActiveWindow(HWND hwnd) {
    // Read before the switch, since the call below may already change the active window.
    HWND previous = InputRouter::instance().active();
    SetForegroundWindow(hwnd);
    return previous;
}

HWND GetActiveWindow() { return InputRouter::instance().active(); }

// Nothing is drawn here; the result only says whether the window is the active one.
BOOL FlashWindow(HWND hwnd, BOOL) { return IsWindow(hwnd) && GetActiveWindow() == hwnd; }

namespace platform::window {

void InputPlaced(HWND top, const RECT& screenRect) { applyRect(top, screenRect, true); }

void InputStateChanged(HWND top, int sizeKind) {
    // Acts only when the report differs from the stored flag. The echo of our own minimize or
    // restore finds the flag already set or cleared and sends no second WM_SIZE.
    if (sizeKind == SIZE_MINIMIZED && !IsIconic(top)) {
        minimize(top);
    } else if (sizeKind == SIZE_RESTORED && IsIconic(top)) {
        restore(top);
    }
}

}  // namespace platform::window
