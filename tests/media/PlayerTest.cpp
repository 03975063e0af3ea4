// The player's attempts against real servers: what ends an attempt, and that a stop ends the
// player wherever it is blocked.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "MediaRig.h"
#include "VControlThread.h"
#include "VVideoPlayer.h"

namespace {

constexpr auto kPatience = std::chrono::seconds(20);

// Counts the frames the pacing thread releases and the errors the player reports.
class PlayerTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_control.setFrameCallback(&PlayerTest::onFrame, this);
        m_player.setControlThread(&m_control);
        m_player.setErrorCallback(&PlayerTest::onError, this);
    }
    void TearDown() override
    {
        m_player.stop();
        m_player.closeAudioOutput();
        m_control.stop();
        m_player.waitForExit();
        m_control.stop();
        m_control.waitForExit();
    }

    template <typename Done>
    bool waitFor(Done done)
    {
        std::unique_lock<std::mutex> guard(m_mutex);
        return m_changed.wait_for(guard, kPatience, done);
    }

    static void onFrame(VImage* image, void* user)
    {
        delete image;
        auto* self = static_cast<PlayerTest*>(user);
        std::lock_guard<std::mutex> guard(self->m_mutex);
        ++self->m_frames;
        self->m_changed.notify_all();
    }
    static void onError(const MString& text, void* user)
    {
        auto* self = static_cast<PlayerTest*>(user);
        std::lock_guard<std::mutex> guard(self->m_mutex);
        self->m_errors.push_back(text.bytes());
        self->m_changed.notify_all();
    }

    VControlThread m_control;
    VVideoPlayer m_player;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_frames = 0;
    std::vector<std::string> m_errors;
};

TEST_F(PlayerTest, StreamWithoutAudioIsRefusedEveryTime)
{
    RtmpServer rtmp;
    ASSERT_TRUE(rtmp.start());
    Publisher videoOnly;
    ASSERT_TRUE(videoOnly.start(rtmp.url("silent"), 160, 120, 20, false));
    m_player.setUrl(rtmp.url("silent").c_str());
    // The first look may be short; the second looks long enough to be sure.
    EXPECT_EQ(m_player.service(), -1);
    EXPECT_EQ(m_player.service(), -1);
}

TEST_F(PlayerTest, NothingListeningFailsTheAttempt)
{
    std::string url;
    {
        SilentServer closed;  // once it is gone, its port refuses
        url = "rtmp://127.0.0.1:" + std::to_string(closed.port()) + "/live/x";
    }
    m_player.setUrl(url.c_str());
    EXPECT_EQ(m_player.service(), -1);
}

TEST_F(PlayerTest, DroppedConnectionEndsTheAttemptAndTheNextOneStarts)
{
    SoundServer sound;
    ASSERT_TRUE(sound.start());
    RtmpServer rtmp;
    ASSERT_TRUE(rtmp.start());
    Publisher publisher;
    ASSERT_TRUE(publisher.start(rtmp.url("drop"), 160, 120, 20));
    m_player.setUrl(rtmp.url("drop").c_str());
    ASSERT_TRUE(m_player.start());
    ASSERT_TRUE(waitFor([this] { return m_frames >= 5; }));

    rtmp.kill();
    // Only a new attempt, after the read loop has given up on the dead connection, can fail
    // to connect and report it.
    EXPECT_TRUE(waitFor([this] { return !m_errors.empty(); }));
    EXPECT_EQ(m_errors.front(), "internal error");
}

// A server whose publisher has gone sends nothing and never ends the stream; only the read
// time-out ends the attempt.
TEST_F(PlayerTest, GonePublisherEndsTheAttemptByTimeOut)
{
    SoundServer sound;
    ASSERT_TRUE(sound.start());
    RtmpServer rtmp;
    ASSERT_TRUE(rtmp.start());
    auto publisher = std::make_unique<Publisher>();
    ASSERT_TRUE(publisher->start(rtmp.url("gone"), 160, 120, 30));
    m_player.setUrl(rtmp.url("gone").c_str());
    ASSERT_TRUE(m_player.start());
    ASSERT_TRUE(waitFor([this] { return m_frames >= 5; }));

    publisher.reset();
    // Only a later attempt can report that it found no stream.
    EXPECT_TRUE(waitFor([this] { return !m_errors.empty(); }));
}

TEST_F(PlayerTest, StopEndsAnAttemptBlockedOnASilentServer)
{
    SoundServer sound;
    ASSERT_TRUE(sound.start());
    SilentServer silent;
    m_player.setUrl(("rtmp://127.0.0.1:" + std::to_string(silent.port()) + "/live/x").c_str());
    ASSERT_TRUE(m_player.start());
    ASSERT_TRUE(silent.acceptOne());  // the player now waits for a handshake that never comes
    m_player.stop();
    EXPECT_TRUE(m_player.waitForExit());
}

TEST(PlayerWithoutSoundTest, NoOutputDeviceIsReportedAndNoAttemptIsMade)
{
    setenv("PULSE_SERVER", "unix:/nonexistent/pulse/native", 1);
    SilentServer server;
    VControlThread control;
    VVideoPlayer player;
    player.setControlThread(&control);
    player.setUrl(("rtmp://127.0.0.1:" + std::to_string(server.port()) + "/live/x").c_str());
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> errors;
    struct Sink {
        std::mutex& mutex;
        std::condition_variable& changed;
        std::vector<std::string>& errors;
    } sink{mutex, changed, errors};
    player.setErrorCallback(
        [](const MString& text, void* user) {
            auto* s = static_cast<Sink*>(user);
            std::lock_guard<std::mutex> guard(s->mutex);
            s->errors.push_back(text.bytes());
            s->changed.notify_all();
        },
        &sink);
    ASSERT_TRUE(player.start());
    {
        std::unique_lock<std::mutex> guard(mutex);
        ASSERT_TRUE(changed.wait_for(guard, kPatience, [&] { return errors.size() >= 2; }));
        EXPECT_EQ(errors[0], "no output device");
        EXPECT_EQ(errors[1], "no output device");
    }
    player.stop();
    player.waitForExit();
    EXPECT_FALSE(control.isRunning());  // no attempt: the pacing thread was never started
}

}  // namespace
