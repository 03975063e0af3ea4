/*
 * Asks the X server for key presses on the root window and turns the matching ones into
 * InputHotKey calls. Adding a hot key translates it to a key code and mask, grabs those and
 * records them in m_grabs, the list the GDK filter searches on each key press. The filter goes in
 * with the first successful grab and stays until the destructor, even when the list becomes empty
 * in between.
 */
#include "HotKeyGrabber.h"

#include <X11/Xlib.h>
#include <gdk/gdkx.h>

#include <algorithm>

#include "KeyMap.h"
#include "platform/Win32WindowBackend.h"

namespace platform::window {

namespace {

// Caps Lock and Num Lock must not stop a hot key, so each grab is made under every combination.
constexpr unsigned kLockMasks[] = {0, LockMask, Mod2Mask, LockMask | Mod2Mask};

unsigned maskOf(UINT modifiers) {
    unsigned mask = 0;
    if (modifiers & MOD_ALT) mask |= Mod1Mask;
    if (modifiers & MOD_CONTROL) mask |= ControlMask;
    if (modifiers & MOD_SHIFT) mask |= ShiftMask;
    if (modifiers & MOD_WIN) mask |= Mod4Mask;
    return mask;
}

Display* xdisplay() { return GDK_DISPLAY_XDISPLAY(gdk_display_get_default()); }

}  // namespace

HotKeyGrabber::~HotKeyGrabber() {
    for (const Grab& g : m_grabs) grab(g.keycode, g.mask, false);
    if (m_filtering) gdk_window_remove_filter(nullptr, filter, this);
}

bool HotKeyGrabber::grab(int keycode, unsigned mask, bool on) {
    GdkDisplay* display = gdk_display_get_default();
    Display* x = xdisplay();
    Window root = DefaultRootWindow(x);
    gdk_x11_display_error_trap_push(display);
    for (unsigned lock : kLockMasks) {
        if (on) {
            XGrabKey(x, keycode, mask | lock, root, False, GrabModeAsync, GrabModeAsync);
        } else {
            XUngrabKey(x, keycode, mask | lock, root);
        }
    }
    // X reports a refused grab asynchronously, so the requests must be answered before the trap is
    // popped, or the error would miss it.
    XSync(x, False);
    return gdk_x11_display_error_trap_pop(display) == 0;
}

bool HotKeyGrabber::add(HWND hwnd, int id, UINT modifiers, UINT vk) {
    unsigned keyval = KeyvalOf(vk);
    int keycode = keyval ? XKeysymToKeycode(xdisplay(), keyval) : 0;
    if (keycode == 0) return false;
    unsigned mask = maskOf(modifiers);
    if (!grab(keycode, mask, true)) {
        // One refused lock combination fails the whole set, so those already granted are given
        // back.
        grab(keycode, mask, false);
        return false;
    }
    if (!m_filtering) {
        gdk_window_add_filter(nullptr, filter, this);
        m_filtering = true;
    }
    m_grabs.push_back(Grab{hwnd, id, modifiers, vk, keycode, mask});
    return true;
}

void HotKeyGrabber::remove(HWND hwnd, int id) {
    auto it = std::find_if(m_grabs.begin(), m_grabs.end(), [&](const Grab& g) { return g.hwnd == hwnd && g.id == id; });
    if (it == m_grabs.end()) return;
    grab(it->keycode, it->mask, false);
    m_grabs.erase(it);
}

GdkFilterReturn HotKeyGrabber::filter(GdkXEvent* xevent, GdkEvent*, gpointer self) {
    auto* event = static_cast<XEvent*>(xevent);
    if (event->type != KeyPress) return GDK_FILTER_CONTINUE;
    auto* grabber = static_cast<HotKeyGrabber*>(self);
    // The lock bits were added only for grabbing and are not in g.mask. With Num Lock on, Ctrl
    // gives ControlMask | Mod2Mask, which becomes ControlMask and matches.
    unsigned state = event->xkey.state & ~(LockMask | Mod2Mask);
    for (const Grab& g : grabber->m_grabs) {
        if (static_cast<int>(event->xkey.keycode) == g.keycode && state == g.mask) {
            InputHotKey(g.hwnd, g.id, g.modifiers & ~MOD_NOREPEAT, g.vk);
            // The press is consumed here, so GDK does not also deliver it as an ordinary key
            // event.
            return GDK_FILTER_REMOVE;
        }
    }
    return GDK_FILTER_CONTINUE;
}

}  // namespace platform::window
