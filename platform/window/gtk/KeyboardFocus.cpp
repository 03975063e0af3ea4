/*
 * Sets and reads the X input focus directly, with error traps around the calls that name a window
 * which may vanish. Queries compare the focus with None and PointerRoot, the two values that stand
 * for no particular window.
 */
#include "KeyboardFocus.h"

#include <gdk/gdkx.h>

namespace platform::window {

namespace {

void setFocus(GdkDisplay* display, Window window) {
    gdk_x11_display_error_trap_push(display);  // the window may be going
    XSetInputFocus(GDK_DISPLAY_XDISPLAY(display), window, RevertToPointerRoot, CurrentTime);
    gdk_x11_display_error_trap_pop_ignored(display);
}

}  // namespace

bool KeyboardManaged(GdkWindow* native) {
    // A window manager that lists this hint as supported is taken to be the one that activates
    // windows.
    return gdk_x11_screen_supports_net_wm_hint(gdk_window_get_screen(native),
                                               gdk_atom_intern_static_string("_NET_ACTIVE_WINDOW"));
}

void FocusWindow(GdkWindow* native) { setFocus(gdk_window_get_display(native), GDK_WINDOW_XID(native)); }

void FocusUnderPointer(GdkDisplay* display) { setFocus(display, PointerRoot); }

bool NoWindowHoldsKeyboard(GdkDisplay* display) {
    Window focus = None;
    int revert = 0;
    XGetInputFocus(GDK_DISPLAY_XDISPLAY(display), &focus, &revert);
    return focus == None || focus == PointerRoot;
}

bool HoldsKeyboard(GdkWindow* native) {
    Display* x = GDK_WINDOW_XDISPLAY(native);
    const Window window = GDK_WINDOW_XID(native);
    Window focus = None;
    int revert = 0;
    XGetInputFocus(x, &focus, &revert);
    GdkDisplay* display = gdk_window_get_display(native);
    gdk_x11_display_error_trap_push(display);  // another client's window may go meanwhile
    // Climbs from the focus window towards the root until it meets the window. If the focus is a
    // child of it, one step up matches and the answer is true.
    while (focus != None && focus != PointerRoot && focus != window) {
        Window root = None;
        Window parent = None;
        Window* children = nullptr;
        unsigned int count = 0;
        // A failed query leaves focus on some other window, so the answer is false.
        if (!XQueryTree(x, focus, &root, &parent, &children, &count)) break;
        if (children) XFree(children);
        focus = parent == root ? None : parent;
    }
    gdk_x11_display_error_trap_pop_ignored(display);
    return focus == window;
}

}  // namespace platform::window
