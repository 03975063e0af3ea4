#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <string>
#include <vector>

#include "VAVTimestampClock.h"
#include "VAudioClock.h"
#include "VAudioOutput.h"
#include "VTickSource.h"

namespace {

// Scripted system counters for one test at a time.
struct FakeCounters {
    static inline std::vector<uint32_t> counts32;
    static inline size_t next = 0;
    static inline int64_t counter = 0;
    static inline bool counterFails = false;

    static bool frequency1000(int64_t* f) {
        *f = 1000;
        return true;
    }
    static bool frequency1e9(int64_t* f) {
        *f = 1'000'000'000;
        return true;
    }
    static bool noFrequency(int64_t*) { return false; }
    static bool readCounter(int64_t* c) {
        *c = counter;
        return !counterFails;
    }
    static uint64_t tick64() { return 123456789012ULL; }
    static uint32_t tick32() { return counts32[next++]; }
};

TEST(VTickSourceTest, WidensThe32BitCountAcrossAWrap) {
    FakeCounters::counts32 = {0xFFFFFF00u, 0xFFFFFFF0u, 0x00000010u, 0x00000020u, 0xFFFFFFFFu, 0x5u};
    FakeCounters::next = 0;
    VTickSource source({FakeCounters::noFrequency, nullptr, nullptr, FakeCounters::tick32});
    std::vector<int64_t> ticks;
    for (size_t i = 0; i < FakeCounters::counts32.size(); ++i) ticks.push_back(source.read());
    EXPECT_EQ(ticks, (std::vector<int64_t>{0xFFFFFF00LL, 0xFFFFFFF0LL, 0x100000010LL, 0x100000020LL, 0x1FFFFFFFFLL,
                                           0x200000005LL}));
    EXPECT_EQ(source.toNanoseconds(3), 3'000'000);
}

TEST(VTickSourceTest, Prefers64BitMillisecondsOverThe32BitCount) {
    VTickSource source({FakeCounters::noFrequency, nullptr, FakeCounters::tick64, FakeCounters::tick32});
    EXPECT_EQ(source.read(), 123456789012LL);
    EXPECT_EQ(source.toNanoseconds(2), 2'000'000);
}

TEST(VTickSourceTest, HighResolutionCounterConvertsWithoutOverflow) {
    struct Case {
        bool (*frequency)(int64_t*);
        int64_t ticks;
        int64_t nanoseconds;
    };
    const Case cases[] = {
        {FakeCounters::frequency1000, 1, 1'000'000},
        {FakeCounters::frequency1000, 86'400'000, 86'400'000'000'000},  // a day of a 1 kHz counter
        {FakeCounters::frequency1e9, 20'000'000'000, 20'000'000'000},   // 20 s of a 1 GHz counter
        {FakeCounters::frequency1e9, -5, -5},
    };
    for (const Case& c : cases) {
        VTickSource source({c.frequency, FakeCounters::readCounter, nullptr, nullptr});
        EXPECT_EQ(source.toNanoseconds(c.ticks), c.nanoseconds) << c.ticks;
    }
}

TEST(VTickSourceTest, FailingCounterReadsZero) {
    FakeCounters::counter = 777;
    FakeCounters::counterFails = false;
    VTickSource source({FakeCounters::frequency1000, FakeCounters::readCounter, nullptr, nullptr});
    EXPECT_EQ(source.read(), 777);
    FakeCounters::counterFails = true;
    EXPECT_EQ(source.read(), 0);
    FakeCounters::counterFails = false;
}

TEST(VElapsedTimerTest, RestartReturnsTheTimeSinceStartAndStartsAgain) {
    VElapsedTimer timer;
    timer.start();
    int64_t before = timer.elapsedMs();
    int64_t first = timer.restart();
    EXPECT_GE(first, before);
    EXPECT_LE(timer.elapsedMs(), timer.elapsedMs());
}

// 'V' stamps video, 'A' audio.
std::vector<int64_t> stamp(VAVTimestampClock& clock, const std::string& kinds) {
    std::vector<int64_t> stamps;
    for (char kind : kinds) stamps.push_back(kind == 'V' ? clock.nextVideoTimestamp() : clock.nextAudioTimestamp());
    return stamps;
}

TEST(VAVTimestampClockTest, StampsFollowTheSteps) {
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

TEST(VAVTimestampClockTest, InterleavedStampsAfterTheFirstIncreaseStrictly) {
    VAVTimestampClock clock;
    clock.setVideoStep(40);
    clock.setAudioStep(21);
    std::vector<int64_t> stamps = stamp(clock, "VAVVAAAVAVVVAAAAAV");
    for (size_t i = 3; i < stamps.size(); ++i) EXPECT_GT(stamps[i], stamps[i - 1]) << i;
}

TEST(VAVTimestampClockTest, ResetKeepsTheSteps) {
    VAVTimestampClock clock;
    clock.setVideoStep(40);
    clock.setAudioStep(20);
    stamp(clock, "VAVA");
    clock.reset();
    EXPECT_EQ(clock.videoTimestamp(), 0);
    EXPECT_EQ(clock.audioTimestamp(), 0);
    EXPECT_EQ(stamp(clock, "VV"), (std::vector<int64_t>{0, 80}));
}

// The time heard, with a device that holds 46 ms and plays 23 ms buffers.
class AudioClockTest : public testing::Test {
protected:
    void SetUp() override { m_clock.setDevice(46, 23); }
    VAudioClock::Time at(int ms) const { return m_start + std::chrono::microseconds(ms * 1000); }

    VAudioClock m_clock;
    VAudioClock::Time m_start = std::chrono::steady_clock::now();
};

TEST_F(AudioClockTest, LeavesOutWhatTheDeviceHoldsAndMovesWhileItPlays) {
    EXPECT_EQ(m_clock.at(at(0)), 0);
    EXPECT_TRUE(m_clock.standsStill(at(0)));
    m_clock.taken(1000, at(0));
    EXPECT_EQ(m_clock.at(at(0)), 1000 - 46);
    EXPECT_EQ(m_clock.at(at(30)), 1000 - 46 + 30);
    EXPECT_FALSE(m_clock.standsStill(at(30)));
    // Nothing more taken: the device plays what it holds and the packet, then nothing.
    EXPECT_EQ(m_clock.at(at(500)), 1000 + 23);
    EXPECT_TRUE(m_clock.standsStill(at(69)));
    m_clock.reset();
    EXPECT_EQ(m_clock.at(at(500)), 0);
}

// Buffers taken two at a time every 46 ms: the clock moves evenly with the wall clock, never
// back, and keeps to the time the second packet of each burst tells.
TEST_F(AudioClockTest, BurstsOfPacketsMoveItEvenly) {
    int last = INT32_MIN;
    for (int burst = 0; burst < 20; ++burst) {
        int now = burst * 46;
        m_clock.taken(burst * 46, at(now));
        m_clock.taken(burst * 46 + 23, at(now));
        for (int later = 0; later < 46; later += 5) {
            int heard = m_clock.at(at(now + later));
            EXPECT_GE(heard, last) << "went back at " << now + later;
            EXPECT_NEAR(heard, burst * 46 + 23 - 46 + later, 3) << "at " << now + later;
            last = heard;
        }
    }
}

// A packet taken late (a busy machine) does not move the clock back; a stream whose times
// jump back, or stand far behind the clock, sets it anew.
TEST_F(AudioClockTest, ALateTakeNeverMovesItBackAGapSetsItAnew) {
    m_clock.taken(1000, at(0));
    m_clock.taken(1023, at(40));  // 17 ms late
    EXPECT_GE(m_clock.at(at(40)), 1000 - 46 + 40);
    m_clock.taken(5000, at(50));
    EXPECT_EQ(m_clock.at(at(50)), 5000 - 46);
    m_clock.taken(100, at(60));
    EXPECT_EQ(m_clock.at(at(60)), 100 - 46);
}

// A restart forgets the packets taken but not the device: the next packet sets the clock, however
// far behind it is.
TEST_F(AudioClockTest, ARestartLetsTheNextPacketSetIt) {
    m_clock.taken(1000, at(0));
    m_clock.restart();
    EXPECT_TRUE(m_clock.standsStill(at(0)));
    m_clock.taken(980, at(10));
    EXPECT_EQ(m_clock.at(at(10)), 980 - 46);
    EXPECT_EQ(m_clock.at(at(30)), 980 - 46 + 20);
}

// Stands in for a sound server's stream that holds `holdsUs` of sound, its sink's share included,
// and plays it steadily from `start`: the sound library asks for a packet the moment the one
// before it has gone in, that is when the server holds all it may ahead of the new one; a busy
// machine asks `lateUs` later every third time.
struct StandInStream {
    VAudioClock::Time start;
    int64_t holdsUs;
    int64_t packetUs;
    int64_t lateUs;

    VAudioClock::Time takes(int packet) const {
        return start + std::chrono::microseconds(packet * packetUs - holdsUs + (packet % 3 == 2 ? lateUs : 0));
    }
    // The time heard at a moment after the first packet began to play, in ms.
    double heardAt(VAudioClock::Time now) const {
        return std::chrono::duration<double, std::milli>(now - start).count();
    }
};

// The clock, told what the output holds ahead of each packet, is what the stream plays at every
// moment between the takes, whether the output reports its latency or leaves it to the request.
TEST(AudioClockOnAStreamTest, IsWhatTheStreamPlays) {
    struct Case {
        long reportedFrames;
        unsigned bufferFrames;
        int sampleRate;
        int64_t holdsUs;  // what the stand-in holds ahead of a packet taken
        int64_t lateUs;
    };
    const int64_t requested = int64_t(VAudioOutput::kDeviceBuffers);
    const Case cases[] = {
        {0, 1024, 44100, requested * 1024 * 1'000'000 / 44100, 0},
        {0, 1024, 44100, requested * 1024 * 1'000'000 / 44100, 12'000},
        {0, 2048, 48000, requested * 2048 * 1'000'000 / 48000, 5'000},
        {4410, 1024, 44100, 100'000, 0},  // a library that tells its latency: 100 ms
    };
    for (const Case& c : cases) {
        const StandInStream stream{std::chrono::steady_clock::now(), c.holdsUs,
                                   int64_t(c.bufferFrames) * 1'000'000 / c.sampleRate, c.lateUs};
        VAudioClock clock;
        clock.setDevice(VAudioOutput::heldAheadMs(c.reportedFrames, c.bufferFrames, c.sampleRate),
                        int32_t(stream.packetUs / 1000));
        for (int packet = 0; packet < 200; ++packet) {
            const int pts = int(packet * stream.packetUs / 1000);
            clock.taken(pts, stream.takes(packet));
            if (packet < 10) continue;  // until the first packet plays, the time heard is not yet the stream's
            for (int64_t later = 0; later < stream.packetUs; later += stream.packetUs / 4) {
                VAudioClock::Time now = stream.takes(packet) + std::chrono::microseconds(later);
                ASSERT_NEAR(clock.at(now), stream.heardAt(now), 3)
                    << "buffer " << c.bufferFrames << ", reported " << c.reportedFrames << ", late " << c.lateUs
                    << ", packet " << packet << " +" << later << " us";
            }
        }
    }
}

TEST(AudioClockWithoutDeviceTest, IsThePacketsTime) {
    VAudioClock clock;
    VAudioClock::Time start = std::chrono::steady_clock::now();
    clock.taken(23, start);
    EXPECT_EQ(clock.at(start + std::chrono::seconds(1)), 23);
    clock.taken(24, start + std::chrono::seconds(2));
    EXPECT_EQ(clock.at(start + std::chrono::seconds(3)), 24);
    EXPECT_TRUE(clock.standsStill(start + std::chrono::seconds(2)));
}

}  // namespace
