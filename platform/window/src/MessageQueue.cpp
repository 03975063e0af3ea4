/*
 * Other threads hand work to a queue by adding it to a list under m_mutex and then calling wake(),
 * which makes an eventfd readable. The owning thread drains that descriptor, runs the sends
 * waiting for it and only then looks for a message to return. A thread that sends to another queue
 * waits on its own queue and keeps answering sends there, so two threads sending to each other
 * both make progress. m_mutex is not recursive and wake() and finish() take it, so both are called
 * after it is released.
 */
#include "MessageQueue.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <map>

#include "WindowTree.h"
#include "platform/Win32Kernel.h"
#include "platform/Win32Window.h"

namespace platform::window {

namespace {

// Threads may still end while the process exits, so the registry is never destroyed.
struct Registry {
    std::mutex mutex;
    // Weak pointers, so that an entry here does not keep the queue of an ended thread alive.
    std::map<DWORD, std::weak_ptr<MessageQueue>> queues;
};
Registry& registry() {
    static Registry* r = new Registry;
    return *r;
}

// Ends the thread's queue when the thread ends.
struct QueueHolder {
    std::shared_ptr<MessageQueue> queue;
    ~QueueHolder() {
        if (queue) queue->shutDown();
    }
};
// Its destructor runs at thread exit, which is what gets shutDown() called on the queue's own
// thread.
thread_local QueueHolder t_holder;

constexpr size_t kMaxPosted = 10000;
constexpr DWORD kErrorNotEnoughQuota = 1816;

DWORD nowMs() { return GetTickCount(); }

}  // namespace

// Wakes the GLib context when the queue has work, and bounds its sleep by the next timer.
struct MessageQueue::Source {
    // Must stay the first member: GLib allocates the whole struct and passes back a GSource
    // pointer, which the callbacks cast to Source.
    GSource base;
    MessageQueue* queue;

    static gboolean prepare(GSource* source, gint* timeout) {
        MessageQueue* q = reinterpret_cast<Source*>(source)->queue;
        if (q->hasWork()) {
            *timeout = 0;
            return TRUE;
        }
        *timeout = q->nextTimerTimeoutMs();
        return FALSE;
    }
    static gboolean check(GSource* source) { return reinterpret_cast<Source*>(source)->queue->hasWork(); }
    // Nothing is handled here. The source only ends the context's sleep, and retrieve() or
    // waitForWork() looks at the queue once the iteration returns. G_SOURCE_CONTINUE keeps the
    // source attached.
    static gboolean dispatch(GSource*, GSourceFunc, gpointer) { return G_SOURCE_CONTINUE; }
};

static GSourceFuncs g_sourceFuncs = {MessageQueue::Source::prepare,
                                     MessageQueue::Source::check,
                                     MessageQueue::Source::dispatch,
                                     nullptr,
                                     nullptr,
                                     nullptr};

MessageQueue::MessageQueue() : m_threadId(GetCurrentThreadId()) {
    // Non-blocking, because drainWake() reads until the read fails and would otherwise hang on an
    // empty counter.
    m_wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    // The process's main thread runs the default context, which a GUI toolkit also uses.
    if (static_cast<pid_t>(m_threadId) == getpid() && g_main_context_acquire(g_main_context_default())) {
        // The extra reference matches the unref in the destructor, which then treats both kinds of
        // context alike.
        m_context = g_main_context_ref(g_main_context_default());
        m_ownsDefaultContext = true;
    } else {
        // Taken by every thread but the main one, and by the main thread too when the default
        // context cannot be acquired.
        m_context = g_main_context_new();
        g_main_context_push_thread_default(m_context);
    }
    auto* source = reinterpret_cast<Source*>(g_source_new(&g_sourceFuncs, sizeof(Source)));
    source->queue = this;
    // With the descriptor in the context's poll set, a wake() from another thread interrupts a
    // sleeping iteration.
    g_source_add_unix_fd(&source->base, m_wakeFd, G_IO_IN);
    g_source_set_can_recurse(&source->base, TRUE);
    g_source_set_priority(&source->base, G_PRIORITY_DEFAULT);
    g_source_attach(&source->base, m_context);
    m_source = source;
}

MessageQueue::~MessageQueue() {
    // The source holds a bare pointer to this queue, so it is detached from the context before the
    // queue's memory goes. The default context can outlive the queue.
    g_source_destroy(&m_source->base);
    g_source_unref(&m_source->base);
    g_main_context_unref(m_context);
    if (m_wakeEvent) CloseHandle(m_wakeEvent);
    close(m_wakeFd);
}

std::shared_ptr<MessageQueue> MessageQueue::current() {
    if (!t_holder.queue) {
        t_holder.queue = std::make_shared<MessageQueue>();
        std::lock_guard<std::mutex> lock(registry().mutex);
        registry().queues[t_holder.queue->threadId()] = t_holder.queue;
    }
    return t_holder.queue;
}

std::shared_ptr<MessageQueue> MessageQueue::forThread(DWORD threadId) {
    std::lock_guard<std::mutex> lock(registry().mutex);
    auto it = registry().queues.find(threadId);
    // The result is null both for a thread that has no entry and for one whose queue is already
    // destroyed.
    return it == registry().queues.end() ? nullptr : it->second.lock();
}

bool MessageQueue::isCurrentThread() const { return GetCurrentThreadId() == m_threadId; }

// Runs on the queue's thread. Windows are destroyed first, while the queue still accepts work;
// only then is it marked dead and emptied.
void MessageQueue::shutDown() {
    WindowTree::instance().destroyWindowsOfThread(m_threadId);
    // Still on the queue's own thread: hand its context back here, whoever drops the queue last.
    if (m_ownsDefaultContext) {
        g_main_context_release(m_context);
    } else if (g_main_context_get_thread_default() == m_context) {
        g_main_context_pop_thread_default(m_context);
    }
    std::deque<std::shared_ptr<SentMessage>> pending;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Cleared in the same locked section that takes m_sent. A concurrent send is therefore
        // either in `pending` and answered below, or refused; none can be left waiting for an
        // answer.
        m_alive = false;
        pending.swap(m_sent);
        m_posted.clear();
        m_timers.clear();
    }
    for (auto& sent : pending) finish(sent, 0);
    std::lock_guard<std::mutex> lock(registry().mutex);
    registry().queues.erase(m_threadId);
}

// Call without m_mutex held, since it is locked below. Wakes add up in the eventfd counter, so
// several before the next drain cost the reader a single wake-up.
void MessageQueue::wake() {
    uint64_t one = 1;
    ssize_t n = write(m_wakeFd, &one, sizeof one);
    (void)n;  // a full counter already wakes the reader
    HANDLE event;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        event = m_wakeEvent;
    }
    if (event) SetEvent(event);
}

HANDLE MessageQueue::wakeEvent() {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Auto-reset: a successful wait on it clears it. It is made on first request, so queues that
    // nobody waits on this way have no event.
    if (!m_wakeEvent) m_wakeEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    return m_wakeEvent;
}

void MessageQueue::drainWake() {
    uint64_t value;
    // One read returns the whole counter and sets it to zero; the next one fails and ends the
    // loop. Callers drain before they look at the lists, so a wake that comes after the look still
    // ends the following sleep.
    while (read(m_wakeFd, &value, sizeof value) > 0) {
    }
}

bool MessageQueue::post(const MSG& msg) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_alive) return false;
        // A thread that stopped reading its queue must not grow it without end.
        if (m_posted.size() >= kMaxPosted) {
            SetLastError(kErrorNotEnoughQuota);
            return false;
        }
        m_posted.push_back(msg);
        // Stamped under the lock, so the order of the times follows the order of the queue.
        stamp(&m_posted.back());
    }
    wake();
    return true;
}

int MessageQueue::retractPosted(HWND hwnd, UINT message) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const size_t before = m_posted.size();
    m_posted.erase(std::remove_if(m_posted.begin(), m_posted.end(),
                                  [&](const MSG& m) { return m.hwnd == hwnd && m.message == message; }),
                   m_posted.end());
    return static_cast<int>(before - m_posted.size());
}

// Only sets a flag. WM_QUIT is made up in takeQuit(), after the matching posted messages have been
// taken.
void MessageQueue::postQuit(int exitCode) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_quit = true;
        m_quitCode = exitCode;
    }
    wake();
}

void MessageQueue::stamp(MSG* msg) { msg->time = nowMs(); }

// Called on the receiver's queue by the sending thread. `self` is the sender's queue, where the
// waiting happens; `sent` and its `done` flag belong to the receiver's side.
bool MessageQueue::sendFromOtherThread(const std::shared_ptr<SentMessage>& sent, HANDLE cancel) {
    auto self = current();
    // Set before the message is queued, because finish() uses it to wake the sender and may run as
    // soon as the lock is released.
    sent->sender = self;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_alive) return false;
        m_sent.push_back(sent);
    }
    wake();
    auto done = [&] { return answered(sent); };
    // Withdrawing decides the race with the receiver. If the message is no longer in m_sent, it
    // was taken or answered, and the sender goes on to wait for the answer below even though
    // `cancel` is signalled.
    if (cancel && !self->waitHandlingSendsUnless(done, cancel) && withdraw(sent)) return false;
    self->waitHandlingSends(done);
    return true;
}

bool MessageQueue::answered(const std::shared_ptr<SentMessage>& sent) {
    std::lock_guard<std::mutex> lock(m_mutex);
    return sent->done;
}

bool MessageQueue::withdraw(const std::shared_ptr<SentMessage>& sent) {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = std::find(m_sent.begin(), m_sent.end(), sent);
    if (it == m_sent.end()) return false;  // taken: its handler runs or has run
    m_sent.erase(it);
    return true;
}

// Runs on the waiting thread's own queue. Sends are handled before `done` is tested, and `done` is
// tested before each sleep. When `fd` becomes ready first, `done` gets one last look and its value
// is returned.
bool MessageQueue::waitHandlingSends(const std::function<bool()>& done, int fd) {
    for (;;) {
        drainWake();
        handleIncomingSends();
        if (done()) return true;
        pollfd fds[2] = {{m_wakeFd, POLLIN, 0}, {fd, POLLIN, 0}};
        // With no `fd`, only the first entry is polled. An interrupted poll leaves revents at zero
        // and the loop starts over.
        int n = poll(fds, fd >= 0 ? 2 : 1, -1);
        if (n < 0 && errno != EINTR) return done();
        if (fd >= 0 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))) return done();
    }
}

bool MessageQueue::waitHandlingSendsUnless(const std::function<bool()>& done, HANDLE object) {
    // The wake event exists from here on, so an answer that comes after the first look sets it.
    const HANDLE waits[2] = {wakeEvent(), object};
    for (;;) {
        drainWake();
        handleIncomingSends();
        if (done()) return true;
        // When both handles are signalled the lower index is reported, so a wake is dealt with
        // before `object` ends the wait.
        if (WaitForMultipleObjects(2, waits, FALSE, INFINITE) != WAIT_OBJECT_0) return done();
    }
}

void MessageQueue::handleIncomingSends() {
    for (;;) {
        // Taken off one at a time and run unlocked: the handler may post, send or handle further
        // sends on this same queue.
        std::shared_ptr<SentMessage> sent;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_sent.empty()) return;
            sent = m_sent.front();
            m_sent.pop_front();
        }
        runSent(sent);
    }
}

void MessageQueue::runSent(const std::shared_ptr<SentMessage>& sent) {
    ++m_sendDepth;
    // A stack, because a handler that waits can be given another send before it returns. The
    // innermost one is at the back, where replyEarly() looks.
    m_handling.push_back(sent);
    LRESULT result = sent->call
                         ? sent->call()
                         : WindowTree::instance().callProc(sent->hwnd, sent->message, sent->wParam, sent->lParam);
    m_handling.pop_back();
    --m_sendDepth;
    finish(sent, result);
}

void MessageQueue::replyEarly(LRESULT result) {
    // Outside of a send there is nobody to answer, so the call does nothing.
    if (m_handling.empty()) return;
    finish(m_handling.back(), result);
}

void MessageQueue::finish(const std::shared_ptr<SentMessage>& sent, LRESULT result) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The first answer stands. If a handler calls replyEarly(5) and later returns 0, the
        // second finish() stops here and the sender gets 5.
        if (sent->done) return;
        sent->result = result;
        sent->done = true;
    }
    // Done after the lock is dropped, as wake() locks the sender's queue. Holding both locks could
    // deadlock two threads answering each other.
    if (auto sender = sent->sender.lock()) sender->wake();
}

// A null filter accepts any window, and a range of 0 to 0 accepts any message. With a window
// filter, messages without a window do not match.
bool MessageQueue::matches(const MSG& msg, HWND filter, UINT first, UINT last) {
    if (filter && msg.hwnd != filter) return false;
    if (first == 0 && last == 0) return true;
    return msg.message >= first && msg.message <= last;
}

bool MessageQueue::hasWork() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_posted.empty() || !m_sent.empty() || m_quit || !m_needsPaint.empty()) return true;
    auto now = std::chrono::steady_clock::now();
    return std::any_of(m_timers.begin(), m_timers.end(), [&](const Timer& t) { return t.due <= now; });
}

// Unlike hasWork(), leaves out paint requests and due timers.
bool MessageQueue::hasInput() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return !m_posted.empty() || !m_sent.empty() || m_quit;
}

int MessageQueue::nextTimerTimeoutMs() {
    std::lock_guard<std::mutex> lock(m_mutex);
    // GLib takes -1 as no limit on the sleep.
    if (m_timers.empty()) return -1;
    auto now = std::chrono::steady_clock::now();
    auto next = std::min_element(m_timers.begin(), m_timers.end(), [](const Timer& a, const Timer& b) {
                    return a.due < b.due;
                })->due;
    if (next <= now) return 0;
    // Rounded up: with 2.3 ms left it returns 3. Rounding down would end the sleep before the
    // timer is due and make the loop turn again for nothing.
    return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(next - now).count());
}

bool MessageQueue::takePosted(MSG* msg, HWND filter, UINT first, UINT last, bool remove) {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto it = m_posted.begin(); it != m_posted.end(); ++it) {
        if (!matches(*it, filter, first, last)) continue;
        *msg = *it;
        if (remove) m_posted.erase(it);
        return true;
    }
    return false;
}

// Takes no window filter: a pending quit is returned whatever window the caller asked for,
// provided WM_QUIT is in the message range.
bool MessageQueue::takeQuit(MSG* msg, UINT first, UINT last, bool remove) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_quit) return false;
    MSG quit{nullptr, WM_QUIT, static_cast<WPARAM>(m_quitCode), 0, nowMs(), {0, 0}};
    if (!matches(quit, nullptr, first, last)) return false;
    *msg = quit;
    if (remove) m_quit = false;
    return true;
}

// Has no `remove` flag because taking WM_PAINT does not clear the request. The window stays listed
// until setNeedsPaint(hwnd, false) or forgetWindow().
bool MessageQueue::takePaint(MSG* msg, HWND filter, UINT first, UINT last) {
    std::vector<HWND> candidates;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Copied so that WindowTree is asked without m_mutex held.
        candidates = m_needsPaint;
    }
    if (filter) {
        candidates.erase(std::remove_if(candidates.begin(), candidates.end(), [&](HWND h) { return h != filter; }),
                         candidates.end());
    }
    if (candidates.empty()) return false;
    MSG paint{WindowTree::instance().firstToPaint(candidates), WM_PAINT, 0, 0, nowMs(), {0, 0}};
    if (!paint.hwnd || !matches(paint, filter, first, last)) return false;
    *msg = paint;
    return true;
}

bool MessageQueue::takeTimer(MSG* msg, HWND filter, UINT first, UINT last, bool remove) {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto now = std::chrono::steady_clock::now();
    // Goes by position in the list, not by which timer has been due longest.
    for (auto& timer : m_timers) {
        if (timer.due > now) continue;
        MSG tick{timer.hwnd, WM_TIMER, timer.id, reinterpret_cast<LPARAM>(timer.proc), nowMs(), {0, 0}};
        if (!matches(tick, filter, first, last)) continue;
        *msg = tick;
        // The next tick counts from this one's delivery, so a slow handler never piles them up.
        if (remove) timer.due = now + std::chrono::milliseconds(timer.elapse);
        return true;
    }
    return false;
}

// Sends are handled first and never returned to the caller. The `||` chain then sets the priority:
// posted messages, quit, paint, timers. A later kind is reached only when nothing earlier matches
// the filter.
bool MessageQueue::retrieve(MSG* msg, HWND filter, UINT first, UINT last, UINT remove, bool wait) {
    bool removing = (remove & PM_REMOVE) != 0;
    for (;;) {
        // One turn of the context lets a toolkit's pending events in without waiting.
        if (!wait) g_main_context_iteration(m_context, FALSE);
        drainWake();
        handleIncomingSends();
        if (takePosted(msg, filter, first, last, removing) || takeQuit(msg, first, last, removing) ||
            takePaint(msg, filter, first, last) || takeTimer(msg, filter, first, last, removing)) {
            m_lastTime = msg->time;
            return true;
        }
        if (!wait) return false;
        // Sleeps until a source of the context is ready, which may be a toolkit's and not this
        // queue's, so everything is looked at again.
        g_main_context_iteration(m_context, TRUE);
    }
}

void MessageQueue::waitForWork() {
    for (;;) {
        drainWake();
        if (hasWork()) return;
        g_main_context_iteration(m_context, TRUE);
    }
}

UINT_PTR MessageQueue::setTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
    elapse = std::clamp<UINT>(elapse, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
    auto due = std::chrono::steady_clock::now() + std::chrono::milliseconds(elapse);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_alive) return 0;
        if (!hwnd) {
            // Thread timers get an id of their own unless an existing one is being re-armed.
            bool exists = std::any_of(m_timers.begin(), m_timers.end(),
                                      [&](const Timer& t) { return !t.hwnd && t.id == id && id != 0; });
            if (!exists) {
                // The caller's id is replaced: a first thread timer asked for as 7 is stored and
                // returned as 1. Passing 1 with no window later re-arms it; passing 7 again makes
                // another timer.
                id = m_nextThreadTimerId++;
            }
        }
        auto it = std::find_if(m_timers.begin(), m_timers.end(),
                               [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
        if (it != m_timers.end()) {
            it->elapse = elapse;
            it->proc = proc;
            // Re-arming restarts the full interval from now, whatever was left of the old one.
            it->due = due;
        } else {
            m_timers.push_back(Timer{hwnd, id, elapse, proc, due});
        }
    }
    // The queue's own thread is running, and works out its next sleep from the timers before it
    // sleeps again; only another thread's sleep must be cut short. A window re-arming its timer
    // at every tick would otherwise turn its loop twice a tick.
    if (!isCurrentThread()) wake();
    // 0 means failure to the caller, so a window timer with id 0 is reported as 1.
    return hwnd ? (id ? id : 1) : id;
}

bool MessageQueue::killTimer(HWND hwnd, UINT_PTR id) {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it =
        std::find_if(m_timers.begin(), m_timers.end(), [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
    if (it == m_timers.end()) return false;
    m_timers.erase(it);
    return true;
}

void MessageQueue::forgetWindow(HWND hwnd) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_timers.erase(std::remove_if(m_timers.begin(), m_timers.end(), [&](const Timer& t) { return t.hwnd == hwnd; }),
                   m_timers.end());
    m_needsPaint.erase(std::remove(m_needsPaint.begin(), m_needsPaint.end(), hwnd), m_needsPaint.end());
}

// Marshalled calls stay queued, even if they carry this window. A message already taken has left
// m_sent and is answered by runSent().
void MessageQueue::answerSendsTo(HWND hwnd) {
    std::vector<std::shared_ptr<SentMessage>> answered;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto addressed = [&](const std::shared_ptr<SentMessage>& sent) { return !sent->call && sent->hwnd == hwnd; };
        std::copy_if(m_sent.begin(), m_sent.end(), std::back_inserter(answered), addressed);
        m_sent.erase(std::remove_if(m_sent.begin(), m_sent.end(), addressed), m_sent.end());
    }
    for (auto& sent : answered) finish(sent, 0);
}

void MessageQueue::setNeedsPaint(HWND hwnd, bool needs) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = std::find(m_needsPaint.begin(), m_needsPaint.end(), hwnd);
        // Nothing changes when the window is already in the wanted state, so each window is listed
        // at most once and repeated requests cause no extra wake.
        if (needs == (it != m_needsPaint.end())) return;
        if (needs) {
            m_needsPaint.push_back(hwnd);
        } else {
            m_needsPaint.erase(it);
            return;
        }
    }
    wake();
}

}  // namespace platform::window
