// Getting, posting, sending and dispatching messages; timers; waiting for messages.
#include <algorithm>
#include <map>
#include <mutex>

#include "MessageQueue.h"
#include "WindowLink.h"
#include "WindowTree.h"
#include "platform/Win32Kernel.h"
#include "platform/Win32Window.h"
#include "platform/Win32WindowSend.h"

using namespace platform::window;

namespace {

// Looks up the queue under the tree's lock but returns it as a shared pointer, so callers can use
// it after the lock is released even if the window is destroyed meanwhile. Null means the handle
// names no window.
std::shared_ptr<MessageQueue> queueOf(HWND hwnd) {
    auto& tree = WindowTree::instance();
    std::lock_guard<std::recursive_mutex> lock(tree.mutex());
    Window* w = tree.find(hwnd);
    return w ? w->queue : nullptr;
}

}  // namespace

BOOL GetMessageW(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax) {
    // -1 counts as true, so a loop that tests only for nonzero does not stop on it.
    if (!msg) return -1;
    MessageQueue::current()->retrieve(msg, hwnd, filterMin, filterMax, PM_REMOVE, true);
    return msg->message != WM_QUIT;
}

BOOL PeekMessageW(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeMsg) {
    // Gives retrieve somewhere to write when the caller only wants to know whether a message is
    // there.
    MSG scratch;
    return MessageQueue::current()->retrieve(msg ? msg : &scratch, hwnd, filterMin, filterMax, removeMsg, false);
}

BOOL TranslateMessage(const MSG* msg) {
    // Characters come from the input method as WM_CHAR / WM_IME_CHAR, so nothing is added here.
    return msg && (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN);
}

LRESULT DispatchMessageW(const MSG* msg) {
    if (!msg) return 0;
    // Stands before the check for a null window so that timers set without one still reach their
    // callback.
    if (msg->message == WM_TIMER && msg->lParam) {
        auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
        proc(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
        return 0;
    }
    if (!msg->hwnd) return 0;
    return WindowTree::instance().callProc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

BOOL PostMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    MSG m{hwnd, msg, wParam, lParam, 0, {0, 0}};
    // A null window means the calling thread's own queue.
    if (!hwnd) return MessageQueue::current()->post(m);
    auto queue = queueOf(hwnd);
    if (!queue) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return queue->post(m);
}

int RetractPostedMessagesW(HWND hwnd, UINT msg) {
    auto queue = queueOf(hwnd);
    return queue ? queue->retractPosted(hwnd, msg) : 0;
}

BOOL PostThreadMessageW(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto queue = MessageQueue::forThread(threadId);
    if (!queue) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // With no window in it, DispatchMessageW drops this message; the receiving loop has to handle
    // it before dispatching.
    return queue->post(MSG{nullptr, msg, wParam, lParam, 0, {0, 0}});
}

LRESULT SendMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return WindowTree::instance().send(hwnd, msg, wParam, lParam);
}

BOOL SendMessageCancellableW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, HANDLE cancel, LRESULT* result) {
    LRESULT scratch = 0;
    return WindowTree::instance().sendUnless(hwnd, msg, wParam, lParam, cancel, result ? result : &scratch);
}

void PostQuitMessage(int exitCode) { MessageQueue::current()->postQuit(exitCode); }

BOOL WaitMessage() {
    MessageQueue::current()->waitForWork();
    return TRUE;
}

BOOL InSendMessage() { return MessageQueue::current()->handlingSend(); }

// Lets the waiting sender go on with `result` while the handler is still running. Outside a sent
// message there is nobody to answer, hence FALSE.
BOOL ReplyMessage(LRESULT result) {
    auto queue = MessageQueue::current();
    if (!queue->handlingSend()) return FALSE;
    queue->replyEarly(result);
    return TRUE;
}

DWORD GetMessageTime() { return MessageQueue::current()->lastMessageTime(); }

// The flags asked for are ignored: the answer says that there is input or that there is none, not
// which kind.
DWORD GetQueueStatus(UINT) { return MessageQueue::current()->hasInput() ? 0x00FF00FFu : 0; }

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds, DWORD) {
    auto queue = MessageQueue::current();
    // One slot is kept for the queue's wake event, so with the Win32 limit of 64 a caller may pass
    // at most 63 handles.
    if (count >= MAXIMUM_WAIT_OBJECTS || (count && !handles)) return WAIT_FAILED;
    std::vector<HANDLE> all(handles, handles + count);
    all.push_back(queue->wakeEvent());
    ULONGLONG deadline = milliseconds == INFINITE ? 0 : GetTickCount64() + milliseconds;
    for (;;) {
        // Checked before every sleep, so work already queued returns at once. The index just past
        // the caller's handles stands for messages: with two handles, WAIT_OBJECT_0 + 2.
        if (queue->hasWork()) return WAIT_OBJECT_0 + count;
        // Timers do not signal the event, so sleep no longer than until the next one.
        int timer = queue->nextTimerTimeoutMs();
        DWORD slice = milliseconds;
        if (milliseconds != INFINITE) {
            ULONGLONG now = GetTickCount64();
            slice = now >= deadline ? 0 : static_cast<DWORD>(deadline - now);
        }
        // A negative value means no timer is pending. INFINITE is the largest DWORD, so the
        // minimum also works for an endless wait. With a timeout of 1000 and a timer due in 200
        // the sleep is 200, and the loop then looks again.
        if (timer >= 0) slice = std::min<DWORD>(slice, static_cast<DWORD>(timer));
        DWORD result = WaitForMultipleObjects(count + 1, all.data(), waitAll, slice);
        // The wake event alone is not reported; the loop goes back to ask hasWork whether there is
        // really something to do.
        if (result == WAIT_OBJECT_0 + count) continue;
        if (result == WAIT_TIMEOUT) {
            // A timeout may only be the end of a slice cut short for a timer, so it counts only
            // once the deadline has passed, and after a last look for work.
            if (milliseconds != INFINITE && GetTickCount64() >= deadline)
                return queue->hasWork() ? WAIT_OBJECT_0 + count : WAIT_TIMEOUT;
            continue;
        }
        return result;
    }
}

UINT RegisterWindowMessageW(LPCWSTR name) {
    static std::mutex mutex;
    static std::map<std::wstring, UINT> names;
    if (!name || !*name) return 0;
    std::lock_guard<std::mutex> lock(mutex);
    // The size is read before the insertion, so the first name gets 0xC000 and the next 0xC001.
    // For a known name emplace changes nothing and the earlier number is returned. Names are not
    // removed, which keeps the numbers unique within the process.
    auto [it, added] = names.emplace(name, static_cast<UINT>(0xC000 + names.size()));
    return it->second;
}

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
    // The timer goes to the queue of the thread that owns the window, whichever thread asks.
    // KillTimer picks the queue by the same rule, so a timer set without a window must be ended on
    // the thread that set it.
    auto queue = hwnd ? queueOf(hwnd) : MessageQueue::current();
    if (!queue) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return queue->setTimer(hwnd, id, elapse, proc);
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
    auto queue = hwnd ? queueOf(hwnd) : MessageQueue::current();
    return queue && queue->killTimer(hwnd, id);
}
