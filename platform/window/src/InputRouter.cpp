#include "InputRouter.h"

#include <cstdlib>

#include "Backend.h"
#include "WindowTree.h"
#include "platform/Win32Window.h"

namespace platform::window {

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

std::recursive_mutex& treeMutex()
{
    return WindowTree::instance().mutex();
}

bool isButtonDown(UINT message)
{
    return message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN;
}

// Inside `ancestor` or `ancestor` itself.
bool within(WindowTree& tree, HWND hwnd, HWND ancestor)
{
    for (Window* w = tree.find(hwnd); w; w = w->parent ? tree.find(w->parent) : nullptr) {
        if (w->handle == ancestor) return true;
    }
    return false;
}

}  // namespace

InputRouter& InputRouter::instance()
{
    static InputRouter* router = new InputRouter;
    return *router;
}

void InputRouter::post(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    PostMessageW(hwnd, message, wParam, lParam);
}

HWND InputRouter::setFocus(HWND hwnd)
{
    HWND old;
    {
        Lock lock(treeMutex());
        if (hwnd && !WindowTree::instance().find(hwnd)) return nullptr;
        old = focus_;
        if (old == hwnd) return old;
        focus_ = hwnd;
    }
    if (old) SendMessageW(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    if (hwnd) SendMessageW(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    return old;
}

HWND InputRouter::focus()
{
    Lock lock(treeMutex());
    return focus_;
}

HWND InputRouter::setCapture(HWND hwnd)
{
    HWND old;
    {
        Lock lock(treeMutex());
        if (hwnd && !WindowTree::instance().find(hwnd)) return nullptr;
        old = capture_;
        capture_ = hwnd;
    }
    if (old && old != hwnd) SendMessageW(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
    return old;
}

bool InputRouter::releaseCapture()
{
    setCapture(nullptr);
    return true;
}

HWND InputRouter::capture()
{
    Lock lock(treeMutex());
    return capture_;
}

bool InputRouter::trackMouse(const TRACKMOUSEEVENT& track)
{
    bool leaveNow = false;
    {
        Lock lock(treeMutex());
        Window* w = WindowTree::instance().find(track.hwndTrack);
        if (!w) return false;
        if (!(track.dwFlags & TME_LEAVE)) return true;
        if (track.dwFlags & TME_CANCEL) {
            w->trackingLeave = false;
            return true;
        }
        // Asked while the pointer is already elsewhere: the leave is due at once.
        leaveNow = hover_ != track.hwndTrack;
        w->trackingLeave = !leaveNow;
    }
    if (leaveNow) post(track.hwndTrack, WM_MOUSELEAVE, 0, 0);
    return true;
}

void InputRouter::changeHover(HWND hwnd)
{
    HWND left = nullptr;
    {
        Lock lock(treeMutex());
        if (hover_ == hwnd) return;
        if (Window* old = WindowTree::instance().find(hover_); old && old->trackingLeave) {
            old->trackingLeave = false;
            left = old->handle;
        }
        hover_ = hwnd;
    }
    if (left) post(left, WM_MOUSELEAVE, 0, 0);
}

HCURSOR InputRouter::setCursor(HCURSOR cursor)
{
    HCURSOR old;
    {
        Lock lock(treeMutex());
        old = cursor_;
        if (old == cursor) return old;
        cursor_ = cursor;
    }
    WithBackend([&](WindowBackend& b) { b.setCursor(cursor); });
    return old;
}

HCURSOR InputRouter::cursor()
{
    Lock lock(treeMutex());
    return cursor_;
}

SHORT InputRouter::keyState(int vk)
{
    Lock lock(treeMutex());
    if (vk < 0 || vk > 255) return 0;
    return keysDown_[vk] ? static_cast<SHORT>(0x8000) : 0;
}

POINT InputRouter::lastScreenPoint()
{
    Lock lock(treeMutex());
    return lastScreen_;
}

HWND InputRouter::active()
{
    Lock lock(treeMutex());
    return active_;
}

void InputRouter::setActive(HWND top)
{
    Lock lock(treeMutex());
    active_ = top;
}

bool InputRouter::restoreFocus(HWND top)
{
    HWND saved;
    {
        Lock lock(treeMutex());
        auto it = savedFocus_.find(top);
        if (it == savedFocus_.end()) return false;
        saved = it->second;
        savedFocus_.erase(it);
        if (!within(WindowTree::instance(), saved, top)) return false;
    }
    setFocus(saved);
    return true;
}

void InputRouter::forget(HWND hwnd)
{
    Lock lock(treeMutex());
    if (focus_ == hwnd) focus_ = nullptr;
    if (capture_ == hwnd) capture_ = nullptr;
    if (hover_ == hwnd) hover_ = nullptr;
    if (active_ == hwnd) active_ = nullptr;
    if (lastClick_.hwnd == hwnd) lastClick_ = Click{};
    savedFocus_.erase(hwnd);
    for (auto it = savedFocus_.begin(); it != savedFocus_.end();) {
        it = it->second == hwnd ? savedFocus_.erase(it) : std::next(it);
    }
}

HWND InputRouter::childAt(HWND top, POINT p)
{
    WindowTree& tree = WindowTree::instance();
    Window* w = tree.find(top);
    while (w) {
        Window* next = nullptr;
        for (HWND h : w->children) {
            Window* c = tree.find(h);
            if (!c || !(c->style & WS_VISIBLE) || (c->style & WS_DISABLED)) continue;
            if (c->holds(p)) {
                next = c;
                break;
            }
        }
        if (!next) return w->handle;
        p.x -= next->rect.left + next->frame.left;
        p.y -= next->rect.top + next->frame.top;
        w = next;
    }
    return nullptr;
}

UINT InputRouter::doubleClick(HWND target, UINT message, POINT screen, DWORD time)
{
    Lock lock(treeMutex());
    Window* w = WindowTree::instance().find(target);
    bool dblClass = w && (w->windowClass->style & CS_DBLCLKS);
    const Click& last = lastClick_;
    if (dblClass && last.hwnd == target && last.message == message && time - last.time <= GetDoubleClickTime() &&
        std::abs(screen.x - last.point.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
        std::abs(screen.y - last.point.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2) {
        lastClick_ = Click{};  // a third press starts over
        return message + 2;    // WM_xBUTTONDOWN -> WM_xBUTTONDBLCLK
    }
    lastClick_ = Click{target, message, time, screen};
    return message;
}

void InputRouter::mouse(HWND top, UINT message, int x, int y, WPARAM keys, DWORD time)
{
    WindowTree& tree = WindowTree::instance();
    POINT screen;
    HWND hit;
    HWND captured;
    {
        Lock lock(treeMutex());
        Window* t = tree.find(top);
        if (!t) return;
        screen = POINT{t->rect.left + x, t->rect.top + y};
        lastScreen_ = screen;
        captured = capture_;
        // Outside the window's shape the pointer is over nothing of ours, and a disabled window
        // (the owner of a modal dialog) takes no pointer input.
        bool over = !t->shape || cairo_region_contains_point(t->shape, x, y);
        hit = over && !(t->style & WS_DISABLED) ? childAt(top, POINT{x, y}) : nullptr;
        if (message == WM_LBUTTONDOWN || message == WM_LBUTTONUP) keysDown_[VK_LBUTTON] = message == WM_LBUTTONDOWN;
        if (message == WM_RBUTTONDOWN || message == WM_RBUTTONUP) keysDown_[VK_RBUTTON] = message == WM_RBUTTONDOWN;
        if (message == WM_MBUTTONDOWN || message == WM_MBUTTONUP) keysDown_[VK_MBUTTON] = message == WM_MBUTTONDOWN;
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
            if (hitTest != HTTRANSPARENT || !parent || (GetWindowLongPtrW(hit, GWL_STYLE) & WS_CHILD) == 0) break;
            hit = parent;
        }
    }
    changeHover(hit);
    if (!captured) SendMessageW(hit, WM_SETCURSOR, reinterpret_cast<WPARAM>(hit), MAKELPARAM(hitTest, message));
    HWND target = captured ? captured : hit;
    if (hitTest != HTCLIENT && !captured) {
        post(target, message - WM_MOUSEMOVE + WM_NCMOUSEMOVE, static_cast<WPARAM>(hitTest), screenParam);
        return;
    }
    if (isButtonDown(message)) message = doubleClick(target, message, screen, time);
    POINT client = screen;
    ScreenToClient(target, &client);
    post(target, message, keys, MAKELPARAM(client.x, client.y));
}

void InputRouter::wheel(HWND top, int x, int y, int delta, WPARAM keys)
{
    HWND target;
    POINT screen;
    {
        Lock lock(treeMutex());
        Window* t = WindowTree::instance().find(top);
        if (!t || (t->style & WS_DISABLED)) return;
        screen = POINT{t->rect.left + x, t->rect.top + y};
        target = focus_ && within(WindowTree::instance(), focus_, top) ? focus_ : childAt(top, POINT{x, y});
    }
    post(target, WM_MOUSEWHEEL, MAKEWPARAM(keys, delta), MAKELPARAM(screen.x, screen.y));
}

void InputRouter::exit(HWND top)
{
    changeHover(nullptr);
}

// Null for a disabled window, which takes no keyboard input.
HWND InputRouter::keyTarget(HWND top)
{
    Lock lock(treeMutex());
    Window* t = WindowTree::instance().find(top);
    if (!t || (t->style & WS_DISABLED)) return nullptr;
    return focus_ && within(WindowTree::instance(), focus_, top) ? focus_ : top;
}

void InputRouter::key(HWND top, UINT vk, bool down, UINT scanCode, UINT modifiers)
{
    bool wasDown;
    bool alt;
    bool ctrl;
    {
        Lock lock(treeMutex());
        vk &= 0xFF;
        keysDown_[VK_MENU] = (modifiers & MOD_ALT) != 0;
        keysDown_[VK_CONTROL] = (modifiers & MOD_CONTROL) != 0;
        keysDown_[VK_SHIFT] = (modifiers & MOD_SHIFT) != 0;
        wasDown = keysDown_[vk];
        keysDown_[vk] = down;
        alt = keysDown_[VK_MENU];
        ctrl = keysDown_[VK_CONTROL];
    }
    UINT message = down ? WM_KEYDOWN : WM_KEYUP;
    if ((alt && !ctrl) || vk == VK_F1 + 9) message = down ? WM_SYSKEYDOWN : WM_SYSKEYUP;
    DWORD bits = 1 | ((scanCode & 0xFF) << 16);
    if (wasDown) bits |= 1u << 30;
    if (alt) bits |= 1u << 29;
    if (!down) bits |= 0xC0000000u;
    if (HWND target = keyTarget(top)) post(target, message, vk, static_cast<LPARAM>(static_cast<LONG>(bits)));
}

void InputRouter::text(HWND top, const std::wstring& text, bool fromInputMethod)
{
    HWND target = keyTarget(top);
    if (!target) return;
    for (wchar_t c : text) post(target, fromInputMethod ? WM_IME_CHAR : WM_CHAR, static_cast<WPARAM>(c), 1);
}

void InputRouter::activate(HWND top, bool activeNow)
{
    HWND other = active();
    if (activeNow && other && other != top) activate(other, false);
    HWND previous;
    HWND loses = nullptr;
    {
        Lock lock(treeMutex());
        previous = active_;
        if (activeNow) {
            active_ = top;
        } else {
            if (active_ == top) active_ = nullptr;
            if (focus_ && within(WindowTree::instance(), focus_, top)) {
                savedFocus_[top] = focus_;
                loses = focus_;
            }
        }
    }
    if (loses) setFocus(nullptr);
    SendMessageW(top, WM_NCACTIVATE, activeNow, 0);
    SendMessageW(top, WM_ACTIVATE, activeNow ? 1 : 0, reinterpret_cast<LPARAM>(activeNow ? previous : nullptr));
}

// The back end's entry points.
void InputMouse(HWND top, UINT message, int x, int y, WPARAM keys, DWORD time)
{
    InputRouter::instance().mouse(top, message, x, y, keys, time);
}
void InputMouseWheel(HWND top, int x, int y, int delta, WPARAM keys)
{
    InputRouter::instance().wheel(top, x, y, delta, keys);
}
void InputMouseExit(HWND top)
{
    InputRouter::instance().exit(top);
}
void InputKey(HWND top, UINT vk, bool down, UINT scanCode, UINT modifiers)
{
    InputRouter::instance().key(top, vk, down, scanCode, modifiers);
}
void InputText(HWND top, const std::wstring& text, bool fromInputMethod)
{
    InputRouter::instance().text(top, text, fromInputMethod);
}
void InputActivate(HWND top, bool active)
{
    InputRouter::instance().activate(top, active);
}
void InputHotKey(HWND hwnd, int id, UINT modifiers, UINT vk)
{
    PostMessageW(hwnd, WM_HOTKEY, static_cast<WPARAM>(id), MAKELPARAM(modifiers, vk));
}
void InputCloseRequest(HWND top)
{
    PostMessageW(top, WM_SYSCOMMAND, SC_CLOSE, 0);
}

}  // namespace platform::window
