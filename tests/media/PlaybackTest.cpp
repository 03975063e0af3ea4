// Streams published by the ffmpeg command to nginx-rtmp, played through the exported class
// with sound going to a PulseAudio null sink.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <memory>
#include <iostream>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "MediaRig.h"
#include "TagPublisher.h"
#include "TempFolder.h"
#include "Vidlink.h"

namespace {

// Generous bounds that only turn a hang into a failure; nothing here measures time.
constexpr auto kPatience = std::chrono::seconds(20);
// A publisher of pictures beyond full HD takes a while to start sending on a loaded machine;
// meanwhile the player's attempts fail and come at growing pauses.
constexpr auto kHugeStreamPatience = std::chrono::seconds(60);

struct Frame {
    int width;
    int height;
    int number;  // the publisher's frame number modulo 256, from the picture's two digits
    int status;
    bool grey;
};

class RecordingClient : public Vidlink {
public:
    int OnVideoFrame(const char* rgb24, int width, int height, int status) override {
        if (!rgb24) {  // a report without a picture
            std::lock_guard<std::mutex> guard(m_mutex);
            m_reports.push_back({width, height, status});
            m_changed.notify_all();
            return 0;
        }
        const auto* pixels = reinterpret_cast<const uint8_t*>(rgb24);
        const size_t pixelBytes = (status & VIDLINK_FRAME_BGRA) ? 4 : 3;
        // Touch the last byte too: the whole width * height * 3 (or 4) must be there.
        const uint8_t* centre = pixels + (size_t(height / 2) * size_t(width) + size_t(width / 2)) * pixelBytes;
        volatile uint8_t last = pixels[size_t(width) * size_t(height) * pixelBytes - 1];
        (void)last;
        bool grey = std::abs(centre[0] - centre[1]) < 8 && std::abs(centre[1] - centre[2]) < 8;
        std::lock_guard<std::mutex> guard(m_mutex);
        int number = pixelBytes == 3 ? frameNumberOf(pixels, width, height) : -1;
        m_frames.push_back({width, height, number, status, grey});
        m_changed.notify_all();
        return 0;
    }

    // Waits until the frames seen so far satisfy `done`; false when that never happens.
    bool waitFor(const std::function<bool(const std::vector<Frame>&)>& done,
                 std::chrono::seconds patience = kPatience) {
        std::unique_lock<std::mutex> guard(m_mutex);
        return m_changed.wait_for(guard, patience, [&] { return done(m_frames); });
    }
    bool waitForFrames(size_t count, std::chrono::seconds patience = kPatience) {
        return waitFor([count](const std::vector<Frame>& f) { return f.size() >= count; }, patience);
    }
    std::vector<Frame> frames() {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_frames;
    }
    // Waits for the first report without a picture, or for that many.
    bool waitForReport(size_t count = 1, std::chrono::seconds patience = kPatience) {
        std::unique_lock<std::mutex> guard(m_mutex);
        return m_changed.wait_for(guard, patience, [&] { return m_reports.size() >= count; });
    }
    struct Report {
        int width, height, status;
    };
    std::vector<Report> reports() {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_reports;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Frame> m_frames;
    std::vector<Report> m_reports;
};

class PlaybackTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_sound.start());
        ASSERT_TRUE(m_rtmp.start());
    }
    void TearDown() override { m_client.VRecvStop(); }
    // Publishes a small stream of that name and plays it until `frames` have arrived.
    void playUntilFrames(Publisher& publisher, const std::string& stream, size_t frames) {
        ASSERT_TRUE(publisher.start(m_rtmp.url(stream), 160, 120, 20));
        EXPECT_EQ(m_client.VRecvStart(m_rtmp.url(stream).c_str()), 1);
        ASSERT_TRUE(m_client.waitForFrames(frames));
    }
    // Plays a published still stream until three frames have come, each grey and of that size.
    void playUntilGreyFrames(const std::string& stream, int width, int height) {
        EXPECT_EQ(m_client.VRecvStart(m_rtmp.url(stream).c_str()), 1);
        ASSERT_TRUE(m_client.waitForFrames(3));
        for (const Frame& f : m_client.frames()) {
            EXPECT_EQ(f.width, width);
            EXPECT_EQ(f.height, height);
            EXPECT_TRUE(f.grey);
        }
    }

    SoundServer m_sound;
    RtmpServer m_rtmp;
    RecordingClient m_client;
};

TEST_F(PlaybackTest, FramesArriveInOrderAtTheStreamSize) {
    Publisher publisher;
    ASSERT_NO_FATAL_FAILURE(playUntilFrames(publisher, "order", 40));

    std::vector<Frame> frames = m_client.frames();
    for (const Frame& f : frames) {
        EXPECT_EQ(f.width, 160);
        EXPECT_EQ(f.height, 120);
        EXPECT_EQ(f.status, 0);
        EXPECT_TRUE(f.grey);
    }
    // Each frame is ahead of the one before: never the same picture again, never a step back.
    // A busy machine may drop frames, but not 128 in a row within 40 frames, so modulo the
    // 256-frame count an advance over half the period can only be a step back.
    for (size_t i = 1; i < frames.size(); ++i) {
        int advance = (frames[i].number - frames[i - 1].number + 256) % 256;
        EXPECT_GE(advance, 1) << "frame " << i;
        EXPECT_LT(advance, 128) << "frame " << i;
    }
}

// Frames in order, each ahead of the one before, and nearly every one of them shown.
// Each frame shown once and in order. How many a busy machine drops behind the clock is the play
// benchmark's figure, not a test's.
void expectInOrder(const std::vector<Frame>& frames) {
    for (size_t i = 1; i < frames.size(); ++i) {
        int advance = (frames[i].number - frames[i - 1].number + 256) % 256;
        EXPECT_GE(advance, 1) << "frame " << i;
        EXPECT_LT(advance, 128) << "frame " << i;
    }
}

// An anchor without a microphone: the pictures play at the stream's own pace, in one attempt. What
// the first look at the stream gathered comes at once and is skipped to the live picture; from then
// on every frame shown comes once and in order.
TEST_F(PlaybackTest, AStreamWithoutSoundPlaysAtItsOwnPace) {
    constexpr size_t kStartUp = 40;
    Publisher videoOnly;
    ASSERT_TRUE(videoOnly.start(m_rtmp.url("nosound"), 160, 120, 30, false));
    EXPECT_EQ(m_client.VRecvStart(m_rtmp.url("nosound").c_str()), 1);
    ASSERT_TRUE(m_client.waitForFrames(kStartUp + 100));
    m_client.VRecvStop();
    const std::vector<Frame> all = m_client.frames();
    const std::vector<Frame> frames(all.begin() + kStartUp, all.end());
    expectInOrder(frames);
}

// A picture beyond a full-HD one (1920 x 1088 pixels) is not played: each viewer would hold
// several times its size in decoded frames. The refusal is logged; pictures up to the bound,
// either way up, play.
TEST_F(PlaybackTest, PicturesBeyondFullHdAreRefusedAndLogged) {
    struct Case {
        int width, height;
        bool plays;
    } cases[] = {{1920, 1080, true}, {1088, 1920, true}, {2048, 1088, false}};
    for (const Case& c : cases) {
        const std::string stream = "size" + std::to_string(c.width) + "x" + std::to_string(c.height);
        SCOPED_TRACE(stream);
        // Encoded beforehand: a live encoder of these sizes falls far behind on a loaded machine.
        Publisher publisher;
        publisher.setStill(25);
        ASSERT_TRUE(publisher.prepare(c.width, c.height, 20, false));
        ASSERT_TRUE(publisher.start(m_rtmp.url(stream), c.width, c.height, 20, false));
        RecordingClient client;
        EXPECT_EQ(client.VRecvStart(m_rtmp.url(stream).c_str()), 1);
        const std::string refusal = "stream refused: " + m_rtmp.url(stream) + " pictures of " +
                                    std::to_string(c.width) + "x" + std::to_string(c.height);
        if (c.plays) {
            EXPECT_TRUE(client.waitForFrames(3, kHugeStreamPatience));
        } else {
            // The owner is told of the refusal, after its log line.
            EXPECT_TRUE(client.waitForReport(1, kHugeStreamPatience));
            EXPECT_TRUE(client.frames().empty());
        }
        client.VRecvStop();
        EXPECT_EQ(!c.plays, readLogAscii("Vidlink.log").find(refusal) != std::string::npos);
    }
}

// A field of /proc/self/status in KiB (VmRSS, VmHWM), or -1.
long statusKiB(const std::string& field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.compare(0, field.size() + 1, field + ":") == 0) return std::stol(line.substr(field.size() + 1));
    }
    return -1;
}

// Whether the peak is what the player held at once. The address sanitizer keeps freed blocks aside
// for a while instead of reusing them, and the thread sanitizer's shadow of what was touched is
// resident too, so under either the peak adds up much more: the refusals are checked there, their
// memory is not.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kPeakGrowthIsWhatIsHeld = false;
#else
constexpr bool kPeakGrowthIsWhatIsHeld = true;
#endif

// The peak of this process's resident memory starts again from what it holds now.
bool resetPeakMemory() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    return bool(clear.flush());
}

// A stream whose sequence header declares pictures beyond the bound (an 8K stream here) is refused
// there, before its key frame is read, let alone decoded: the player's memory hardly grows (a
// decoded 8K picture alone is 50 MB). The owner is told with a report without pixels, and the
// refusal is logged with the declared size; no frame comes.
TEST_F(PlaybackTest, AnOversizedStreamIsRefusedAtItsDeclaredSizeAndReported) {
    constexpr long kMostGrowthKiB = 24 * 1024;
    Publisher publisher;
    publisher.setStill(1);
    publisher.setLooped(true);
    ASSERT_TRUE(publisher.prepare(7680, 4320, 2, false, 1));
    ASSERT_TRUE(publisher.start(m_rtmp.url("huge"), 7680, 4320, 2, false, 1));
    ASSERT_TRUE(resetPeakMemory());
    const long before = statusKiB("VmRSS");
    EXPECT_EQ(m_client.VRecvStart(m_rtmp.url("huge").c_str()), 1);
    ASSERT_TRUE(m_client.waitForReport(1, kHugeStreamPatience));
    const long growth = statusKiB("VmHWM") - before;
    std::cout << "peak memory growth while refusing an 8K stream: " << growth << " KiB\n";
    if (kPeakGrowthIsWhatIsHeld) {
        EXPECT_LT(growth, kMostGrowthKiB);
    }
    const auto report = m_client.reports().front();
    EXPECT_EQ(report.width, 0);
    EXPECT_EQ(report.height, 0);
    EXPECT_EQ(report.status, VIDLINK_STREAM_REFUSED);
    m_client.VRecvStop();
    EXPECT_TRUE(m_client.frames().empty());
    const std::string log = readLogAscii("Vidlink.log");
    EXPECT_NE(log.find("stream refused: " + m_rtmp.url("huge") + " pictures of 7680x4320"), std::string::npos) << log;
}

// An FLV file's tags, in order.
struct FlvTag {
    uint8_t type;
    uint32_t time;
    std::string body;
};

std::vector<FlvTag> flvTags(const std::string& file) {
    std::vector<FlvTag> tags;
    const auto byte = [&](size_t at) { return uint32_t(uint8_t(file[at])); };
    for (size_t at = 13; at + 11 <= file.size();) {
        const size_t size = byte(at + 1) << 16 | byte(at + 2) << 8 | byte(at + 3);
        if (at + 11 + size > file.size()) break;
        tags.push_back({uint8_t(byte(at)), byte(at + 4) << 16 | byte(at + 5) << 8 | byte(at + 6) | byte(at + 7) << 24,
                        file.substr(at + 11, size)});
        at += 11 + size + 4;
    }
    return tags;
}

bool writeFlv(const std::filesystem::path& path, const std::vector<FlvTag>& tags) {
    std::string file("FLV\x01\x01\x00\x00\x00\x09\x00\x00\x00\x00", 13);
    const auto put = [&](uint32_t value, int bytes) {
        for (int i = bytes - 1; i >= 0; --i) file.push_back(char(value >> (8 * i)));
    };
    for (const FlvTag& tag : tags) {
        file.push_back(char(tag.type));
        put(uint32_t(tag.body.size()), 3);
        put(tag.time & 0xFFFFFF, 3);
        file.push_back(char(tag.time >> 24));
        put(0, 3);
        file += tag.body;
        put(uint32_t(tag.body.size() + 11), 4);
    }
    std::ofstream out(path, std::ios::binary);
    return bool(out << file);
}

// The NAL units of an H.264 stream in Annex B, start codes left out.
std::vector<std::string> annexBUnits(const std::string& stream) {
    std::vector<std::string> units;
    size_t start = std::string::npos;
    for (size_t at = 0; at + 3 <= stream.size(); ++at) {
        if (stream.compare(at, 3, std::string("\0\0\1", 3)) != 0) continue;
        if (start != std::string::npos) units.push_back(stream.substr(start, at - start));
        start = at + 3;
        at += 2;
    }
    if (start != std::string::npos) units.push_back(stream.substr(start));
    for (std::string& unit : units) {  // the zero of a four-byte start code belongs to none
        while (!unit.empty() && unit.back() == 0) unit.pop_back();
    }
    return units;
}

std::vector<std::string> grey(const std::string& size, const std::string& rate) {
    return {"ffmpeg", "-nostdin", "-v", "error", "-f", "lavfi", "-i", "color=c=gray:s=" + size + ":r=" + rate};
}

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// What the hand-made streams below are made of: the sequence header tag of a 160 x 120 stream,
// and the NAL units of one 7680 x 4320 picture (parameter sets, supplemental information, slice).
struct Ingredients {
    std::string smallHeader;
    std::vector<std::string> largeUnits;

    std::string largeUnitsOfType(uint8_t type, bool wanted) const {
        std::string out;
        for (const std::string& unit : largeUnits) {
            if (((uint8_t(unit[0]) & 0x1F) == type) == wanted) out += unit;
        }
        return out;
    }
};

bool makeIngredients(const std::filesystem::path& dir, Ingredients* made) {
    const std::string small = (dir / "small.flv").string(), large = (dir / "large.h264").string();
    const std::vector<std::string> x264 = {"-frames:v", "1",        "-c:v",    "libx264", "-preset",
                                           "ultrafast", "-pix_fmt", "yuv420p", "-y"};
    if (runToEnd(grey("160x120", "25") + x264 + std::vector<std::string>{"-f", "flv", small}, dir / "small.out") != 0 ||
        runToEnd(grey("7680x4320", "1") + x264 + std::vector<std::string>{"-f", "h264", large}, dir / "large.out") != 0)
        return false;
    for (const FlvTag& tag : flvTags(readFile(small))) {
        if (tag.type == 9 && tag.body.size() > 5 && tag.body[1] == 0) made->smallHeader = tag.body;
    }
    made->largeUnits = annexBUnits(readFile(large));
    return !made->smallHeader.empty() && made->largeUnits.size() >= 3;
}

std::string bigEndian(size_t value, int bytes) {
    std::string out;
    for (int i = bytes - 1; i >= 0; --i) out.push_back(char(value >> (8 * i)));
    return out;
}

// Units behind four-byte lengths, as FLV frames carry them, or behind four-byte start codes.
std::string lengthPrefixed(const std::vector<std::string>& units) {
    std::string out;
    for (const std::string& unit : units) out += bigEndian(unit.size(), 4) + unit;
    return out;
}

std::string startCoded(const std::vector<std::string>& units) {
    std::string out;
    for (const std::string& unit : units) out += std::string("\0\0\0\1", 4) + unit;
    return out;
}

// A stream of a sequence header and ten key frames a second, each an AVC packet of that type.
bool writeAvcStream(const std::filesystem::path& file, const std::string& header, uint8_t packetType,
                    const std::string& frameData) {
    std::vector<FlvTag> tags = {{9, 0, header}};
    const std::string keyFrame = std::string("\x17", 1) + char(packetType) + std::string(3, '\0') + frameData;
    for (uint32_t time = 0; time < 1000; time += 100) tags.push_back({9, time, keyFrame});
    return writeFlv(file, tags);
}

// A stream that lies about its size: its sequence header declares 160 x 120 pictures, but each of
// its key frames (ten a second) carries parameter sets of its own, of 7680 x 4320, and a picture
// of that size.
bool makeLyingStream(const std::filesystem::path& file, const std::filesystem::path& dir) {
    Ingredients made;
    return makeIngredients(dir, &made) && writeAvcStream(file, made.smallHeader, 1, lengthPrefixed(made.largeUnits));
}

// The same with the large parameter set where the decoder also takes one: in the picture parameter
// set list of the sequence header, behind the small one of its own list. The frames carry slices.
bool makePictureSetListStream(const std::filesystem::path& file, const std::filesystem::path& dir) {
    Ingredients made;
    if (!makeIngredients(dir, &made)) return false;
    const std::string record = made.smallHeader.substr(5);
    const size_t smallSpsEnd = 8 + (size_t(uint8_t(record[6])) << 8 | uint8_t(record[7]));
    const std::string largeSps = made.largeUnitsOfType(7, true), largePps = made.largeUnitsOfType(8, true);
    const std::string header = made.smallHeader.substr(0, 5) + record.substr(0, smallSpsEnd) + char(2) +
                               bigEndian(largeSps.size(), 2) + largeSps + bigEndian(largePps.size(), 2) + largePps;
    std::vector<std::string> frame;
    for (const std::string& unit : made.largeUnits) {
        const uint8_t type = uint8_t(unit[0]) & 0x1F;
        if (type != 7 && type != 8) frame.push_back(unit);
    }
    return writeAvcStream(file, header, 1, lengthPrefixed(frame));
}

// The lying stream's frames as AVC packets of type 3, which no specification defines and FFmpeg
// decodes as frames all the same.
bool makePacketType3Stream(const std::filesystem::path& file, const std::filesystem::path& dir) {
    Ingredients made;
    return makeIngredients(dir, &made) && writeAvcStream(file, made.smallHeader, 3, lengthPrefixed(made.largeUnits));
}

// The lying stream's frames with their units behind start codes, led by filler bytes: FFmpeg takes
// such a frame unit by unit behind its start codes.
bool makeFillerLedStream(const std::filesystem::path& file, const std::filesystem::path& dir) {
    Ingredients made;
    const std::string filler = std::string("\0\0\0\1", 4) + std::string(8, '\xFF');
    return makeIngredients(dir, &made) &&
           writeAvcStream(file, made.smallHeader, 1, filler + startCoded(made.largeUnits));
}

// Sorenson H.263 pictures of 7680 x 4320, one a second; each says its size in its own header.
bool makeSorensonStream(const std::filesystem::path& file, const std::filesystem::path& dir) {
    return runToEnd(grey("7680x4320", "1") +
                        std::vector<std::string>{"-t", "2", "-c:v", "flv1", "-y", "-f", "flv", file.string()},
                    dir / "sorenson.out") == 0;
}

// Grey pictures of the given size, one a second for two seconds, whose parameter sets crop them to
// 640 x 360: the decoder allocates the whole picture, however little of it is shown.
bool makeCroppedStream(const std::filesystem::path& file, const std::filesystem::path& dir, int width, int height) {
    const std::string crop = "crop-rect=0,0," + std::to_string(width - 640) + "," + std::to_string(height - 360);
    return runToEnd(grey(std::to_string(width) + "x" + std::to_string(height), "1") +
                        std::vector<std::string>{"-t", "2", "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt",
                                                 "yuv420p", "-x264-params", crop, "-y", "-f", "flv", file.string()},
                    dir / "cropped.out") == 0;
}

// Streams that declare small pictures, or none, and carry huge ones are refused in the tag that
// carries one, before any decoder (the look at the streams before playing included) has it: the
// player's memory grows by a few MB over several attempts, where each attempt made 8K pictures
// (some 145 MB for the lying stream, 45 MB for Sorenson's, as much for the parameter set in the
// picture parameter set list, the frames of packet type 3 and the frames in start-code form led
// by filler), or 8192 x 8192 ones shown as 640 x 360 (some 400 MB). Each attempt is reported and
// logged with what was refused. The hand-made H.264 streams go to the server as they were made;
// the ffmpeg command would remux them.
TEST_F(PlaybackTest, StreamsHidingHugePicturesAreRefusedBeforeAPictureIsMade) {
    constexpr long kMostGrowthKiB = 24 * 1024;
    constexpr size_t kAttempts = 3;
    struct Case {
        const char* stream;
        bool (*make)(const std::filesystem::path&, const std::filesystem::path&);
        bool asMade;
        const char* refusal;  // what the log says after the address
    } cases[] = {
        {"lying", makeLyingStream, false, "pictures of 7680x4320"},
        {"sorenson", makeSorensonStream, false, "pictures of 7680x4320"},
        {"pps-list", makePictureSetListStream, true, "pictures of 7680x4320"},
        {"packet-type-3", makePacketType3Stream, true, "an H.264 packet of type 3"},
        {"filler-led", makeFillerLedStream, true, "pictures of 7680x4320"},
        {"cropped", [](const auto& file, const auto& dir) { return makeCroppedStream(file, dir, 8192, 8192); }, false,
         "pictures of 8192x8192"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stream);
        TempFolder dir;
        const std::filesystem::path file = dir.Path() / "stream.flv";
        ASSERT_TRUE(c.make(file, dir.Path()));
        const std::string url = m_rtmp.url(c.stream);
        Publisher publisher;
        TagPublisher tagPublisher;
        if (c.asMade) {
            ASSERT_TRUE(tagPublisher.start(url, file));
        } else {
            publisher.setPrepared(file);
            publisher.setLooped(true);
            ASSERT_TRUE(publisher.start(url, 0, 0, 0, false));
        }
        RecordingClient client;
        ASSERT_TRUE(resetPeakMemory());
        const long before = statusKiB("VmRSS");
        for (size_t attempt = 1; attempt <= kAttempts; ++attempt) {
            EXPECT_EQ(client.VRecvStart(url.c_str()), 1);
            ASSERT_TRUE(client.waitForReport(attempt, kHugeStreamPatience)) << attempt;
            client.VRecvStop();
        }
        const long peak = statusKiB("VmHWM") - before;
        std::cout << c.stream << ": peak memory growth over " << kAttempts << " refusals: " << peak << " KiB\n";
        if (kPeakGrowthIsWhatIsHeld) {
            EXPECT_LT(peak, kMostGrowthKiB);
        }
        for (const auto& report : client.reports()) EXPECT_EQ(report.status, VIDLINK_STREAM_REFUSED);
        EXPECT_TRUE(client.frames().empty());
        const std::string log = readLogAscii("Vidlink.log");
        EXPECT_NE(log.find("stream refused: " + url + " " + c.refusal), std::string::npos) << log;
    }
}

// A picture within the bound's pixels plays whatever its shape: 16384 x 112, beyond any side limit
// of 8192, comes at its own size and at the size asked for. (16384 x 126 does not: its coded
// picture, which the decoder allocates, is 16384 x 128.)
TEST_F(PlaybackTest, AWidePictureWithinTheBoundsPixelsPlays) {
    Publisher publisher;
    publisher.setStill(25);
    ASSERT_TRUE(publisher.start(m_rtmp.url("wide"), 16384, 112, 30, false));
    ASSERT_NO_FATAL_FAILURE(playUntilGreyFrames("wide", 16384, 112));
    EXPECT_EQ(m_client.SetVideoSize(96, 72), 1);
    ASSERT_TRUE(m_client.waitFor([](const std::vector<Frame>& f) { return !f.empty() && f.back().width == 96; }));
    EXPECT_TRUE(m_client.frames().back().status & VIDLINK_FRAME_BGRA);
    EXPECT_TRUE(m_client.reports().empty());
}

// The bound holds the coded picture: one within it plays, at the size its cropping shows.
TEST_F(PlaybackTest, ACroppedPictureWithinTheBoundPlaysAtItsShownSize) {
    TempFolder dir;
    const std::filesystem::path file = dir.Path() / "stream.flv";
    ASSERT_TRUE(makeCroppedStream(file, dir.Path(), 1280, 720));
    Publisher publisher;
    publisher.setPrepared(file);
    publisher.setLooped(true);
    ASSERT_TRUE(publisher.start(m_rtmp.url("cropped"), 0, 0, 0, false));
    ASSERT_NO_FATAL_FAILURE(playUntilGreyFrames("cropped", 640, 360));
    EXPECT_TRUE(m_client.reports().empty());
}

// Whether a library whose file name starts with `name` is mapped into this process.
bool isLoaded(const std::string& name) {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        size_t slash = line.rfind('/');
        if (slash != std::string::npos && line.compare(slash + 1, name.size(), name) == 0) return true;
    }
    return false;
}

// Playing needs none of the camera's device inputs: they are loaded by the first camera alone,
// and a publication with the stand-in camera loads them.
TEST_F(PlaybackTest, PlayingLeavesTheCameraInputsUnloadedUntilACameraOpens) {
    Publisher publisher;
    ASSERT_NO_FATAL_FAILURE(playUntilFrames(publisher, "lean", 5));
    EXPECT_FALSE(isLoaded("libavdevice.so"));

    RecordingClient sender;
    ASSERT_EQ(sender.VSendStart(m_rtmp.url("own").c_str(), ("lavfi:" + countingPictures(160, 120)).c_str(), -1, 0, 0),
              1);
    ASSERT_TRUE(sender.waitForFrames(1));
    EXPECT_TRUE(isLoaded("libavdevice.so"));
    sender.VSendStop();
}

// The frame numbers of a recording's key frames, as its pictures show them.
std::vector<int> keyFrameNumbers(const std::filesystem::path& recording, const TempFolder& dir) {
    std::filesystem::path pictures = dir.Path() / "keys.rgb";
    if (runToEnd({"ffmpeg", "-nostdin", "-v", "error", "-skip_frame", "nokey", "-i", recording.string(), "-an", "-vf",
                  "scale=32:32:flags=neighbor", "-fps_mode", "passthrough", "-pix_fmt", "rgb24", "-f", "rawvideo",
                  pictures.string()},
                 dir.Path() / "keys.out") != 0)
        return {};
    std::string bytes = readFile(pictures);
    std::vector<int> numbers;
    for (size_t at = 0; at + 32 * 32 * 3 <= bytes.size(); at += 32 * 32 * 3)
        numbers.push_back(frameNumberOf(reinterpret_cast<const uint8_t*>(bytes.data() + at), 32, 32));
    return numbers;
}

// The first number at or after `from` that shows as `shown` (the pictures count to 256).
int countedOn(int from, int shown) { return from + ((shown - from) % 256 + 256) % 256; }

// What the library publishes, the library plays: frames in the order they were made and, of the
// stretch it played, every key frame the server passed on (ffmpeg records the same stream).
TEST_F(PlaybackTest, ARoundTripKeepsFrameOrderAndEveryKeyFrame) {
    TempFolder dir;
    RecordingClient publisher;  // its own preview frames are not looked at
    std::string url = m_rtmp.url("round");
    ASSERT_EQ(publisher.VSendStart(url.c_str(), ("lavfi:" + countingPictures(640, 480)).c_str(), -1, 0, 0), 1);
    ASSERT_FALSE(probeStream(url, dir.Path()).empty());
    std::filesystem::path recording = dir.Path() / "round.flv";
    bool played = false;
    {
        // The recording runs from before the library plays (its first progress report) until two
        // reports after it has played, so the played stretch lies within it however slowly either
        // starts; ffmpeg ends the file when the recorder goes.
        kqtest::ChildProcess recorder({"ffmpeg", "-nostdin", "-v", "error", "-rw_timeout", "10000000", "-i", url, "-c",
                                       "copy", "-t", "60", "-progress", "pipe:1", "-f", "flv", recording.string()});
        ASSERT_NE("", recorder.awaitPart("progress="));
        EXPECT_EQ(m_client.VRecvStart(url.c_str()), 1);
        played = m_client.waitForFrames(40);
        m_client.VRecvStop();
        for (int report = 0; report < 2; ++report) EXPECT_NE("", recorder.awaitPart("progress=")) << report;
    }
    publisher.VSendStop();
    ASSERT_TRUE(played);

    // The pictures count to 256 and start again: each number counts on from the one before, and
    // the last one played stands near the recording's last key frame (well within half a count).
    std::vector<int> keys = keyFrameNumbers(recording, dir);
    for (size_t i = 1; i < keys.size(); ++i) keys[i] = countedOn(keys[i - 1], keys[i]);
    std::vector<int> numbers;
    for (const Frame& f : m_client.frames())
        numbers.push_back(numbers.empty() ? f.number : countedOn(numbers.back(), f.number));
    if (!keys.empty()) {
        const int end = keys.back() + 128, last = numbers.back();
        const int shift = end - ((end - last) % 256 + 256) % 256 - last;
        for (int& n : numbers) n += shift;
    }
    // Counted on, a frame shown before the one before it would seem most of a count ahead.
    for (size_t i = 1; i < numbers.size(); ++i) {
        EXPECT_GT(numbers[i], numbers[i - 1]) << "frame " << i;
        EXPECT_LT(numbers[i] - numbers[i - 1], 128) << "frame " << i << " came back";
    }
    const std::set<int> shown(numbers.begin(), numbers.end());
    int checked = 0;
    std::string keyList;
    for (int key : keys) {
        keyList += " " + std::to_string(key);
        if (key < numbers.front() || key > numbers.back()) continue;
        EXPECT_TRUE(shown.count(key)) << "key frame " << key % 256 << " not shown";
        ++checked;
    }
    EXPECT_GE(checked, 2) << "the recording and the played stretch hardly overlap: played " << numbers.front() << " to "
                          << numbers.back() << ", key frames recorded:" << keyList;
}

TEST_F(PlaybackTest, SecondStartReplacesTheFirst) {
    Publisher first;
    Publisher second;
    ASSERT_TRUE(first.start(m_rtmp.url("first"), 160, 120, 20));
    ASSERT_TRUE(second.start(m_rtmp.url("second"), 176, 144, 20));
    m_client.VRecvStart(m_rtmp.url("first").c_str());
    ASSERT_TRUE(m_client.waitForFrames(5));

    EXPECT_EQ(m_client.VRecvStart(m_rtmp.url("second").c_str()), 1);
    size_t switchedAt = m_client.frames().size();
    ASSERT_TRUE(m_client.waitForFrames(switchedAt + 10));
    std::vector<Frame> frames = m_client.frames();
    for (size_t i = switchedAt; i < frames.size(); ++i)
        EXPECT_EQ(frames[i].width, 176) << "a frame of the first stream after the switch";
}

TEST_F(PlaybackTest, StopsAndStartsAgain) {
    Publisher publisher;
    ASSERT_TRUE(publisher.start(m_rtmp.url("again"), 160, 120, 20));
    for (int round = 0; round < 3; ++round) {
        size_t before = m_client.frames().size();
        EXPECT_EQ(m_client.VRecvStart(m_rtmp.url("again").c_str()), 1);
        ASSERT_TRUE(m_client.waitForFrames(before + 5)) << "round " << round;
        EXPECT_EQ(m_client.VRecvStop(), 1);
    }
    EXPECT_EQ(m_client.VRecvStop(), 1);  // without a playback
}

TEST_F(PlaybackTest, StopReturnsWhileThePlayerIsBlockedOnASilentServer) {
    SilentServer silent;
    std::string url = "rtmp://127.0.0.1:" + std::to_string(silent.port()) + "/live/x";
    m_client.VRecvStart(url.c_str());
    ASSERT_TRUE(silent.acceptOne());  // the player waits for a handshake that never comes
    EXPECT_EQ(m_client.VRecvStop(), 1);
    // The next playback does not wait for the old one either.
    Publisher publisher;
    ASSERT_TRUE(publisher.start(m_rtmp.url("next"), 160, 120, 20));
    m_client.VRecvStart(m_rtmp.url("next").c_str());
    EXPECT_TRUE(m_client.waitForFrames(3));
}

TEST_F(PlaybackTest, RecoversWhenTheServerComesBack) {
    Publisher before;
    ASSERT_TRUE(before.start(m_rtmp.url("drop"), 160, 120, 20));
    m_client.VRecvStart(m_rtmp.url("drop").c_str());
    ASSERT_TRUE(m_client.waitForFrames(5));

    m_rtmp.kill();
    before.stop();
    ASSERT_TRUE(m_rtmp.start());
    Publisher after;  // a different size tells the new connection's frames apart
    ASSERT_TRUE(after.start(m_rtmp.url("drop"), 176, 144, 20));
    EXPECT_TRUE(m_client.waitFor(
        [](const std::vector<Frame>& frames) { return !frames.empty() && frames.back().width == 176; }));
}

// Samples on the null sink's monitor, 100 ms at a time, until `settled` holds for four chunks in
// a row; their peaks are returned for checking.
std::vector<int> settledPeaks(MonitorRecorder& monitor, const std::function<bool(int)>& settled) {
    auto limit = std::chrono::steady_clock::now() + kPatience;
    // Four chunks in a row that pass: a live player may drop or miss a moment of sound while it
    // catches up on a loaded machine, which is not what is measured here.
    std::vector<int> peaks;
    while (peaks.size() < 4 && std::chrono::steady_clock::now() < limit) {
        std::vector<int16_t> chunk = monitor.record(100);
        if (chunk.empty()) return {};
        int peak = peakOf(chunk);
        if (settled(peak))
            peaks.push_back(peak);
        else
            peaks.clear();
    }
    return peaks.size() == 4 ? peaks : std::vector<int>{};
}

TEST_F(PlaybackTest, VolumeScalesWhatIsPlayed) {
    Publisher publisher;
    ASSERT_TRUE(publisher.start(m_rtmp.url("tone"), 160, 120, 30));
    MonitorRecorder monitor;
    ASSERT_TRUE(monitor.start());
    m_client.VRecvStart(m_rtmp.url("tone").c_str());
    ASSERT_TRUE(m_client.waitForFrames(5));

    // The tone of the sine source is about an eighth of full scale.
    std::vector<int> full = settledPeaks(monitor, [](int peak) { return peak > 2000; });
    ASSERT_EQ(full.size(), 4u);
    int fullPeak = *std::min_element(full.begin(), full.end());
    for (int peak : full) EXPECT_NEAR(peak, fullPeak, fullPeak / 10);

    m_client.SetVolume(50);
    std::vector<int> half = settledPeaks(monitor, [&](int peak) { return peak > 0 && peak < fullPeak * 3 / 4; });
    ASSERT_EQ(half.size(), 4u);
    for (int peak : half) EXPECT_NEAR(peak, fullPeak / 2, fullPeak / 10);

    m_client.SetVolume(0);
    std::vector<int> silent = settledPeaks(monitor, [](int peak) { return peak == 0; });
    ASSERT_EQ(silent.size(), 4u);
    for (int peak : silent) EXPECT_EQ(peak, 0);
}

// Sound of six channels (5.1) is mixed down to the two played: the pictures come and the tone, in
// the centre channel, is heard.
TEST_F(PlaybackTest, SixChannelSoundIsMixedDownBesideThePictures) {
    Publisher publisher;
    publisher.setChannels(6);
    ASSERT_TRUE(publisher.start(m_rtmp.url("surround"), 160, 120, 30));
    MonitorRecorder monitor;
    ASSERT_TRUE(monitor.start());
    m_client.SetVolume(100);  // the volume is the process's: another test may have turned it down
    m_client.VRecvStart(m_rtmp.url("surround").c_str());
    ASSERT_TRUE(m_client.waitForFrames(5));
    EXPECT_EQ(settledPeaks(monitor, [](int peak) { return peak > 1000; }).size(), 4u);
    EXPECT_TRUE(m_client.reports().empty());
}

// An anchor without a camera publishes sound alone: it is heard, and the owner is told, with a
// report without pixels, that the stream has no picture (rather than waiting for one until the
// server is said not to answer).
TEST_F(PlaybackTest, SoundAloneIsHeardAndSaidToHaveNoPicture) {
    Publisher soundOnly;
    soundOnly.setSoundOnly(true);
    ASSERT_TRUE(soundOnly.start(m_rtmp.url("radio"), 0, 0, 60));
    MonitorRecorder monitor;
    ASSERT_TRUE(monitor.start());
    m_client.SetVolume(100);  // the volume is the process's: another test may have turned it down
    EXPECT_EQ(m_client.VRecvStart(m_rtmp.url("radio").c_str()), 1);
    ASSERT_TRUE(m_client.waitForReport());
    const auto report = m_client.reports().front();
    EXPECT_EQ(report.width, 0);
    EXPECT_EQ(report.height, 0);
    EXPECT_EQ(report.status, VIDLINK_STREAM_NO_PICTURE);
    EXPECT_EQ(settledPeaks(monitor, [](int peak) { return peak > 1000; }).size(), 4u) << "the tone is not heard";
    EXPECT_TRUE(m_client.frames().empty());
}

// An anchor who went live without a camera publishes again with one: the pictures that come on
// the stream being played are shown, with no new start by the owner.
TEST_F(PlaybackTest, PicturesThatJoinAStreamOfSoundAloneAreShown) {
    const std::string url = m_rtmp.url("camera-later");
    auto soundOnly = std::make_unique<Publisher>();
    soundOnly->setSoundOnly(true);
    ASSERT_TRUE(soundOnly->start(url, 0, 0, 60));
    EXPECT_EQ(m_client.VRecvStart(url.c_str()), 1);
    ASSERT_TRUE(m_client.waitForReport());
    soundOnly.reset();  // its connection closes as the process ends
    Publisher withCamera;
    ASSERT_TRUE(withCamera.start(url, 160, 120, 60));
    EXPECT_TRUE(m_client.waitForFrames(5));
}

TEST_F(PlaybackTest, StatusWordOfTheLastPublicationTravelsWithPlayedFrames) {
    // A camera that is not there: the word says so in every frame of the playback.
    EXPECT_EQ(m_client.VSendStart(m_rtmp.url("own").c_str(), "none", -1, 0, 0), 1);
    Publisher publisher;
    ASSERT_TRUE(publisher.start(m_rtmp.url("status"), 160, 120, 20));
    m_client.VRecvStart(m_rtmp.url("status").c_str());
    ASSERT_TRUE(m_client.waitForFrames(3));
    for (const Frame& f : m_client.frames()) EXPECT_EQ(f.status, VIDLINK_CAMERA_OPEN_FAILED);
    EXPECT_EQ(m_client.VSendStop(), 1);
}

// A size asked for mid-stream (from another thread than the one that started playing) brings
// frames of that size as 32-bit pixels, marked so in the status word beside its other flags;
// asking for none brings the stream's own back.
TEST_F(PlaybackTest, FramesComeAtTheSizeAskedForMarkedAsBgra) {
    Publisher publisher;
    ASSERT_NO_FATAL_FAILURE(playUntilFrames(publisher, "sized", 2));
    std::thread([this] { EXPECT_EQ(m_client.SetVideoSize(96, 72), 1); }).join();
    const auto sizedFrom = [](const std::vector<Frame>& frames, size_t from) {
        for (size_t i = from; i < frames.size(); ++i)
            if (frames[i].width == 96) return i;
        return frames.size();
    };
    ASSERT_TRUE(m_client.waitFor([&](const std::vector<Frame>& f) { return sizedFrom(f, 0) + 3 <= f.size(); }));
    std::vector<Frame> frames = m_client.frames();
    for (size_t i = sizedFrom(frames, 0); i < frames.size(); ++i) {
        EXPECT_EQ(frames[i].width, 96) << "frame " << i;
        EXPECT_EQ(frames[i].height, 72) << "frame " << i;
        EXPECT_TRUE(frames[i].status & VIDLINK_FRAME_BGRA) << "frame " << i;
        EXPECT_TRUE(frames[i].grey) << "frame " << i;
    }
    const size_t seen = frames.size();
    EXPECT_EQ(m_client.SetVideoSize(0, 0), 1);
    ASSERT_TRUE(
        m_client.waitFor([&](const std::vector<Frame>& f) { return f.size() > seen && f.back().width == 160; }));
    EXPECT_EQ(m_client.frames().back().height, 120);
    EXPECT_FALSE(m_client.frames().back().status & VIDLINK_FRAME_BGRA);
}

TEST(DeviceListTest, IndexesOutsideTheListLeaveTheBufferAlone) {
    RecordingClient client;
    // A sound server another test of this program started may still list its inputs: the lists
    // are counted first, and only the indexes past their ends are asked for.
    const auto count = [](auto list) {
        char name[260];
        int n = 0;
        while (n < 1000 && list(n, name) == 1) ++n;
        return n;
    };
    const int cameras = count([&](int i, char* name) { return client.GetCAMList(i, name); });
    const int microphones = count([&](int i, char* name) { return client.GetMICList(i, name); });
    for (int past : {-1, 0, 1, 99}) {
        char name[260] = "untouched";
        const int camera = past < 0 ? past : cameras + past, microphone = past < 0 ? past : microphones + past;
        EXPECT_EQ(client.GetCAMList(camera, name), 0) << camera;
        EXPECT_EQ(client.GetMICList(microphone, name), 0) << microphone;
        EXPECT_STREQ(name, "untouched");
    }
}

TEST(FacadeLogTest, FirstClientNamesTheLogAndStopWithoutPlaybackLogsBothLines) {
    RecordingClient client;
    RecordingClient second;  // leaves the file alone
    EXPECT_EQ(client.VRecvStop(), 1);
    std::ifstream file("Vidlink.log", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
    std::string log = readLogAscii("Vidlink.log");
    size_t first = log.find("Vidlink_Impl::VRecvStop\r\n");
    EXPECT_NE(first, std::string::npos) << log;
    EXPECT_NE(log.find("Vidlink_Impl::VRecvStop Success.\r\n", first), std::string::npos) << log;
}

// A small stream of its own, published and played, with this process's sound going to the sound
// server at the given address.
class PlayedWithSoundAt {
public:
    explicit PlayedWithSoundAt(const std::string& soundServer) { setenv("PULSE_SERVER", soundServer.c_str(), 1); }
    bool start(const std::string& stream, int frameRate) {
        if (!m_rtmp.start() || !m_publisher.start(m_rtmp.url(stream), 160, 120, frameRate)) return false;
        m_client.VRecvStart(m_rtmp.url(stream).c_str());
        return true;
    }
    RtmpServer& rtmp() { return m_rtmp; }
    RecordingClient& client() { return m_client; }

private:
    RtmpServer m_rtmp;
    Publisher m_publisher;
    RecordingClient m_client;
};

// With the sound server stopped the pictures still reach the frame callback, each in turn: the
// stream's own times pace them where the sound device would. The missing device is logged once.
// How many frames the pacing drops is a rate, which media_play_bench measures.
TEST(PlaybackWithoutSoundTest, ThePicturesPlayInOrderAndTheMissingDeviceIsLoggedOnce) {
    PlayedWithSoundAt played("unix:/nonexistent/pulse/native");
    ASSERT_TRUE(played.start("mute", 30));
    RtmpServer& rtmp = played.rtmp();
    RecordingClient& client = played.client();
    ASSERT_TRUE(client.waitForFrames(50));
    client.VRecvStop();

    // A busy machine may drop frames behind the clock; it never shows one twice or out of order.
    const std::vector<Frame> frames = client.frames();
    expectInOrder(frames);
    std::string log = readLogAscii("Vidlink.log");
    EXPECT_NE(log.find("Vidlink_Impl::VRecvStart Addr:" + rtmp.url("mute")), std::string::npos) << log;
    const size_t first = log.find("no audio output device");
    EXPECT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find("no audio output device", first + 1), std::string::npos) << log;
}

// A sound server that takes every connection and never answers: a client's opening hangs until
// the server is released, which closes what it holds and leaves no server behind. It notes
// whether a client gave up first.
class StalledSoundServer {
public:
    StalledSoundServer() {
        m_listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string path = (m_dir.Path() / "native").string();
        path.copy(address.sun_path, sizeof address.sun_path - 1);
        m_ready = m_listener >= 0 && pipe2(m_wake, O_CLOEXEC) == 0 &&
                  bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                  listen(m_listener, 8) == 0;
        if (m_ready) m_thread = std::thread([this] { hold(); });
        m_address = "unix:" + path;
    }
    ~StalledSoundServer() {
        release();
        if (!m_ready && m_listener >= 0) close(m_listener);  // else closed by the holding thread
        for (const int end : m_wake) {
            if (end >= 0) close(end);
        }
    }
    StalledSoundServer(const StalledSoundServer&) = delete;
    StalledSoundServer& operator=(const StalledSoundServer&) = delete;
    bool ready() const { return m_ready; }
    const std::string& address() const { return m_address; }
    bool clientGaveUp() const { return m_clientGaveUp; }
    // Closes every connection and the listener: a waiting client's opening fails at once, and so
    // do later ones.
    void release() {
        if (!m_thread.joinable()) return;
        const char wake = 1;
        (void)!write(m_wake[1], &wake, 1);
        m_thread.join();
    }

private:
    void hold() {
        std::vector<pollfd> watched{{m_wake[0], POLLIN, 0}, {m_listener, POLLIN, 0}};
        while (poll(watched.data(), watched.size(), -1) >= 0 && watched[0].revents == 0) {
            if (watched[1].revents != 0) {
                const int client = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
                if (client >= 0) watched.push_back({client, POLLIN, 0});
            }
            for (size_t i = 2; i < watched.size(); ++i) {
                char bytes[4096];
                if (watched[i].revents != 0 && read(watched[i].fd, bytes, sizeof bytes) <= 0) {
                    m_clientGaveUp = true;
                    watched[i].events = 0;
                }
            }
        }
        for (size_t i = 1; i < watched.size(); ++i) close(watched[i].fd);
    }

    TempFolder m_dir;
    std::string m_address;
    int m_listener = -1;
    int m_wake[2] = {-1, -1};
    bool m_ready = false;
    std::atomic<bool> m_clientGaveUp{false};
    std::thread m_thread;
};

// The sound device opens beside the stream's first picture: a sound server slow to answer does
// not hold it back. (The pictures after it follow the sound's clock, which starts with the device.)
TEST(PlaybackWithSlowSoundTest, PicturesComeWhileTheSoundDeviceIsStillOpening) {
    StalledSoundServer sound;
    ASSERT_TRUE(sound.ready());
    PlayedWithSoundAt played(sound.address());
    ASSERT_TRUE(played.start("slow", 20));
    RecordingClient& client = played.client();
    EXPECT_TRUE(client.waitForFrames(1));
    EXPECT_FALSE(sound.clientGaveUp());
    sound.release();
    // Without an answer the device is given up for the silent stand-in, and the pictures go on.
    const size_t seen = client.frames().size();
    EXPECT_TRUE(client.waitForFrames(seen + 3));
    client.VRecvStop();
}

}  // namespace
