/*
 * Hands a callable to a chosen thread: directly when that is the current one, otherwise as a sent
 * message on its queue, and drops it when that thread has no queue.
 */
#include "Backend.h"

#include "MessageQueue.h"
#include "platform/Win32Kernel.h"

namespace platform::window {

void SetWindowBackend(WindowBackend* backend) { WindowTree::instance().setBackend(backend); }

WindowBackend* GetWindowBackend() { return WindowTree::instance().backend(); }

void CallOnThread(DWORD threadId, const std::function<void()>& call) {
    if (threadId == GetCurrentThreadId()) {
        call();
        return;
    }
    auto queue = MessageQueue::forThread(threadId);
    if (!queue) return;
    auto sent = std::make_shared<SentMessage>();
    sent->call = [&call] {
        call();
        return LRESULT{0};
    };
    queue->sendFromOtherThread(sent);
}

}  // namespace platform::window
