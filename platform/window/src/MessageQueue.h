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

    DWORD threadId() const { return threadId_; }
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
    bool handlingSend() const { return sendDepth_ > 0; }
    void replyEarly(LRESULT result);

    // GetMessage/PeekMessage. `wait` blocks until a message matches.
    bool retrieve(MSG* msg, HWND filter, UINT first, UINT last, UINT remove, bool wait);
    bool hasInput();
    // Something to retrieve or handle: posted, sent, quit, paint or a due timer.
    bool hasWork();
    int nextTimerTimeoutMs();
    // Blocks (running the thread's GLib context) until hasWork().
    void waitForWork();
    DWORD lastMessageTime() const { return lastTime_; }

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

    DWORD threadId_;
    int wakeFd_ = -1;
    HANDLE wakeEvent_ = nullptr;
    GMainContext* context_ = nullptr;
    bool ownsDefaultContext_ = false;
    Source* source_ = nullptr;

    std::mutex mutex_;
    std::deque<MSG> posted_;
    std::deque<std::shared_ptr<SentMessage>> sent_;
    std::vector<Timer> timers_;
    std::vector<HWND> needsPaint_;
    UINT_PTR nextThreadTimerId_ = 1;
    bool quit_ = false;
    int quitCode_ = 0;
    bool alive_ = true;

    // Owned by the queue's thread.
    int sendDepth_ = 0;
    std::vector<std::shared_ptr<SentMessage>> handling_;
    DWORD lastTime_ = 0;
};

}  // namespace platform::window
