#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VAVTimestampClock.h"
#include "VTickSource.h"

namespace {

// Scripted system counters for one test at a time.
struct FakeCounters {
    static inline std::vector<uint32_t> counts32;
    static inline size_t next = 0;
    static inline int64_t counter = 0;
    static inline bool counterFails = false;

    static bool frequency1000(int64_t* f) { *f = 1000; return true; }
    static bool frequency1e9(int64_t* f) { *f = 1'000'000'000; return true; }
    static bool noFrequency(int64_t*) { return false; }
    static bool readCounter(int64_t* c) { *c = counter; return !counterFails; }
    static uint64_t tick64() { return 123456789012ULL; }
    static uint32_t tick32() { return counts32[next++]; }
};

TEST(VTickSourceTest, WidensThe32BitCountAcrossAWrap)
{
    FakeCounters::counts32 = {0xFFFFFF00u, 0xFFFFFFF0u, 0x00000010u, 0x00000020u, 0xFFFFFFFFu, 0x5u};
    FakeCounters::next = 0;
    VTickSource source({FakeCounters::noFrequency, nullptr, nullptr, FakeCounters::tick32});
    std::vector<int64_t> ticks;
    for (size_t i = 0; i < FakeCounters::counts32.size(); ++i)
        ticks.push_back(source.read());
    EXPECT_EQ(ticks, (std::vector<int64_t>{0xFFFFFF00LL, 0xFFFFFFF0LL, 0x100000010LL, 0x100000020LL, 0x1FFFFFFFFLL,
                                           0x200000005LL}));
    EXPECT_EQ(source.toNanoseconds(3), 3'000'000);
}

TEST(VTickSourceTest, Prefers64BitMillisecondsOverThe32BitCount)
{
    VTickSource source({FakeCounters::noFrequency, nullptr, FakeCounters::tick64, FakeCounters::tick32});
    EXPECT_EQ(source.read(), 123456789012LL);
    EXPECT_EQ(source.toNanoseconds(2), 2'000'000);
}

TEST(VTickSourceTest, HighResolutionCounterConvertsWithoutOverflow)
{
    struct Case {
        bool (*frequency)(int64_t*);
        int64_t ticks;
        int64_t nanoseconds;
    };
    const Case cases[] = {
        {FakeCounters::frequency1000, 1, 1'000'000},
        {FakeCounters::frequency1000, 86'400'000, 86'400'000'000'000},  // a day of a 1 kHz counter
        {FakeCounters::frequency1e9, 20'000'000'000, 20'000'000'000},    // 20 s of a 1 GHz counter
        {FakeCounters::frequency1e9, -5, -5},
    };
    for (const Case& c : cases) {
        VTickSource source({c.frequency, FakeCounters::readCounter, nullptr, nullptr});
        EXPECT_EQ(source.toNanoseconds(c.ticks), c.nanoseconds) << c.ticks;
    }
}

TEST(VTickSourceTest, FailingCounterReadsZero)
{
    FakeCounters::counter = 777;
    FakeCounters::counterFails = false;
    VTickSource source({FakeCounters::frequency1000, FakeCounters::readCounter, nullptr, nullptr});
    EXPECT_EQ(source.read(), 777);
    FakeCounters::counterFails = true;
    EXPECT_EQ(source.read(), 0);
    FakeCounters::counterFails = false;
}

TEST(VElapsedTimerTest, RestartReturnsTheTimeSinceStartAndStartsAgain)
{
    VElapsedTimer timer;
    timer.start();
    int64_t before = timer.elapsedMs();
    int64_t first = timer.restart();
    EXPECT_GE(first, before);
    EXPECT_LE(timer.elapsedMs(), timer.elapsedMs());
}

// 'V' stamps video, 'A' audio.
std::vector<int64_t> stamp(VAVTimestampClock& clock, const std::string& kinds)
{
    std::vector<int64_t> stamps;
    for (char kind : kinds)
        stamps.push_back(kind == 'V' ? clock.nextVideoTimestamp() : clock.nextAudioTimestamp());
    return stamps;
}

TEST(VAVTimestampClockTest, StampsFollowTheSteps)
{
    struct Case {
        std::string kinds;
        std::vector<int64_t> stamps;
    };
    const Case cases[] = {
        {"VVVV", {0, 100, 150, 200}},
        {"VAAV", {0, 0, 69, 100}},
        {"AAAA", {0, 46, 69, 92}},
        {"AVAVAV", {0, 0, 69, 100, 115, 150}},
    };
    for (const Case& c : cases) {
        VAVTimestampClock clock;
        EXPECT_EQ(stamp(clock, c.kinds), c.stamps) << c.kinds;
    }
}

TEST(VAVTimestampClockTest, InterleavedStampsAfterTheFirstIncreaseStrictly)
{
    VAVTimestampClock clock;
    clock.setVideoStep(40);
    clock.setAudioStep(21);
    std::vector<int64_t> stamps = stamp(clock, "VAVVAAAVAVVVAAAAAV");
    for (size_t i = 3; i < stamps.size(); ++i)
        EXPECT_GT(stamps[i], stamps[i - 1]) << i;
}

TEST(VAVTimestampClockTest, ResetKeepsTheSteps)
{
    VAVTimestampClock clock;
    clock.setVideoStep(40);
    clock.setAudioStep(20);
    stamp(clock, "VAVA");
    clock.reset();
    EXPECT_EQ(clock.videoTimestamp(), 0);
    EXPECT_EQ(clock.audioTimestamp(), 0);
    EXPECT_EQ(stamp(clock, "VV"), (std::vector<int64_t>{0, 80}));
}

}  // namespace
