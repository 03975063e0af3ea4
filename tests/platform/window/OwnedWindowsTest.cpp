// Under Xvfb, on the GTK back end, with and without a window manager: whatever brings a window up
// (shown after the windows it owns or without activation, made the foreground window, brought to
// the top, put on top, clicked, activated by a pager, restored) leaves the windows it owns above
// it, in their own order, as the platform keeps an owned window above its owner. Read back from the
// X server's stacking order.

// Before X11's headers, whose macros (None, Bool) would break it.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <glib-unix.h>
#include <gtk/gtk.h>

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cwchar>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "DesktopLife.h"
#include "GtkLoop.h"
#include "ManagedOrBare.h"
#include "TestWindow.h"
#include "Xvfb.h"
#include "platform/Win32Gtk.h"
#include "platform/Win32Window.h"

namespace {

using testwin::PumpGtkUntil;

// The windows, bottom to top as they must stand: the owner, two windows it owns and one owned by
// the first of those. Each overlaps the ones below it.
struct Pane {
    const wchar_t* title;
    RECT rect;
    int owner;  // index of its owner, -1 for none
};
constexpr Pane kPanes[] = {
    {L"owner", {40, 40, 440, 340}, -1},
    {L"first owned", {80, 80, 230, 230}, 0},
    {L"second owned", {180, 130, 330, 280}, 0},
    {L"owned by the first", {140, 190, 260, 320}, 1},
};
constexpr POINT kOwnerOnly{420, 320};  // on the owner alone
int g_ownerClicks = 0;
bool g_managed = false;  // a window manager runs on the display

// The GTK window of a top-level window of the layer, found by its title.
GtkWidget* GtkWindowOf(HWND hwnd) {
    wchar_t wide[64] = {};
    GetWindowTextW(hwnd, wide, 64);
    return testwin::TopLevelTitled(std::string(wide, wide + std::wcslen(wide)).c_str());
}

Window XWindowOf(HWND hwnd) {
    GtkWidget* window = GtkWindowOf(hwnd);
    GdkWindow* native = window ? gtk_widget_get_window(window) : nullptr;
    return native ? GDK_WINDOW_XID(native) : 0;
}

// Laid out by GTK at the window's size, so that a click lands where it is drawn.
bool LaidOut(HWND hwnd) {
    GtkWidget* window = GtkWindowOf(hwnd);
    RECT rect{};
    GetWindowRect(hwnd, &rect);
    return window && gtk_widget_get_allocated_width(window) == rect.right - rect.left &&
           gtk_widget_get_allocated_height(window) == rect.bottom - rect.top;
}

// The stacking of the root window's children as it changes: each change wakes the main loop.
class StackWatch {
public:
    explicit StackWatch(const std::string& display) : m_x(XOpenDisplay(display.c_str())) {
        if (!m_x) return;
        XSelectInput(m_x, DefaultRootWindow(m_x), SubstructureNotifyMask);
        XFlush(m_x);
        m_source = g_unix_fd_add(ConnectionNumber(m_x), G_IO_IN, OnEvents, this);
    }
    ~StackWatch() {
        if (m_source) g_source_remove(m_source);
        if (m_x) XCloseDisplay(m_x);
    }
    bool Valid() const { return m_source != 0; }

    // Empty when every pane is on the screen above the ones before it; else how they stand, bottom
    // to top. A window manager's frame stands for the window in it.
    std::string Misplaced(const std::vector<HWND>& panes) {
        gdk_display_sync(gdk_display_get_default());  // what the program asked is done
        Drain();
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(m_x, DefaultRootWindow(m_x), &root, &parent, &children, &count)) return "no stacking";
        const std::vector<Window> stack(children, children + count);
        if (children) XFree(children);
        std::vector<std::pair<size_t, std::string>> places;
        for (size_t i = 0; i < panes.size(); ++i) {
            const std::string title(kPanes[i].title, kPanes[i].title + std::wcslen(kPanes[i].title));
            const Window frame = TopOf(XWindowOf(panes[i]));
            XWindowAttributes attributes{};
            if (!frame || !XGetWindowAttributes(m_x, frame, &attributes) || attributes.map_state != IsViewable)
                return title + " is not on the screen";
            places.emplace_back(std::find(stack.begin(), stack.end(), frame) - stack.begin(), title);
        }
        if (std::is_sorted(places.begin(), places.end())) return {};
        std::sort(places.begin(), places.end());
        std::string order;
        for (const auto& place : places) order += (order.empty() ? "" : ", ") + place.second;
        return order;
    }

private:
    // The root window's child that holds the window.
    Window TopOf(Window window) {
        for (;;) {
            Window root = 0;
            Window parent = 0;
            Window* children = nullptr;
            unsigned int count = 0;
            if (!window || !XQueryTree(m_x, window, &root, &parent, &children, &count)) return 0;
            if (children) XFree(children);
            if (parent == root) return window;
            window = parent;
        }
    }
    void Drain() {
        while (XPending(m_x) > 0) {
            XEvent event;
            XNextEvent(m_x, &event);
        }
    }
    static gboolean OnEvents(gint, GIOCondition, gpointer self) {
        static_cast<StackWatch*>(self)->Drain();
        return G_SOURCE_CONTINUE;
    }

    Display* m_x;
    guint m_source = 0;
};

// The window manager has answered a request sent after everything the program asked, so what it
// does at the program's word (raising a window it activates) is done.
bool ManagerCaughtUp() {
    gdk_display_sync(gdk_display_get_default());
    if (!g_managed) return true;
    Display* x = XOpenDisplay(std::getenv("DISPLAY"));
    if (!x) return false;
    XSetWindowAttributes attributes{};
    attributes.event_mask = PropertyChangeMask;
    const Window asking = XCreateWindow(x, DefaultRootWindow(x), 0, 0, 1, 1, 0, CopyFromParent, InputOutput,
                                        CopyFromParent, CWEventMask, &attributes);
    const Atom extents = XInternAtom(x, "_NET_FRAME_EXTENTS", False);
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = asking;
    request.xclient.message_type = XInternAtom(x, "_NET_REQUEST_FRAME_EXTENTS", False);
    request.xclient.format = 32;
    XSendEvent(x, DefaultRootWindow(x), False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
    XFlush(x);
    bool answered = false;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!answered) {
        if (XPending(x) == 0) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(limit - std::chrono::steady_clock::now());
            pollfd connection{ConnectionNumber(x), POLLIN, 0};
            if (left.count() <= 0 || poll(&connection, 1, static_cast<int>(left.count())) <= 0) break;
        }
        XEvent event;
        XNextEvent(x, &event);
        answered = event.type == PropertyNotify && event.xproperty.atom == extents;
    }
    XDestroyWindow(x, asking);
    XCloseDisplay(x);
    return answered;
}

// The window made the foreground one, once the X server says it has the keyboard (its owned
// windows stay above it: they are checked after).
bool GiveKeyboard(HWND hwnd) {
    SetForegroundWindow(hwnd);
    return ManagerCaughtUp() &&
           PumpGtkUntil([&] { return gtk_window_is_active(GTK_WINDOW(GtkWindowOf(hwnd))) != FALSE; });
}

// Activated as a pager or a taskbar asks a window manager to.
void ActivateAsPager(Window window) {
    Display* x = XOpenDisplay(std::getenv("DISPLAY"));
    if (!x) return;
    kqtest::ActivateAsPager(x, window);
    XCloseDisplay(x);
}

// One way a window comes up over the others.
struct Path {
    const char* name;
    std::function<void(HWND owner)> bringUp;
};
void PrintTo(const Path& path, std::ostream* out) { *out << path.name; }

// Hidden until the window manager has let them go and GTK has heard all the X server said of it,
// as long before a user shows them again.
bool Hide(const std::vector<HWND>& windows) {
    for (HWND window : windows) ShowWindow(window, SW_HIDE);
    return ManagerCaughtUp() && PumpGtkUntil([] { return !gdk_events_pending(); });
}

// Hidden and shown again, the owned windows first, as a boss key does.
void ShowAgain(HWND owner, const std::vector<HWND>& panes) {
    ASSERT_TRUE(Hide(panes));
    for (size_t i = 1; i < panes.size(); ++i) ShowWindow(panes[i], SW_SHOW);
    ShowWindow(owner, SW_SHOW);
}

const Path kPaths[] = {
    // Asked again while it has the keyboard, the owner comes up with no word of it from the X server.
    {"MadeTheForegroundWindowWhileActive",
     [](HWND owner) {
         ASSERT_TRUE(GiveKeyboard(owner));
         SetForegroundWindow(owner);
     }},
    {"BroughtToTheTopWhileActive",
     [](HWND owner) {
         ASSERT_TRUE(GiveKeyboard(owner));
         BringWindowToTop(owner);
     }},
    {"PutOnTopBySetWindowPos", [](HWND owner) { SetWindowPos(owner, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }},
    {"ClickedWhileActive",
     [](HWND owner) {
         ASSERT_TRUE(GiveKeyboard(owner));
         ASSERT_TRUE(PumpGtkUntil([&] { return LaidOut(owner); }));
         const int before = g_ownerClicks;
         ASSERT_EQ(0, kqtest::RunOn({"xdotool", "mousemove", std::to_string(kOwnerOnly.x), std::to_string(kOwnerOnly.y),
                                     "click", "1"},
                                    std::getenv("DISPLAY")));
         ASSERT_TRUE(PumpGtkUntil([&] { return g_ownerClicks > before; })) << "the click did not come";
     }},
    {"ActivatedByThePager",
     [](HWND owner) {
         testwin::Options o;  // another window, beside them, has the keyboard
         o.title = L"another";
         o.rect = RECT{500, 40, 600, 140};
         const HWND other = testwin::Make(o);
         SetForegroundWindow(other);
         ASSERT_TRUE(PumpGtkUntil([&] { return gtk_window_is_active(GTK_WINDOW(GtkWindowOf(other))) != FALSE; }));
         ActivateAsPager(XWindowOf(owner));
     }},
    {"ShownWithoutActivation",
     [](HWND owner) {
         ASSERT_TRUE(Hide({owner}));
         ShowWindow(owner, SW_SHOWNA);
     }},
    {"RestoredFromMinimised",
     [](HWND owner) {
         ASSERT_TRUE(GiveKeyboard(owner));  // without a window manager it keeps it throughout
         ShowWindow(owner, SW_MINIMIZE);
         ASSERT_TRUE(ManagerCaughtUp());
         ShowWindow(owner, SW_RESTORE);
     }},
};

class OwnedWindows : public testwin::ManagedOrBare<Path> {
protected:
    void SetUp() override {
        ManagedOrBare::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        g_managed = Managed();
        m_watch = std::make_unique<StackWatch>(DisplayName());
        ASSERT_TRUE(m_watch->Valid());
        // The pointer away from the windows: without a window manager the keyboard follows it, and
        // only what the program does may move it here.
        ASSERT_EQ(0, kqtest::RunOn({"xdotool", "mousemove", "790", "590"}, DisplayName()));
    }

    std::unique_ptr<StackWatch> m_watch;
};

TEST_P(OwnedWindows, StayAboveTheirOwnerWhenItComesUp) {
    std::vector<HWND> panes;
    for (const Pane& pane : kPanes) {
        testwin::Options o;
        o.style = WS_POPUP | WS_VISIBLE;
        o.rect = pane.rect;
        o.title = pane.title;
        o.parent = pane.owner < 0 ? nullptr : panes[pane.owner];
        const bool owner = pane.owner < 0;
        panes.push_back(testwin::Make(o, [owner](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
            if (message == WM_LBUTTONDOWN && owner) ++g_ownerClicks;
            return std::nullopt;
        }));
        ASSERT_NE(nullptr, panes.back());
    }
    std::string order;
    ASSERT_TRUE(ManagerCaughtUp());
    ASSERT_TRUE(PumpGtkUntil([&] { return (order = m_watch->Misplaced(panes)).empty(); })) << "as shown: " << order;
    // A window manager that saw the owned windows come before their owner no longer stacks them
    // with it: every way up is tried from there.
    ShowAgain(panes[0], panes);
    ASSERT_TRUE(ManagerCaughtUp());
    ASSERT_TRUE(PumpGtkUntil([&] { return (order = m_watch->Misplaced(panes)).empty(); }))
        << "shown again, bottom to top: " << order;
    // Each took the keyboard as it showed, the owner last.
    ASSERT_TRUE(PumpGtkUntil([&] { return gtk_window_is_active(GTK_WINDOW(GtkWindowOf(panes[0]))) != FALSE; }));

    std::get<1>(GetParam()).bringUp(panes[0]);
    ASSERT_TRUE(ManagerCaughtUp());
    EXPECT_TRUE(PumpGtkUntil([&] { return (order = m_watch->Misplaced(panes)).empty(); }))
        << "bottom to top: " << order;
}

INSTANTIATE_TEST_SUITE_P(OnX, OwnedWindows,
                         ::testing::Combine(::testing::Values(false, true), ::testing::ValuesIn(kPaths)),
                         testwin::ManagedOrBareName<Path>);

}  // namespace
