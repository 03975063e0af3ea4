#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "VControlThread.h"

namespace {

// A decoded picture of one colour, given in limited-range BT.601 YUV.
AVFrameGuard picture(int width, int height, uint8_t y, uint8_t u, uint8_t v) {
    AVFrameGuard frame(allocPicture(AV_PIX_FMT_YUV420P, width, height));
    if (!frame) return frame;
    for (int row = 0; row < height; ++row) std::memset(frame->data[0] + row * frame->linesize[0], y, size_t(width));
    for (int row = 0; row < (height + 1) / 2; ++row) {
        std::memset(frame->data[1] + row * frame->linesize[1], u, size_t(width + 1) / 2);
        std::memset(frame->data[2] + row * frame->linesize[2], v, size_t(width + 1) / 2);
    }
    return frame;
}

struct Colour {
    uint8_t y, u, v;  // as decoded
    uint8_t r, g, b;  // as it must come out
};
constexpr Colour kRed{81, 90, 240, 255, 0, 0};
constexpr Colour kBlue{41, 240, 110, 0, 0, 255};
constexpr Colour kGrey{126, 128, 128, 128, 128, 128};

std::unique_ptr<Packet> frame(int32_t pts, const Colour& colour = kGrey, int width = 4, int height = 2) {
    auto packet = std::make_unique<Packet>();
    packet->pts = pts;
    packet->picture = picture(width, height, colour.y, colour.u, colour.v);
    return packet;
}

// Every pixel of the image is the colour, give or take the rounding of the conversion.
void expectAllPixels(const VImage& image, const Colour& colour) {
    ASSERT_EQ(image.data.size(), size_t(image.size));
    for (size_t at = 0; at + 2 < image.data.size(); at += 3) {
        EXPECT_NEAR(image.data[at], colour.r, 3) << "pixel " << at / 3;
        EXPECT_NEAR(image.data[at + 1], colour.g, 3) << "pixel " << at / 3;
        EXPECT_NEAR(image.data[at + 2], colour.b, 3) << "pixel " << at / 3;
    }
}

std::unique_ptr<Packet> audio(int32_t pts, size_t bytes = 4) {
    auto packet = std::make_unique<Packet>();
    packet->pts = pts;
    packet->data = MString(std::string(bytes, char(pts & 0x7F)));
    return packet;
}

// Records each released frame with the audio clock seen at that moment.
class PacingTest : public testing::Test {
protected:
    struct Release {
        int32_t pts;
        int32_t clock;
    };

    void SetUp() override { m_control.setFrameCallback(&PacingTest::onFrame, this); }
    void TearDown() override {
        m_control.stop();
        m_control.waitForExit();
    }

    // The audio clock moves the way the sound output moves it: by taking a packet.
    void playAudioAt(int32_t pts) {
        m_control.audioControl()->addAudioPacket(audio(pts));
        m_control.audioControl()->takeAudioPacket();
    }

    std::vector<Release> waitForReleases(size_t count) {
        std::unique_lock<std::mutex> guard(m_mutex);
        m_changed.wait(guard, [&] { return m_releases.size() >= count; });
        return m_releases;
    }

    static void onFrame(VImage* image, void* user) {
        auto* self = static_cast<PacingTest*>(user);
        std::unique_ptr<VImage> owned(image);
        std::lock_guard<std::mutex> guard(self->m_mutex);
        self->m_releases.push_back({owned->pts, self->m_control.audioControl()->audioClock()});
        self->m_delivered.push_back(std::move(owned));
        self->m_changed.notify_all();
    }

    VControlThread m_control;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Release> m_releases;
    std::vector<std::unique_ptr<VImage>> m_delivered;  // what the callee was given, kept
};

// The first frame goes at once, whatever the clock. Of the frames due after it, one whose
// successor has been due for a while is behind and goes unseen, unless it is a key frame. None
// goes before its time.
TEST_F(PacingTest, FramesBehindAreDroppedButKeyFramesAndNoFrameGoesEarly) {
    playAudioAt(500);
    for (int32_t pts : {900, 300, 350, 380, 400, 480, 520, 600}) {
        std::unique_ptr<Packet> packet = frame(pts);
        packet->keyFrame = pts == 350;
        m_control.addVideoPacket(std::move(packet));
    }
    ASSERT_TRUE(m_control.start());

    std::vector<Release> released = waitForReleases(4);
    playAudioAt(520);
    waitForReleases(5);
    playAudioAt(700);
    released = waitForReleases(6);

    ASSERT_EQ(released.size(), 6u);
    for (size_t i = 1; i < released.size(); ++i) {
        EXPECT_EQ(released[i].pts, (std::vector<int32_t>{900, 350, 400, 480, 520, 600})[i]);
        EXPECT_GE(released[i].clock, released[i].pts) << "released before its time";
    }
    EXPECT_EQ(m_control.droppedFrames(), 2u);
}

// Each released frame reaches the callee as an RGB24 image of its own, at the picture's size.
TEST_F(PacingTest, ReleasedFramesArriveAsRGB24ImagesOfTheirOwn) {
    playAudioAt(120);
    m_control.addVideoPacket(frame(100, kRed, 4, 2));
    m_control.addVideoPacket(frame(150, kBlue, 6, 4));
    ASSERT_TRUE(m_control.start());
    waitForReleases(1);
    playAudioAt(200);
    waitForReleases(2);

    std::lock_guard<std::mutex> guard(m_mutex);
    ASSERT_NE(m_delivered[0].get(), m_delivered[1].get());
    EXPECT_EQ(m_delivered[0]->width, 4);
    EXPECT_EQ(m_delivered[0]->height, 2);
    EXPECT_EQ(m_delivered[0]->size, 4 * 2 * 3);
    EXPECT_EQ(m_delivered[0]->pts, 100);
    expectAllPixels(*m_delivered[0], kRed);
    EXPECT_EQ(m_delivered[1]->width, 6);
    EXPECT_EQ(m_delivered[1]->height, 4);
    EXPECT_EQ(m_delivered[1]->size, 6 * 4 * 3);
    expectAllPixels(*m_delivered[1], kBlue);
}

// The sound output moves the clock on its own thread, a buffer at a time, mostly short of the
// next frame's time: every frame still goes once the clock has reached it, none before.
TEST_F(PacingTest, FramesFollowAClockMovedByAnotherThread) {
    constexpr int kFrames = 25;
    for (int32_t i = 0; i < kFrames; ++i) m_control.addVideoPacket(frame(i * 40));
    ASSERT_TRUE(m_control.start());
    std::thread soundOutput([this] {
        int32_t pts = 0;
        for (size_t i = 0; i < size_t(kFrames); ++i) {
            for (; pts < int32_t(i) * 40 + 23; pts += 23) playAudioAt(pts);
            waitForReleases(i + 1);
        }
    });
    std::vector<Release> released = waitForReleases(kFrames);
    soundOutput.join();
    for (int i = 0; i < kFrames; ++i) {
        EXPECT_EQ(released[size_t(i)].pts, i * 40);
        EXPECT_GE(released[size_t(i)].clock, released[size_t(i)].pts) << "released before its time";
    }
    EXPECT_EQ(m_control.droppedFrames(), 0u);
}

// A live server holds the video back until its next key frame while the sound comes at once: the
// first look at the stream leaves sound of up to the backlog's bound queued from before the first
// picture. That sound goes when the picture shows, and so does such sound still on its way, so the
// clock starts with the picture and the next frame is due a frame later, not once the old sound has
// played. Sound that comes after the picture, or far from it, stays.
TEST_F(PacingTest, TheSoundFromBeforeTheFirstPictureGoesWhenItShows) {
    VAudioControlThread& sound = *m_control.audioControl();
    for (int32_t pts = 1000; pts < 1280; pts += 23) sound.addAudioPacket(audio(pts));
    std::unique_ptr<Packet> key = frame(1300);
    key->keyFrame = true;
    m_control.addVideoPacket(std::move(key));
    m_control.addVideoPacket(frame(1340));
    const VAudioClock::Time asked = std::chrono::steady_clock::now();  // the device asks before it shows
    ASSERT_TRUE(m_control.start());
    waitForReleases(1);

    EXPECT_EQ(sound.queuedPackets(), 0u);
    sound.addAudioPacket(audio(1290));  // sound of the first picture's time, a little late
    EXPECT_EQ(sound.queuedPackets(), 0u);
    for (int32_t pts : {1310, 1290, 1356}) sound.addAudioPacket(audio(pts));
    EXPECT_EQ(sound.queuedPackets(), 3u) << "once sound after the picture has come, everything stays";
    sound.takeAudioPacket(asked);
    EXPECT_EQ(sound.audioClock(), 1310);
    sound.takeAudioPacket();
    sound.takeAudioPacket();
    std::vector<Release> released = waitForReleases(2);
    EXPECT_EQ(released[1].pts, 1340);
    EXPECT_EQ(m_control.droppedFrames(), 0u);

    // A new attempt starts without the old picture's bound; sound far before a picture stays.
    m_control.stop();
    m_control.waitForExit();
    m_control.reset();
    m_control.addVideoPacket(frame(9000));
    ASSERT_TRUE(m_control.start());
    waitForReleases(3);
    sound.addAudioPacket(audio(100));
    EXPECT_EQ(sound.queuedPackets(), 1u);
}

// A sound device still opening takes nothing, and the clock would stand at the first picture: the
// pictures go on with the wall clock from it instead, and the first packet the device takes is the
// one in step with the pictures by then, the older ones going.
TEST_F(PacingTest, PicturesGoOnFromTheFirstWhileTheSoundDeviceOpens) {
    VAudioControlThread& sound = *m_control.audioControl();
    m_control.addVideoPacket(frame(1300));
    m_control.addVideoPacket(frame(1340));
    ASSERT_TRUE(m_control.start());
    waitForReleases(1);
    // Less than a backlog's worth ahead of the pictures: a burst beyond it would move them up.
    for (int32_t pts = 1310; pts < 1310 + VAudioControlThread::kMaxBacklogMs; pts += 23)
        sound.addAudioPacket(audio(pts));
    std::vector<Release> released = waitForReleases(2);  // no packet taken
    EXPECT_EQ(released[1].pts, 1340);
    EXPECT_GE(released[1].clock, 1340);

    sound.takeAudioPacket();
    EXPECT_GE(sound.audioClock(), 1340) << "the sound from before the pictures on screen went";
    EXPECT_GT(sound.queuedPackets(), 0u);
    EXPECT_EQ(m_control.droppedFrames(), 0u);
}

// A full queue lets the oldest frame go that is not a key frame, never the one just decoded.
TEST_F(PacingTest, AFullQueueDropsTheOldestFrames) {
    for (int32_t pts = 100; pts < 140; ++pts) {
        std::unique_ptr<Packet> packet = frame(pts);
        packet->keyFrame = pts == 100;
        m_control.addVideoPacket(std::move(packet));
    }
    EXPECT_EQ(m_control.queuedFrames(), VControlThread::kMaxFrames);
    EXPECT_EQ(m_control.droppedFrames(), 40u - VControlThread::kMaxFrames);

    playAudioAt(100);
    ASSERT_TRUE(m_control.start());
    EXPECT_EQ(waitForReleases(1)[0].pts, 100);
    playAudioAt(139 + VControlThread::kBehindMs);
    EXPECT_EQ(waitForReleases(2)[1].pts, 139);
}

TEST_F(PacingTest, StopEndsAWaitAndReleasesNothingMore) {
    playAudioAt(10);
    for (int32_t pts : {5, 1000, 2000}) m_control.addVideoPacket(frame(pts));
    ASSERT_TRUE(m_control.start());
    waitForReleases(1);
    m_control.stop();
    EXPECT_TRUE(m_control.waitForExit());
    EXPECT_EQ(m_releases.size(), 1u);
}

TEST_F(PacingTest, ResetDropsFramesAndAudioAndAllowsARestart) {
    playAudioAt(300);
    m_control.audioControl()->addAudioPacket(audio(320));
    for (int32_t pts : {900, 901}) m_control.addVideoPacket(frame(pts));
    m_control.reset();
    EXPECT_EQ(m_control.queuedFrames(), 0u);
    EXPECT_EQ(m_control.audioControl()->audioClock(), 0);
    EXPECT_EQ(m_control.audioControl()->queuedPackets(), 0u);

    m_control.addVideoPacket(frame(0));
    ASSERT_TRUE(m_control.start());
    std::vector<Release> released = waitForReleases(1);
    EXPECT_EQ(released[0].pts, 0);
    m_control.stop();
    m_control.waitForExit();
    m_control.reset();
    m_control.addVideoPacket(frame(0));
    ASSERT_TRUE(m_control.start());
    EXPECT_EQ(waitForReleases(2).size(), 2u);
}

TEST(AudioQueueTest, TakingAdvancesTheClockAndAnEmptyQueueLeavesIt) {
    VAudioControlThread queue;
    EXPECT_TRUE(queue.takeAudioPacket().isEmpty());
    EXPECT_EQ(queue.audioClock(), 0);
    queue.addAudioPacket(audio(23, 8));
    queue.addAudioPacket(audio(46, 8));
    EXPECT_EQ(queue.takeAudioPacket().length(), 8u);
    EXPECT_EQ(queue.audioClock(), 23);
    queue.takeAudioPacket();
    EXPECT_EQ(queue.audioClock(), 46);
    EXPECT_TRUE(queue.takeAudioPacket().isEmpty());
    EXPECT_EQ(queue.audioClock(), 46);
}

// Audio piling up beyond the bound (a stalled device, a burst from the network) is dropped
// down to the newest, so what is heard, and the clock with it, is live again.
TEST(AudioQueueTest, ABacklogBeyondTheBoundIsDroppedUpToTheNewest) {
    VAudioControlThread queue;
    int32_t pts = 0;
    for (; pts <= VAudioControlThread::kMaxBacklogMs; pts += 23) queue.addAudioPacket(audio(pts));
    size_t held = queue.queuedPackets();
    EXPECT_EQ(held, size_t(VAudioControlThread::kMaxBacklogMs / 23 + 1));
    queue.addAudioPacket(audio(pts));
    EXPECT_LT(queue.queuedPackets(), held);
    queue.takeAudioPacket();
    EXPECT_GE(queue.audioClock(), pts - VAudioControlThread::kKeptBacklogMs);
}

// What a stall leaves behind stays below the bound, since sound comes as fast as it is played:
// once it has not drained for a while it goes as well.
TEST(AudioQueueTest, ABacklogThatNeverDrainsIsDroppedUpToTheNewest) {
    VAudioControlThread queue;
    int32_t pts = 0;
    for (; pts <= 2 * VAudioControlThread::kSteadyBacklogMs; pts += 23) queue.addAudioPacket(audio(pts));
    size_t held = queue.queuedPackets();
    for (int take = 0; take < VAudioControlThread::kSteadyWindowTakes; ++take, pts += 23) {
        EXPECT_EQ(queue.queuedPackets(), held) << "dropped before the window was over";
        queue.takeAudioPacket();
        queue.addAudioPacket(audio(pts));
    }
    EXPECT_LE(queue.queuedPackets(), size_t(VAudioControlThread::kKeptBacklogMs / 23 + 2));
}

// Every packet that stays queued is heard that much later: a queue that never drains below three
// packets (70 ms) goes down to the newest within about a second.
TEST(AudioQueueTest, AThreePacketBacklogThatNeverDrainsGoesDownToTheNewest) {
    VAudioControlThread queue;
    int32_t pts = 0;
    for (; pts <= 69; pts += 23) queue.addAudioPacket(audio(pts));
    for (int take = 0; take < VAudioControlThread::kSteadyWindowTakes; ++take, pts += 23) {
        queue.takeAudioPacket();
        queue.addAudioPacket(audio(pts));
    }
    EXPECT_LE(queue.queuedPackets(), 2u);
}

// Packets of 23 ms against a device that holds two and asks for one every 23 ms, over `windows`
// windows of takes: packet k comes `leadUs(k)` before the request for it, or after it (below 0),
// the device waiting for it as long as it does and playing silence when it comes later still.
// Returns the packets the queue let go.
int packetsDropped(int windows, const std::function<int64_t(int)>& leadUs) {
    using std::chrono::microseconds;
    VAudioControlThread queue;
    queue.setOutputDevice(46, 23);
    const int64_t waitUs = 23'000 * VAudioControlThread::kDeviceWaitQuarters / 4;
    const VAudioClock::Time start = std::chrono::steady_clock::now();
    auto askFor = [&](int k) { return start + microseconds(23'000 * k); };
    auto arrival = [&](int k) { return askFor(k) - microseconds(leadUs(k)); };
    const int takes = windows * VAudioControlThread::kSteadyWindowTakes + 2;  // a drop shows after the window
    int added = 0, taken = 0;
    for (int k = 0; k < takes; ++k) {
        while (added <= takes && (arrival(added) <= askFor(k) || (added == k && -leadUs(k) <= waitUs))) {
            queue.addAudioPacket(audio(23 * added), arrival(added));
            ++added;
        }
        if (!queue.takeAudioPacket(askFor(k)).isEmpty()) ++taken;
    }
    return added - taken - int(queue.queuedPackets());
}

// A stream whose every packet of several windows in a row came in time to spare for the device's
// request is a packet further ahead than its unevenness needs: one packet goes, whether it was
// already queued or is still to come, and even when the device waited a little for every packet.
// A packet that kept the device waiting long, or came too late for it, or packets only just in
// time, keep every packet.
TEST(AudioQueueTest, AStreamAheadOfTheDeviceGoesOnePacketShorter) {
    struct Case {
        const char* name;
        int windows;
        std::function<int64_t(int)> leadUs;
        int dropped;
    };
    const int64_t least = VAudioControlThread::leadForADrop(23).count();
    const int64_t waitUs = 23'000 * VAudioControlThread::kDeviceWaitQuarters / 4;
    const int odd = VAudioControlThread::kSteadyWindowTakes * 2 + 20;  // in the third window
    const int all = VAudioControlThread::kSlackWindows;
    const Case cases[] = {
        {"every packet 10 ms ahead", all, [](int) { return 10'000; }, 1},
        {"every packet a packet and more ahead", all, [](int) { return 33'000; }, 1},
        {"two at a time", all, [](int k) { return k % 2 ? 33'000 : 10'000; }, 1},
        {"every packet just in time to spare", all, [&](int) { return least; }, 1},
        {"a window short", all - 1, [](int) { return 10'000; }, 0},
        {"every packet only just in time", all, [&](int) { return least - 1'000; }, 0},
        {"one waited for long", all, [&](int k) { return k == odd ? least - 1'000 : 10'000; }, 0},
        {"one too late", all, [&](int k) { return k == odd ? -waitUs - 5'000 : 10'000; }, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(packetsDropped(c.windows, c.leadUs), c.dropped) << c.name;
}

// The device holds what it may from the moment it asks: a packet it then waits for is heard that
// much after the request, not after the moment it came.
TEST(AudioQueueTest, APacketTheDeviceWaitedForIsHeardFromTheRequestOn) {
    VAudioControlThread queue;
    queue.setOutputDevice(46, 23);
    const VAudioClock::Time asked = std::chrono::steady_clock::now() - std::chrono::milliseconds(15);
    queue.addAudioPacket(audio(1000));
    queue.takeAudioPacket(asked);
    int32_t clock = queue.audioClock();
    EXPECT_GE(clock, 1000 - 46 + 15);
    EXPECT_LE(clock, 1000 + 23) << "the device plays no more than it holds";
}

// A device fills what it holds at once, and its sound server may start the stream a good while
// later (an idle sink finishes its step first): the clock goes on with the wall clock from the first
// picture meanwhile, where a device's own clock would stand. The first packet the device takes beyond
// what it holds shows it plays; where its time is behind the pictures', the clock slows down to it
// rather than step back.
TEST(AudioQueueTest, TheClockGoesOnFromTheFirstPictureUntilTheDevicePlays) {
    VAudioControlThread queue;
    queue.setOutputDevice(46, 23);
    queue.startWithPicture(1000);
    queue.addAudioPacket(audio(1000));
    // Taken long ago: a device's clock would stand by now, what it holds played out.
    const VAudioClock::Time filled = std::chrono::steady_clock::now() - std::chrono::milliseconds(500);
    queue.takeAudioPacket(filled);
    queue.takeAudioPacket(filled);  // nothing had come: silence, held all the same
    bool standsStill = true;
    const int32_t pictures = queue.audioClock(&standsStill);
    EXPECT_FALSE(standsStill);
    EXPECT_GE(pictures, 1000);

    queue.addAudioPacket(audio(1023));
    queue.takeAudioPacket();  // heard 46 ms from now: its time is behind the pictures'
    EXPECT_GE(queue.audioClock(&standsStill), pictures) << "a step back";
    EXPECT_FALSE(standsStill);
}

// Sound far ahead of the pictures while they set the clock (a stream that reached the player in a
// burst) goes as any backlog does, and the pictures move up with the cut: the device then starts
// where they are, in step with its sound, rather than jump to it once it plays.
TEST(AudioQueueTest, PicturesBehindABurstOfSoundMoveUpBeforeTheDevicePlays) {
    constexpr int32_t kLatency = 46;
    VAudioControlThread queue;
    queue.setOutputDevice(kLatency, 23);
    queue.startWithPicture(1000);
    int32_t newest = 1000;
    for (int32_t pts = 1000; pts <= 1000 + 2 * VAudioControlThread::kMaxBacklogMs; pts += 23) {
        queue.addAudioPacket(audio(pts));
        newest = pts;
    }
    const int32_t pictures = queue.audioClock();
    EXPECT_GE(pictures, newest - VAudioControlThread::kMaxBacklogMs - kLatency) << "the pictures stayed behind";
    for (int taken = 0; taken < 3; ++taken) queue.takeAudioPacket();  // two held, the third plays
    EXPECT_LT(queue.audioClock() - pictures, VControlThread::kBehindMs) << "the clock jumped as the device played";
}

// A device that takes over from the stand-in (a sound server came back) fills and waits as the
// first one does: the clock goes on from the time heard meanwhile.
TEST(AudioQueueTest, TheClockGoesOnWhileADeviceTakingOverStarts) {
    VAudioControlThread queue;
    queue.setOutputDevice(0, 23);  // the stand-in
    queue.startWithPicture(1000);
    queue.addAudioPacket(audio(1000));
    queue.takeAudioPacket();
    const int32_t heard = queue.audioClock();
    const VAudioClock::Time filled = std::chrono::steady_clock::now() - std::chrono::milliseconds(500);
    queue.setOutputDevice(46, 23);
    for (int32_t pts : {1023, 1046}) {
        queue.addAudioPacket(audio(pts));
        queue.takeAudioPacket(filled);
    }
    bool standsStill = true;
    EXPECT_GE(queue.audioClock(&standsStill), heard);
    EXPECT_FALSE(standsStill);
}

// The device's request waits for a packet on its way rather than take silence in its place.
TEST(AudioQueueTest, AWaitForAPacketEndsWhenOneIsQueued) {
    VAudioControlThread queue;
    EXPECT_FALSE(queue.awaitAudioPacket(std::chrono::milliseconds(1)));
    std::thread producer([&] { queue.addAudioPacket(audio(23, 8)); });
    EXPECT_TRUE(queue.awaitAudioPacket(std::chrono::minutes(1)));
    producer.join();
    EXPECT_EQ(queue.takeAudioPacket().length(), 8u);
}

// The clock itself is tested on its own; the queue gives it each packet taken and forgets the
// device at a reset.
TEST(AudioQueueTest, TheClockLeavesOutWhatTheDeviceHoldsUntilAReset) {
    VAudioControlThread queue;
    queue.setOutputDevice(46, 23);
    queue.addAudioPacket(audio(1000));
    queue.takeAudioPacket();
    int32_t clock = queue.audioClock();
    EXPECT_GE(clock, 1000 - 46);
    EXPECT_LE(clock, 1000 + 23) << "the device plays no more than it holds";
    queue.reset();
    queue.addAudioPacket(audio(1000));
    queue.takeAudioPacket();
    EXPECT_EQ(queue.audioClock(), 1000);
}

TEST(AudioQueueTest, FullQueueDropsTheOldest) {
    VAudioControlThread queue;
    for (int32_t pts = 1; pts <= 152; ++pts) queue.addAudioPacket(audio(pts));
    EXPECT_EQ(queue.queuedPackets(), VAudioControlThread::kMaxPackets);
    queue.takeAudioPacket();
    EXPECT_EQ(queue.audioClock(), 2);
}

TEST(RgbConverterTest, ConvertsEachSizeAndRefusesPicturesOutOfRange) {
    VRgbConverter converter;
    struct Case {
        int width, height;
        Colour colour;
    };
    // Widths of whole vector groups and others, with and without a whole number of pixel pairs;
    // sizes change from one picture to the next.
    for (const Case& c : {Case{640, 4, kRed}, Case{4, 2, kBlue}, Case{360, 4, kGrey}, Case{366, 3, kRed},
                          Case{854, 4, kBlue}, Case{2, 2, kRed}, Case{33, 5, kGrey}, Case{16384, 126, kBlue}}) {
        AVFrameGuard decoded = picture(c.width, c.height, c.colour.y, c.colour.u, c.colour.v);
        ASSERT_TRUE(decoded);
        std::unique_ptr<VImage> image = converter.convert(*decoded);
        ASSERT_TRUE(image) << c.width << "x" << c.height;
        EXPECT_EQ(image->width, c.width);
        EXPECT_EQ(image->height, c.height);
        expectAllPixels(*image, c.colour);
    }
    AVFrameGuard tooLarge(av_frame_alloc());
    tooLarge->width = 4096;
    tooLarge->height = 2160;
    tooLarge->format = AV_PIX_FMT_YUV420P;
    EXPECT_FALSE(converter.convert(*tooLarge));
    EXPECT_TRUE(VRgbConverter::supports(640, 480, AV_PIX_FMT_YUV420P));
    EXPECT_FALSE(VRgbConverter::supports(640, 480, AV_PIX_FMT_NONE));   // not yet known to the decoder
    EXPECT_FALSE(VRgbConverter::supports(640, 480, AV_PIX_FMT_VAAPI));  // a picture in device memory
    AVFrameGuard unknown = picture(4, 2, kRed.y, kRed.u, kRed.v);
    unknown->format = AV_PIX_FMT_NONE;
    EXPECT_FALSE(converter.convert(*unknown));
}

}  // namespace
