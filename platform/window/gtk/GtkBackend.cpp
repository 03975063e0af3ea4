#include "GtkBackend.h"

#include <cairo-xlib.h>
#include <X11/Xatom.h>
#include <gdk/gdkx.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/Win32Text.h"
#include "KeyMap.h"
#include "KeyboardFocus.h"
#include "platform/ControlCharacter.h"
#include "ShmSurface.h"
#include "platform/Win32Gtk.h"
#include "platform/Win32Kernel.h"
#include "platform/Win32Window.h"
#include "platform/Win32WindowCairo.h"

namespace platform::window {

namespace {

constexpr int kMaxSide = 16384;
constexpr char kTopLevelKey[] = "kq-top-level";  // a GTK window's TopLevel, on its GDK window

bool sameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

WPARAM keysOf(guint state) {
    WPARAM keys = 0;
    if (state & GDK_BUTTON1_MASK) keys |= MK_LBUTTON;
    if (state & GDK_BUTTON2_MASK) keys |= MK_MBUTTON;
    if (state & GDK_BUTTON3_MASK) keys |= MK_RBUTTON;
    if (state & GDK_SHIFT_MASK) keys |= MK_SHIFT;
    if (state & GDK_CONTROL_MASK) keys |= MK_CONTROL;
    return keys;
}

// Messages and key flags of GDK buttons 1 (left), 2 (middle) and 3 (right).
bool buttonMessage(guint button, bool down, UINT* message, WPARAM* key) {
    switch (button) {
    case 1:
        *message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
        *key = MK_LBUTTON;
        return true;
    case 2:
        *message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
        *key = MK_MBUTTON;
        return true;
    case 3:
        *message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
        *key = MK_RBUTTON;
        return true;
    default: return false;
    }
}

const char* cursorName(HCURSOR cursor) {
    switch (reinterpret_cast<ULONG_PTR>(cursor)) {
    case 0: return "none";
    case 32513: return "text";
    case 32514: return "wait";
    case 32515: return "crosshair";
    case 32516: return "n-resize";
    case 32642: return "nwse-resize";
    case 32643: return "nesw-resize";
    case 32644: return "ew-resize";
    case 32645: return "ns-resize";
    case 32646: return "move";
    case 32648: return "not-allowed";
    case 32649: return "pointer";
    case 32650: return "progress";
    case 32651: return "help";
    default: return "default";
    }
}

GdkWindowEdge edgeOf(int hitTest) {
    switch (hitTest) {
    case HTLEFT: return GDK_WINDOW_EDGE_WEST;
    case HTRIGHT: return GDK_WINDOW_EDGE_EAST;
    case HTTOP: return GDK_WINDOW_EDGE_NORTH;
    case HTTOPLEFT: return GDK_WINDOW_EDGE_NORTH_WEST;
    case HTTOPRIGHT: return GDK_WINDOW_EDGE_NORTH_EAST;
    case HTBOTTOM: return GDK_WINDOW_EDGE_SOUTH;
    case HTBOTTOMLEFT: return GDK_WINDOW_EDGE_SOUTH_WEST;
    default: return GDK_WINDOW_EDGE_SOUTH_EAST;
    }
}

// A control character for keys that type one but that input methods leave alone.
wchar_t controlCharOf(guint keyval, guint state) {
    switch (keyval) {
    case GDK_KEY_BackSpace: return 8;
    case GDK_KEY_Tab: return 9;
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter: return 13;
    case GDK_KEY_Escape: return 27;
    default: break;
    }
    gunichar c = gdk_keyval_to_unicode(keyval);
    if ((state & GDK_CONTROL_MASK) && c >= 'a' && c <= 'z') return static_cast<wchar_t>(c - 'a' + 1);
    if ((state & GDK_CONTROL_MASK) && c >= 'A' && c <= 'Z') return static_cast<wchar_t>(c - 'A' + 1);
    return 0;
}

// The character a key types as text: none for a key held with Ctrl or Alt, and none for a key whose
// character is a control one (Delete's DEL); Windows sends no character for those.
wchar_t typedCharOf(guint keyval, guint state) {
    if (state & (GDK_CONTROL_MASK | GDK_MOD1_MASK)) return 0;
    const auto c = static_cast<wchar_t>(gdk_keyval_to_unicode(keyval));
    return platform::IsControlCharacter(c) ? 0 : c;
}

RECT toRect(const GdkRectangle& r) { return RECT{r.x, r.y, r.x + r.width, r.y + r.height}; }

}  // namespace

GtkBackend::GtkBackend() : m_threadId(GetCurrentThreadId()) {}

GtkBackend::~GtkBackend() {
    if (m_blinkSource) g_source_remove(m_blinkSource);
    for (auto& [hwnd, top] : m_tops) {
        dropScreen(top);
        gtk_widget_destroy(top->window);
        g_object_unref(top->im);
        delete top;
    }
}

GtkBackend::TopLevel* GtkBackend::find(HWND hwnd) {
    auto it = m_tops.find(hwnd);
    return it == m_tops.end() ? nullptr : it->second;
}

void GtkBackend::create(const TopLevelInfo& info) {
    auto* top = new TopLevel;
    top->hwnd = info.hwnd;
    top->window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    top->area = gtk_drawing_area_new();
    gtk_widget_set_can_focus(top->area, TRUE);
    gtk_widget_add_events(top->area, GDK_POINTER_MOTION_MASK | GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK |
                                         GDK_SCROLL_MASK | GDK_SMOOTH_SCROLL_MASK | GDK_KEY_PRESS_MASK |
                                         GDK_KEY_RELEASE_MASK | GDK_LEAVE_NOTIFY_MASK | GDK_ENTER_NOTIFY_MASK);
    GtkWidget* overlay = gtk_overlay_new();
    top->widgets = gtk_fixed_new();
    gtk_container_add(GTK_CONTAINER(overlay), top->area);
    gtk_overlay_add_overlay(GTK_OVERLAY(overlay), top->widgets);
    gtk_overlay_set_overlay_pass_through(GTK_OVERLAY(overlay), top->widgets, TRUE);
    gtk_container_add(GTK_CONTAINER(top->window), overlay);
    top->im = gtk_im_multicontext_new();
    m_tops[info.hwnd] = top;
    if (TopLevel* owner = find(info.owner))
        gtk_window_set_transient_for(GTK_WINDOW(top->window), GTK_WINDOW(owner->window));
    setStyle(info.hwnd, info.style, info.exStyle);
    setTopmost(info.hwnd, (info.exStyle & WS_EX_TOPMOST) != 0);
    setTitle(info.hwnd, info.title);
    connectSignals(top);
    gtk_widget_realize(top->window);
    {
        GdkWindow* native = gtk_widget_get_window(top->window);
        if (GDK_IS_X11_WINDOW(native)) gdk_x11_window_set_frame_sync_enabled(native, FALSE);
        g_object_set_data(G_OBJECT(native), kTopLevelKey, top);
        gdk_window_set_invalidate_handler(native, repaintHostedWhole);
    }
    gtk_im_context_set_client_window(top->im, gtk_widget_get_window(top->area));
    place(info.hwnd, info.rect);
}

void GtkBackend::connectSignals(TopLevel* top) {
    g_signal_connect(top->area, "draw", G_CALLBACK(onDraw), top);
    g_signal_connect(top->area, "button-press-event", G_CALLBACK(onButton), top);
    g_signal_connect(top->area, "button-release-event", G_CALLBACK(onButton), top);
    g_signal_connect(top->area, "motion-notify-event", G_CALLBACK(onMotion), top);
    g_signal_connect(top->area, "scroll-event", G_CALLBACK(onScroll), top);
    g_signal_connect(top->area, "leave-notify-event", G_CALLBACK(onLeave), top);
    g_signal_connect(top->window, "key-press-event", G_CALLBACK(onKey), top);
    g_signal_connect(top->window, "key-release-event", G_CALLBACK(onKey), top);
    g_signal_connect(top->window, "focus-in-event", G_CALLBACK(onFocus), top);
    g_signal_connect(top->window, "focus-out-event", G_CALLBACK(onFocus), top);
    g_signal_connect(top->window, "configure-event", G_CALLBACK(onConfigure), top);
    g_signal_connect(top->window, "delete-event", G_CALLBACK(onDelete), top);
    g_signal_connect(top->window, "window-state-event", G_CALLBACK(onWindowState), top);
    g_signal_connect(top->window, "map-event", G_CALLBACK(onMap), top);
    g_signal_connect(top->im, "commit", G_CALLBACK(onCommit), top);
    g_signal_connect(top->im, "preedit-start", G_CALLBACK(onPreeditStart), top);
    g_signal_connect(top->im, "preedit-end", G_CALLBACK(onPreeditEnd), top);
}

void GtkBackend::destroy(HWND hwnd) {
    TopLevel* top = find(hwnd);
    if (!top) return;
    handKeyboardOn(top);
    if (m_pointerTop == top) m_pointerTop = nullptr;
    m_tops.erase(hwnd);
    blinkWhileShown();
    g_signal_handlers_disconnect_by_data(top->im, top);
    gtk_im_context_set_client_window(top->im, nullptr);
    g_object_unref(top->im);
    dropScreen(top);
    gtk_widget_destroy(top->window);
    for (GdkPixbuf* icon : top->icons) {
        if (icon) g_object_unref(icon);
    }
    delete top;
}

void GtkBackend::show(HWND hwnd, int command) {
    TopLevel* top = find(hwnd);
    if (!top) return;
    switch (command) {
    case SW_HIDE:
        keepStanding(top);
        top->keyboardOnMap = false;
        top->mappedBefore = false;  // shown again, it takes the keyboard as its show says
        handKeyboardOn(top);
        gtk_widget_hide(top->window);
        break;
    case SW_MINIMIZE: gtk_window_iconify(GTK_WINDOW(top->window)); break;
    case SW_RESTORE:
        top->hiddenMinimised = false;
        gtk_window_deiconify(GTK_WINDOW(top->window));
        cameUp(top);
        break;
    default:
        takeKeyboardOnShow(top, command);
        showStanding(top);
        cameUp(top);
        break;
    }
}

// On the platform an owned window stays above its owner. Whatever brings a window up (shown,
// activated, restored, clicked) raises the shown windows it owns, and those they own, after it, in
// the order they last came up, so that they keep their own order too. A window manager stacks them
// so only for an owner it managed before them, and a bare X server never does.
void GtkBackend::cameUp(TopLevel* top) {
    top->cameUpAt = ++m_cameUpCount;
    std::vector<TopLevel*> owned;
    std::vector<GtkWindow*> owners{GTK_WINDOW(top->window)};
    while (!owners.empty()) {
        GtkWindow* owner = owners.back();
        owners.pop_back();
        for (auto& [hwnd, t] : m_tops) {
            if (gtk_window_get_transient_for(GTK_WINDOW(t->window)) != owner) continue;
            owned.push_back(t);
            owners.push_back(GTK_WINDOW(t->window));
        }
    }
    std::sort(owned.begin(), owned.end(), [](TopLevel* a, TopLevel* b) { return a->cameUpAt < b->cameUpAt; });
    for (TopLevel* t : owned) {
        GdkWindow* native = gtk_widget_get_window(t->window);
        if (!gtk_widget_get_visible(t->window) || !native ||
            (gdk_window_get_state(native) & GDK_WINDOW_STATE_ICONIFIED))
            continue;
        gdk_window_raise(native);
        t->cameUpAt = ++m_cameUpCount;
    }
}

// A window manager raises the window the user clicks or activates; without one nothing does.
void GtkBackend::raisedByManager(TopLevel* top) {
    GdkWindow* native = gtk_widget_get_window(top->window);
    if (native && GDK_IS_X11_WINDOW(native) && KeyboardManaged(native)) cameUp(top);
}

namespace {

Atom desktopAtom(GdkWindow* native) {
    return gdk_x11_get_xatom_by_name_for_display(gdk_window_get_display(native), "_NET_WM_DESKTOP");
}

}  // namespace

void GtkBackend::keepStanding(TopLevel* top) {
    GdkWindow* native = gtk_widget_get_window(top->window);
    if (!gtk_widget_get_visible(top->window) || !native || !GDK_IS_X11_WINDOW(native)) return;
    top->hiddenMinimised = (gdk_window_get_state(native) & GDK_WINDOW_STATE_ICONIFIED) != 0;
    top->hiddenDesktop.reset();
    Display* x = GDK_WINDOW_XDISPLAY(native);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    gdk_x11_display_error_trap_push(gdk_window_get_display(native));
    if (XGetWindowProperty(x, GDK_WINDOW_XID(native), desktopAtom(native), 0, 1, False, XA_CARDINAL, &type, &format,
                           &count, &after, &data) == Success &&
        type == XA_CARDINAL && format == 32 && count == 1) {
        top->hiddenDesktop = *reinterpret_cast<long*>(data);
    }
    if (data) XFree(data);
    gdk_x11_display_error_trap_pop_ignored(gdk_window_get_display(native));
}

// Shows the hidden window as it stood when hidden: minimised, and on its desktop. The desktop is
// asked for once the window maps (the toolkit drops a desktop set before), and the window does not
// take the keyboard there when that is not the desktop shown.
void GtkBackend::showStanding(TopLevel* top) {
    GtkWindow* window = GTK_WINDOW(top->window);
    GdkWindow* native = gtk_widget_get_window(top->window);
    std::optional<long> desktop;
    if (!gtk_widget_get_visible(top->window) && native && GDK_IS_X11_WINDOW(native)) desktop = top->hiddenDesktop;
    const bool elsewhere =
        desktop && *desktop != 0xFFFFFFFFL &&
        *desktop != static_cast<long>(gdk_x11_screen_get_current_desktop(gdk_window_get_screen(native)));
    const bool focusOnMap = gtk_window_get_focus_on_map(window);
    if (elsewhere) gtk_window_set_focus_on_map(window, FALSE);
    if (!gtk_widget_get_visible(top->window) && top->hiddenMinimised) gtk_window_iconify(window);
    top->hiddenMinimised = false;
    top->hiddenDesktop.reset();
    gtk_widget_show_all(top->window);
    if (elsewhere) {
        gdk_x11_window_move_to_desktop(native, static_cast<guint32>(*desktop));
        gtk_window_set_focus_on_map(window, focusOnMap);
    }
}

void GtkBackend::place(HWND hwnd, const RECT& rect) {
    TopLevel* top = find(hwnd);
    if (!top) return;
    top->placing = rect;
    gtk_window_move(GTK_WINDOW(top->window), rect.left, rect.top);
    gtk_window_resize(GTK_WINDOW(top->window), std::clamp<int>(rect.right - rect.left, 1, kMaxSide),
                      std::clamp<int>(rect.bottom - rect.top, 1, kMaxSide));
}

void GtkBackend::setTitle(HWND hwnd, const std::wstring& title) {
    if (TopLevel* top = find(hwnd)) gtk_window_set_title(GTK_WINDOW(top->window), platform::ToUtf8(title).c_str());
}

// The window manager gets both pictures and picks the size it needs.
void GtkBackend::setIcon(HWND hwnd, int kind, cairo_surface_t* picture) {
    TopLevel* top = find(hwnd);
    if (!top) return;
    GdkPixbuf*& slot = top->icons[kind == ICON_BIG ? 1 : 0];
    if (slot) g_object_unref(slot);
    slot = picture ? gdk_pixbuf_get_from_surface(picture, 0, 0, cairo_image_surface_get_width(picture),
                                                 cairo_image_surface_get_height(picture))
                   : nullptr;
    GList* list = nullptr;
    for (GdkPixbuf* icon : top->icons) {
        if (icon) list = g_list_append(list, icon);
    }
    gtk_window_set_icon_list(GTK_WINDOW(top->window), list);
    g_list_free(list);
}

void GtkBackend::setStyle(HWND hwnd, DWORD style, DWORD exStyle) {
    TopLevel* top = find(hwnd);
    if (!top) return;
    // Windows without a caption draw their own frame; the window manager's goes away.
    gtk_window_set_decorated(GTK_WINDOW(top->window), (style & WS_CAPTION) == WS_CAPTION);
    bool noTaskbar = (exStyle & WS_EX_TOOLWINDOW) && !(exStyle & WS_EX_APPWINDOW);
    gtk_window_set_skip_taskbar_hint(GTK_WINDOW(top->window), noTaskbar);
    // Drop lists, menus and tips float over the program and never take the keyboard from it. A
    // dialog kept above all without a taskbar button (a tip the user must answer) still takes it.
    bool floating = (exStyle & WS_EX_NOACTIVATE) != 0;
    gtk_window_set_accept_focus(GTK_WINDOW(top->window), !floating);
    gtk_window_set_focus_on_map(GTK_WINDOW(top->window), !floating);
    // An owned window that takes the keyboard is a dialog to the window manager. Its rules then hand
    // it the keyboard when it opens over the window that holds it, taskbar button or not (a window
    // without one is otherwise no focus target).
    const bool owned = gtk_window_get_transient_for(GTK_WINDOW(top->window)) != nullptr;
    gtk_window_set_type_hint(GTK_WINDOW(top->window), floating ? GDK_WINDOW_TYPE_HINT_POPUP_MENU
                                                      : owned  ? GDK_WINDOW_TYPE_HINT_DIALOG
                                                               : GDK_WINDOW_TYPE_HINT_NORMAL);
}

void GtkBackend::setTopmost(HWND hwnd, bool topmost) {
    if (TopLevel* top = find(hwnd)) gtk_window_set_keep_above(GTK_WINDOW(top->window), topmost);
}

void GtkBackend::activate(HWND hwnd) {
    TopLevel* top = find(hwnd);
    if (!top) return;
    gtk_window_present(GTK_WINDOW(top->window));
    if (gtk_widget_get_mapped(top->window)) {
        askForKeyboard(top);
    } else {
        top->keyboardOnMap = true;  // the keyboard only goes to a mapped window
    }
    cameUp(top);  // after the requests that raise it
}

// A window shown to be active takes the keyboard once it maps. A window manager hands a new window
// the keyboard by its own rules (the dialog type of an owned window is what lets it through them);
// without one the layer does it, by the same rules: a dialog, or a window of the taskbar, takes it,
// a notice floating on its own without a taskbar button (a tip in a corner) does not.
void GtkBackend::takeKeyboardOnShow(TopLevel* top, int command) {
    GtkWindow* window = GTK_WINDOW(top->window);
    GdkWindow* native = gtk_widget_get_window(top->window);
    const bool activates = command != SW_SHOWNA && command != SW_SHOWNOACTIVATE;
    const bool target = gtk_window_get_transient_for(window) || !gtk_window_get_skip_taskbar_hint(window);
    if (activates && target && native && GDK_IS_X11_WINDOW(native) && !KeyboardManaged(native) &&
        !gtk_widget_get_visible(top->window) && gtk_window_get_accept_focus(window)) {
        top->keyboardOnMap = true;
    }
}

// Without a window manager, the keyboard of a window going away passes to its owner, as activation
// does on the platform, else to whatever window is under the pointer.
void GtkBackend::handKeyboardOn(TopLevel* top) {
    GtkWindow* window = GTK_WINDOW(top->window);
    GdkWindow* native = gtk_widget_get_window(top->window);
    if (!native || !GDK_IS_X11_WINDOW(native) || KeyboardManaged(native) || !HoldsKeyboard(native)) return;
    GtkWindow* owner = gtk_window_get_transient_for(window);
    GdkWindow* ownerNative = owner ? gtk_widget_get_window(GTK_WIDGET(owner)) : nullptr;
    if (ownerNative && gdk_window_is_viewable(ownerNative)) {
        FocusWindow(ownerNative);
        return;
    }
    FocusUnderPointer(gdk_window_get_display(native));
}

// Without a window manager a click activates the window, as on the platform; a disabled window (the
// owner of a modal dialog) keeps the keyboard where it is.
void GtkBackend::takeKeyboardOnClick(TopLevel* top) {
    GtkWindow* window = GTK_WINDOW(top->window);
    GdkWindow* native = gtk_widget_get_window(top->window);
    if (native && GDK_IS_X11_WINDOW(native) && !KeyboardManaged(native) && gtk_window_get_accept_focus(window) &&
        IsWindowEnabled(top->hwnd) && !HoldsKeyboard(native)) {
        FocusWindow(native);
    }
}

// Without a window manager the keyboard went with the window when it was unmapped (minimised, or
// withdrawn by another client); coming back, a window that takes the keyboard on show takes it again
// where no other window has it meanwhile, as a restored window is active on the platform.
void GtkBackend::takeKeyboardBack(TopLevel* top) {
    GtkWindow* window = GTK_WINDOW(top->window);
    GdkWindow* native = gtk_widget_get_window(top->window);
    const bool target = gtk_window_get_transient_for(window) || !gtk_window_get_skip_taskbar_hint(window);
    if (native && GDK_IS_X11_WINDOW(native) && !KeyboardManaged(native) && target &&
        gtk_window_get_accept_focus(window) && IsWindowEnabled(top->hwnd) &&
        NoWindowHoldsKeyboard(gdk_window_get_display(native))) {
        FocusWindow(native);
    }
}

// A window manager that prevents focus stealing refuses a program's own request (and a new window)
// when the window is owned by one that does not hold the keyboard, as when the user is in another
// program's window. SetForegroundWindow is the program's word that the user must answer this window
// now, so the request goes as a user's would (source 2, stamped with the server's time).
void GtkBackend::askForKeyboard(TopLevel* top) {
    GdkWindow* native = gtk_widget_get_window(top->window);
    if (!native || !GDK_IS_X11_WINDOW(native)) return;
    if (!KeyboardManaged(native)) {
        FocusWindow(native);
        return;
    }
    GdkDisplay* display = gdk_window_get_display(native);
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = GDK_WINDOW_XID(native);
    request.xclient.message_type = gdk_x11_get_xatom_by_name_for_display(display, "_NET_ACTIVE_WINDOW");
    request.xclient.format = 32;
    request.xclient.data.l[0] = 2;
    request.xclient.data.l[1] = static_cast<long>(gdk_x11_get_server_time(native));
    XSendEvent(GDK_DISPLAY_XDISPLAY(display), GDK_WINDOW_XID(gdk_screen_get_root_window(gdk_window_get_screen(native))),
               False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
}

// A reparenting window manager may report a new window where it first stood in its frame (the
// screen's corner) and then move the frame to the place asked without a further report: where the
// window stands once mapped is what counts. A place not yet confirmed is left to its own report.
gboolean GtkBackend::onMap(GtkWidget* window, GdkEvent*, TopLevel* top) {
    if (!top->placing) {
        GdkWindow* native = gtk_widget_get_window(window);
        int x = 0;
        int y = 0;
        gdk_window_get_origin(native, &x, &y);
        InputPlaced(top->hwnd, RECT{x, y, x + gdk_window_get_width(native), y + gdk_window_get_height(native)});
    }
    if (top->keyboardOnMap) {
        top->keyboardOnMap = false;
        askForKeyboard(top);
    } else if (top->mappedBefore) {
        takeKeyboardBack(top);
    }
    top->mappedBefore = true;
    // The X window kept nothing while unmapped (minimised, withdrawn), and what was presented
    // meanwhile went nowhere: the whole surface is drawn again.
    gtk_widget_queue_draw(top->area);
    return FALSE;
}

void GtkBackend::present(HWND hwnd, const RECT& dirty) {
    TopLevel* top = find(hwnd);
    if (!top || presentNow(top, dirty)) return;
    gtk_widget_queue_draw_area(top->area, dirty.left, dirty.top, dirty.right - dirty.left, dirty.bottom - dirty.top);
}

// The changed rectangle goes straight to the X window, now: GTK's own paint would first draw the
// whole of it into a new X pixmap (its double buffer) and copy that. The window's surface already
// holds the finished picture, so nothing would be gained by buffering it twice.
bool GtkBackend::presentNow(TopLevel* top, const RECT& dirty) {
    GdkWindow* area = gtk_widget_get_window(top->area);
    GdkWindow* native = gtk_widget_get_window(top->window);
    GtkAllocation laid;
    gtk_widget_get_allocation(top->area, &laid);
    // Until GTK has laid the area out, where it will be is not known; its own paint follows.
    if (!area || !native || !GDK_IS_X11_WINDOW(native) || !gtk_widget_get_mapped(top->area) ||
        !gdk_window_is_viewable(area) || laid.x < 0 || laid.y < 0)
        return false;
    const cairo_rectangle_int_t box{dirty.left, dirty.top, dirty.right - dirty.left, dirty.bottom - dirty.top};
    if (box.width <= 0 || box.height <= 0) return true;
    if (underWidget(top, box)) return false;  // GTK's paint keeps the widget on top
    double x = 0;
    double y = 0;
    for (GdkWindow* w = area; w && w != native; w = gdk_window_get_parent(w))
        gdk_window_coords_to_parent(w, x, y, &x, &y);
    cairo_surface_t* surface = WindowSurface(top->hwnd);
    const bool screenDepth = gdk_visual_get_depth(gdk_window_get_visual(native)) ==
                             DefaultDepth(GDK_WINDOW_XDISPLAY(native), DefaultScreen(GDK_WINDOW_XDISPLAY(native)));
    const bool shared = surface && screenDepth &&
                        PutShmSurface(surface, GDK_WINDOW_XDISPLAY(native), GDK_WINDOW_XID(native), box,
                                      static_cast<int>(x), static_cast<int>(y));
    if (surface) cairo_surface_destroy(surface);
    if (shared && !top->caretVisible) return true;
    cairo_surface_t* screen = screenOf(top);
    if (!screen) return shared;
    cairo_t* cr = cairo_create(screen);
    cairo_translate(cr, x, y);
    cairo_rectangle(cr, box.x, box.y, box.width, box.height);
    cairo_clip(cr);
    if (shared) {
        drawCaret(cr, top);
    } else {
        drawWindow(cr, top);
    }
    cairo_destroy(cr);
    cairo_surface_flush(screen);
    gdk_display_flush(gdk_window_get_display(native));
    return true;
}

// The window's surface in memory the X server shares, so that presenting copies nothing here. Only
// on this thread: the display connection is not shared with others.
cairo_surface_t* GtkBackend::createSurface(int width, int height) {
    if (GetCurrentThreadId() != m_threadId) return nullptr;
    GdkScreen* screen = gdk_screen_get_default();
    GdkVisual* visual = gdk_screen_get_system_visual(screen);
    if (!GDK_IS_X11_SCREEN(screen)) return nullptr;
    return CreateShmSurface(GDK_SCREEN_XDISPLAY(screen), gdk_x11_visual_get_xvisual(visual),
                            gdk_visual_get_depth(visual), width, height);
}

// One surface for the window's life, sized as the window is now.
cairo_surface_t* GtkBackend::screenOf(TopLevel* top) {
    GdkWindow* native = gtk_widget_get_window(top->window);
    const int width = gdk_window_get_width(native);
    const int height = gdk_window_get_height(native);
    if (!top->screen) {
        Visual* visual = gdk_x11_visual_get_xvisual(gdk_window_get_visual(native));
        top->screen =
            cairo_xlib_surface_create(GDK_WINDOW_XDISPLAY(native), GDK_WINDOW_XID(native), visual, width, height);
    } else if (cairo_xlib_surface_get_width(top->screen) != width ||
               cairo_xlib_surface_get_height(top->screen) != height) {
        cairo_xlib_surface_set_size(top->screen, width, height);
    }
    return cairo_surface_status(top->screen) == CAIRO_STATUS_SUCCESS ? top->screen : nullptr;
}

// Before the X window goes: nothing may be drawn into it afterwards.
void GtkBackend::dropScreen(TopLevel* top) {
    if (!top->screen) return;
    cairo_surface_finish(top->screen);
    cairo_surface_destroy(top->screen);
    top->screen = nullptr;
}

// Where the shown hosted widgets stand, in the coordinates of `in`; nothing for one not placed yet.
std::vector<std::optional<cairo_rectangle_int_t>> GtkBackend::hostedPlaces(TopLevel* top, GtkWidget* in) {
    std::vector<std::optional<cairo_rectangle_int_t>> places;
    GList* children = gtk_container_get_children(GTK_CONTAINER(top->widgets));
    for (GList* c = children; c; c = c->next) {
        GtkWidget* widget = GTK_WIDGET(c->data);
        if (!gtk_widget_get_visible(widget)) continue;
        int x = 0;
        int y = 0;
        if (!gtk_widget_translate_coordinates(widget, in, 0, 0, &x, &y)) {
            places.emplace_back();
            continue;
        }
        places.push_back(cairo_rectangle_int_t{x, y, gtk_widget_get_allocated_width(widget),
                                               gtk_widget_get_allocated_height(widget)});
    }
    g_list_free(children);
    return places;
}

bool GtkBackend::underWidget(TopLevel* top, const cairo_rectangle_int_t& box) {
    const auto places = hostedPlaces(top, top->area);
    // Where a widget not placed yet will show is not known.
    return std::any_of(places.begin(), places.end(),
                       [&](const auto& place) { return !place || gdk_rectangle_intersect(&box, &*place, nullptr); });
}

// WebKit draws a view through GDK's GL path only whole: asked for a part of it, it leaves that part
// showing what lies under the view. So a repaint that reaches into a hosted widget, whatever asked
// for it (a window over it gone, a paint of the window beside it), takes in all of the widget.
void GtkBackend::repaintHostedWhole(GdkWindow* native, cairo_region_t* region) {
    auto* top = static_cast<TopLevel*>(g_object_get_data(G_OBJECT(native), kTopLevelKey));
    if (!top) return;
    for (const auto& place : hostedPlaces(top, top->window)) {
        if (place && cairo_region_contains_rectangle(region, &*place) == CAIRO_REGION_OVERLAP_PART)
            cairo_region_union_rectangle(region, &*place);
    }
}

void GtkBackend::setCursor(HCURSOR cursor) {
    m_cursor = cursor;
    if (!m_pointerTop) return;
    GdkWindow* window = gtk_widget_get_window(m_pointerTop->area);
    GdkCursor* gdkCursor = gdk_cursor_new_from_name(gdk_window_get_display(window), cursorName(cursor));
    gdk_window_set_cursor(window, gdkCursor);
    if (gdkCursor) g_object_unref(gdkCursor);
}

void GtkBackend::beginMove(HWND hwnd) {
    TopLevel* top = find(hwnd);
    if (!top || m_lastPress.button == 0) return;
    top->placing.reset();
    gtk_window_begin_move_drag(GTK_WINDOW(top->window), m_lastPress.button, static_cast<int>(m_lastPress.rootX),
                               static_cast<int>(m_lastPress.rootY), m_lastPress.time);
}

void GtkBackend::beginResize(HWND hwnd, int hitTest) {
    TopLevel* top = find(hwnd);
    if (!top || m_lastPress.button == 0) return;
    top->placing.reset();
    gtk_window_begin_resize_drag(GTK_WINDOW(top->window), edgeOf(hitTest), m_lastPress.button,
                                 static_cast<int>(m_lastPress.rootX), static_cast<int>(m_lastPress.rootY),
                                 m_lastPress.time);
}

GdkMonitor* GtkBackend::monitorAt(int index) {
    GdkDisplay* display = gdk_display_get_default();
    GdkMonitor* primary = gdk_display_get_primary_monitor(display);
    if (!primary) primary = gdk_display_get_monitor(display, 0);
    if (index == 0) return primary;
    // The primary monitor comes first; the others follow in the display's order.
    for (int i = 0, seen = 0, n = gdk_display_get_n_monitors(display); i < n; ++i) {
        GdkMonitor* m = gdk_display_get_monitor(display, i);
        if (m == primary) continue;
        if (++seen == index) return m;
    }
    return nullptr;
}

int GtkBackend::monitorCount() { return gdk_display_get_n_monitors(gdk_display_get_default()); }

bool GtkBackend::monitorRects(int index, RECT* monitor, RECT* work) {
    GdkMonitor* m = monitorAt(index);
    if (!m) return false;
    GdkRectangle geometry;
    GdkRectangle workArea;
    gdk_monitor_get_geometry(m, &geometry);
    gdk_monitor_get_workarea(m, &workArea);
    *monitor = toRect(geometry);
    *work = toRect(workArea);
    return true;
}

bool GtkBackend::cursorPos(POINT* point) {
    GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
    GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
    if (!pointer) return false;
    int x = 0;
    int y = 0;
    gdk_device_get_position(pointer, nullptr, &x, &y);
    *point = POINT{x, y};
    return true;
}

bool GtkBackend::registerHotKey(HWND hwnd, int id, UINT modifiers, UINT vk) {
    return m_hotKeys.add(hwnd, id, modifiers, vk);
}

void GtkBackend::unregisterHotKey(HWND hwnd, int id) { m_hotKeys.remove(hwnd, id); }

void GtkBackend::setCaret(HWND hwnd, const RECT& rect, bool visible) {
    TopLevel* top = find(hwnd);
    if (!top) return;
    redrawCaret(top);
    top->caret = rect;
    top->caretVisible = visible;
    m_blinkOn = true;
    redrawCaret(top);
    blinkWhileShown();
    GdkRectangle spot{rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
    gtk_im_context_set_cursor_location(top->im, &spot);
}

void GtkBackend::redrawCaret(TopLevel* top) {
    const RECT& r = top->caret;
    if (top->caretVisible) gtk_widget_queue_draw_area(top->area, r.left, r.top, r.right - r.left, r.bottom - r.top);
}

// The blink runs only while a caret shows: a program with none is not woken twice a second.
void GtkBackend::blinkWhileShown() {
    const bool shown = std::any_of(m_tops.begin(), m_tops.end(), [](const auto& t) { return t.second->caretVisible; });
    if (shown && !m_blinkSource) {
        m_blinkSource = g_timeout_add(GetCaretBlinkTime(), onBlink, this);
    } else if (!shown && m_blinkSource) {
        g_source_remove(m_blinkSource);
        m_blinkSource = 0;
    }
}

gboolean GtkBackend::onBlink(gpointer p) {
    auto* self = static_cast<GtkBackend*>(p);
    self->m_blinkOn = !self->m_blinkOn;
    for (auto& [hwnd, top] : self->m_tops) self->redrawCaret(top);
    return G_SOURCE_CONTINUE;
}

gboolean GtkBackend::onDraw(GtkWidget*, cairo_t* cr, TopLevel* top) {
    auto* self = static_cast<GtkBackend*>(GetWindowBackend());
    return self->drawWindow(cr, top) ? TRUE : FALSE;
}

bool GtkBackend::drawWindow(cairo_t* cr, TopLevel* top) {
    cairo_surface_t* surface = WindowSurface(top->hwnd);
    if (!surface) return false;
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_paint(cr);
    cairo_surface_destroy(surface);
    drawCaret(cr, top);
    return true;
}

// The caret is drawn over the window, inverting what is under it, never into its surface.
void GtkBackend::drawCaret(cairo_t* cr, TopLevel* top) {
    if (!top->caretVisible || !m_blinkOn) return;
    const RECT& r = top->caret;
    cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
    cairo_fill(cr);
}

gboolean GtkBackend::onButton(GtkWidget* area, GdkEventButton* event, TopLevel* top) {
    // Double clicks are the layer's business; GDK's own 2- and 3-press events are dropped.
    if (event->type != GDK_BUTTON_PRESS && event->type != GDK_BUTTON_RELEASE) return TRUE;
    bool down = event->type == GDK_BUTTON_PRESS;
    UINT message;
    WPARAM key;
    if (!buttonMessage(event->button, down, &message, &key)) return FALSE;
    auto* self = static_cast<GtkBackend*>(GetWindowBackend());
    if (down) {
        self->m_lastPress = Press{static_cast<int>(event->button), event->x_root, event->y_root, event->time};
        top->placing.reset();  // the user acts on the window as it is now
        gtk_widget_grab_focus(area);
        takeKeyboardOnClick(top);
        self->raisedByManager(top);  // on a click, active or not
    }
    WPARAM keys = keysOf(event->state);
    keys = down ? (keys | key) : (keys & ~key);
    InputMouse(top->hwnd, message, static_cast<int>(std::floor(event->x)), static_cast<int>(std::floor(event->y)), keys,
               event->time);
    return TRUE;
}

gboolean GtkBackend::onMotion(GtkWidget*, GdkEventMotion* event, TopLevel* top) {
    auto* self = static_cast<GtkBackend*>(GetWindowBackend());
    if (self->m_pointerTop != top) {
        self->m_pointerTop = top;
        self->setCursor(self->m_cursor);
    }
    int x = static_cast<int>(std::floor(event->x));
    int y = static_cast<int>(std::floor(event->y));
    if (x == top->lastX && y == top->lastY) return TRUE;  // the platform reports moves only
    top->lastX = x;
    top->lastY = y;
    InputMouse(top->hwnd, WM_MOUSEMOVE, x, y, keysOf(event->state), event->time);
    return TRUE;
}

gboolean GtkBackend::onScroll(GtkWidget*, GdkEventScroll* event, TopLevel* top) {
    int delta = 0;
    if (event->direction == GDK_SCROLL_UP) delta = WHEEL_DELTA;
    if (event->direction == GDK_SCROLL_DOWN) delta = -WHEEL_DELTA;
    if (event->direction == GDK_SCROLL_SMOOTH) delta = static_cast<int>(std::lround(-event->delta_y * WHEEL_DELTA));
    if (delta == 0) return FALSE;
    InputMouseWheel(top->hwnd, static_cast<int>(event->x), static_cast<int>(event->y), delta, keysOf(event->state));
    return TRUE;
}

gboolean GtkBackend::onLeave(GtkWidget*, GdkEventCrossing* event, TopLevel* top) {
    if (event->mode != GDK_CROSSING_NORMAL) return FALSE;
    top->lastX = top->lastY = -1;
    InputMouseExit(top->hwnd);
    return FALSE;
}

// A hosted widget that has the keyboard (a field of a web page) takes the keys itself: the toolkit
// hands them to it once this handler lets them go.
bool GtkBackend::hostedHasKeyboard(TopLevel* top) {
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(top->window));
    return focus && focus != top->area && gtk_widget_is_ancestor(focus, top->widgets);
}

gboolean GtkBackend::onKey(GtkWidget*, GdkEventKey* event, TopLevel* top) {
    if (hostedHasKeyboard(top)) return FALSE;
    bool down = event->type == GDK_KEY_PRESS;
    UINT vk = VirtualKeyOf(event->keyval);
    // The modifier state GDK reports is from before this event; a modifier key's own press counts.
    UINT modifiers = ((event->state & GDK_MOD1_MASK) ? MOD_ALT : 0) |
                     ((event->state & GDK_CONTROL_MASK) ? MOD_CONTROL : 0) |
                     ((event->state & GDK_SHIFT_MASK) ? MOD_SHIFT : 0);
    UINT own = vk == VK_MENU ? MOD_ALT : vk == VK_CONTROL ? MOD_CONTROL : vk == VK_SHIFT ? MOD_SHIFT : 0;
    modifiers = down ? (modifiers | own) : (modifiers & ~own);
    if (vk) InputKey(top->hwnd, vk, down, event->hardware_keycode > 8 ? event->hardware_keycode - 8 : 0, modifiers);
    top->typing = down;
    bool taken = gtk_im_context_filter_keypress(top->im, event);
    top->typing = false;
    if (!down || taken) return TRUE;
    if (wchar_t control = controlCharOf(event->keyval, event->state)) {
        InputText(top->hwnd, std::wstring(1, control), false);
    } else if (wchar_t typed = typedCharOf(event->keyval, event->state)) {
        InputText(top->hwnd, std::wstring(1, typed), false);
    }
    return TRUE;
}

void GtkBackend::onCommit(GtkIMContext*, const char* text, TopLevel* top) {
    std::wstring wide = platform::ToWide(text ? text : "");
    // An input method may commit what a key means (U+007F for Delete, a control character typed by
    // its code): keys come as keys, and only text goes on as text.
    wide.erase(std::remove_if(wide.begin(), wide.end(), platform::IsControlCharacter), wide.end());
    if (wide.empty()) return;
    // A character typed straight through is WM_CHAR; composed text comes as WM_IME_CHAR.
    bool composed = top->inPreedit || !top->typing || wide.size() > 1;
    InputText(top->hwnd, wide, composed);
}

void GtkBackend::onPreeditStart(GtkIMContext*, TopLevel* top) { top->inPreedit = true; }

void GtkBackend::onPreeditEnd(GtkIMContext*, TopLevel* top) { top->inPreedit = false; }

gboolean GtkBackend::onFocus(GtkWidget*, GdkEventFocus* event, TopLevel* top) {
    if (event->in) {
        static_cast<GtkBackend*>(GetWindowBackend())->raisedByManager(top);  // activated: a taskbar, Alt+Tab
        gtk_im_context_focus_in(top->im);
    } else {
        gtk_im_context_focus_out(top->im);
    }
    InputActivate(top->hwnd, event->in != 0);
    return FALSE;
}

gboolean GtkBackend::onConfigure(GtkWidget* window, GdkEventConfigure* event, TopLevel* top) {
    int x = 0;
    int y = 0;
    gdk_window_get_origin(gtk_widget_get_window(window), &x, &y);
    RECT rect{x, y, x + event->width, y + event->height};
    // Until the window manager has given the size the layer asked for, its interim reports are not
    // news; where it then put the window (a frame may shift it) is.
    if (top->placing) {
        bool sized = rect.right - rect.left == top->placing->right - top->placing->left &&
                     rect.bottom - rect.top == top->placing->bottom - top->placing->top;
        if (!sized) return FALSE;
        bool asked = sameRect(rect, *top->placing);
        top->placing.reset();
        if (asked) return FALSE;
    }
    InputPlaced(top->hwnd, rect);
    return FALSE;
}

gboolean GtkBackend::onDelete(GtkWidget*, GdkEvent*, TopLevel* top) {
    InputCloseRequest(top->hwnd);
    return TRUE;  // the window goes when the program destroys it
}

gboolean GtkBackend::onWindowState(GtkWidget*, GdkEventWindowState* event, TopLevel* top) {
    // A window the program hid is neither minimised nor restored: it keeps its state for when it
    // shows again.
    if (event->new_window_state & GDK_WINDOW_STATE_WITHDRAWN) return FALSE;
    if (event->changed_mask & GDK_WINDOW_STATE_ICONIFIED) {
        InputStateChanged(top->hwnd,
                          (event->new_window_state & GDK_WINDOW_STATE_ICONIFIED) ? SIZE_MINIMIZED : SIZE_RESTORED);
    }
    return FALSE;
}

void GtkBackend::setShape(HWND hwnd, const cairo_region_t* shape) {
    TopLevel* top = find(hwnd);
    if (!top) return;
    // Both the drawing and the pointer keep to the shape, so clicks in a cut corner reach what is below.
    gtk_widget_shape_combine_region(top->window, const_cast<cairo_region_t*>(shape));
    gtk_widget_input_shape_combine_region(top->window, const_cast<cairo_region_t*>(shape));
}

bool GtkBackend::setClipboardText(const std::wstring& text) { return m_clipboard.set(text); }

bool GtkBackend::clipboardText(std::wstring* text) {
    *text = m_clipboard.get();
    return true;
}

GtkFixed* GtkBackend::widgetLayer(HWND hwnd) {
    TopLevel* top = find(GetAncestor(hwnd, GA_ROOT));
    return top ? GTK_FIXED(top->widgets) : nullptr;
}

GtkFixed* WidgetLayer(HWND top) {
    auto* backend = dynamic_cast<GtkBackend*>(GetWindowBackend());
    return backend ? backend->widgetLayer(top) : nullptr;
}

bool StartGtk() {
    static GtkBackend* backend = nullptr;
    if (backend) return true;
    g_setenv("GDK_BACKEND", "x11", TRUE);
    gdk_set_allowed_backends("x11");
    // This thread's queue first, so that it owns the default main context GTK runs in.
    MSG msg;
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
    if (!gtk_init_check(nullptr, nullptr)) return false;
    backend = new GtkBackend;
    SetWindowBackend(backend);
    return true;
}

}  // namespace platform::window
