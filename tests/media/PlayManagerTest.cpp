#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "VControlThread.h"
#include "VPlayManager.h"

namespace {

// A pacing thread that ignores stop requests until the test lets it go, keeping the unit
// that stops it busy.
class Gate {
public:
    void open() {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    void wait() {
        std::unique_lock<std::mutex> guard(m_mutex);
        m_changed.wait(guard, [this] { return m_open; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
};

class StubbornControl : public VControlThread {
public:
    explicit StubbornControl(Gate& gate) : m_gate(gate) {}

protected:
    int run() override {
        m_gate.wait();
        return 0;
    }

private:
    Gate& m_gate;
};

TEST(PlayManagerTest, StopWithNothingToStopRunsAndReusesOneUnit) {
    VPlayManager* manager = VPlayManager::instance();
    EXPECT_EQ(manager, VPlayManager::instance());
    manager->waitForIdle();
    size_t before = manager->unitCount();
    for (int round = 0; round < 20; ++round) {
        manager->stopPlayback(nullptr, nullptr);
        manager->waitForIdle();
    }
    EXPECT_EQ(manager->unitCount(), std::max<size_t>(before, 1));
}

TEST(PlayManagerTest, BusyUnitsAreNotChosenAndIdleOnesAreReused) {
    VPlayManager* manager = VPlayManager::instance();
    manager->waitForIdle();
    size_t before = manager->unitCount();

    Gate gate;
    auto* first = new StubbornControl(gate);
    ASSERT_TRUE(first->start());
    manager->stopPlayback(nullptr, first);                 // this unit now waits on the gate
    manager->stopPlayback(nullptr, nullptr);               // a unit just handed a job counts as busy...
    manager->stopPlayback(nullptr, new VControlThread());  // ...even before its thread runs
    size_t during = manager->unitCount();
    EXPECT_GE(during, before + 1);
    EXPECT_GE(during, 2u);

    gate.open();
    manager->waitForIdle();
    for (int round = 0; round < 5; ++round) {
        manager->stopPlayback(nullptr, new VControlThread());
        manager->waitForIdle();
    }
    EXPECT_EQ(manager->unitCount(), during);
}

TEST(PlayManagerTest, StopsARunningPacingThread) {
    VPlayManager* manager = VPlayManager::instance();
    auto* control = new VControlThread();
    ASSERT_TRUE(control->start());
    manager->stopPlayback(nullptr, control);
    manager->waitForIdle();
    SUCCEED();  // the sanitizer builds check that the thread ended before it was deleted
}

}  // namespace
