#pragma once
// One message queue per thread that uses windows. Posted messages, messages sent from other
// threads, the quit flag, paint requests and timers meet here; waiting is done in the thread's
// GLib main context so that a GUI toolkit's events flow while a thread waits for a message.

#include <glib.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/Win32WindowTypes.h"

namespace platform::window {

// A message sent to a window of another thread, or a call marshalled to that thread. The sender
// waits until `done`; the receiving thread fills `result`.
struct SentMessage {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    std::function<LRESULT()> call;  // set for marshalled calls instead of a message
    LRESULT result = 0;
    bool done = false;  // guarded by the receiver queue's mutex
    std::weak_ptr<class MessageQueue> sender;
};

class MessageQueue : public std::enable_shared_from_this<MessageQueue> {
public:
    MessageQueue();
    ~MessageQueue();
    MessageQueue(const MessageQueue&) = delete;
    MessageQueue& operator=(const MessageQueue&) = delete;

    // The calling thread's queue, made on first use.
    static std::shared_ptr<MessageQueue> current();
    static std::shared_ptr<MessageQueue> forThread(DWORD threadId);

    DWORD threadId() const { return m_threadId; }
    bool isCurrentThread() const;

    bool post(const MSG& msg);
    // Removes the posted messages `message` to `hwnd` not yet retrieved; how many.
    int retractPosted(HWND hwnd, UINT message);
    void postQuit(int exitCode);

    // Runs `sent` on this queue's thread and waits for it, handling messages sent to the waiting
    // thread meanwhile. False when this queue's thread has ended, or when `cancel` (a manual-reset
    // event, when given) is or becomes signalled before this queue's thread has taken the message:
    // it is then taken back and never handled. A message already taken is waited for.
    bool sendFromOtherThread(const std::shared_ptr<SentMessage>& sent, HANDLE cancel = nullptr);
    // Handles messages sent to this thread until `done()` holds or `fd` (when >= 0) is readable.
    // Returns true when `done()` holds.
    bool waitHandlingSends(const std::function<bool()>& done, int fd = -1);
    // The same until `done()` holds or the kernel object `object` is signalled.
    bool waitHandlingSendsUnless(const std::function<bool()>& done, HANDLE object);
    void handleIncomingSends();
    bool handlingSend() const { return m_sendDepth > 0; }
    void replyEarly(LRESULT result);

    // GetMessage/PeekMessage. `wait` blocks until a message matches.
    bool retrieve(MSG* msg, HWND filter, UINT first, UINT last, UINT remove, bool wait);
    bool hasInput();
    // Something to retrieve or handle: posted, sent, quit, paint or a due timer.
    bool hasWork();
    int nextTimerTimeoutMs();
    // Blocks (running the thread's GLib context) until hasWork().
    void waitForWork();
    DWORD lastMessageTime() const { return m_lastTime; }

    UINT_PTR setTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc);
    bool killTimer(HWND hwnd, UINT_PTR id);
    void forgetWindow(HWND hwnd);
    // Answers 0 at once to the messages other threads sent to `hwnd`, gone now, that wait here,
    // so that their senders need not wait until this thread looks at its queue again.
    void answerSendsTo(HWND hwnd);

    // Windows of this thread that wait for WM_PAINT.
    void setNeedsPaint(HWND hwnd, bool needs);

    void wake();
    // Signalled whenever something is posted or sent; for MsgWaitForMultipleObjects.
    HANDLE wakeEvent();
    void shutDown();

    // The GLib source that wakes the thread's context; public for GLib's C callbacks.
    struct Source;

private:
    struct Timer {
        HWND hwnd;
        UINT_PTR id;
        UINT elapse;
        TIMERPROC proc;
        std::chrono::steady_clock::time_point due;
    };
    static bool matches(const MSG& msg, HWND filter, UINT first, UINT last);
    void drainWake();
    bool takePosted(MSG* msg, HWND filter, UINT first, UINT last, bool remove);
    bool takeQuit(MSG* msg, UINT first, UINT last, bool remove);
    bool takePaint(MSG* msg, HWND filter, UINT first, UINT last);
    bool takeTimer(MSG* msg, HWND filter, UINT first, UINT last, bool remove);
    void runSent(const std::shared_ptr<SentMessage>& sent);
    bool answered(const std::shared_ptr<SentMessage>& sent);
    bool withdraw(const std::shared_ptr<SentMessage>& sent);
    void finish(const std::shared_ptr<SentMessage>& sent, LRESULT result);
    void stamp(MSG* msg);

    DWORD m_threadId;
    int m_wakeFd = -1;
    HANDLE m_wakeEvent = nullptr;
    GMainContext* m_context = nullptr;
    bool m_ownsDefaultContext = false;
    Source* m_source = nullptr;

    std::mutex m_mutex;
    std::deque<MSG> m_posted;
    std::deque<std::shared_ptr<SentMessage>> m_sent;
    std::vector<Timer> m_timers;
    std::vector<HWND> m_needsPaint;
    UINT_PTR m_nextThreadTimerId = 1;
    bool m_quit = false;
    int m_quitCode = 0;
    bool m_alive = true;

    // Owned by the queue's thread.
    int m_sendDepth = 0;
    std::vector<std::shared_ptr<SentMessage>> m_handling;
    DWORD m_lastTime = 0;
};

}  // namespace platform::window
