// Publishing through the exported class: the stand-in camera and PulseAudio's sine microphone
// go to nginx-rtmp, and independent readers (ffprobe, ffmpeg) and the library's own player
// check what arrives.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <condition_variable>
#include <cstring>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "MediaRig.h"
#include "Vidlink.h"

namespace {

// Generous bounds that only turn a hang into a failure; nothing here measures time.
constexpr auto kPatience = std::chrono::seconds(30);
// The source is 640x480 while the tests expect preview frames of 480x360, so the size checks also
// show that the library scaled the picture.
constexpr const char* kStandInCamera = "lavfi:testsrc=size=640x480:rate=25";

// Records each frame the library hands to the callback. The callback comes while the test thread
// sits in waitForFrames, hence on another thread, so the list is touched only under m_mutex.
class FrameCounter : public Vidlink {
public:
    struct Seen {
        int width, height, status;
    };

    int OnVideoFrame(const char*, int width, int height, int status) override {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_frames.push_back({width, height, status});
        m_changed.notify_all();
        return 0;
    }
    // The predicate looks at the whole list, so frames that arrived before the call count too;
    // forget sets the count back to zero. Returns false when kPatience runs out first.
    bool waitForFrames(size_t count) {
        std::unique_lock<std::mutex> guard(m_mutex);
        return m_changed.wait_for(guard, kPatience, [&] { return m_frames.size() >= count; });
    }
    void forget() {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_frames.clear();
    }
    // Returns a copy made under the lock, so a test can walk it while new frames are still being
    // appended.
    std::vector<Seen> frames() {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_frames;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Seen> m_frames;
};

class PublishTest : public testing::Test {
protected:
    // A failed ASSERT here makes GoogleTest skip the test body, so no test runs without both
    // servers.
    void SetUp() override {
        ASSERT_TRUE(m_sound.start());
        ASSERT_TRUE(m_rtmp.start());
    }
    // Runs after a failed assertion as well, so both directions are stopped while the servers are
    // still up, whatever the test got to.
    void TearDown() override {
        m_client.VRecvStop();
        m_client.VSendStop();
    }

    std::string probe(const std::string& url) { return probeStream(url, m_dir.Path()); }

    // Members are destroyed in reverse order: the client goes first, then the servers it talks to,
    // and the folder last.
    TempFolder m_dir;
    SoundServer m_sound;
    RtmpServer m_rtmp;
    FrameCounter m_client;
};

// An FLV tag of the recorded stream: type and body.
struct FlvTag {
    int type;
    std::string body;
};

// Walks the file from tag to tag by the length in each tag header. Input that is shorter than 13
// bytes or lacks the FLV signature gives an empty list.
std::vector<FlvTag> flvTags(const std::string& file) {
    std::vector<FlvTag> tags;
    if (file.size() < 13 || file.compare(0, 3, "FLV") != 0) return tags;
    size_t at = 13;  // header and the first previous-tag size
    while (at + 11 <= file.size()) {
        auto byte = [&](size_t i) { return size_t(uint8_t(file[at + i])); };
        // The length is three bytes, high byte first: 00 01 2C gives 300, so a tag at 13 is
        // followed by one at 13 + 11 + 300 + 4 = 328.
        size_t length = byte(1) << 16 | byte(2) << 8 | byte(3);
        // A recording may end in the middle of a tag; the incomplete one is dropped rather than
        // returned short.
        if (at + 11 + length + 4 > file.size()) break;
        // The low five bits hold the type, 8 for audio and 9 for video; the bits above them are
        // flags.
        tags.push_back({int(byte(0) & 0x1F), file.substr(at + 11, length)});
        at += 11 + length + 4;
    }
    return tags;
}

TEST_F(PublishTest, IndependentReadersSeeH264AndAacThatDecodeCleanly) {
    const std::string url = m_rtmp.url("pub");
    EXPECT_EQ(m_client.VSendStart(url.c_str(), kStandInCamera, -1, 0, 0), 1);
    ASSERT_TRUE(m_client.waitForFrames(3));
    for (const FrameCounter::Seen& f : m_client.frames()) {
        EXPECT_EQ(f.width, 480);
        EXPECT_EQ(f.height, 360);
        EXPECT_EQ(f.status, 0) << "camera and microphone both work";
    }

    std::string described = probe(url);
    ASSERT_FALSE(described.empty()) << "ffprobe never read the stream";
    for (const char* expected : {"codec_name=h264", "profile=Main", "level=21", "width=480", "height=360",
                                 "codec_name=aac", "profile=LC", "sample_rate=44100", "channels=2"})
        EXPECT_NE(described.find(expected), std::string::npos) << expected << " in\n" << described;

    // A few seconds as ffmpeg receives them, kept as sent.
    std::filesystem::path recording = m_dir.Path() / "recorded.flv";
    // Copying the streams keeps the publisher's own packets for the byte checks below, where
    // encoding again would replace them. The read time-out is in microseconds, so ffmpeg gives up
    // after 10 seconds without data.
    ASSERT_EQ(runToEnd({"ffmpeg", "-nostdin", "-v", "error", "-rw_timeout", "10000000", "-i", url, "-t", "3", "-c",
                        "copy", "-f", "flv", recording.string()},
                       m_dir.Path() / "record.out"),
              0)
        << readFile(m_dir.Path() / "record.out");
    std::vector<FlvTag> tags = flvTags(readFile(recording));
    const FlvTag* audioHeader = nullptr;
    const FlvTag* videoHeader = nullptr;
    int audioFrames = 0;
    int videoFrames = 0;
    for (const FlvTag& tag : tags) {
        // In both AAC and H.264 tags the second byte is 0 for the decoder configuration and 1 for
        // coded data. The first configuration of each kind is kept as a pointer into tags, which
        // must not change from here on.
        if (tag.type == 8 && tag.body.size() >= 2 && tag.body[1] == 0 && !audioHeader) audioHeader = &tag;
        if (tag.type == 9 && tag.body.size() >= 2 && tag.body[1] == 0 && !videoHeader) videoHeader = &tag;
        audioFrames += tag.type == 8 && tag.body.size() > 2 && tag.body[1] == 1;
        videoFrames += tag.type == 9 && tag.body.size() > 2 && tag.body[1] == 1;
    }
    ASSERT_TRUE(audioHeader);
    ASSERT_TRUE(videoHeader);
    // 0xAF means AAC, 44 kHz, 16 bit, stereo. The bits of 12 10 split into 00010 (LC), 0100 (44100
    // Hz) and 0010 (two channels). The explicit length is needed because the text contains a zero
    // byte.
    EXPECT_EQ(audioHeader->body, std::string("\xAF\x00\x12\x10", 4)) << "AAC-LC, 44.1 kHz, stereo";
    // 0x17 is a key frame in H.264, followed by packet type 0, three bytes of composition time,
    // configuration version 1 and profile 0x4D, which is 77.
    EXPECT_EQ(videoHeader->body.substr(0, 7), std::string("\x17\x00\x00\x00\x00\x01\x4D", 7)) << "Main profile";
    // Six reserved one bits and the length size minus one: 3 stands for 4 bytes.
    EXPECT_EQ(uint8_t(videoHeader->body[9]), 0xFF) << "4-byte NAL lengths";
    EXPECT_EQ(uint8_t(videoHeader->body[10]), 0xE1) << "one SPS";
    // Three seconds at 44100 Hz and 1024 samples a frame make about 129 audio frames, so the bound
    // leaves ample room for a slow start.
    EXPECT_GT(audioFrames, 20);
    EXPECT_GT(videoFrames, 10);
    for (const FlvTag& tag : tags) {
        if (tag.type == 8) {
            EXPECT_EQ(uint8_t(tag.body[0]), 0xAF);
        }
    }

    // The sine microphone's tone is in it, not silence.
    std::filesystem::path levelOut = m_dir.Path() / "level.out";
    // volumedetect reports through ffmpeg's log at info level, so this run must not lower the
    // level to errors as the others do.
    ASSERT_EQ(runToEnd({"ffmpeg", "-nostdin", "-hide_banner", "-i", recording.string(), "-vn", "-af", "volumedetect",
                        "-f", "null", "-"},
                       levelOut),
              0);
    std::string level = readFile(levelOut);
    size_t maxAt = level.find("max_volume: ");
    ASSERT_NE(maxAt, std::string::npos) << level;
    // The label is 12 characters long, so the number starts right behind it; stod stops at the
    // unit that follows.
    EXPECT_GT(std::stod(level.substr(maxAt + 12)), -30.0) << level.substr(maxAt, 40);

    // Every packet decodes: ffmpeg stops at the first error with -xerror.
    std::filesystem::path decodeOut = m_dir.Path() / "decode.out";
    // The framemd5 output needs a checksum of every decoded frame, which forces the decoding
    // without keeping any pictures.
    EXPECT_EQ(
        runToEnd({"ffmpeg", "-nostdin", "-v", "error", "-xerror", "-i", recording.string(), "-f", "framemd5", "-"},
                 decodeOut),
        0)
        << readFile(decodeOut).substr(0, 2000);
}

TEST_F(PublishTest, TheLibraryPlaysItsOwnStreamWithPictureAndTone) {
    const std::string url = m_rtmp.url("self");
    EXPECT_EQ(m_client.VSendStart(url.c_str(), kStandInCamera, -1, 3, 2), 1);
    // Waits until the stream can be read from the server, so the viewer does not join before there
    // is something to play.
    ASSERT_FALSE(probe(url).empty());

    // A separate object, because m_client receives preview frames of its own and these would
    // satisfy the wait without anything being played.
    FrameCounter viewer;
    viewer.VRecvStart(url.c_str());
    ASSERT_TRUE(viewer.waitForFrames(10));
    for (const FrameCounter::Seen& f : viewer.frames()) {
        EXPECT_EQ(f.width, 480);
        EXPECT_EQ(f.height, 360);
    }
    // The sine microphone's tone comes out of the speaker once the player has found the sound
    // (a player may need a second look at a stream without metadata).
    MonitorRecorder monitor;
    ASSERT_TRUE(monitor.start());
    int peak = 0;
    // Keeps the highest peak of up to 60 recordings and ends with the first one that reaches 1000.
    for (int i = 0; i < 60 && peak < 1000; ++i) peak = std::max(peak, peakOf(monitor.record(250)));
    EXPECT_GE(peak, 1000);
    // TearDown stops only m_client, so the local viewer is stopped here.
    viewer.VRecvStop();
}

TEST_F(PublishTest, PublisherComesBackAfterTheServerRestarts) {
    const std::string url = m_rtmp.url("again");
    m_client.VSendStart(url.c_str(), kStandInCamera, -1, 0, 0);
    // Proves that the first connection was up; otherwise the probe after the restart could pass on
    // a first connect.
    ASSERT_FALSE(probe(url).empty());
    m_rtmp.kill();
    ASSERT_TRUE(m_rtmp.start());
    // VSendStart is not called again, so a readable stream here can only come from the publisher's
    // own reconnect.
    EXPECT_FALSE(probe(url).empty()) << "the publisher never reconnected";
}

TEST_F(PublishTest, FailuresShowInTheStatusWordOfEveryFrame) {
    struct Case {
        const char* what;
        const char* camera;
        int micIndex;
        int status;
        bool preview;
    };
    // A camera failure sets 0x001 and a microphone failure 0x100; both together give 0x101. Where
    // the camera works, its own 480 wide preview carries the word, otherwise the 160 wide stream
    // of the other publisher does.
    const std::vector<Case> cases = {
        {"a microphone index that is no device", kStandInCamera, 99, 0x100, true},
        {"no such camera", "No Such Camera", -1, 0x001, false},
        {"neither", "No Such Camera", 99, 0x101, false},
    };
    Publisher other;  // frames to carry the word when the camera gives none
    ASSERT_TRUE(other.start(m_rtmp.url("other"), 160, 120, 30));
    for (const Case& c : cases) {
        // A new client for each case, so no status is carried over from the one before.
        FrameCounter client;
        client.VSendStart(m_rtmp.url("status").c_str(), c.camera, c.micIndex, 0, 0);
        client.forget();  // preview frames of the first moments may come before a failure is known
        if (!c.preview) client.VRecvStart(m_rtmp.url("other").c_str());
        ASSERT_TRUE(client.waitForFrames(5)) << c.what;
        for (const FrameCounter::Seen& f : client.frames()) {
            EXPECT_EQ(f.status, c.status) << c.what;
            EXPECT_EQ(f.width, c.preview ? 480 : 160) << c.what;
        }
        client.VRecvStop();
        client.VSendStop();
    }
}

TEST_F(PublishTest, StopReturnsWhileTheServerSaysNothing) {
    SilentServer silent;
    const std::string url = "rtmp://127.0.0.1:" + std::to_string(silent.port()) + "/live/quiet";
    m_client.VSendStart(url.c_str(), kStandInCamera, -1, 0, 0);
    // Stopping only after the server has accepted makes sure the stop meets a connection that is
    // already waiting for an answer.
    ASSERT_TRUE(silent.acceptOne());
    // The connection's own read time-out is longer than this patience: only cutting the
    // connection short lets the stop return in time.
    auto stopped = std::async(std::launch::async, [this] { return m_client.VSendStop(); });
    // The stop runs on a second thread so that this wait can be bounded. The future's destructor
    // waits for that thread, so the captured fixture outlives the call even if the check fails.
    ASSERT_EQ(stopped.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_EQ(stopped.get(), 1);
}

// Never raised here; the test only compares its address.
void keepHandler(int) {}

TEST_F(PublishTest, BrokenPipesCannotEndTheProgram) {
    struct Case {
        const char* what;
        void (*before)(int);
        void (*after)(int);
    };
    const std::vector<Case> cases = {
        {"the default (ending the program) becomes ignored", SIG_DFL, SIG_IGN},
        {"a handler of the program's own stays", &keepHandler, &keepHandler},
    };
    for (const Case& c : cases) {
        signal(SIGPIPE, c.before);
        // Neither device exists: the signal setting must not depend on a publish that works.
        m_client.VSendStart(m_rtmp.url("pipe").c_str(), "No Such Camera", 99, 0, 0);
        m_client.VSendStop();
        struct sigaction now {};
        // With a null new action sigaction only reports the current one.
        sigaction(SIGPIPE, nullptr, &now);
        EXPECT_EQ(now.sa_handler, c.after) << c.what;
    }
    // The disposition belongs to the whole process, so the default is put back for later tests.
    signal(SIGPIPE, SIG_DFL);
}

TEST_F(PublishTest, MicrophonesAreTheSoundServersInputs) {
    char name[260];
    std::vector<std::string> names;
    for (int i = 0; m_client.GetMICList(i, name) == 1; ++i) names.push_back(name);
    ASSERT_FALSE(names.empty());
    // Fills the buffer with a known byte, so a write by one of the failing calls below would show.
    std::memset(name, 'k', sizeof name);
    EXPECT_EQ(m_client.GetMICList(int(names.size()), name), 0);
    EXPECT_EQ(m_client.GetMICList(-1, name), 0);
    EXPECT_EQ(name[0], 'k') << "the buffer is left alone";
    std::string log = readLogAscii("Vidlink.log");
    size_t lines = 0;
    for (size_t at = log.find("MicId:"); at != std::string::npos; at = log.find("MicId:", at + 1)) ++lines;
    // With N names the loop made N + 1 calls, the last one failing, and two more followed. For two
    // microphones that is 5 calls and 10 lines.
    size_t calls = names.size() + 1 + 2;
    EXPECT_EQ(lines, calls * names.size()) << "one line per microphone on every call";
    EXPECT_NE(std::find(names.begin(), names.end(), "SineMicStereo"), names.end());
}

}  // namespace
