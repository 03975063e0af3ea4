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
    std::map<DWORD, std::weak_ptr<MessageQueue>> queues;
};
Registry& registry()
{
    static Registry* r = new Registry;
    return *r;
}

// Ends the thread's queue when the thread ends.
struct QueueHolder {
    std::shared_ptr<MessageQueue> queue;
    ~QueueHolder()
    {
        if (queue) queue->shutDown();
    }
};
thread_local QueueHolder t_holder;

constexpr size_t kMaxPosted = 10000;
constexpr DWORD kErrorNotEnoughQuota = 1816;

DWORD nowMs()
{
    return GetTickCount();
}

}  // namespace

// Wakes the GLib context when the queue has work, and bounds its sleep by the next timer.
struct MessageQueue::Source {
    GSource base;
    MessageQueue* queue;

    static gboolean prepare(GSource* source, gint* timeout)
    {
        MessageQueue* q = reinterpret_cast<Source*>(source)->queue;
        if (q->hasWork()) {
            *timeout = 0;
            return TRUE;
        }
        *timeout = q->nextTimerTimeoutMs();
        return FALSE;
    }
    static gboolean check(GSource* source) { return reinterpret_cast<Source*>(source)->queue->hasWork(); }
    static gboolean dispatch(GSource*, GSourceFunc, gpointer) { return G_SOURCE_CONTINUE; }
};

static GSourceFuncs g_sourceFuncs = {MessageQueue::Source::prepare, MessageQueue::Source::check,
                                     MessageQueue::Source::dispatch, nullptr, nullptr, nullptr};

MessageQueue::MessageQueue() : threadId_(GetCurrentThreadId())
{
    wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    // The process's main thread runs the default context, which a GUI toolkit also uses.
    if (static_cast<pid_t>(threadId_) == getpid() && g_main_context_acquire(g_main_context_default())) {
        context_ = g_main_context_ref(g_main_context_default());
        ownsDefaultContext_ = true;
    } else {
        context_ = g_main_context_new();
        g_main_context_push_thread_default(context_);
    }
    auto* source = reinterpret_cast<Source*>(g_source_new(&g_sourceFuncs, sizeof(Source)));
    source->queue = this;
    g_source_add_unix_fd(&source->base, wakeFd_, G_IO_IN);
    g_source_set_can_recurse(&source->base, TRUE);
    g_source_set_priority(&source->base, G_PRIORITY_DEFAULT);
    g_source_attach(&source->base, context_);
    source_ = source;
}

MessageQueue::~MessageQueue()
{
    g_source_destroy(&source_->base);
    g_source_unref(&source_->base);
    g_main_context_unref(context_);
    if (wakeEvent_) CloseHandle(wakeEvent_);
    close(wakeFd_);
}

std::shared_ptr<MessageQueue> MessageQueue::current()
{
    if (!t_holder.queue) {
        t_holder.queue = std::make_shared<MessageQueue>();
        std::lock_guard<std::mutex> lock(registry().mutex);
        registry().queues[t_holder.queue->threadId()] = t_holder.queue;
    }
    return t_holder.queue;
}

std::shared_ptr<MessageQueue> MessageQueue::forThread(DWORD threadId)
{
    std::lock_guard<std::mutex> lock(registry().mutex);
    auto it = registry().queues.find(threadId);
    return it == registry().queues.end() ? nullptr : it->second.lock();
}

bool MessageQueue::isCurrentThread() const
{
    return GetCurrentThreadId() == threadId_;
}

void MessageQueue::shutDown()
{
    WindowTree::instance().destroyWindowsOfThread(threadId_);
    // Still on the queue's own thread: hand its context back here, whoever drops the queue last.
    if (ownsDefaultContext_) {
        g_main_context_release(context_);
    } else if (g_main_context_get_thread_default() == context_) {
        g_main_context_pop_thread_default(context_);
    }
    std::deque<std::shared_ptr<SentMessage>> pending;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        alive_ = false;
        pending.swap(sent_);
        posted_.clear();
        timers_.clear();
    }
    for (auto& sent : pending) finish(sent, 0);
    std::lock_guard<std::mutex> lock(registry().mutex);
    registry().queues.erase(threadId_);
}

void MessageQueue::wake()
{
    uint64_t one = 1;
    ssize_t n = write(wakeFd_, &one, sizeof one);
    (void)n;  // a full counter already wakes the reader
    HANDLE event;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        event = wakeEvent_;
    }
    if (event) SetEvent(event);
}

HANDLE MessageQueue::wakeEvent()
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (!wakeEvent_) wakeEvent_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    return wakeEvent_;
}

void MessageQueue::drainWake()
{
    uint64_t value;
    while (read(wakeFd_, &value, sizeof value) > 0) {
    }
}

bool MessageQueue::post(const MSG& msg)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!alive_) return false;
        // A thread that stopped reading its queue must not grow it without end.
        if (posted_.size() >= kMaxPosted) {
            SetLastError(kErrorNotEnoughQuota);
            return false;
        }
        posted_.push_back(msg);
        stamp(&posted_.back());
    }
    wake();
    return true;
}

int MessageQueue::retractPosted(HWND hwnd, UINT message)
{
    std::lock_guard<std::mutex> lock(mutex_);
    const size_t before = posted_.size();
    posted_.erase(std::remove_if(posted_.begin(), posted_.end(),
                                 [&](const MSG& m) { return m.hwnd == hwnd && m.message == message; }),
                  posted_.end());
    return static_cast<int>(before - posted_.size());
}

void MessageQueue::postQuit(int exitCode)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
        quitCode_ = exitCode;
    }
    wake();
}

void MessageQueue::stamp(MSG* msg)
{
    msg->time = nowMs();
}

bool MessageQueue::sendFromOtherThread(const std::shared_ptr<SentMessage>& sent, HANDLE cancel)
{
    auto self = current();
    sent->sender = self;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!alive_) return false;
        sent_.push_back(sent);
    }
    wake();
    auto done = [&] { return answered(sent); };
    if (cancel && !self->waitHandlingSendsUnless(done, cancel) && withdraw(sent)) return false;
    self->waitHandlingSends(done);
    return true;
}

bool MessageQueue::answered(const std::shared_ptr<SentMessage>& sent)
{
    std::lock_guard<std::mutex> lock(mutex_);
    return sent->done;
}

bool MessageQueue::withdraw(const std::shared_ptr<SentMessage>& sent)
{
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = std::find(sent_.begin(), sent_.end(), sent);
    if (it == sent_.end()) return false;  // taken: its handler runs or has run
    sent_.erase(it);
    return true;
}

bool MessageQueue::waitHandlingSends(const std::function<bool()>& done, int fd)
{
    for (;;) {
        drainWake();
        handleIncomingSends();
        if (done()) return true;
        pollfd fds[2] = {{wakeFd_, POLLIN, 0}, {fd, POLLIN, 0}};
        int n = poll(fds, fd >= 0 ? 2 : 1, -1);
        if (n < 0 && errno != EINTR) return done();
        if (fd >= 0 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))) return done();
    }
}

bool MessageQueue::waitHandlingSendsUnless(const std::function<bool()>& done, HANDLE object)
{
    // The wake event exists from here on, so an answer that comes after the first look sets it.
    const HANDLE waits[2] = {wakeEvent(), object};
    for (;;) {
        drainWake();
        handleIncomingSends();
        if (done()) return true;
        if (WaitForMultipleObjects(2, waits, FALSE, INFINITE) != WAIT_OBJECT_0) return done();
    }
}

void MessageQueue::handleIncomingSends()
{
    for (;;) {
        std::shared_ptr<SentMessage> sent;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (sent_.empty()) return;
            sent = sent_.front();
            sent_.pop_front();
        }
        runSent(sent);
    }
}

void MessageQueue::runSent(const std::shared_ptr<SentMessage>& sent)
{
    ++sendDepth_;
    handling_.push_back(sent);
    LRESULT result = sent->call ? sent->call()
                                : WindowTree::instance().callProc(sent->hwnd, sent->message, sent->wParam,
                                                                  sent->lParam);
    handling_.pop_back();
    --sendDepth_;
    finish(sent, result);
}

void MessageQueue::replyEarly(LRESULT result)
{
    if (handling_.empty()) return;
    finish(handling_.back(), result);
}

void MessageQueue::finish(const std::shared_ptr<SentMessage>& sent, LRESULT result)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (sent->done) return;
        sent->result = result;
        sent->done = true;
    }
    if (auto sender = sent->sender.lock()) sender->wake();
}

bool MessageQueue::matches(const MSG& msg, HWND filter, UINT first, UINT last)
{
    if (filter && msg.hwnd != filter) return false;
    if (first == 0 && last == 0) return true;
    return msg.message >= first && msg.message <= last;
}

bool MessageQueue::hasWork()
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (!posted_.empty() || !sent_.empty() || quit_ || !needsPaint_.empty()) return true;
    auto now = std::chrono::steady_clock::now();
    return std::any_of(timers_.begin(), timers_.end(), [&](const Timer& t) { return t.due <= now; });
}

bool MessageQueue::hasInput()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return !posted_.empty() || !sent_.empty() || quit_;
}

int MessageQueue::nextTimerTimeoutMs()
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (timers_.empty()) return -1;
    auto now = std::chrono::steady_clock::now();
    auto next = std::min_element(timers_.begin(), timers_.end(),
                                 [](const Timer& a, const Timer& b) { return a.due < b.due; })
                    ->due;
    if (next <= now) return 0;
    return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(next - now).count());
}

bool MessageQueue::takePosted(MSG* msg, HWND filter, UINT first, UINT last, bool remove)
{
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto it = posted_.begin(); it != posted_.end(); ++it) {
        if (!matches(*it, filter, first, last)) continue;
        *msg = *it;
        if (remove) posted_.erase(it);
        return true;
    }
    return false;
}

bool MessageQueue::takeQuit(MSG* msg, UINT first, UINT last, bool remove)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (!quit_) return false;
    MSG quit{nullptr, WM_QUIT, static_cast<WPARAM>(quitCode_), 0, nowMs(), {0, 0}};
    if (!matches(quit, nullptr, first, last)) return false;
    *msg = quit;
    if (remove) quit_ = false;
    return true;
}

bool MessageQueue::takePaint(MSG* msg, HWND filter, UINT first, UINT last)
{
    std::vector<HWND> candidates;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        candidates = needsPaint_;
    }
    if (filter) {
        candidates.erase(std::remove_if(candidates.begin(), candidates.end(),
                                        [&](HWND h) { return h != filter; }),
                         candidates.end());
    }
    if (candidates.empty()) return false;
    MSG paint{WindowTree::instance().firstToPaint(candidates), WM_PAINT, 0, 0, nowMs(), {0, 0}};
    if (!paint.hwnd || !matches(paint, filter, first, last)) return false;
    *msg = paint;
    return true;
}

bool MessageQueue::takeTimer(MSG* msg, HWND filter, UINT first, UINT last, bool remove)
{
    std::lock_guard<std::mutex> lock(mutex_);
    auto now = std::chrono::steady_clock::now();
    for (auto& timer : timers_) {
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

bool MessageQueue::retrieve(MSG* msg, HWND filter, UINT first, UINT last, UINT remove, bool wait)
{
    bool removing = (remove & PM_REMOVE) != 0;
    for (;;) {
        // One turn of the context lets a toolkit's pending events in without waiting.
        if (!wait) g_main_context_iteration(context_, FALSE);
        drainWake();
        handleIncomingSends();
        if (takePosted(msg, filter, first, last, removing) || takeQuit(msg, first, last, removing) ||
            takePaint(msg, filter, first, last) || takeTimer(msg, filter, first, last, removing)) {
            lastTime_ = msg->time;
            return true;
        }
        if (!wait) return false;
        g_main_context_iteration(context_, TRUE);
    }
}

void MessageQueue::waitForWork()
{
    for (;;) {
        drainWake();
        if (hasWork()) return;
        g_main_context_iteration(context_, TRUE);
    }
}

UINT_PTR MessageQueue::setTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc)
{
    elapse = std::clamp<UINT>(elapse, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
    auto due = std::chrono::steady_clock::now() + std::chrono::milliseconds(elapse);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!alive_) return 0;
        if (!hwnd) {
            // Thread timers get an id of their own unless an existing one is being re-armed.
            bool exists = std::any_of(timers_.begin(), timers_.end(),
                                      [&](const Timer& t) { return !t.hwnd && t.id == id && id != 0; });
            if (!exists) {
                id = nextThreadTimerId_++;
            }
        }
        auto it = std::find_if(timers_.begin(), timers_.end(),
                               [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
        if (it != timers_.end()) {
            it->elapse = elapse;
            it->proc = proc;
            it->due = due;
        } else {
            timers_.push_back(Timer{hwnd, id, elapse, proc, due});
        }
    }
    // The queue's own thread is running, and works out its next sleep from the timers before it
    // sleeps again; only another thread's sleep must be cut short. A window re-arming its timer
    // at every tick would otherwise turn its loop twice a tick.
    if (!isCurrentThread()) wake();
    return hwnd ? (id ? id : 1) : id;
}

bool MessageQueue::killTimer(HWND hwnd, UINT_PTR id)
{
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = std::find_if(timers_.begin(), timers_.end(),
                           [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
    if (it == timers_.end()) return false;
    timers_.erase(it);
    return true;
}

void MessageQueue::forgetWindow(HWND hwnd)
{
    std::lock_guard<std::mutex> lock(mutex_);
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [&](const Timer& t) { return t.hwnd == hwnd; }),
                  timers_.end());
    needsPaint_.erase(std::remove(needsPaint_.begin(), needsPaint_.end(), hwnd), needsPaint_.end());
}

void MessageQueue::answerSendsTo(HWND hwnd)
{
    std::vector<std::shared_ptr<SentMessage>> answered;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto addressed = [&](const std::shared_ptr<SentMessage>& sent) { return !sent->call && sent->hwnd == hwnd; };
        std::copy_if(sent_.begin(), sent_.end(), std::back_inserter(answered), addressed);
        sent_.erase(std::remove_if(sent_.begin(), sent_.end(), addressed), sent_.end());
    }
    for (auto& sent : answered) finish(sent, 0);
}

void MessageQueue::setNeedsPaint(HWND hwnd, bool needs)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = std::find(needsPaint_.begin(), needsPaint_.end(), hwnd);
        if (needs == (it != needsPaint_.end())) return;
        if (needs) {
            needsPaint_.push_back(hwnd);
        } else {
            needsPaint_.erase(it);
            return;
        }
    }
    wake();
}

}  // namespace platform::window
