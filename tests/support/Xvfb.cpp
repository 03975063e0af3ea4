#include "Xvfb.h"

#include <X11/Xlib.h>
#include <poll.h>

#include <chrono>
#include <cstdlib>
#include <utility>

namespace kqtest {

XvfbDisplay::XvfbDisplay(const std::string& screen)
    : m_server({"Xvfb", "-displayfd", "1", "-screen", "0", screen, "-nolisten", "tcp", "-noreset"}) {
    // Xvfb writes the display's number once it accepts clients.
    std::string number = m_server.line();
    if (!number.empty()) m_name = ":" + number;
    const char* manager = std::getenv("KQ_TEST_WINDOW_MANAGER");
    if (!m_name.empty() && manager && std::string(manager) == "openbox") {
        m_manager = std::make_unique<WindowManager>(m_name);
    }
}

XvfbDisplay::~XvfbDisplay() = default;

int RunOn(std::vector<std::string> args, const std::string& display) {
    args.insert(args.begin(), {"timeout", "20"});
    ChildProcess p(std::move(args), {"DISPLAY=" + display}, false);
    return p.wait();
}

std::string FindWindow(const std::string& display, const std::string& title) {
    // xdotool ends on an X error when a window goes away while it looks at it (a program's
    // passing window): then it searches again, within the same 20 s.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return {};
        ChildProcess search({"timeout", std::to_string(left.count() / 1000.0), "xdotool", "search", "--sync",
                             "--onlyvisible", "--name", title},
                            {"DISPLAY=" + display});
        const std::string found = search.line();
        if (!found.empty()) return found;
        constexpr int kTimedOut = 124;  // timeout's own exit code
        if (search.wait() == kTimedOut) return {};
    }
}

int OnWindow(const std::string& display, const std::string& title, std::vector<std::string> actions) {
    const std::string window = FindWindow(display, title);
    if (window.empty()) return 1;
    for (std::string& word : actions) {
        if (word == "%1") word = window;
    }
    actions.insert(actions.begin(), "xdotool");
    return RunOn(std::move(actions), display);
}

std::string IconSizes(const std::string& display, const std::string& window) {
    // Only the headings of the pictures, which xprop draws as lines of text (some of them empty).
    ChildProcess xprop(
        {"sh", "-c",
         "xprop -display '" + display + "' -id '" + window + "' _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)'"});
    std::string sizes;
    for (std::string line = xprop.line(); !line.empty(); line = xprop.line()) {
        sizes += line.substr(6, line.size() - 7) + ";";
    }
    xprop.wait();
    return sizes;
}

namespace {

// Set on the root window by the manager's start-up command. The manager names itself on the root
// window (_NET_SUPPORTING_WM_CHECK) before it loads its theme and takes in the windows already
// there, and a window shown in between waits, unmapped, until some later event of the display
// reaches the manager: its start-up command runs only once it manages the screen and listens.
constexpr char kManagerReady[] = "_KQ_TEST_MANAGER_READY";

bool ManagerReady(Display* x) {
    const Atom ready = XInternAtom(x, kManagerReady, False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const bool set = XGetWindowProperty(x, DefaultRootWindow(x), ready, 0, 1, False, AnyPropertyType, &type, &format,
                                        &count, &after, &data) == Success &&
                     count == 1;
    if (data) XFree(data);
    return set;
}

// A window that is gone answers with an error, which only means it is not viewable.
int IgnoreError(Display*, XErrorEvent*) { return 0; }

bool Viewable(Display* x, Window window) {
    XWindowAttributes attributes{};
    return XGetWindowAttributes(x, window, &attributes) != 0 && attributes.map_state == IsViewable;
}

// Reads the display's events until one settles it (`settled` of it is true), for at most 20 s;
// `already` when it was settled before. Whether it settled.
bool AwaitEvent(Display* x, bool already, const std::function<bool(const XEvent&)>& settled) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (bool done = already; !done;) {
        if (XPending(x) == 0) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(limit - std::chrono::steady_clock::now());
            pollfd p{ConnectionNumber(x), POLLIN, 0};
            if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
        }
        XEvent event;
        XNextEvent(x, &event);
        done = settled(event);
    }
    return true;
}

}  // namespace

bool AwaitViewable(const std::string& display, const std::string& window, bool viewable) {
    Display* x = XOpenDisplay(display.c_str());
    if (!x) return false;
    XSetErrorHandler(IgnoreError);
    const Window id = std::strtoul(window.c_str(), nullptr, 10);
    // Notices asked for before the state is read: a change in between is not missed.
    XSelectInput(x, id, StructureNotifyMask);
    const bool reached = AwaitEvent(x, Viewable(x, id) == viewable, [&](const XEvent& event) {
        return (event.type == MapNotify || event.type == UnmapNotify || event.type == DestroyNotify) &&
               Viewable(x, id) == viewable;
    });
    XCloseDisplay(x);
    return reached;
}

namespace {

// Whether the input focus is the window or lies within it.
bool HoldsKeyboard(Display* x, Window window) {
    Window focus = None;
    int revert = 0;
    XGetInputFocus(x, &focus, &revert);
    while (focus != None && focus != PointerRoot && focus != window) {
        Window root = None, parent = None;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(x, focus, &root, &parent, &children, &count) == 0) return false;
        if (children) XFree(children);
        focus = parent == root ? None : parent;
    }
    return focus == window;
}

}  // namespace

bool AwaitKeyboard(const std::string& display, const std::string& window) {
    Display* x = XOpenDisplay(display.c_str());
    if (!x) return false;
    XSetErrorHandler(IgnoreError);
    const Window id = std::strtoul(window.c_str(), nullptr, 10);
    // Notices asked for before the focus is read: a change in between is not missed.
    XSelectInput(x, id, FocusChangeMask);
    const bool reached = AwaitEvent(x, HoldsKeyboard(x, id),
                                    [&](const XEvent& event) { return event.type == FocusIn && HoldsKeyboard(x, id); });
    XCloseDisplay(x);
    return reached;
}

WindowManager::WindowManager(const std::string& display)
    : m_manager({"openbox", "--sm-disable", "--startup",
                 std::string("xprop -root -f ") + kManagerReady + " 32c -set " + kManagerReady + " 1"},
                {"DISPLAY=" + display}, false) {
    Display* x = XOpenDisplay(display.c_str());
    if (!x) return;
    // Notices asked for before the property is read: its arrival in between is not missed.
    XSelectInput(x, DefaultRootWindow(x), PropertyChangeMask);
    m_running = AwaitEvent(x, ManagerReady(x),
                           [&](const XEvent& event) { return event.type == PropertyNotify && ManagerReady(x); });
    XCloseDisplay(x);
}

int ShootWindow(const std::string& display, const std::string& title, const std::string& png) {
    return RunOn({KQ_XVFB_SHOT, "--display", display, "--title", title, "--out", png}, display);
}

Screenshot ShootWindowUntil(const std::string& display, const std::string& title, const std::string& png,
                            const std::function<bool(const Screenshot&)>& done) {
    constexpr int kAttempts = 50;
    for (int attempt = 1;; ++attempt) {
        if (ShootWindow(display, title, png) != 0) return Screenshot({});
        Screenshot shot(png);
        if (!shot.Valid() || attempt == kAttempts || done(shot)) return shot;
    }
}

}  // namespace kqtest
