/*
 * Turns the display's pointer, wheel, key, text and activation events into window messages, and
 * keeps the focus, capture, hover, cursor and key state that decides where they go. The free
 * functions at the end are the display's way in; they forward to the one router or post a message
 * directly. The router's state is guarded by the window tree's lock, which each method releases
 * before it sends or posts, so that window procedures can call back in. Questions that need an
 * answer, such as the hit test, are sent, while the input itself is posted to the target's queue.
 */
#include "InputRouter.h"

#include <cstdlib>

#include "Backend.h"
#include "WindowTree.h"
#include "platform/Win32Window.h"

namespace platform::window {

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

std::recursive_mutex& treeMutex() { return WindowTree::instance().mutex(); }

bool isButtonDown(UINT message) {
    return message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN;
}

// Inside `ancestor` or `ancestor` itself.
bool within(WindowTree& tree, HWND hwnd, HWND ancestor) {
    // Climbs from the window to its top. The caller holds the tree's lock, which keeps the windows
    // in place during the walk.
    for (Window* w = tree.find(hwnd); w; w = w->parent ? tree.find(w->parent) : nullptr) {
        if (w->handle == ancestor) return true;
    }
    return false;
}

}  // namespace

InputRouter& InputRouter::instance() {
    // Never deleted, so windows destroyed while the program exits can still reach it.
    static InputRouter* router = new InputRouter;
    return *router;
}

void InputRouter::post(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    PostMessageW(hwnd, message, wParam, lParam);
}

HWND InputRouter::setFocus(HWND hwnd) {
    HWND old;
    {
        Lock lock(treeMutex());
        // Null comes back both for an unknown window and when nothing had the focus before, so
        // callers cannot tell the two apart.
        if (hwnd && !WindowTree::instance().find(hwnd)) return nullptr;
        old = m_focus;
        if (old == hwnd) return old;
        // Stored before the messages go out, so a window asking for the focus while it handles
        // WM_KILLFOCUS already sees the new one.
        m_focus = hwnd;
    }
    if (old) SendMessageW(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    if (hwnd) SendMessageW(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    return old;
}

HWND InputRouter::focus() {
    Lock lock(treeMutex());
    return m_focus;
}

HWND InputRouter::setCapture(HWND hwnd) {
    HWND old;
    {
        Lock lock(treeMutex());
        if (hwnd && !WindowTree::instance().find(hwnd)) return nullptr;
        old = m_capture;
        m_capture = hwnd;
    }
    // Capturing again with the same window sends nothing. On release the new window is null, so
    // the old one gets an lParam of 0.
    if (old && old != hwnd) SendMessageW(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
    return old;
}

bool InputRouter::releaseCapture() {
    setCapture(nullptr);
    return true;
}

HWND InputRouter::capture() {
    Lock lock(treeMutex());
    return m_capture;
}

bool InputRouter::trackMouse(const TRACKMOUSEEVENT& track) {
    bool leaveNow = false;
    {
        Lock lock(treeMutex());
        Window* w = WindowTree::instance().find(track.hwndTrack);
        if (!w) return false;
        // Only leave tracking has an effect; other requests for a known window are accepted and
        // change nothing.
        if (!(track.dwFlags & TME_LEAVE)) return true;
        if (track.dwFlags & TME_CANCEL) {
            w->trackingLeave = false;
            return true;
        }
        // Asked while the pointer is already elsewhere: the leave is due at once.
        leaveNow = m_hover != track.hwndTrack;
        // When the leave is posted at once the request is used up, so no second one follows from
        // changeHover.
        w->trackingLeave = !leaveNow;
    }
    if (leaveNow) post(track.hwndTrack, WM_MOUSELEAVE, 0, 0);
    return true;
}

void InputRouter::changeHover(HWND hwnd) {
    HWND left = nullptr;
    {
        Lock lock(treeMutex());
        if (m_hover == hwnd) return;
        // Leave tracking works once: the flag is cleared with the message, and the window must ask
        // again for the next one. The lookup also skips a hovered window that no longer exists.
        if (Window* old = WindowTree::instance().find(m_hover); old && old->trackingLeave) {
            old->trackingLeave = false;
            left = old->handle;
        }
        m_hover = hwnd;
    }
    if (left) post(left, WM_MOUSELEAVE, 0, 0);
}

HCURSOR InputRouter::setCursor(HCURSOR cursor) {
    HCURSOR old;
    {
        Lock lock(treeMutex());
        old = m_cursor;
        // Pointer moves lead to WM_SETCURSOR again and again, so an unchanged cursor is not passed
        // to the display.
        if (old == cursor) return old;
        m_cursor = cursor;
    }
    WithBackend([&](WindowBackend& b) { b.setCursor(cursor); });
    return old;
}

HCURSOR InputRouter::cursor() {
    Lock lock(treeMutex());
    return m_cursor;
}

SHORT InputRouter::keyState(int vk) {
    Lock lock(treeMutex());
    if (vk < 0 || vk > 255) return 0;
    // Only the high "down" bit is reported, which makes the result negative; there is no toggle
    // bit for keys such as Caps Lock.
    return m_keysDown[vk] ? static_cast<SHORT>(0x8000) : 0;
}

POINT InputRouter::lastScreenPoint() {
    Lock lock(treeMutex());
    return m_lastScreen;
}

HWND InputRouter::active() {
    Lock lock(treeMutex());
    return m_active;
}

void InputRouter::setActive(HWND top) {
    Lock lock(treeMutex());
    m_active = top;
}

bool InputRouter::restoreFocus(HWND top) {
    HWND saved;
    {
        Lock lock(treeMutex());
        auto it = m_savedFocus.find(top);
        if (it == m_savedFocus.end()) return false;
        saved = it->second;
        // The entry goes even if the saved window has since left this top-level window, in which
        // case the false result lets the caller choose the focus.
        m_savedFocus.erase(it);
        if (!within(WindowTree::instance(), saved, top)) return false;
    }
    setFocus(saved);
    return true;
}

// Clears each place that may hold the handle, without sending any message to the window that is
// going away.
void InputRouter::forget(HWND hwnd) {
    Lock lock(treeMutex());
    if (m_focus == hwnd) m_focus = nullptr;
    if (m_capture == hwnd) m_capture = nullptr;
    if (m_hover == hwnd) m_hover = nullptr;
    if (m_active == hwnd) m_active = nullptr;
    if (m_lastClick.hwnd == hwnd) m_lastClick = Click{};
    m_savedFocus.erase(hwnd);
    // The window may also be the saved focus of another top-level window, so the values are
    // searched as well as the key.
    for (auto it = m_savedFocus.begin(); it != m_savedFocus.end();) {
        it = it->second == hwnd ? m_savedFocus.erase(it) : std::next(it);
    }
}

// Needs the tree's lock, which both callers hold. It goes down one level at a time and returns the
// deepest window at the point, or null only when the top window is unknown.
HWND InputRouter::childAt(HWND top, POINT p) {
    WindowTree& tree = WindowTree::instance();
    Window* w = tree.find(top);
    while (w) {
        Window* next = nullptr;
        for (HWND h : w->children) {
            Window* c = tree.find(h);
            // Hidden and disabled children are passed over, so the point falls to a sibling listed
            // later or to the parent.
            if (!c || !(c->style & WS_VISIBLE) || (c->style & WS_DISABLED)) continue;
            if (c->holds(p)) {
                // The first child in the list that holds the point wins, so the order of the
                // children decides between overlapping ones.
                next = c;
                break;
            }
        }
        if (!next) return w->handle;
        // Moves the point into the child's client area: for a child at 20,30 with a frame of 2 on
        // the left and top, the point 50,50 becomes 28,18.
        p.x -= next->rect.left + next->frame.left;
        p.y -= next->rect.top + next->frame.top;
        w = next;
    }
    return nullptr;
}

UINT InputRouter::doubleClick(HWND target, UINT message, POINT screen, DWORD time) {
    Lock lock(treeMutex());
    Window* w = WindowTree::instance().find(target);
    bool dblClass = w && (w->windowClass->style & CS_DBLCLKS);
    const Click& last = m_lastClick;
    // The time difference is unsigned, so it stays right when the millisecond counter wraps round
    // to 0. The second press must match in window, button, time and place.
    if (dblClass && last.hwnd == target && last.message == message && time - last.time <= GetDoubleClickTime() &&
        std::abs(screen.x - last.point.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
        std::abs(screen.y - last.point.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2) {
        m_lastClick = Click{};  // a third press starts over
        return message + 2;     // WM_xBUTTONDOWN -> WM_xBUTTONDBLCLK
    }
    m_lastClick = Click{target, message, time, screen};
    return message;
}

void InputRouter::mouse(HWND top, UINT message, int x, int y, WPARAM keys, DWORD time) {
    WindowTree& tree = WindowTree::instance();
    POINT screen;
    HWND hit;
    HWND captured;
    {
        Lock lock(treeMutex());
        Window* t = tree.find(top);
        if (!t) return;
        // The display gives positions relative to the top-level window; adding the window's corner
        // makes screen coordinates.
        screen = POINT{t->rect.left + x, t->rect.top + y};
        m_lastScreen = screen;
        captured = m_capture;
        // Outside the window's shape the pointer is over nothing of ours, and a disabled window
        // (the owner of a modal dialog) takes no pointer input.
        bool over = !t->shape || cairo_region_contains_point(t->shape, x, y);
        hit = over && !(t->style & WS_DISABLED) ? childAt(top, POINT{x, y}) : nullptr;
        // Recorded before the early return below, so a button let go over nothing of ours does not
        // stay down in keyState.
        if (message == WM_LBUTTONDOWN || message == WM_LBUTTONUP) m_keysDown[VK_LBUTTON] = message == WM_LBUTTONDOWN;
        if (message == WM_RBUTTONDOWN || message == WM_RBUTTONUP) m_keysDown[VK_RBUTTON] = message == WM_RBUTTONDOWN;
        if (message == WM_MBUTTONDOWN || message == WM_MBUTTONUP) m_keysDown[VK_MBUTTON] = message == WM_MBUTTONDOWN;
    }
    if (!hit && !captured) {
        changeHover(nullptr);
        return;
    }
    LPARAM screenParam = MAKELPARAM(screen.x, screen.y);
    LRESULT hitTest = HTCLIENT;
    if (!captured) {
        // A window answering HTTRANSPARENT lets the one beneath it have the point.
        for (;;) {
            hitTest = SendMessageW(hit, WM_NCHITTEST, 0, screenParam);
            HWND parent = GetParent(hit);
            // Only a child window gives way to its parent; a top-level window that answers
            // HTTRANSPARENT keeps the point.
            if (hitTest != HTTRANSPARENT || !parent || (GetWindowLongPtrW(hit, GWL_STYLE) & WS_CHILD) == 0) break;
            hit = parent;
        }
    }
    // The hover follows the pointer even during a capture, so it can differ from the window that
    // gets the message, or be null.
    changeHover(hit);
    // During a capture nobody is asked for a cursor, so the one in place stays until the capturing
    // window changes it.
    if (!captured) SendMessageW(hit, WM_SETCURSOR, reinterpret_cast<WPARAM>(hit), MAKELPARAM(hitTest, message));
    HWND target = captured ? captured : hit;
    if (hitTest != HTCLIENT && !captured) {
        // The non-client messages follow the same order as the client ones, so one offset maps
        // them: WM_LBUTTONDOWN, 0x201, becomes 0x201 - 0x200 + 0xA0 = 0xA1, WM_NCLBUTTONDOWN.
        post(target, message - WM_MOUSEMOVE + WM_NCMOUSEMOVE, static_cast<WPARAM>(hitTest), screenParam);
        return;
    }
    if (isButtonDown(message)) message = doubleClick(target, message, screen, time);
    POINT client = screen;
    ScreenToClient(target, &client);
    // With a capture the point may lie outside the target and be negative; each part keeps its low
    // 16 bits, from which GET_X_LPARAM and GET_Y_LPARAM recover the sign.
    post(target, message, keys, MAKELPARAM(client.x, client.y));
}

void InputRouter::wheel(HWND top, int x, int y, int delta, WPARAM keys) {
    HWND target;
    POINT screen;
    {
        Lock lock(treeMutex());
        Window* t = WindowTree::instance().find(top);
        if (!t || (t->style & WS_DISABLED)) return;
        screen = POINT{t->rect.left + x, t->rect.top + y};
        // The focused window gets the wheel if it is inside this top-level window, wherever the
        // pointer is; otherwise the window under the pointer does.
        target = m_focus && within(WindowTree::instance(), m_focus, top) ? m_focus : childAt(top, POINT{x, y});
    }
    post(target, WM_MOUSEWHEEL, MAKEWPARAM(keys, delta), MAKELPARAM(screen.x, screen.y));
}

void InputRouter::exit(HWND top) {
    {
        Lock lock(treeMutex());
        // The pointer may already be in another window, which keeps its hover.
        if (m_hover && !within(WindowTree::instance(), m_hover, top)) return;
    }
    changeHover(nullptr);
}

// Null for a disabled window, which takes no keyboard input.
HWND InputRouter::keyTarget(HWND top) {
    Lock lock(treeMutex());
    Window* t = WindowTree::instance().find(top);
    if (!t || (t->style & WS_DISABLED)) return nullptr;
    return m_focus && within(WindowTree::instance(), m_focus, top) ? m_focus : top;
}

void InputRouter::key(HWND top, UINT vk, bool down, UINT scanCode, UINT modifiers) {
    bool wasDown;
    bool alt;
    bool ctrl;
    {
        Lock lock(treeMutex());
        vk &= 0xFF;
        m_keysDown[VK_MENU] = (modifiers & MOD_ALT) != 0;
        m_keysDown[VK_CONTROL] = (modifiers & MOD_CONTROL) != 0;
        m_keysDown[VK_SHIFT] = (modifiers & MOD_SHIFT) != 0;
        wasDown = m_keysDown[vk];
        // The state changes even when no window will take the key, so keyState stays right while a
        // disabled window is in front.
        m_keysDown[vk] = down;
        // Read after the key itself is stored, so pressing Alt already counts as Alt being down
        // and goes out as WM_SYSKEYDOWN.
        alt = m_keysDown[VK_MENU];
        ctrl = m_keysDown[VK_CONTROL];
    }
    UINT message = down ? WM_KEYDOWN : WM_KEYUP;
    // Alt together with Ctrl is how AltGr appears, so it stays an ordinary key. F10 is a system
    // key even without Alt.
    if ((alt && !ctrl) || vk == VK_F1 + 9) message = down ? WM_SYSKEYDOWN : WM_SYSKEYUP;
    // Bit 0 is a repeat count of 1 and bits 16 to 23 hold the scan code. For scan code 0x1E a
    // first press without Alt gives 0x001E0001 and its release 0xC01E0001.
    DWORD bits = 1 | ((scanCode & 0xFF) << 16);
    if (wasDown) bits |= 1u << 30;
    if (alt) bits |= 1u << 29;
    if (!down) bits |= 0xC0000000u;
    // The step through LONG carries bit 31 of a release into the upper half of a 64-bit LPARAM,
    // which makes the value negative as on Windows.
    if (HWND target = keyTarget(top)) post(target, message, vk, static_cast<LPARAM>(static_cast<LONG>(bits)));
}

void InputRouter::text(HWND top, const std::wstring& text, bool fromInputMethod) {
    HWND target = keyTarget(top);
    if (!target) return;
    for (wchar_t c : text) post(target, fromInputMethod ? WM_IME_CHAR : WM_CHAR, static_cast<WPARAM>(c), 1);
}

void InputRouter::activate(HWND top, bool activeNow) {
    HWND other = active();
    // The other window is deactivated in full first, so it has lost the focus and had its messages
    // before this one gets any. The inner call passes false and so goes no deeper.
    if (activeNow && other && other != top) activate(other, false);
    HWND previous;
    HWND loses = nullptr;
    {
        Lock lock(treeMutex());
        previous = m_active;
        if (activeNow) {
            m_active = top;
        } else {
            if (m_active == top) m_active = nullptr;
            if (m_focus && within(WindowTree::instance(), m_focus, top)) {
                // Must be saved before setFocus(nullptr) clears it; restoreFocus takes it back
                // when the window is next activated.
                m_savedFocus[top] = m_focus;
                loses = m_focus;
            }
        }
    }
    // Outside the lock because it sends WM_KILLFOCUS, which therefore arrives before WM_NCACTIVATE
    // and WM_ACTIVATE.
    if (loses) setFocus(nullptr);
    SendMessageW(top, WM_NCACTIVATE, activeNow, 0);
    SendMessageW(top, WM_ACTIVATE, activeNow ? 1 : 0, reinterpret_cast<LPARAM>(activeNow ? previous : nullptr));
}

// The back end's entry points.
void InputMouse(HWND top, UINT message, int x, int y, WPARAM keys, DWORD time) {
    InputRouter::instance().mouse(top, message, x, y, keys, time);
}
void InputMouseWheel(HWND top, int x, int y, int delta, WPARAM keys) {
    InputRouter::instance().wheel(top, x, y, delta, keys);
}
void InputMouseExit(HWND top) { InputRouter::instance().exit(top); }
void InputKey(HWND top, UINT vk, bool down, UINT scanCode, UINT modifiers) {
    InputRouter::instance().key(top, vk, down, scanCode, modifiers);
}
void InputText(HWND top, const std::wstring& text, bool fromInputMethod) {
    InputRouter::instance().text(top, text, fromInputMethod);
}
void InputActivate(HWND top, bool active) { InputRouter::instance().activate(top, active); }
void InputHotKey(HWND hwnd, int id, UINT modifiers, UINT vk) {
    PostMessageW(hwnd, WM_HOTKEY, static_cast<WPARAM>(id), MAKELPARAM(modifiers, vk));
}
// Posted as a system command, so the program can step in there or at the WM_CLOSE that the default
// handling makes of it, before the window is destroyed.
void InputCloseRequest(HWND top) { PostMessageW(top, WM_SYSCOMMAND, SC_CLOSE, 0); }

}  // namespace platform::window
