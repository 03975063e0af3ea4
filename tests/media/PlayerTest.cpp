// The player's attempts against real servers: what ends an attempt, and that a stop ends the
// player wherever it is blocked.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <thread>

#include "MediaRig.h"
#include "common/LogWriter.h"
#include "StopPlaying.h"
#include "VControlThread.h"
#include "VVideoPlayer.h"

namespace {

constexpr auto kPatience = std::chrono::seconds(20);

// Counts the frames the pacing thread releases and the errors the player reports.
class PlayerTest : public testing::Test {
protected:
    void SetUp() override {
        m_control.setFrameCallback(&PlayerTest::onFrame, this);
        m_player.setControlThread(&m_control);
        m_player.setErrorCallback(&PlayerTest::onError, this);
    }
    void TearDown() override { stopPlaying(m_player, m_control); }

    // Publishes `stream` live for `seconds` of 160 x 120 and plays it once a reader can: on a busy
    // machine the publisher may not be live yet, and an early open fails an attempt, not the play.
    void playLive(RtmpServer& rtmp, Publisher& publisher, const std::string& stream, int seconds = 60) {
        ASSERT_TRUE(rtmp.start());
        std::string url = rtmp.url(stream);
        ASSERT_TRUE(publisher.start(url, 160, 120, seconds));
        TempFolder dir;
        ASSERT_FALSE(probeStream(url, dir.Path()).empty());
        m_player.setUrl(url.c_str());
        ASSERT_TRUE(m_player.start());
    }

    // Publishes `stream` for `seconds` and plays it until `frames` pictures came.
    void playUntil(RtmpServer& rtmp, Publisher& publisher, const std::string& stream, int seconds, int frames) {
        ASSERT_NO_FATAL_FAILURE(playLive(rtmp, publisher, stream, seconds));
        ASSERT_TRUE(waitFor([this, frames] { return m_frames >= frames; }));
    }

    template <typename Done>
    bool waitFor(Done done) {
        std::unique_lock<std::mutex> guard(m_mutex);
        return m_changed.wait_for(guard, kPatience, done);
    }

    static void onFrame(VImage* image, void* user) {
        auto* self = static_cast<PlayerTest*>(user);
        std::lock_guard<std::mutex> guard(self->m_mutex);
        ++self->m_frames;
        self->m_shown.push_back({std::chrono::steady_clock::now(), image->pts, self->m_errors.size()});
        self->m_changed.notify_all();
        delete image;
    }
    static void onError(const MString& text, void* user) {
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
    struct Shown {
        std::chrono::steady_clock::time_point at;
        int32_t pts;
        size_t errorsBefore;  // failures reported before this frame came
    };
    std::vector<Shown> m_shown;

    size_t shownSoFar() {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_shown.size();
    }
    // The frames missing between two shown one after the other, most at once, from the publisher's
    // 25 frames a second (40 ms apart), from the frame after `from` on; under m_mutex.
    int64_t mostFramesSkipped(size_t from) const {
        int64_t most = 0;
        for (size_t i = std::max<size_t>(from, 1); i < m_shown.size(); ++i)
            most = std::max<int64_t>(most, (m_shown[i].pts - m_shown[i - 1].pts + 20) / 40 - 1);
        return most;
    }
    // Each frame's time after the one before, and when it came after it; under m_mutex.
    std::string shownSteps(size_t from) const {
        std::string steps;
        for (size_t i = std::max<size_t>(from, 1); i < m_shown.size(); ++i)
            steps +=
                " +" + std::to_string(m_shown[i].pts - m_shown[i - 1].pts) + "/" +
                std::to_string(
                    std::chrono::duration_cast<std::chrono::milliseconds>(m_shown[i].at - m_shown[i - 1].at).count());
        return steps;
    }
};

// How far behind the stream a shown frame is, give or take a constant: the publisher sends in
// real time, so the wall clock less the frame's stream time grows with every delay it meets.
int64_t lagMs(const std::chrono::steady_clock::time_point& at, int32_t pts) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count() - pts;
}

// An anchor without a microphone publishes pictures alone. One attempt plays them, each after the
// one before, paced by their own times (with nothing heard, the clock would otherwise hold every
// picture after the first), and goes on without a failure.
TEST_F(PlayerTest, AStreamWithoutSoundPlaysItsPicturesInOneAttempt) {
    SoundServer sound;
    ASSERT_TRUE(sound.start());
    RtmpServer rtmp;
    ASSERT_TRUE(rtmp.start());
    Publisher videoOnly;
    ASSERT_TRUE(videoOnly.start(rtmp.url("silent"), 160, 120, 30, false));
    // On a busy machine the publisher may not be live yet: an early open would fail, not the play.
    TempFolder dir;
    ASSERT_FALSE(probeStream(rtmp.url("silent"), dir.Path(), false).empty());
    m_player.setUrl(rtmp.url("silent").c_str());
    ASSERT_TRUE(m_player.start());
    ASSERT_TRUE(waitFor([this] { return m_frames >= 100; }));  // four seconds of the stream
    std::lock_guard<std::mutex> guard(m_mutex);
    EXPECT_TRUE(m_errors.empty()) << m_errors.front();
    for (size_t i = 1; i < m_shown.size(); ++i) EXPECT_GT(m_shown[i].pts, m_shown[i - 1].pts) << "frame " << i;
}

// The server sends the audio at once but holds the video back until the publisher's next key
// frame, up to a second later: the first attempt waits for it instead of failing for want of a
// video stream, and the first picture is that key frame, not held behind the audio meanwhile.
// The server holds a newcomer's video back until the next key frame. The first attempt waits
// for it and shows it; how soon is the play benchmark's to tell (a busy machine moves it).
TEST_F(PlayerTest, VideoHeldBackUntilAKeyFrameShowsInTheFirstAttempt) {
    SoundServer sound;
    ASSERT_TRUE(sound.start());
    RtmpServer rtmp;
    ASSERT_TRUE(rtmp.start());
    for (int keyFrameInterval : {5, 25}) {
        SCOPED_TRACE(keyFrameInterval);
        std::string url = rtmp.url("key" + std::to_string(keyFrameInterval));
        Publisher publisher;
        ASSERT_TRUE(publisher.start(url, 480, 360, 30, true, keyFrameInterval));
        TempFolder dir;
        ASSERT_FALSE(probeStream(url, dir.Path()).empty());

        VControlThread control;
        VVideoPlayer player;
        control.setFrameCallback(&PlayerTest::onFrame, this);
        player.setControlThread(&control);
        player.setErrorCallback(&PlayerTest::onError, this);
        player.setUrl(url.c_str());
        auto started = std::chrono::steady_clock::now();
        ASSERT_TRUE(player.start());
        ASSERT_TRUE(waitFor([this] { return m_frames >= 1; }));
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            EXPECT_EQ(m_shown.front().errorsBefore, 0u) << "an attempt failed before the first picture";
            RecordProperty(
                "first_frame_ms_key_" + std::to_string(keyFrameInterval),
                int(std::chrono::duration_cast<std::chrono::milliseconds>(m_shown.front().at - started).count()));
            m_frames = 0;
            m_shown.clear();
            m_errors.clear();
        }
        stopPlaying(player, control);
    }
}

// A sound device that takes nothing for two seconds stops the audio clock and with it the
// pictures; once it takes sound again the player drops what piled up meanwhile and is as close
// to live as before, rather than two seconds behind for good.
TEST_F(PlayerTest, AStalledSoundOutputReturnsToItsNormalDelay) {
    constexpr int kSettledFrames = 50;
    constexpr int64_t kSlackMs = 150;
    SoundServer sound;
    ASSERT_TRUE(sound.start());
    RtmpServer rtmp;
    Publisher publisher;
    ASSERT_NO_FATAL_FAILURE(playLive(rtmp, publisher, "stall"));
    ASSERT_TRUE(waitFor([this] { return m_frames >= kSettledFrames; }));
    int64_t normal = INT64_MAX;
    size_t beforeStall;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        for (size_t i = 10; i < m_shown.size(); ++i) normal = std::min(normal, lagMs(m_shown[i].at, m_shown[i].pts));
        beforeStall = m_shown.size();
    }

    ASSERT_TRUE(suspendSink(true));
    std::this_thread::sleep_for(std::chrono::seconds(2));  // the stall itself
    ASSERT_TRUE(suspendSink(false));
    auto resumed = std::chrono::steady_clock::now();

    std::unique_lock<std::mutex> guard(m_mutex);
    bool caughtUp = m_changed.wait_until(guard, resumed + std::chrono::seconds(5), [&] {
        return m_shown.size() > beforeStall && m_shown.back().at > resumed &&
               lagMs(m_shown.back().at, m_shown.back().pts) <= normal + kSlackMs;
    });
    EXPECT_TRUE(caughtUp) << "normal lag " << normal << " ms, now "
                          << (m_shown.empty() ? 0 : lagMs(m_shown.back().at, m_shown.back().pts)) << " ms";
    int64_t longestGapMs = 0;
    for (size_t i = beforeStall; i < m_shown.size(); ++i)
        longestGapMs = std::max<int64_t>(
            longestGapMs,
            std::chrono::duration_cast<std::chrono::milliseconds>(m_shown[i].at - m_shown[i - 1].at).count());
    EXPECT_GE(longestGapMs, 1000) << "the sink's stall did not hold the pictures";
}

// A sound server starts a new stream when its sink is ready: an idle one finishes the step it is
// in (up to two seconds), a suspended one wakes first. The sound device takes what it holds at once
// and then waits. A viewer joining a live stream sees its pictures go on meanwhile; once the sink
// plays, the sound joins the pictures, without a jump ahead. Here the sink is held suspended until a
// second of pictures has been shown.
TEST_F(PlayerTest, PicturesGoOnUntilTheSoundServerPlaysAndNoneIsSkippedThen) {
    constexpr int kWhileHeld = 25, kAfter = 50;
    // A frame is skipped when the clock jumps past it. A start that stood for its sink and then
    // jumped to the live picture skipped what the stall held back, 8 to 40 frames at once in a
    // viewer's joins; a device whose sound ran ahead of the pictures jumps the same way as it
    // starts to play. Counted from the sink's release on: before it, the pictures may rightly move
    // up to a stream that reached the player in a burst. A busy machine lets frames go behind the
    // clock now and then: 5 at once (200 ms without the processor) beside three test runs and a busy
    // loop on every core; never 8.
    constexpr int64_t kMostSkipped = 7;
    SoundServer sound;
    ASSERT_TRUE(sound.start());
    ASSERT_TRUE(suspendSink(true));
    RtmpServer rtmp;
    Publisher publisher;
    ASSERT_NO_FATAL_FAILURE(playLive(rtmp, publisher, "join"));
    const bool wentOn = waitFor([this] { return m_frames >= 1 + kWhileHeld; });
    ASSERT_TRUE(suspendSink(false));
    const size_t released = shownSoFar();
    ASSERT_TRUE(wentOn) << "the pictures stood at " << m_frames << " while the sink held the sound";
    ASSERT_TRUE(waitFor([this] { return m_frames >= 1 + kWhileHeld + kAfter; }));
    std::lock_guard<std::mutex> guard(m_mutex);
    EXPECT_LE(mostFramesSkipped(released), kMostSkipped)
        << "each frame's time after the one before / ms after it, from the sink's release:" << shownSteps(released);
    EXPECT_TRUE(m_errors.empty()) << m_errors.front();
}

TEST_F(PlayerTest, NothingListeningFailsTheAttempt) {
    std::string url;
    {
        SilentServer closed;  // once it is gone, its port refuses
        url = "rtmp://127.0.0.1:" + std::to_string(closed.port()) + "/live/x";
    }
    m_player.setUrl(url.c_str());
    EXPECT_EQ(m_player.service(), -1);
}

TEST_F(PlayerTest, DroppedConnectionEndsTheAttemptAndTheNextOneStarts) {
    SoundServer sound;
    ASSERT_TRUE(sound.start());
    RtmpServer rtmp;
    Publisher publisher;
    ASSERT_NO_FATAL_FAILURE(playUntil(rtmp, publisher, "drop", 20, 5));

    rtmp.kill();
    // Only a new attempt, after the read loop has given up on the dead connection, can fail
    // to connect and report it.
    EXPECT_TRUE(waitFor([this] { return !m_errors.empty(); }));
    EXPECT_EQ(m_errors.front(), "internal error");
}

// A server whose publisher has gone sends nothing and never ends the stream; only the read
// time-out ends the attempt.
TEST_F(PlayerTest, GonePublisherEndsTheAttemptByTimeOut) {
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

// The service names the address: only the live protocols are opened, so it can neither read a
// local file nor make the player call a web server. A refusal fails once and is not retried.
TEST_F(PlayerTest, AddressesThatAreNotLiveAreRefusedWithoutARequest) {
    SilentServer web;  // a loopback HTTP peer: any request would show as a caller
    TempFolder dir;
    std::string file = (dir.Path() / "local.flv").string();
    std::ofstream(file) << "FLV";
    std::string port = std::to_string(web.port());
    for (const std::string& url : {"file://" + file, "http://127.0.0.1:" + port + "/live/x", file,
                                   "tcp://127.0.0.1:" + port, "rtmpt://127.0.0.1:" + port + "/live/x"}) {
        SCOPED_TRACE(url);
        m_player.setUrl(url.c_str());
        EXPECT_EQ(m_player.service(), -1);
        EXPECT_FALSE(web.hasCaller());
    }

    m_player.setUrl(("http://127.0.0.1:" + port + "/live/x").c_str());
    ASSERT_TRUE(m_player.start());
    ASSERT_TRUE(waitFor([this] { return !m_errors.empty(); }));
    m_player.stop();
    m_player.waitForExit();
    EXPECT_EQ(m_errors, std::vector<std::string>{"internal error"});
    EXPECT_FALSE(m_control.isRunning());  // no attempt was made
    EXPECT_FALSE(web.hasCaller());
}

// The refusal is logged once with the address up to its query, which may carry a key.
TEST_F(PlayerTest, ARefusedAddressIsLoggedWithoutItsQuery) {
    TempFolder logs;
    const std::filesystem::path log = logs.Path() / "player.log";
    OpenLogFile(log.c_str());
    m_player.setUrl("http://127.0.0.1:1/live/x?key=s3cret");
    ASSERT_TRUE(m_player.start());
    ASSERT_TRUE(waitFor([this] { return !m_errors.empty(); }));
    const std::string text = readLogAscii(log);
    EXPECT_NE(text.find("stream address refused: http://127.0.0.1:1/live/x (only rtmp:// and rtmps://"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("s3cret"), std::string::npos) << text;
}

TEST_F(PlayerTest, StopEndsAnAttemptBlockedOnASilentServer) {
    SoundServer sound;
    ASSERT_TRUE(sound.start());
    SilentServer silent;
    m_player.setUrl(("rtmp://127.0.0.1:" + std::to_string(silent.port()) + "/live/x").c_str());
    ASSERT_TRUE(m_player.start());
    ASSERT_TRUE(silent.acceptOne());  // the player now waits for a handshake that never comes
    m_player.stop();
    EXPECT_TRUE(m_player.waitForExit());
}

// This process's connection to the loopback port, or -1.
int connectionTo(uint16_t port) {
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        int fd = std::atoi(entry.path().filename().c_str());
        sockaddr_in peer{};
        socklen_t length = sizeof peer;
        if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) == 0 && peer.sin_family == AF_INET &&
            ntohs(peer.sin_port) == port)
            return fd;
    }
    return -1;
}

// The opening's commands go out in several small writes each: held back until the server
// acknowledged the one before, every exchange would wait for its delayed acknowledgement.
TEST_F(PlayerTest, TheStreamConnectionSendsSmallWritesAtOnce) {
    SilentServer silent;
    m_player.setUrl(("rtmp://127.0.0.1:" + std::to_string(silent.port()) + "/live/x").c_str());
    ASSERT_TRUE(m_player.start());
    ASSERT_TRUE(silent.acceptOne());
    int connection = connectionTo(silent.port());
    ASSERT_GE(connection, 0);
    int noDelay = 0;
    socklen_t length = sizeof noDelay;
    ASSERT_EQ(getsockopt(connection, IPPROTO_TCP, TCP_NODELAY, &noDelay, &length), 0);
    EXPECT_NE(noDelay, 0);
}

size_t countOf(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// No sound server: the pictures play all the same, paced by the stream's own times, the missing
// device is logged once, and once a sound server is there the output finds it by itself.
TEST_F(PlayerTest, WithoutASoundServerThePicturesPlayAndTheSoundOutputComesBack) {
    setenv("PULSE_SERVER", "unix:/nonexistent/pulse/native", 1);
    TempFolder logs;
    const std::filesystem::path log = logs.Path() / "player.log";
    OpenLogFile(log.c_str());
    RtmpServer rtmp;
    Publisher publisher;
    ASSERT_NO_FATAL_FAILURE(playUntil(rtmp, publisher, "mute", 60, 30));
    EXPECT_EQ(countOf(readLogAscii(log), "no audio output device"), 1u) << readLogAscii(log);

    SoundServer sound;
    ASSERT_TRUE(sound.start());
    const auto limit = std::chrono::steady_clock::now() + kPatience;
    // The log is the only witness of the device opening; it is read again until the line shows.
    while (readLogAscii(log).find("audio output device open again") == std::string::npos &&
           std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const size_t before = [this] {
        std::lock_guard<std::mutex> guard(m_mutex);
        return size_t(m_frames);
    }();
    ASSERT_TRUE(waitFor([&] { return size_t(m_frames) >= before + 30; }));
    const std::string text = readLogAscii(log);
    EXPECT_EQ(countOf(text, "audio output device open again"), 1u) << text;
    EXPECT_EQ(countOf(text, "no audio output device"), 1u) << text;
    EXPECT_TRUE(m_errors.empty()) << m_errors.front();
}

// A server that never answers is asked again after 1 s, then half as long again each time, up to
// 30 s; an attempt that played is followed by the first pause again.
TEST(PlayerRetryTest, ThePauseGrowsWithTheFailuresUpToHalfAMinute) {
    using std::chrono::milliseconds;
    const std::pair<int, milliseconds> cases[] = {
        {0, milliseconds(1000)},  {1, milliseconds(1000)},   {2, milliseconds(1500)},      {3, milliseconds(2250)},
        {9, milliseconds(25628)}, {10, milliseconds(30000)}, {100000, milliseconds(30000)}};
    for (const auto& [failures, pause] : cases) EXPECT_EQ(VVideoPlayer::retryPause(failures), pause) << failures;
}

// A stream that cannot be shown is asked for again after half a minute, then half as long again
// each time, up to five minutes.
TEST(PlayerRetryTest, ARefusedStreamIsAskedForAgainAtLongGrowingPauses) {
    using std::chrono::milliseconds;
    const std::pair<int, milliseconds> cases[] = {{1, milliseconds(30000)},
                                                  {2, milliseconds(45000)},
                                                  {6, milliseconds(227812)},
                                                  {7, milliseconds(300000)},
                                                  {100000, milliseconds(300000)}};
    for (const auto& [refusals, pause] : cases) EXPECT_EQ(VVideoPlayer::refusedPause(refusals), pause) << refusals;
}

}  // namespace
