#include "DesktopLife.h"

// Before X11's headers, whose macros (None, Bool) would break it.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <cairo.h>
#include <poll.h>

#include <algorithm>
#include <cstdlib>

namespace kqtest {

namespace {

using Clock = std::chrono::steady_clock;

// A window that went away, or a grab of a part that is off the screen, answers with an error; the
// grab is then simply empty.
int IgnoreError(Display*, XErrorEvent*) { return 0; }

bool Viewable(Display* x, Window window) {
    XWindowAttributes attributes{};
    return XGetWindowAttributes(x, window, &attributes) != 0 && attributes.map_state == IsViewable;
}

// The window's rectangle on the root window.
bool PlaceOf(Display* x, Window window, int* left, int* top, int* width, int* height) {
    XWindowAttributes attributes{};
    Window child = None;
    if (XGetWindowAttributes(x, window, &attributes) == 0 ||
        !XTranslateCoordinates(x, window, DefaultRootWindow(x), 0, 0, left, top, &child))
        return false;
    *width = attributes.width;
    *height = attributes.height;
    return true;
}

}  // namespace

DesktopLife::DesktopLife(const std::string& display, const std::string& window)
    : m_x(XOpenDisplay(display.c_str())), m_window(std::strtoul(window.c_str(), nullptr, 10)) {
    if (!m_x) return;
    XSetErrorHandler(IgnoreError);
    int errorBase = 0;
    if (!XDamageQueryExtension(m_x, &m_damageEvents, &errorBase)) {
        m_window = 0;
        return;
    }
    // The root window's reports take in what is drawn in every window on it; its substructure
    // brings the program's answers to pings, the window's own structure its maps and unmaps.
    m_damage = XDamageCreate(m_x, DefaultRootWindow(m_x), XDamageReportNonEmpty);
    XSelectInput(m_x, DefaultRootWindow(m_x), SubstructureNotifyMask);
    XSelectInput(m_x, m_window, StructureNotifyMask);
    XSync(m_x, False);
}

DesktopLife::~DesktopLife() {
    if (!m_x) return;
    if (m_cover) XDestroyWindow(m_x, m_cover);
    if (m_damage) XDamageDestroy(m_x, m_damage);
    XCloseDisplay(m_x);
}

DesktopLife::Grab DesktopLife::Take() {
    Grab grab;
    int left = 0, top = 0, width = 0, height = 0;
    if (!Viewable(m_x, m_window) || !PlaceOf(m_x, m_window, &left, &top, &width, &height)) return grab;
    // What the screen shows there: the window's own pixels where nothing covers it.
    XImage* image = XGetImage(m_x, DefaultRootWindow(m_x), left, top, width, height, AllPlanes, ZPixmap);
    if (!image) return grab;
    grab.width = width;
    grab.height = height;
    grab.pixels.resize(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            grab.pixels[static_cast<size_t>(y) * width + x] = XGetPixel(image, x, y) & 0xFFFFFF;
    }
    XDestroyImage(image);
    return grab;
}

bool DesktopLife::Masked(int x, int y) const {
    return std::any_of(m_masks.begin(), m_masks.end(),
                       [&](const Area& a) { return x >= a.left && x < a.right && y >= a.top && y < a.bottom; });
}

Difference DesktopLife::Differing(const Grab& a, const Grab& b) const {
    if (a.width != b.width || a.height != b.height)
        return {std::max(a.width * a.height, b.width * b.height) + 1,
                {0, 0, std::max(a.width, b.width), std::max(a.height, b.height)}};
    Difference d{0, {a.width, a.height, 0, 0}};
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            const size_t at = static_cast<size_t>(y) * a.width + x;
            if (a.pixels[at] == b.pixels[at] || Masked(x, y)) continue;
            ++d.pixels;
            d.extents = {std::min(d.extents.left, x), std::min(d.extents.top, y), std::max(d.extents.right, x + 1),
                         std::max(d.extents.bottom, y + 1)};
        }
    }
    if (d.pixels == 0) d.extents = Area{};
    return d;
}

std::ostream& operator<<(std::ostream& out, const Difference& d) {
    return out << d.pixels << " pixels differ within (" << d.extents.left << ", " << d.extents.top << ") - ("
               << d.extents.right << ", " << d.extents.bottom << ")";
}

void DesktopLife::Save(const Grab& grab, const std::filesystem::path& png) {
    if (grab.width <= 0 || png.empty()) return;
    std::filesystem::create_directories(png.parent_path());
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, grab.width, grab.height);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < grab.height; ++y) {
        std::copy_n(grab.pixels.data() + static_cast<size_t>(y) * grab.width, grab.width,
                    reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride));
    }
    cairo_surface_mark_dirty(surface);
    cairo_surface_write_to_png(surface, png.c_str());
    cairo_surface_destroy(surface);
}

bool DesktopLife::AwaitEvent(Clock::time_point limit, const std::function<bool(const XEvent&)>& settled) {
    for (;;) {
        while (XPending(m_x) > 0) {
            XEvent event;
            XNextEvent(m_x, &event);
            if (settled(event)) return true;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(limit - Clock::now()).count();
        pollfd connection{ConnectionNumber(m_x), POLLIN, 0};
        if (left <= 0 || poll(&connection, 1, static_cast<int>(left)) <= 0) return false;
    }
}

void DesktopLife::ForgetPaints() {
    // Emptied, the damage reports again at the next paint.
    XDamageSubtract(m_x, m_damage, None, None);
    XSync(m_x, False);
}

bool DesktopLife::AwaitPaint(Clock::time_point limit) {
    return AwaitEvent(limit, [&](const XEvent& event) { return event.type == m_damageEvents + XDamageNotify; });
}

bool DesktopLife::Ping() {
    const Atom protocols = XInternAtom(m_x, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(m_x, "_NET_WM_PING", False);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = m_window;
    event.xclient.message_type = protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(ping);
    event.xclient.data.l[1] = ++m_pings;  // the stamp comes back as it went
    event.xclient.data.l[2] = static_cast<long>(m_window);
    XSendEvent(m_x, m_window, False, NoEventMask, &event);
    XFlush(m_x);
    const long stamp = m_pings;
    return AwaitEvent(Clock::now() + kWithin, [&](const XEvent& e) {
        return e.type == ClientMessage && e.xclient.message_type == protocols &&
               e.xclient.data.l[0] == static_cast<long>(ping) && e.xclient.data.l[1] == stamp;
    });
}

bool DesktopLife::GoneAround() { return Ping() && Ping() && Ping(); }

bool DesktopLife::AwaitColour(int x, int y, uint32_t rgb) {
    const auto limit = Clock::now() + kWithin;
    do {
        // Forgotten before the grab: a paint after it reports again.
        ForgetPaints();
        const Grab now = Take();
        if (x < now.width && y < now.height && now.pixels[static_cast<size_t>(y) * now.width + x] == rgb) return true;
    } while (AwaitPaint(limit));
    return false;
}

bool DesktopLife::TakeBefore(const std::filesystem::path& png) {
    const auto limit = Clock::now() + kWithin;
    Grab last;
    Difference moved;
    // Two grabs alike, the program gone around its loop between them. Each round grabs again at
    // once: a change made before the last grab (the pointer's leaving let go of what it lit) may
    // be the last paint there is.
    while (Clock::now() < limit) {
        if (!GoneAround()) {
            ADD_FAILURE() << "the program did not answer a ping";
            return false;
        }
        Grab now = Take();
        moved = Differing(now, last);
        if (now.width > 0 && moved.pixels == 0) {
            m_before = std::move(now);
            Save(m_before, png);
            return true;
        }
        last = std::move(now);
    }
    // What moves is what a mask must leave out.
    Save(last, png);
    ADD_FAILURE() << "the window never held still: " << moved;
    return false;
}

Difference DesktopLife::AwaitBefore(const std::filesystem::path& png) {
    const auto limit = Clock::now() + kWithin;
    Grab now;
    Difference difference;
    for (;;) {
        ForgetPaints();
        now = Take();
        difference = Differing(now, m_before);
        // Right once is not enough: a late repaint (the program's answer to the restore) may still
        // undo it.
        if (difference.pixels == 0 && GoneAround()) {
            now = Take();
            difference = Differing(now, m_before);
            if (difference.pixels == 0) break;
            // It changed while the program answered (a window manager unmapped and mapped it
            // again). The wait for the answers took the reports of that change, and the paints
            // since were never forgotten, so none will report: look again at once.
            if (Clock::now() < limit) continue;
        }
        if (!AwaitPaint(limit)) break;
    }
    Save(now, png);
    return difference;
}

bool DesktopLife::AwaitViewable(bool viewable) {
    return AwaitEvent(Clock::now() + kWithin, [&](const XEvent&) { return Viewable(m_x, m_window) == viewable; }) ||
           Viewable(m_x, m_window) == viewable;
}

bool DesktopLife::Minimise() {
    XIconifyWindow(m_x, m_window, DefaultScreen(m_x));
    XFlush(m_x);
    return AwaitViewable(false);
}

bool DesktopLife::Restore() {
    ActivateAsPager(m_x, m_window);
    return AwaitViewable(true);
}

bool DesktopLife::Cover() {
    int left = 0, top = 0, width = 0, height = 0;
    if (m_cover || !PlaceOf(m_x, m_window, &left, &top, &width, &height)) return false;
    // Kept above everything without a window manager's say: it must lie over the window wherever
    // a manager would have put it.
    m_cover = MapCover(m_x, left, top, width, height, ExposureMask | StructureNotifyMask);
    const Window cover = m_cover;
    if (!AwaitEvent(Clock::now() + kWithin,
                    [&](const XEvent& e) { return e.type == Expose && e.xexpose.window == cover; }))
        return false;
    // The server has filled it with its background by the time it reports the exposure.
    const Grab covered = Take();
    return covered.width > 0 &&
           std::all_of(covered.pixels.begin(), covered.pixels.end(), [](uint32_t p) { return p == kCoverColour; });
}

bool DesktopLife::Uncover() {
    if (!m_cover) return false;
    XDestroyWindow(m_x, m_cover);
    m_cover = 0;
    XSync(m_x, False);
    return true;
}

bool DesktopLife::Unmap() {
    XUnmapWindow(m_x, m_window);
    XFlush(m_x);
    return AwaitViewable(false);
}

bool DesktopLife::Map() {
    XMapWindow(m_x, m_window);
    XFlush(m_x);
    return AwaitViewable(true);
}

void ActivateAsPager(Display* x, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(x, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2;  // from a pager or a taskbar: the user's own word
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(x, DefaultRootWindow(x), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(x);
}

Window MapCover(Display* x, int left, int top, int width, int height, long events) {
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = kCoverColour;
    attributes.event_mask = events;
    const Window cover =
        XCreateWindow(x, DefaultRootWindow(x), left, top, width, height, 0, CopyFromParent, InputOutput, CopyFromParent,
                      CWOverrideRedirect | CWBackPixel | CWEventMask, &attributes);
    XMapRaised(x, cover);
    XFlush(x);
    return cover;
}

std::vector<LifeStep> DesktopSteps(bool managed) {
    LifeStep cover{"cover", [](DesktopLife& l) { return l.Cover(); }, [](DesktopLife& l) { return l.Uncover(); }};
    if (!managed)
        return {{"unmap", [](DesktopLife& l) { return l.Unmap(); }, [](DesktopLife& l) { return l.Map(); }}, cover};
    return {{"minimise", [](DesktopLife& l) { return l.Minimise(); }, [](DesktopLife& l) { return l.Restore(); }},
            cover};
}

void LiveThrough(DesktopLife& life, const std::vector<LifeStep>& steps, const std::filesystem::path& shots) {
    for (const LifeStep& step : steps) {
        SCOPED_TRACE(step.name);
        ASSERT_TRUE(step.away(life));
        ASSERT_TRUE(step.back(life));
        const Difference difference = life.AwaitBefore(shots / (step.name + ".png"));
        EXPECT_EQ(0, difference.pixels) << difference;
    }
}

}  // namespace kqtest
