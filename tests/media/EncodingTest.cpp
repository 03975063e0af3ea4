// H.264 and AAC encoding for publishing, and the FLV tags the muxer makes of the encoder's
// real output.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "VAVQueue.h"
#include "VAudioEncoder.h"
#include "VEncoderThread.h"
#include "VH264Encoder.h"
#include "VH264Nal.h"
#include "VRtmpMuxer.h"

namespace {

// Built with push_back rather than from a C string, so zero bytes inside start codes and length
// fields stay in the result.
std::string bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) out.push_back(char(v));
    return out;
}

// Keeps stream order, so a test can check how a stream is made up without knowing its payloads.
std::vector<int> typesOf(const MString& annexB) {
    std::vector<int> types;
    MStringList units = VH264Nal::split(annexB);
    for (size_t i = 0; i < units.size(); ++i) types.push_back(VH264Nal::type(units.at(i)));
    return types;
}

TEST(EncoderSettingsTest, QualityPicksRateAndQuantisers) {
    struct Case {
        int quality;
        int bitRate, qMin, qMax;
    };
    // Qualities 0 and 1 share one setting, and the out-of-range -1 gets the same values as 4
    // instead of failing.
    for (const Case& c : std::vector<Case>{{0, 240000, 33, 33},
                                           {1, 240000, 33, 33},
                                           {2, 200000, 34, 38},
                                           {3, 160000, 36, 42},
                                           {4, 420000, 38, 39},
                                           {-1, 420000, 38, 39}}) {
        VEncoderThread::Quality q = VEncoderThread::qualitySettings(c.quality);
        EXPECT_EQ(q.bitRate, c.bitRate) << c.quality;
        EXPECT_EQ(q.qMin, c.qMin) << c.quality;
        EXPECT_EQ(q.qMax, c.qMax) << c.quality;
    }
}

TEST(EncoderSettingsTest, LevelPicksFrameRate) {
    // Levels 0 to 3 give 15 minus the level; 7 and -1 fall back to 15.
    const std::vector<std::pair<int, int>> levels = {{0, 15}, {1, 14}, {2, 13}, {3, 12}, {7, 15}, {-1, 15}};
    for (const auto& [level, rate] : levels) EXPECT_EQ(VEncoderThread::frameRate(level), rate) << level;
}

// Frames of real libx264 output at the publishing settings: a moving picture, so that the
// encoder has something to say in every frame.
class H264FixtureTest : public testing::Test {
protected:
    void SetUp() override {
        // The queue is one instance shared by the whole process. It has to be fresh before the
        // encoder is set up, because a later test reads the video clock from its very start.
        VAVQueue::destroyInstance();
        VEncoderThread::Quality q = VEncoderThread::qualitySettings(2);
        ASSERT_EQ(
            m_encoder.init(480, 360, VEncoderThread::frameRate(2), q.bitRate, VEncoderThread::kGop, q.qMin, q.qMax), 0);
        AVFrameGuard rgb(allocPicture(AV_PIX_FMT_RGB24, 480, 360));
        ASSERT_TRUE(rgb);
        // Seven frames with a key frame every five put key frames at 0 and 5, with inter frames
        // after both.
        for (int n = 0; n < 7; ++n) {
            for (int y = 0; y < 360; ++y) {
                // x counts bytes, three per pixel, and rows are found through linesize because a
                // row may be padded. Each frame moves the pattern by 17: byte 0 of row 0 is 0 in
                // frame 0 and 17 in frame 1.
                for (int x = 0; x < 480 * 3; ++x)
                    rgb->data[0][y * rgb->linesize[0] + x] = uint8_t((x + y * 3 + n * 17) & 0xFF);
            }
            // A packet is expected for every picture at once, with no delay, so the index in
            // m_units is also the frame number.
            std::unique_ptr<VAVPacket> packet = m_encoder.encode(rgb.get());
            ASSERT_TRUE(packet) << "frame " << n;
            m_units.push_back(packet->data);
        }
    }
    void TearDown() override { VAVQueue::destroyInstance(); }

    VH264Encoder m_encoder;
    std::vector<MString> m_units;
};

TEST_F(H264FixtureTest, EncoderRunsAtTheLevelsSettings) {
    const AVCodecContext* c = m_encoder.context();
    EXPECT_EQ(c->width, 480);
    EXPECT_EQ(c->height, 360);
    EXPECT_EQ(c->time_base.num, 1);
    EXPECT_EQ(c->time_base.den, 13);
    EXPECT_EQ(c->max_b_frames, 0);
    // Each call advances the clock, so the order of these two checks matters. The first gives 0
    // and the second already two steps: 1000 / 13 is 76 in whole milliseconds, hence 152.
    EXPECT_EQ(VAVQueue::instance()->nextVideoTimestamp(), 0);
    EXPECT_EQ(VAVQueue::instance()->nextVideoTimestamp(), 2 * 76) << "the queue's video step follows the frame rate";
}

TEST_F(H264FixtureTest, KeyFrameSplitsByNalTypeIntoHeaderAndFrame) {
    // What the encoder really gives: each parameter set behind a start code of its own.
    std::vector<int> keyTypes = typesOf(m_units[0]);
    // Asserted because the indexing below needs it. More than three is allowed, since other units
    // may stand between the parameter sets and the slice.
    ASSERT_GE(keyTypes.size(), 3u);
    EXPECT_EQ(keyTypes[0], VH264Nal::Sps);
    EXPECT_EQ(keyTypes[1], VH264Nal::Pps);
    EXPECT_EQ(keyTypes.back(), VH264Nal::Idr);

    MString header;
    MString rest;
    ASSERT_TRUE(VH264Nal::splitKeyFrame(m_units[0], &header, &rest));
    MStringList units = VH264Nal::split(m_units[0]);
    // split returns units without their start codes, so the header is compared with both sets put
    // back behind four-byte codes.
    EXPECT_EQ(header.bytes(), bytes({0, 0, 0, 1}) + units.at(0).bytes() + bytes({0, 0, 0, 1}) + units.at(1).bytes());
    std::vector<int> restTypes(keyTypes.begin() + 2, keyTypes.end());
    EXPECT_EQ(typesOf(rest), restTypes);
    // The rest ends in a bare start code. The type comparison above also shows that split makes no
    // empty unit of it.
    EXPECT_EQ(rest.bytes().substr(rest.length() - 3), bytes({0, 0, 1}));

    // The group of five pictures: the sixth frame is a key frame again, the ones between not.
    for (size_t i = 1; i < m_units.size(); ++i)
        EXPECT_EQ(VH264Nal::splitKeyFrame(m_units[i], &header, &rest), i % 5 == 0) << "frame " << i;
}

TEST_F(H264FixtureTest, MuxerSendsTheHeaderOnceAndOneTagPerUnit) {
    MString header;
    MString rest;
    ASSERT_TRUE(VH264Nal::splitKeyFrame(m_units[0], &header, &rest));
    MStringList units = VH264Nal::split(header);
    const std::string sps = units.at(0).bytes();
    const std::string pps = units.at(1).bytes();

    VRtmpMuxer muxer(nullptr);
    // The header goes through the same muxer before the frame does, and both parameter sets
    // together yield a single tag.
    std::vector<MString> headerTags = muxer.videoTags(header);
    ASSERT_EQ(headerTags.size(), 1u);
    // The tag starts with key frame, sequence header and a zero time offset, then version 1. The
    // three bytes after the SPS's first byte are its profile, compatibility and level. 0xFF
    // announces four-byte unit lengths, 0xE1 one SPS; each set follows a big-endian 16-bit length.
    std::string expected = bytes({0x17, 0, 0, 0, 0, 1}) + sps.substr(1, 3) + bytes({0xFF, 0xE1}) +
                           bytes({int(sps.size() >> 8), int(sps.size() & 0xFF)}) + sps + bytes({1}) +
                           bytes({int(pps.size() >> 8), int(pps.size() & 0xFF)}) + pps;
    EXPECT_EQ(headerTags[0].bytes(), expected);
    // Five tag bytes and the version byte come first, so index 6 is the SPS's profile byte.
    EXPECT_EQ(uint8_t(expected[6]), 77) << "Main profile";

    std::vector<MString> frameTags = muxer.videoTags(rest);
    MStringList restUnits = VH264Nal::split(rest);
    ASSERT_EQ(frameTags.size(), restUnits.size());
    for (size_t i = 0; i < frameTags.size(); ++i) {
        const std::string& unit = restUnits.at(i).bytes();
        // The mark is chosen per unit, not per picture: a non-IDR unit inside a key frame still
        // gets 0x27.
        uint8_t first = VH264Nal::type(restUnits.at(i)) == VH264Nal::Idr ? 0x17 : 0x27;
        // A four-byte big-endian length replaces the start code, so a unit of 300 bytes is
        // preceded by 0, 0, 1, 44.
        EXPECT_EQ(frameTags[i].bytes(), bytes({first, 1, 0, 0, 0}) +
                                            bytes({int(unit.size() >> 24), int((unit.size() >> 16) & 0xFF),
                                                   int((unit.size() >> 8) & 0xFF), int(unit.size() & 0xFF)}) +
                                            unit);
    }
    std::vector<MString> interTags = muxer.videoTags(m_units[1]);
    ASSERT_FALSE(interTags.empty());
    for (const MString& tag : interTags) EXPECT_EQ(uint8_t(tag.data()[0]), 0x27);
}

TEST(EncoderThreadTest, KeepsSixteenWaitingImagesAndEncodesThemAll) {
    VAVQueue::destroyInstance();
    VEncoderThread encoder;
    // All images are added before the thread starts; a running encoder could take some out and
    // make the count below unpredictable.
    for (int i = 0; i < 17; ++i) {
        auto image = std::make_unique<VImage>();
        image->width = 480;
        image->height = 360;
        image->size = 480 * 360 * 3;
        image->data.assign(size_t(image->size), uint8_t(i * 10));
        encoder.addImage(std::move(image));
    }
    EXPECT_EQ(encoder.pendingImages(), 16u) << "the 17th is dropped";
    ASSERT_TRUE(encoder.start());
    // The encoder says nothing when it is done; its output in the queue is what shows it.
    std::vector<std::unique_ptr<VAVPacket>> packets;
    // The deadline turns a stalled encoder into a failed count instead of a test that hangs.
    auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Seventeen here is not the number of images added: sixteen were kept, and the sequence header
    // is a packet too.
    while (packets.size() < 17 && std::chrono::steady_clock::now() < limit) {
        for (auto& p : VAVQueue::instance()->takeAll()) packets.push_back(std::move(p));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    encoder.stop();
    encoder.waitForExit();
    ASSERT_EQ(packets.size(), 17u) << "the sequence header and one packet per image";
    EXPECT_EQ(typesOf(packets[0]->data), (std::vector<int>{VH264Nal::Sps, VH264Nal::Pps}));
    for (size_t i = 1; i < packets.size(); ++i) {
        EXPECT_EQ(packets[i]->type, VAVPacket::Video);
        // Packet 0 is the header, so images start at index 1. The first is at 0, the second at 2 *
        // 66 = 132, the sixteenth at 16 * 66 = 1056.
        EXPECT_EQ(packets[i]->timestamp, i == 1 ? 0 : int64_t(i) * 66) << "one step of 1000/15 ms per image";
    }
    VAVQueue::destroyInstance();
}

TEST(MuxerTest, SplitsAtBothStartCodesAndWaitsForAUsableSps) {
    struct Case {
        const char* name;
        std::string annexB;
        std::vector<std::string> tags;
    };
    // The low five bits of a unit's first byte are its type: 0x06 gives 6, 0x65 gives 5 (IDR) and
    // 0x41 gives 1.
    const std::string sei = bytes({0x06, 0x05, 0x01});
    const std::string idr = bytes({0x65, 0x88, 0x84});
    const std::string inter = bytes({0x41, 0x9A});
    // The first case ends in a start code with nothing behind it, which must not add a tag. The
    // last has an SPS of only two bytes, while the header needs its bytes 1 to 3.
    const std::vector<Case> cases = {
        {"supplemental information and slice, short start codes",
         bytes({0, 0, 1}) + sei + bytes({0, 0, 1}) + idr + bytes({0, 0, 1}),
         {bytes({0x27, 1, 0, 0, 0, 0, 0, 0, 3}) + sei, bytes({0x17, 1, 0, 0, 0, 0, 0, 0, 3}) + idr}},
        {"an inter slice behind a long start code",
         bytes({0, 0, 0, 1}) + inter,
         {bytes({0x27, 1, 0, 0, 0, 0, 0, 0, 2}) + inter}},
        {"an SPS alone sends nothing", bytes({0, 0, 0, 1, 0x67, 0x4D, 0x40, 0x15}), {}},
        {"a PPS with no SPS sends nothing", bytes({0, 0, 0, 1, 0x68, 0xEE}), {}},
        {"an SPS too short for its profile bytes gives no header",
         bytes({0, 0, 0, 1, 0x67, 0x4D, 0, 0, 0, 1, 0x68}),
         {}},
    };
    for (const Case& c : cases) {
        // A new muxer per case, so that no SPS from an earlier case can pair with a later case's
        // PPS.
        VRtmpMuxer muxer(nullptr);
        std::vector<std::string> tags;
        for (const MString& tag : muxer.videoTags(MString(c.annexB))) tags.push_back(tag.bytes());
        EXPECT_EQ(tags, c.tags) << c.name;
    }
}

TEST(AacEncoderTest, StereoAt44100MakesTaggedLowComplexityFrames) {
    VAudioEncoder_AAC encoder;
    ASSERT_TRUE(encoder.init(44100, 2, 96000));
    // 1024 samples times 2 channels times 2 bytes; at 44100 Hz such a block lasts 23.2 ms,
    // reported as 23.
    EXPECT_EQ(encoder.inputBytes(), 4096);
    EXPECT_EQ(encoder.frameDuration(), 23);
    // After the two tag bytes, 0x12 0x10 packs object type 2 (low complexity), rate index 4 (44100
    // Hz) and 2 channels.
    EXPECT_EQ(encoder.sequenceHeader().bytes(), bytes({0xAF, 0x00, 0x12, 0x10}));

    std::string pcm(4096, '\0');
    int withAudio = 0;
    for (int frame = 0; frame < 20; ++frame) {
        for (int i = 0; i < 1024; ++i) {
            // The sample index runs on across frames, so the tone has no jump at block borders.
            // The peak of 8000 fits 16 bits.
            auto sample = int16_t(8000 * std::sin(2 * M_PI * 440 * (frame * 1024 + i) / 44100.0));
            for (int c = 0; c < 2; ++c) {
                // Interleaved, low byte first: sample 1 of channel 1 lands in bytes 6 and 7.
                pcm[size_t(i * 4 + c * 2)] = char(sample & 0xFF);
                pcm[size_t(i * 4 + c * 2 + 1)] = char((sample >> 8) & 0xFF);
            }
        }
        MString out;
        ASSERT_TRUE(encoder.encode(MString(pcm), &out));
        ASSERT_GE(out.length(), 2u);
        EXPECT_EQ(out.bytes().substr(0, 2), bytes({0xAF, 0x01}));
        // A result of just the two tag bytes is a success without audio, as happens while the
        // encoder starts up, so only longer ones count.
        withAudio += out.length() > 2;
    }
    EXPECT_GE(withAudio, 15) << "after the encoder's start-up delay every frame gives a frame";
    MString out;
    // Dropping one byte leaves 4095, and a short block is refused rather than padded.
    EXPECT_FALSE(encoder.encode(MString(pcm.substr(1)), &out)) << "a block of the wrong size";
}

TEST(AacEncoderTest, RefusesChannelCountsOutOfRange) {
    // Values on both sides of the accepted range, each on a new encoder so that one refusal cannot
    // affect the next.
    for (int channels : {0, 7, -1}) {
        VAudioEncoder_AAC encoder;
        EXPECT_FALSE(encoder.init(44100, channels, 96000)) << channels;
    }
}

}  // namespace
