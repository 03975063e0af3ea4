/*
 * Checks the life cycle of VThread through small subclasses whose run either loops until a stop is
 * requested or reports an error and ends. The tests go through start, stop and waitForExit in
 * different orders, including no start at all, a stop before the body has begun, and repeated
 * starts.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "MString.h"
#include "VThread.h"

namespace {

// Loops until stopped, as every library worker does.
class LoopingThread : public VThread {
public:
    std::atomic<int> passes{0};
    std::atomic<bool> entered{false};

protected:
    int run() override {
        // Set before the first look at the stop flag, so it proves the body ran even when the stop
        // came first.
        entered = true;
        while (!isStopRequested()) {
            ++passes;
            waitForStop(1);
        }
        return 0;
    }
};

TEST(VThreadTest, StartsAndStopsFiftyTimes) {
    for (int round = 0; round < 50; ++round) {
        LoopingThread thread;
        ASSERT_TRUE(thread.start());
        EXPECT_TRUE(thread.isRunning());
        thread.stop();
        EXPECT_TRUE(thread.waitForExit());
        EXPECT_FALSE(thread.isRunning());
    }
}

TEST(VThreadTest, NeverStartedThreadEndsAtOnce) {
    LoopingThread thread;
    EXPECT_FALSE(thread.isRunning());
    EXPECT_TRUE(thread.waitForExit());
    EXPECT_FALSE(thread.entered);
}

// The owner deletes right after the wait, so the wait must cover a body that has not begun.
TEST(VThreadTest, StopRightAfterStartWaitsForTheBody) {
    for (int round = 0; round < 50; ++round) {
        auto* thread = new LoopingThread();
        ASSERT_TRUE(thread->start());
        thread->stop();
        thread->waitForExit();
        EXPECT_TRUE(thread->entered);
        delete thread;
    }
}

// Gives the tests access to clearStop, which has to come before another start because a stop
// request outlasts the run it ended.
class RestartableThread : public LoopingThread {
public:
    void allowRestart() { clearStop(); }
};

TEST(VThreadTest, FinishedThreadStartsAgainAfterClearingTheStop) {
    RestartableThread thread;
    for (int round = 0; round < 5; ++round) {
        thread.allowRestart();
        ASSERT_TRUE(thread.start());
        thread.stop();
        thread.waitForExit();
    }
    EXPECT_FALSE(thread.isRunning());
}

class FailingThread : public VThread {
protected:
    int run() override {
        reportError("internal error");
        return 0;
    }
};

TEST(VThreadTest, ErrorCallbackReceivesTextAndUserData) {
    struct Seen {
        MString text;
        int calls = 0;
    } seen;
    // Declared after seen and so destroyed before it; the callback's pointer stays valid for the
    // thread's whole life.
    FailingThread thread;
    thread.setErrorCallback(
        [](const MString& text, void* user) {
            auto* s = static_cast<Seen*>(user);
            s->text = text;
            ++s->calls;
        },
        &seen);
    thread.start();
    thread.waitForExit();
    // Read without a lock, which is sound only because waitForExit has returned.
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.text.bytes(), "internal error");
}

TEST(VThreadTest, WaitForStopReturnsOnStop) {
    LoopingThread thread;
    EXPECT_FALSE(thread.waitForStop(0));
    thread.stop();
    // The request already stands, so the call returns true without waiting out its limit.
    EXPECT_TRUE(thread.waitForStop(60000));
}

}  // namespace
