/*
 * Serves pasted text from a thread that answers selection requests, while Hold changes the text
 * and claims the clipboard from the caller's thread. Both use one X connection, so each touches it
 * only under the lock. A pipe wakes the thread from poll when Hold has queued events or the object
 * ends. A running thread is also the sign that construction succeeded.
 */
#include "ClipboardOwner.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <mutex>
#include <thread>

namespace kqtest {

// One connection of its own, used under the lock by Hold and by the thread that answers.
struct ClipboardOwner::Owner {
    Display* x = nullptr;
    Window window = 0;
    Atom clipboard = 0, targets = 0, utf8 = 0, plain = 0;
    std::mutex lock;
    std::string text;
    int wake[2] = {-1, -1};  // Hold and the end write here: the thread looks at the queue again
    bool ending = false;
    std::thread answering;

    void answer(const XSelectionRequestEvent& request) {
        XSelectionEvent reply{};
        reply.type = SelectionNotify;
        reply.requestor = request.requestor;
        reply.selection = request.selection;
        reply.target = request.target;
        reply.time = request.time;
        // Older clients may name no property; the convention is then to use the target's name as
        // the property.
        reply.property = request.property == None ? request.target : request.property;
        if (request.target == targets) {
            const Atom offered[] = {targets, utf8, plain};
            XChangeProperty(x, request.requestor, reply.property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(offered), 3);
        } else if (request.target == utf8 || request.target == plain) {
            XChangeProperty(x, request.requestor, reply.property, request.target, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
        } else {
            // A reply without a property tells the client that the format is refused, so it does
            // not wait in vain.
            reply.property = None;
        }
        XSendEvent(x, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
        // The thread goes back to poll next, so the reply must leave Xlib's buffer now.
        XFlush(x);
    }

    void run() {
        pollfd fds[2] = {{ConnectionNumber(x), POLLIN, 0}, {wake[0], POLLIN, 0}};
        for (;;) {
            {
                std::lock_guard<std::mutex> held(lock);
                if (ending) return;
                while (XPending(x) > 0) {
                    XEvent event;
                    XNextEvent(x, &event);
                    if (event.type == SelectionRequest) answer(event.xselectionrequest);
                }
            }
            // Waits without the lock, otherwise Hold could not get in until an event came.
            poll(fds, 2, -1);
            if (fds[1].revents & POLLIN) {
                // Several pokes may be taken in one read; that is enough, since the loop then
                // empties the whole queue.
                char drained[16];
                if (read(wake[0], drained, sizeof drained) < 0) return;
            }
        }
    }

    void poke() const {
        const char one = 1;
        if (write(wake[1], &one, 1) < 0) return;
    }
};

ClipboardOwner::ClipboardOwner(const std::string& display) : m_owner(std::make_unique<Owner>()) {
    Owner& o = *m_owner;
    o.x = XOpenDisplay(display.c_str());
    if (!o.x || pipe2(o.wake, O_CLOEXEC) != 0) return;
    o.window = XCreateSimpleWindow(o.x, DefaultRootWindow(o.x), 0, 0, 1, 1, 0, 0, 0);
    o.clipboard = XInternAtom(o.x, "CLIPBOARD", False);
    o.targets = XInternAtom(o.x, "TARGETS", False);
    o.utf8 = XInternAtom(o.x, "UTF8_STRING", False);
    o.plain = XInternAtom(o.x, "text/plain;charset=utf-8", False);
    o.answering = std::thread([&o] { o.run(); });
}

// The flag is set before the poke, so the woken thread sees it and returns. The join must come
// before the pipe and the display are closed, as the thread uses both.
ClipboardOwner::~ClipboardOwner() {
    Owner& o = *m_owner;
    if (o.answering.joinable()) {
        {
            std::lock_guard<std::mutex> held(o.lock);
            o.ending = true;
        }
        o.poke();
        o.answering.join();
    }
    for (int fd : o.wake) {
        if (fd >= 0) close(fd);
    }
    if (o.x) XCloseDisplay(o.x);
}

bool ClipboardOwner::Hold(const std::string& utf8) {
    Owner& o = *m_owner;
    if (!o.answering.joinable()) return false;
    bool owned = false;
    {
        std::lock_guard<std::mutex> held(o.lock);
        // Changed before ownership is claimed, and under the lock, so a request is answered with
        // either the old text or the new, never a mixture.
        o.text = utf8;
        XSetSelectionOwner(o.x, o.clipboard, o.window, CurrentTime);
        owned = XGetSelectionOwner(o.x, o.clipboard) == o.window;  // a round trip: the server has it
    }
    o.poke();  // events the round trip read are in the queue, where poll does not see them
    return owned;
}

}  // namespace kqtest
