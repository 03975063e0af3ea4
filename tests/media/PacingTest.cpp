#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "VControlThread.h"

namespace {

std::unique_ptr<Packet> frame(int32_t pts)
{
    auto packet = std::make_unique<Packet>();
    packet->pts = pts;
    packet->image = std::make_unique<VImage>();
    packet->image->pts = pts;
    return packet;
}

std::unique_ptr<Packet> audio(int32_t pts, size_t bytes = 4)
{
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
    void TearDown() override
    {
        m_control.stop();
        m_control.waitForExit();
    }

    // The audio clock moves the way the sound output moves it: by taking a packet.
    void playAudioAt(int32_t pts)
    {
        m_control.audioControl()->addAudioPacket(audio(pts));
        m_control.audioControl()->takeAudioPacket();
    }

    std::vector<Release> waitForReleases(size_t count)
    {
        std::unique_lock<std::mutex> guard(m_mutex);
        m_changed.wait(guard, [&] { return m_releases.size() >= count; });
        return m_releases;
    }

    static void onFrame(VImage* image, void* user)
    {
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

TEST_F(PacingTest, LateFramesGoAtOnceAndNoFrameGoesEarly)
{
    playAudioAt(500);
    for (int32_t pts : {400, 480, 520, 600})
        m_control.addVideoPacket(frame(pts));
    ASSERT_TRUE(m_control.start());

    std::vector<Release> released = waitForReleases(2);
    ASSERT_EQ(released[0].pts, 400);
    ASSERT_EQ(released[1].pts, 480);
    playAudioAt(520);
    waitForReleases(3);
    playAudioAt(700);
    released = waitForReleases(4);

    ASSERT_EQ(released.size(), 4u);
    for (size_t i = 0; i < released.size(); ++i) {
        EXPECT_EQ(released[i].pts, (std::vector<int32_t>{400, 480, 520, 600})[i]);
        EXPECT_GE(released[i].clock, released[i].pts) << "released before its time";
    }
}

// The queued pictures go back to the player for later frames, so the callee must get a
// picture of its own that a later frame cannot overwrite.
TEST_F(PacingTest, TheCalleeOwnsACopyThatLaterFramesLeaveAlone)
{
    playAudioAt(200);
    std::unique_ptr<Packet> first = frame(100);
    first->image->width = 1;
    first->image->height = 1;
    first->image->size = 3;
    first->image->data = {10, 20, 30};
    const VImage* queued = first->image.get();
    m_control.addVideoPacket(std::move(first));
    ASSERT_TRUE(m_control.start());
    waitForReleases(1);

    std::unique_ptr<VImage> reused = m_control.takeSpareImage();
    reused->data.assign({7, 7, 7});
    reused->pts = 150;
    auto second = frame(150);
    second->image = std::move(reused);
    m_control.addVideoPacket(std::move(second));
    waitForReleases(2);

    std::lock_guard<std::mutex> guard(m_mutex);
    EXPECT_NE(m_delivered[0].get(), queued);
    EXPECT_EQ(m_delivered[0]->data, (std::vector<uint8_t>{10, 20, 30}));
    EXPECT_EQ(m_delivered[0]->width, 1);
    EXPECT_EQ(m_delivered[0]->size, 3);
    EXPECT_EQ(m_delivered[1]->data, (std::vector<uint8_t>{7, 7, 7}));
}

TEST_F(PacingTest, FramesBeyondTheQueueLimitAreDiscarded)
{
    for (int32_t pts = 0; pts < 40; ++pts)
        m_control.addVideoPacket(frame(pts));
    EXPECT_EQ(m_control.queuedFrames(), VControlThread::kMaxFrames);

    playAudioAt(100);
    ASSERT_TRUE(m_control.start());
    std::vector<Release> released = waitForReleases(VControlThread::kMaxFrames);
    for (size_t i = 0; i < released.size(); ++i)
        EXPECT_EQ(released[i].pts, int32_t(i));
}

TEST_F(PacingTest, StopEndsAWaitAndReleasesNothing)
{
    playAudioAt(10);
    m_control.addVideoPacket(frame(1000));
    m_control.addVideoPacket(frame(2000));
    ASSERT_TRUE(m_control.start());
    m_control.stop();
    EXPECT_TRUE(m_control.waitForExit());
    EXPECT_TRUE(m_releases.empty());
}

TEST_F(PacingTest, ResetDropsFramesAndAudioAndAllowsARestart)
{
    playAudioAt(300);
    m_control.audioControl()->addAudioPacket(audio(320));
    for (int32_t pts : {900, 901})
        m_control.addVideoPacket(frame(pts));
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

TEST(AudioQueueTest, TakingAdvancesTheClockAndAnEmptyQueueLeavesIt)
{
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

TEST(AudioQueueTest, FullQueueDropsTheOldest)
{
    VAudioControlThread queue;
    for (int32_t pts = 1; pts <= 152; ++pts)
        queue.addAudioPacket(audio(pts));
    EXPECT_EQ(queue.queuedPackets(), VAudioControlThread::kMaxPackets);
    queue.takeAudioPacket();
    EXPECT_EQ(queue.audioClock(), 2);
}

}  // namespace
