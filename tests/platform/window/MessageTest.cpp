// Posting, sending across threads, nested sends, quitting and modal loops.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "TestWindow.h"
#include "platform/Win32WindowSend.h"

using namespace testwin;

namespace {

// Checks the message layer from both sides of a queue: what a thread posts to itself, and what
// other threads post or send to its windows. Handlers return a value to answer a message or
// nullopt to leave it alone, and the shared log tells which window got what, in which order and on
// which thread. The cross-thread cases depend on the main thread pumping or waiting in a send
// while the other thread needs it; a plain wait at such a point would leave both stuck.
constexpr UINT kGo = WM_USER + 1;
constexpr UINT kPosted = WM_USER + 2;
constexpr UINT kSent = WM_USER + 3;
constexpr UINT kAsk = WM_USER + 4;

HWND MainWindow(Handler handler = nullptr) {
    Options o;
    o.style = WS_POPUP;
    return Make(o, std::move(handler));
}

}  // namespace

TEST(Messages, PostedMessagesArriveInOrderAndQuitComesLast) {
    HWND hwnd = MainWindow();
    PostMessageW(hwnd, kPosted, 1, 0);
    // The quit is held back until the posted messages are read, so the 2 posted after it still
    // arrives. GetMessageW then returns 0 and leaves the exit code, 7, in wParam.
    PostQuitMessage(7);
    PostMessageW(hwnd, kPosted, 2, 0);
    MSG msg;
    std::vector<WPARAM> seen;
    while (GetMessageW(&msg, nullptr, 0, 0)) seen.push_back(msg.wParam);
    EXPECT_EQ(seen, (std::vector<WPARAM>{1, 2}));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(msg.wParam, 7u);
}

TEST(Messages, AQueueNobodyReadsStopsTakingPosts) {
    HWND hwnd = MainWindow();
    // The bound of 20000 ends the loop even if no post is ever refused. Here the 10001st is,
    // leaving the count at 10000.
    int accepted = 0;
    while (accepted < 20000 && PostMessageW(hwnd, kPosted, 0, 0)) ++accepted;
    EXPECT_EQ(accepted, 10000);
    EXPECT_EQ(GetLastError(), 1816u);  // ERROR_NOT_ENOUGH_QUOTA
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_TRUE(PostMessageW(hwnd, kPosted, 0, 0)) << "space again once one is read";
}

TEST(Messages, PeekHonoursFiltersAndRemoval) {
    HWND a = MainWindow();
    HWND b = MainWindow();
    PostMessageW(a, kPosted, 1, 0);
    PostMessageW(b, kGo, 2, 0);
    MSG msg;
    // PM_NOREMOVE leaves b's message queued, so the next peek finds it again, this time by its
    // kind and past a's older one. Once that has removed it, b has nothing left and only a's
    // message remains.
    ASSERT_TRUE(PeekMessageW(&msg, b, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.wParam, 2u);
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, kGo, kGo, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, b);
    EXPECT_FALSE(PeekMessageW(&msg, b, 0, 0, PM_REMOVE));
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, a);
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
}

// Taken back from another thread: only that window's messages of that kind go, the rest keep order.
TEST(Messages, RetractedPostsAreNeverRetrieved) {
    HWND a = MainWindow();
    HWND b = MainWindow();
    PostMessageW(a, kPosted, 1, 0);
    PostMessageW(a, kGo, 2, 0);
    PostMessageW(b, kPosted, 3, 0);
    PostMessageW(a, kPosted, 4, 0);
    int retracted = -1;
    // Posts 1 and 4 match both window and kind, hence 2. Post 2 is of another kind and post 3 is
    // for another window, so both stay.
    std::thread([&] { retracted = RetractPostedMessagesW(a, kPosted); }).join();
    EXPECT_EQ(retracted, 2);
    MSG msg;
    std::vector<WPARAM> seen;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) seen.push_back(msg.wParam);
    EXPECT_EQ(seen, (std::vector<WPARAM>{2, 3}));
    EXPECT_EQ(RetractPostedMessagesW(nullptr, kPosted), 0);
}

TEST(Messages, SendToOwnThreadCallsTheProcedureAtOnce) {
    HWND hwnd = MainWindow([](HWND, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
        if (m == kSent) return static_cast<LRESULT>(w * 2);
        return std::nullopt;
    });
    EXPECT_EQ(SendMessageW(hwnd, kSent, 21, 0), 42);
    EXPECT_EQ(Log().of(kSent).at(0).threadId, GetCurrentThreadId());
}

// A thread blocked in a send handles sends to its own windows before its send returns, and a
// send that arrives overtakes messages already posted.
TEST(Messages, SendsOvertakePostsAndReachAThreadWaitingInASend) {
    HWND mine = MainWindow([](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == kSent) return 5;
        return std::nullopt;
    });
    std::atomic<LRESULT> answer{0};
    WindowThread other([&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m != kGo) return std::nullopt;
        // Posted before the send, yet logged after it: the main thread, blocked in its own send,
        // serves the incoming send there but leaves the post in its queue for PumpUntil.
        PostMessageW(mine, kPosted, 0, 0);
        answer = SendMessageW(mine, kSent, 0, 0);
        return 100 + answer.load();
    });
    EXPECT_EQ(SendMessageW(other.hwnd(), kGo, 0, 0), 105);
    EXPECT_EQ(answer.load(), 5);
    PumpUntil([&] { return !Log().of(kPosted, mine).empty(); });
    EXPECT_EQ(Log().only({kSent, kPosted}, mine), (std::vector<UINT>{kSent, kPosted}));
    EXPECT_EQ(Log().of(kSent, mine).at(0).threadId, GetCurrentThreadId());
}

// Two threads answering each other from inside their handlers, three levels deep.
TEST(Messages, NestedSendsBetweenTwoThreadsUnwindInOrder) {
    // Both handlers need the other's window, so this one is captured by reference and filled in
    // once the second thread has its window, before the first kAsk is sent.
    HWND otherHwnd = nullptr;
    HWND mine = MainWindow([&](HWND, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
        if (m != kAsk) return std::nullopt;
        // Each level above 0 adds 10 here and 100 on the other thread: 1, 111, then 221 for a
        // start at 2.
        return w == 0 ? LRESULT{1} : SendMessageW(otherHwnd, kAsk, w - 1, 0) + 10;
    });
    WindowThread other([&](HWND, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
        if (m != kAsk) return std::nullopt;
        return SendMessageW(mine, kAsk, w, 0) + 100;
    });
    otherHwnd = other.hwnd();
    // mine(2) -> other -> mine(1) -> other -> mine(0) = 1
    EXPECT_EQ(SendMessageW(mine, kAsk, 2, 0), 1 + 100 + 10 + 100 + 10);
}

TEST(Messages, SendToAWindowWhoseThreadEndedReturnsZero) {
    HWND gone;
    {
        WindowThread other([](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
            if (m == kSent) return 9;
            return std::nullopt;
        });
        gone = other.hwnd();
        // An answer of 9 while the thread lives shows that the 0 further down comes from the
        // window being gone, not from the handler.
        EXPECT_EQ(SendMessageW(gone, kSent, 0, 0), 9);
    }
    EXPECT_FALSE(IsWindow(gone));
    EXPECT_EQ(SendMessageW(gone, kSent, 0, 0), 0);
    EXPECT_FALSE(PostMessageW(gone, kPosted, 0, 0));
}

// A send that waits for a window which its thread then destroys is answered with 0 at once,
// without waiting until that thread looks at its queue again (it may be waiting for the sender).
TEST(Messages, ASendWaitingForAWindowThatIsDestroyedReturnsZero) {
    std::atomic<int> handled{0};
    HWND hwnd = MainWindow([&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m != kSent) return std::nullopt;
        ++handled;
        return 9;
    });
    // Empties the queue, so that the wait below can be woken only by the sender's message and not
    // by something left from making the window.
    PumpPending();
    HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // Starts at -1 so that a 0 at the end must have come from the send.
    LRESULT answer = -1;
    std::thread sender([&] {
        answer = SendMessageW(hwnd, kSent, 0, 0);
        SetEvent(done);
    });
    // Returns once the message waits in this thread's queue; handles nothing.
    ASSERT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 10000, QS_ALLINPUT), WAIT_OBJECT_0);
    // This thread reads no messages between here and the wait on the event, so the destruction
    // itself has to release the sender.
    DestroyWindow(hwnd);
    EXPECT_EQ(WaitForSingleObject(done, 10000), WAIT_OBJECT_0) << "the sender still waits";
    // Gives a message wrongly left in the queue its chance to reach the handler, which must still
    // have counted 0.
    PumpPending();
    sender.join();
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(handled.load(), 0);
    CloseHandle(done);
}

// Calls that change a window are carried out on the window's own thread.
TEST(Messages, WindowCallsFromOtherThreadsRunOnTheOwnerThread) {
    struct Job {
        HWND hwnd;
        DWORD mainThread;
        std::atomic<bool> finished{false};
    } job{MainWindow(), GetCurrentThreadId()};
    HWND hwnd = job.hwnd;
    DWORD mainThread = GetCurrentThreadId();
    HANDLE worker = CreateThread(
        nullptr, 0,
        [](void* p) -> DWORD {
            auto* j = static_cast<Job*>(p);
            SetWindowTextW(j->hwnd, L"from a worker");
            ShowWindow(j->hwnd, SW_SHOW);
            MoveWindow(j->hwnd, 5, 6, 70, 80, TRUE);
            DestroyWindow(j->hwnd);
            j->finished = true;
            // The flag is set first, so a main thread asleep on its queue wakes up to find it
            // true.
            PostThreadMessageW(j->mainThread, WM_NULL, 0, 0);
            return 0;
        },
        &job, 0, nullptr);
    // Pumping is what lets the worker's calls finish, as they are carried out on this thread.
    // Waiting on the worker's handle is only possible afterwards, and must come before job leaves
    // the stack.
    PumpUntil([&] { return job.finished.load(); });
    WaitForSingleObject(worker, INFINITE);
    // The last entry of each kind is checked, since making the window may have logged the same
    // message earlier.
    for (UINT m : {WM_SETTEXT, WM_SHOWWINDOW, WM_SIZE, WM_DESTROY}) {
        auto entries = Log().of(m, hwnd);
        ASSERT_FALSE(entries.empty()) << m;
        EXPECT_EQ(entries.back().threadId, mainThread) << m;
    }
    EXPECT_FALSE(IsWindow(hwnd));
    CloseHandle(worker);
}

// A modal loop run from inside a handler keeps timers and sends from other threads flowing.
TEST(Messages, ModalLoopKeepsTimersAndSendsFlowing) {
    // Plain variables are enough: the handler runs on this thread, even for the other thread's
    // send.
    int ticks = 0;
    bool sendSeen = false;
    bool modalDone = false;
    HWND hwnd = MainWindow([&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_TIMER) {
            ++ticks;
            return 0;
        }
        if (m == kSent) {
            sendSeen = true;
            return 0;
        }
        if (m == kGo) {
            SetTimer(h, 1, 10, nullptr);
            // A send is handled inside GetMessageW without making it return; the next timer tick
            // does that, and the condition is then looked at again. Testing it before GetMessageW
            // ends the loop without waiting for one more message.
            MSG msg;
            while (!(ticks >= 3 && sendSeen) && GetMessageW(&msg, nullptr, 0, 0)) DispatchMessageW(&msg);
            KillTimer(h, 1);
            modalDone = true;
            return 0;
        }
        return std::nullopt;
    });
    HWND target = hwnd;
    HANDLE sender = CreateThread(
        nullptr, 0,
        [](void* p) -> DWORD {
            SendMessageW(*static_cast<HWND*>(p), kSent, 0, 0);
            return 0;
        },
        &target, 0, nullptr);
    // Posted, so that the inner loop runs inside a handler called from PumpUntil. If the send gets
    // in before it, sendSeen is already true and only the ticks are awaited.
    PostMessageW(hwnd, kGo, 0, 0);
    PumpUntil([&] { return modalDone; });
    EXPECT_GE(ticks, 3);
    EXPECT_TRUE(sendSeen);
    WaitForSingleObject(sender, INFINITE);
    CloseHandle(sender);
}

TEST(Messages, ThreadMessagesAndReplyMessage) {
    std::atomic<LRESULT> got{0};
    HWND mine = MainWindow();
    WindowThread other([&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m != kGo) return std::nullopt;
        EXPECT_TRUE(InSendMessage());
        ReplyMessage(77);  // the sender goes on while this handler still runs
        // The main thread has its 77 and is no longer in a send, so this one is served by the
        // PumpUntil below. The handler's own 0 goes nowhere, as the reply was already given.
        got = SendMessageW(mine, kSent, 0, 0);
        return 0;
    });
    EXPECT_EQ(SendMessageW(other.hwnd(), kGo, 0, 0), 77);
    PumpUntil([&] { return !Log().of(kSent, mine).empty(); });
    EXPECT_FALSE(InSendMessage());

    EXPECT_TRUE(PostThreadMessageW(GetCurrentThreadId(), kPosted, 3, 4));
    MSG msg;
    // A message posted to a thread belongs to no window, so DispatchMessageW would reach no
    // procedure; it has to be picked up from the queue like this.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, kPosted, kPosted, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, nullptr);
    EXPECT_EQ(msg.lParam, 4);
}

// MsgWaitForMultipleObjects wakes for its handles, for messages posted from elsewhere and for
// timers that fall due.
TEST(Messages, MsgWaitWakesForHandlesMessagesAndTimers) {
    HWND hwnd = MainWindow();
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &event, FALSE, 0, QS_ALLINPUT), static_cast<DWORD>(WAIT_TIMEOUT));
    SetEvent(event);
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &event, FALSE, INFINITE, QS_ALLINPUT), WAIT_OBJECT_0);
    // A manual-reset event stays signalled, and the later waits would return for it instead of for
    // messages.
    ResetEvent(event);

    struct Job {
        HWND target;
    } job{hwnd};
    HANDLE thread = CreateThread(
        nullptr, 0,
        [](void* p) -> DWORD {
            PostMessageW(static_cast<Job*>(p)->target, kPosted, 0, 0);
            return 0;
        },
        &job, 0, nullptr);
    // With one handle, WAIT_OBJECT_0 is the event and WAIT_OBJECT_0 + 1, one past the last handle,
    // means the queue has something.
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &event, FALSE, INFINITE, QS_ALLINPUT), WAIT_OBJECT_0 + 1);
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    // Takes the posted message out, so that only the timer can end the next wait.
    PumpPending();

    SetTimer(hwnd, 4, 10, nullptr);
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &event, FALSE, INFINITE, QS_ALLINPUT), WAIT_OBJECT_0 + 1);
    KillTimer(hwnd, 4);
    CloseHandle(event);
}
