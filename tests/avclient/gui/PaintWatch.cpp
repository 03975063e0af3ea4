#include "PaintWatch.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <poll.h>

#include <algorithm>

PaintWatch::PaintWatch(const std::string& display) : m_x(XOpenDisplay(display.c_str())) {
    int errorBase = 0;
    if (!m_x || !XDamageQueryExtension(m_x, &m_eventBase, &errorBase)) return;
    // The root window's reports take in what is drawn in every window on it.
    m_damage = XDamageCreate(m_x, DefaultRootWindow(m_x), XDamageReportNonEmpty);
    XSync(m_x, False);
}

PaintWatch::~PaintWatch() {
    if (!m_x) return;
    if (m_damage) XDamageDestroy(m_x, m_damage);
    XCloseDisplay(m_x);
}

void PaintWatch::Forget() {
    if (!Valid()) return;
    // What the server has reported so far goes; then the damage is emptied, so that it reports
    // again at the next paint. Nothing is dropped once the subtract is on its way: a paint that
    // lands while it is under way reports itself then, and dropped, that report would be the last
    // (the damage, no longer empty, reports nothing more).
    XSync(m_x, False);
    while (XPending(m_x) > 0) {
        XEvent event;
        XNextEvent(m_x, &event);
    }
    XDamageSubtract(m_x, m_damage, None, None);
    XFlush(m_x);
}

bool PaintWatch::AwaitPaint(std::chrono::milliseconds within) {
    if (!Valid()) return false;
    const auto limit = std::chrono::steady_clock::now() + within;
    for (;;) {
        while (XPending(m_x) > 0) {
            XEvent event;
            XNextEvent(m_x, &event);
            if (event.type == m_eventBase + XDamageNotify) return true;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(limit - std::chrono::steady_clock::now()).count();
        if (left <= 0) return false;
        pollfd connection{ConnectionNumber(m_x), POLLIN, 0};
        if (poll(&connection, 1, static_cast<int>(std::min<long long>(left, 60000))) < 0) return false;
    }
}
