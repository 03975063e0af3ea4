// The picture size a stream declares, read before anything of it is decoded: from the H.264
// decoder configuration record, and from the FLV tags that carry it.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "HandMadeAvc.h"
#include "VAvcRecord.h"
#include "VFlvSizeWatch.h"
#include "VMediaHelpers.h"
#include "VSizeRefusal.h"

extern "C" {
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

namespace {

using Bytes = std::vector<uint8_t>;

// The record for an SPS and the units of its picture parameter set list (each without start
// code): version 1, profile, compatibility, level, the length size, one SPS, then the list.
Bytes record(const Bytes& sps, const std::vector<Bytes>& pictureSets, int lengthSize = 4) {
    Bytes out = {1,
                 sps[1],
                 sps[2],
                 sps[3],
                 uint8_t(0xFC | (lengthSize - 1)),
                 0xE1,
                 uint8_t(sps.size() >> 8),
                 uint8_t(sps.size())};
    out.insert(out.end(), sps.begin(), sps.end());
    out.push_back(uint8_t(pictureSets.size()));
    for (const Bytes& unit : pictureSets) {
        out.insert(out.end(), {uint8_t(unit.size() >> 8), uint8_t(unit.size())});
        out.insert(out.end(), unit.begin(), unit.end());
    }
    return out;
}

// The record for an SPS and one PPS.
Bytes record(const Bytes& sps, const Bytes& pps, int lengthSize = 4) {
    return record(sps, std::vector<Bytes>{pps}, lengthSize);
}

// The record libx264 makes for pictures of that size and format, with its own further options.
Bytes encoderRecord(int width, int height, AVPixelFormat format, const char* x264Params) {
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    if (!codec) return {};
    AVCodecGuard encoder(avcodec_alloc_context3(codec));
    encoder->width = width;
    encoder->height = height;
    encoder->pix_fmt = format;
    encoder->time_base = {1, 25};
    encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    av_opt_set(encoder->priv_data, "preset", "ultrafast", 0);
    if (x264Params) av_opt_set(encoder->priv_data, "x264-params", x264Params, 0);
    if (avcodec_open2(encoder.get(), codec, nullptr) < 0) return {};
    // Annex B: 00 00 00 01 SPS 00 00 00 01 PPS.
    const Bytes annexB(encoder->extradata, encoder->extradata + encoder->extradata_size);
    std::vector<Bytes> units;
    for (size_t i = 0; i + 3 <= annexB.size(); ++i) {
        if (annexB[i] == 0 && annexB[i + 1] == 0 && annexB[i + 2] == 1) {
            units.emplace_back();
            i += 2;
        } else if (!units.empty()) {
            units.back().push_back(annexB[i]);
        }
    }
    if (!units.empty()) units.back().insert(units.back().end(), annexB.end() - 2, annexB.end());
    for (Bytes& unit : units) {  // the zero of a four-byte start code belongs to none
        while (!unit.empty() && unit.back() == 0) unit.pop_back();
    }
    if (units.size() < 2) return {};
    return record(units[0], units[1]);
}

// The size read is the coded one, which the decoder allocates for every picture: whole
// macroblocks (pairs of them down the picture for fields), whatever the cropping leaves shown.
TEST(AvcRecordTest, ThePictureSizeIsReadAsTheEncoderDeclaredIt) {
    struct Case {
        int width, height;
        AVPixelFormat format;
        const char* params;
        int codedWidth, codedHeight;
    } cases[] = {
        {1920, 1080, AV_PIX_FMT_YUV420P, nullptr, 1920, 1088},
        {16384, 126, AV_PIX_FMT_YUV420P, nullptr, 16384, 128},
        {366, 203, AV_PIX_FMT_YUV444P, nullptr, 368, 208},                    // high 4:4:4
        {640, 480, AV_PIX_FMT_YUV420P, "interlaced=1", 640, 480},             // fields
        {320, 180, AV_PIX_FMT_YUV420P, "cqm=jvt", 320, 192},                  // scaling lists to step over
        {322, 182, AV_PIX_FMT_YUV422P, "cqm=jvt:interlaced=1", 336, 192},     // 4:2:2 fields
        {98, 66, AV_PIX_FMT_GRAY8, nullptr, 112, 80},                         // no chroma
        {1280, 720, AV_PIX_FMT_YUV420P, "crop-rect=0,0,640,360", 1280, 720},  // shown as 640 x 360
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " " + av_get_pix_fmt_name(c.format) +
                     " " + (c.params ? c.params : ""));
        const Bytes avcc = encoderRecord(c.width, c.height, c.format, c.params);
        ASSERT_FALSE(avcc.empty());
        int width = 0, height = 0;
        ASSERT_TRUE(VAvcRecord::pictureSize(avcc.data(), avcc.size(), &width, &height));
        EXPECT_EQ(width, c.codedWidth);
        EXPECT_EQ(height, c.codedHeight);
    }
}

TEST(AvcRecordTest, ARecordThatCannotBeReadGivesNoSize) {
    const Bytes good = record(handMadeSps(40, 30), {0x68, 0xCE, 0x38, 0x80});
    int width = 0, height = 0;
    ASSERT_TRUE(VAvcRecord::pictureSize(good.data(), good.size(), &width, &height));
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    Bytes version2 = good, noSets = good, notAnSps = good, longerThanTheRecord = good;
    version2[0] = 2;
    noSets[5] = 0xE0;
    notAnSps[8] = 0x68;
    longerThanTheRecord[7] = 0xFF;
    for (const Bytes& bad : {version2, noSets, notAnSps, longerThanTheRecord, Bytes(good.begin(), good.begin() + 12)}) {
        EXPECT_FALSE(VAvcRecord::pictureSize(bad.data(), bad.size(), &width, &height));
    }
    EXPECT_FALSE(VAvcRecord::pictureSize(nullptr, 0, &width, &height));
}

const Bytes kPps = {0x68, 0xCE, 0x38, 0x80};

// The decoder takes a sequence parameter set from the picture parameter set list as from its own:
// every one there is read; units of other types there are passed over, as the decoder passes them.
// One that hides a unit behind a start code cannot be read as a whole.
TEST(AvcRecordTest, EitherListOfTheRecordMayCarryTheParameterSet) {
    Bytes subset8k = handMadeSps(480, 270);
    subset8k[0] = 0x6F;  // a subset sequence parameter set begins the same way
    Bytes hiding = kPps;
    hiding.insert(hiding.end(), {0, 0, 1});
    const Bytes sps8k = handMadeSps(480, 270);
    hiding.insert(hiding.end(), sps8k.begin(), sps8k.end());
    struct Case {
        const char* name;
        std::vector<Bytes> pictureSets;
        bool read;
        int width, height;
    } cases[] = {
        {"8K behind the picture parameter set", {kPps, sps8k}, true, 7680, 4320},
        {"8K subset parameter set", {subset8k, kPps}, true, 7680, 4320},
        {"a supplemental unit passed over", {kPps, {0x06, 0x05, 0x01, 0x00, 0x80}}, true, 640, 480},
        {"a parameter set behind a start code inside the picture parameter set", {hiding}, false, 0, 0},
        {"an unreadable one", {kPps, {0x67, 0x42}}, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes avcc = record(handMadeSps(40, 30), c.pictureSets);
        int width = 0, height = 0;
        ASSERT_EQ(VAvcRecord::pictureSize(avcc.data(), avcc.size(), &width, &height), c.read);
        if (!c.read) continue;
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
    }
    const Bytes cut = record(handMadeSps(40, 30), {kPps, sps8k});
    int width = 0, height = 0;
    EXPECT_FALSE(VAvcRecord::pictureSize(cut.data(), cut.size() - 3, &width, &height)) << "list past the end";
}

Bytes fromHex(const std::string& hex) {
    Bytes bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(uint8_t(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// When its first reading fails a check of the decoder's own (here: more than 16 reference frames),
// the decoder reads a parameter set again with its emulation prevention bytes (00 00 03) as data,
// and a record's with each 00 00 0x doubled into 00 00 03 0x: the bits then say something else.
// Both sets below read as 640 x 480 pictures; the decoder takes the first as 224 x 65872 pictures,
// the second, in a record, as 100288 x 640 ones (its reading with the bytes as data runs out).
// The encoder's own sets, whose escapes stand in their timing, keep their sizes (above).
TEST(AvcRecordTest, AParameterSetIsReadAsTheDecoderMayReadItAgain) {
    const Bytes kept = fromHex("6742c01ed00000030372cf358260280f61c001015cc4");
    int width = 0, height = 0;
    ASSERT_TRUE(VAvcRecord::parameterSetPictureSize(kept.data(), kept.size(), &width, &height));
    EXPECT_EQ(width, 224);
    EXPECT_EQ(height, 65872);
    const Bytes doubled = fromHex("6742c01ed0000003013eb80061f0280f644c50e02f6c");
    EXPECT_FALSE(VAvcRecord::parameterSetPictureSize(doubled.data(), doubled.size(), &width, &height));
}

// An FLV tag: type, body size, time, stream id, body, then the tag's size again.
void appendTag(Bytes& flv, uint8_t type, const Bytes& body) {
    const uint32_t size = uint32_t(body.size());
    flv.insert(flv.end(), {type, uint8_t(size >> 16), uint8_t(size >> 8), uint8_t(size), 0, 0, 0, 0, 0, 0, 0});
    flv.insert(flv.end(), body.begin(), body.end());
    const uint32_t whole = size + 11;
    flv.insert(flv.end(), {uint8_t(whole >> 24), uint8_t(whole >> 16), uint8_t(whole >> 8), uint8_t(whole)});
}

struct Stream {
    Bytes bytes;
    size_t headerEnd = 0;  // just past the sequence header's body
    size_t frameEnd = 0;   // just past the key frame's body
};

// NAL units, each behind its length in `lengthSize` bytes.
Bytes lengthPrefixed(const std::vector<Bytes>& units, int lengthSize = 4) {
    Bytes out;
    for (const Bytes& unit : units) {
        for (int i = lengthSize - 1; i >= 0; --i) out.push_back(uint8_t(unit.size() >> (8 * i)));
        out.insert(out.end(), unit.begin(), unit.end());
    }
    return out;
}

// A key frame's body: its NAL units, each behind its length in `lengthSize` bytes.
Bytes keyFrame(const std::vector<Bytes>& units, int lengthSize = 4) {
    Bytes body = {0x17, 1, 0, 0, 0};
    const Bytes data = lengthPrefixed(units, lengthSize);
    body.insert(body.end(), data.begin(), data.end());
    return body;
}

// What an RTMP client reads: the file header, the metadata, the sound's and the pictures' sequence
// headers, then a key frame (one slice, 5,000 bytes in all, unless given) and more sound.
Stream flvStream(const Bytes& avcc, Bytes frame = {}) {
    if (frame.empty()) frame = keyFrame({Bytes(4991, 0x65)});
    Stream stream;
    stream.bytes = {'F', 'L', 'V', 1, 5, 0, 0, 0, 9, 0, 0, 0, 0};
    appendTag(stream.bytes, 18, Bytes(40, 0x02));
    appendTag(stream.bytes, 8, {0xAF, 0, 0x12, 0x10});
    Bytes header = {0x17, 0, 0, 0, 0};
    header.insert(header.end(), avcc.begin(), avcc.end());
    appendTag(stream.bytes, 9, header);
    stream.headerEnd = stream.bytes.size() - 4;
    appendTag(stream.bytes, 9, frame);
    stream.frameEnd = stream.bytes.size() - 4;
    appendTag(stream.bytes, 8, {0xAF, 1, 0x21, 0x00});
    return stream;
}

// The stream's bytes in pieces of `piece` bytes; where feed() first said no, or the length.
size_t refusedAt(VFlvSizeWatch& watch, const Bytes& bytes, size_t piece) {
    for (size_t at = 0; at < bytes.size(); at += piece) {
        const size_t length = std::min(piece, bytes.size() - at);
        if (!watch.feed(bytes.data() + at, length)) return at + length;
    }
    return bytes.size();
}

// Feeds the bytes to a new watch in pieces of each size: a stream within the bound passes whole;
// one beyond it is refused for good with the sides it declared, and `where(at, piece)` checks
// which piece it was refused in.
template <class Where>
void expectRefusalInPieces(const Bytes& bytes, std::initializer_list<size_t> pieces, bool refused, int width,
                           int height, Where where) {
    for (const size_t piece : pieces) {
        SCOPED_TRACE("pieces of " + std::to_string(piece));
        VFlvSizeWatch watch;
        const size_t at = refusedAt(watch, bytes, piece);
        EXPECT_EQ(watch.refused(), refused);
        if (!refused) {
            EXPECT_EQ(at, bytes.size());
            continue;
        }
        where(at, piece);
        EXPECT_EQ(watch.declaredWidth(), width);
        EXPECT_EQ(watch.declaredHeight(), height);
        EXPECT_FALSE(watch.feed(bytes.data(), 1)) << "refused for good";
    }
}

// However the bytes arrive, a stream is refused in the piece that completes a sequence header of
// pictures beyond the bound (never later: the key frame behind it is not handed on), and a stream
// within the bound, whatever its shape, passes whole. The bound holds the coded picture, which the
// decoder allocates, however little of it the cropping shows.
TEST(FlvSizeWatchTest, AStreamIsRefusedAtItsSequenceHeaderOnlyWhenItsPicturesAreTooLarge) {
    const Bytes pps = {0x68, 0xCE, 0x38, 0x80};
    struct Case {
        Bytes sps;
        bool refused;
        int width, height;  // coded; the refusal gives them
    } cases[] = {
        {handMadeSps(120, 68, 0, 4), false, 1920, 1088},        // shown as 1920 x 1080
        {handMadeSps(1024, 7), false, 16384, 112},              // wide
        {handMadeSps(1024, 8, 0, 1), true, 16384, 128},         // shown as 16384 x 126
        {handMadeSps(121, 68, 0, 4), true, 1936, 1088},         // shown as 1936 x 1080
        {handMadeSps(512, 512, 3776, 3916), true, 8192, 8192},  // shown as 640 x 360
        {handMadeSps(80, 45, 320, 180), false, 1280, 720},      // shown as 640 x 360
        {handMadeSps(1000, 500), true, 16000, 8000},            // not cropped
        {handMadeSps(480, 270), true, 7680, 4320},              // 8K
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const Stream stream = flvStream(record(c.sps, pps));
        expectRefusalInPieces(stream.bytes, {1, 7, 4096, stream.bytes.size()}, c.refused, c.width, c.height,
                              [&](size_t at, size_t piece) {
                                  EXPECT_GE(at, stream.headerEnd);
                                  EXPECT_LT(at - stream.headerEnd, piece);
                              });
    }
}

// A sequence header that cannot be read is refused (the decoder could not start from it either),
// also one too long to be a real one; other codecs' pictures within the bound pass.
TEST(FlvSizeWatchTest, AnUnreadableSequenceHeaderIsRefusedAndOtherCodecsPass) {
    Bytes unreadable = record(handMadeSps(40, 30), {0x68, 0xCE, 0x38, 0x80});
    unreadable[0] = 9;
    Bytes tooLong = record(handMadeSps(40, 30), {0x68, 0xCE, 0x38, 0x80});
    tooLong.resize(VFlvSizeWatch::kMaxSequenceHeader + 10, 0);
    for (const Bytes& avcc : {unreadable, tooLong}) {
        VFlvSizeWatch watch;
        const Stream stream = flvStream(avcc);
        EXPECT_FALSE(watch.feed(stream.bytes.data(), stream.bytes.size()));
        EXPECT_EQ(watch.declaredWidth(), 0);
    }
    Stream vp6 = flvStream(record(handMadeSps(1000, 500), {0x68, 0xCE, 0x38, 0x80}));
    for (size_t at = 13; at + 11 < vp6.bytes.size();) {  // every video tag becomes VP6
        const size_t size = size_t(vp6.bytes[at + 1]) << 16 | size_t(vp6.bytes[at + 2]) << 8 | vp6.bytes[at + 3];
        if (vp6.bytes[at] == 9) vp6.bytes[at + 11] = 0x14;
        at += 11 + size + 4;
    }
    VFlvSizeWatch watch;
    EXPECT_TRUE(watch.feed(vp6.bytes.data(), vp6.bytes.size()));
}

// A sequence header may declare small pictures while the key frames carry parameter sets of their
// own for large ones, which the decoder takes: every parameter set of a frame is read, behind
// whatever units come first and whatever the length size the sequence header gave, and a stream
// is refused in the frame that declares too large a picture (never later: that frame is not
// handed on), or a parameter set that cannot be read.
TEST(FlvSizeWatchTest, AParameterSetInAKeyFrameIsReadAsTheSequenceHeaderIs) {
    const Bytes pps = {0x68, 0xCE, 0x38, 0x80};
    const Bytes sei = {0x06, 0x05, 0x01, 0x00, 0x80};
    const Bytes slice = Bytes(3000, 0x65);
    struct Case {
        const char* name;
        std::vector<Bytes> units;
        int lengthSize;
        bool refused;
        int width, height;
    } cases[] = {
        {"8K behind an SEI", {sei, handMadeSps(480, 270), pps, slice}, 4, true, 7680, 4320},
        {"16000 x 8000, two-byte lengths", {handMadeSps(1000, 500), pps, slice}, 2, true, 16000, 8000},
        {"second of two", {handMadeSps(40, 30), handMadeSps(121, 68, 0, 4), pps, slice}, 4, true, 1936, 1088},
        {"8192 x 8192 cropped to 640 x 360", {sei, handMadeSps(512, 512, 3776, 3916), pps, slice}, 4, true, 8192, 8192},
        {"unreadable", {{0x67, 0x42}, pps, slice}, 4, true, 0, 0},
        {"cut short by the tag's end", {handMadeSps(40, 30)}, 4, true, 0, 0},
        {"full HD", {sei, handMadeSps(120, 68, 0, 4), pps, slice}, 4, false, 0, 0},
        {"same as declared, one-byte lengths", {handMadeSps(40, 30), pps, Bytes(200, 0x65)}, 1, false, 0, 0},
        {"none", {sei, slice}, 4, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes frame = keyFrame(c.units, c.lengthSize);
        if (std::string(c.name) == "cut short by the tag's end") frame.resize(frame.size() - 3);
        const Stream stream = flvStream(record(handMadeSps(40, 30), pps, c.lengthSize), frame);
        expectRefusalInPieces(stream.bytes, {1, 7, 4096, stream.bytes.size()}, c.refused, c.width, c.height,
                              [&](size_t at, size_t piece) {
                                  EXPECT_GT(at, stream.headerEnd);
                                  EXPECT_LT(at - std::min(piece, at), stream.frameEnd);
                              });
    }
}

// A Sorenson H.263 picture header: start code, version 0, picture number, the size code and, for
// codes 0 and 1, the sides in 8 or 16 bits.
Bytes sorensonFrame(uint32_t sizeCode, uint32_t width = 0, uint32_t height = 0, uint32_t startCode = 1) {
    std::vector<bool> bits;
    const auto put = [&](uint32_t value, int count) {
        for (int i = count - 1; i >= 0; --i) bits.push_back((value >> i) & 1);
    };
    put(startCode, 17);
    put(0, 5);
    put(7, 8);
    put(sizeCode, 3);
    if (sizeCode <= 1) {
        put(width, sizeCode == 0 ? 8 : 16);
        put(height, sizeCode == 0 ? 8 : 16);
    }
    while (bits.size() % 8) bits.push_back(false);
    Bytes body = {0x12};  // a key frame of codec 2
    for (size_t i = 0; i < bits.size(); i += 8) {
        uint8_t byte = 0;
        for (size_t b = 0; b < 8; ++b) byte = uint8_t(byte << 1 | bits[i + b]);
        body.push_back(byte);
    }
    body.resize(body.size() + 2000, 0x33);
    return body;
}

// A screen video picture: its block size and 12-bit sides.
Bytes screenFrame(uint8_t codec, int width, int height) {
    Bytes body = {uint8_t(0x10 | codec), uint8_t(0x30 | width >> 8), uint8_t(width), uint8_t(0x30 | height >> 8),
                  uint8_t(height)};
    body.resize(body.size() + 2000, 0x33);
    return body;
}

// A VP6 frame behind its crop byte (and, with alpha, the alpha's offset): a key frame gives its size
// in macroblock rows and columns, with the coefficients' offset before them when it has one.
Bytes vp6Frame(bool alpha, int rows, int cols, bool keyFrame = true, bool coefficientOffset = false) {
    Bytes body = {uint8_t(alpha ? 0x15 : 0x14), 0};
    if (alpha) body.insert(body.end(), {0, 0x10, 0});
    body.push_back(uint8_t((keyFrame ? 0 : 0x80) | 20 << 1 | (coefficientOffset ? 1 : 0)));
    if (keyFrame) {
        body.push_back(uint8_t(6 << 3 | 0x06));  // version, filter header
        if (coefficientOffset) body.insert(body.end(), {0x01, 0x00});
        body.insert(body.end(), {uint8_t(rows), uint8_t(cols), uint8_t(rows), uint8_t(cols)});
    }
    body.resize(body.size() + 2000, 0x33);
    return body;
}

// Every picture of the older codecs carries its size in its header (VP6 in its key frames): a
// stream is refused at the first beyond the bound, before that picture is handed on. What gives no
// size the decoder refuses itself, or shows at the last key frame's size.
TEST(FlvSizeWatchTest, APictureHeaderIsRefusedByTheSizeItGives) {
    struct Case {
        const char* name;
        Bytes frame;
        bool refused;
        int width, height;
    } cases[] = {
        {"Sorenson 8K", sorensonFrame(1, 7680, 4320), true, 7680, 4320},
        {"Sorenson widest", sorensonFrame(1, 65535, 65535), true, 65535, 65535},
        {"Sorenson just past full HD", sorensonFrame(1, 1921, 1088), true, 1921, 1088},
        {"Sorenson full HD", sorensonFrame(1, 1920, 1088), false, 0, 0},
        {"Sorenson eight-bit sides", sorensonFrame(0, 255, 255), false, 0, 0},
        {"Sorenson CIF", sorensonFrame(2), false, 0, 0},
        {"Sorenson without start code", sorensonFrame(1, 7680, 4320, 3), false, 0, 0},
        {"screen video 4095 x 4095", screenFrame(3, 4095, 4095), true, 4095, 4095},
        {"screen video 2 of 2048 x 1088", screenFrame(6, 2048, 1088), true, 2048, 1088},
        {"screen video 1024 x 768", screenFrame(3, 1024, 768), false, 0, 0},
        {"VP6 4080 x 4080", vp6Frame(false, 255, 255), true, 4080, 4080},
        {"VP6 with a coefficient offset", vp6Frame(false, 100, 200, true, true), true, 3200, 1600},
        {"VP6 with alpha", vp6Frame(true, 136, 240), true, 3840, 2176},
        {"VP6 640 x 480", vp6Frame(false, 30, 40), false, 0, 0},
        {"VP6 between key frames", vp6Frame(false, 255, 255, false), false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bytes = {'F', 'L', 'V', 1, 1, 0, 0, 0, 9, 0, 0, 0, 0};
        appendTag(bytes, 9, sorensonFrame(6));
        const size_t frameStart = bytes.size();
        appendTag(bytes, 9, c.frame);
        const size_t frameEnd = bytes.size() - 4;
        expectRefusalInPieces(bytes, {1, 5, bytes.size()}, c.refused, c.width, c.height, [&](size_t at, size_t piece) {
            EXPECT_GT(at, frameStart);
            EXPECT_LT(at - std::min(piece, at), frameEnd);
        });
    }
}

// Of a record's parameter sets the largest picture counts, whichever comes first.
TEST(AvcRecordTest, EveryParameterSetOfTheRecordIsRead) {
    const Bytes small = handMadeSps(40, 30), large = handMadeSps(480, 270);
    for (const bool largeFirst : {false, true}) {
        Bytes avcc = record(largeFirst ? large : small, {0x68, 0xCE, 0x38, 0x80});
        const Bytes& second = largeFirst ? small : large;
        // A second parameter set goes after the first, before the picture parameter sets.
        const size_t firstEnd = 8 + (largeFirst ? large : small).size();
        avcc[5] = 0xE2;
        Bytes withSecond(avcc.begin(), avcc.begin() + long(firstEnd));
        withSecond.insert(withSecond.end(), {uint8_t(second.size() >> 8), uint8_t(second.size())});
        withSecond.insert(withSecond.end(), second.begin(), second.end());
        withSecond.insert(withSecond.end(), avcc.begin() + long(firstEnd), avcc.end());
        int width = 0, height = 0;
        ASSERT_TRUE(VAvcRecord::pictureSize(withSecond.data(), withSecond.size(), &width, &height));
        EXPECT_EQ(width, 7680);
        EXPECT_EQ(height, 4320);
    }
}

// NAL units in start-code form: each behind 00 00 00 01, or 00 00 01 where `shortCodes` says.
Bytes startCodeUnits(const std::vector<Bytes>& units, bool shortCodes = false) {
    Bytes out;
    for (const Bytes& unit : units) {
        if (!shortCodes) out.push_back(0);
        out.insert(out.end(), {0, 0, 1});
        out.insert(out.end(), unit.begin(), unit.end());
    }
    return out;
}

Bytes concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// An H.264 tag's body: frame type and codec, packet type, composition time, data.
Bytes avcBody(uint8_t packetType, const Bytes& data, uint8_t first = 0x17) {
    return concat({first, packetType, 0, 0, 0}, data);
}

// A frame may come with its units behind start codes (some publishers send them so), which the
// decoder takes unit by unit when the frame begins with a four-byte start code no unit length
// could follow: whatever unit leads, filler or delimiter, with three- or four-byte codes after it,
// the parameter sets behind them are read, and so is one behind a start code within a
// length-prefixed unit, which the decoder too begins a unit at. An emulation prevention byte
// (00 00 03 01) begins nothing.
TEST(FlvSizeWatchTest, AFrameIsReadUnitByUnitHoweverItsUnitsAreMarked) {
    const Bytes filler = {0x0C, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x80};
    const Bytes delimiter = {0x09, 0xF0}, slice(3000, 0x65), sps8k = handMadeSps(480, 270);
    const Bytes hidingSei = concat({0x06, 0x05, 0x10, 0x11, 0x11, 0, 0, 1}, sps8k);
    const Bytes escapedSei = concat({0x06, 0x05, 0x10, 0x11, 0x11, 0, 0, 3, 1}, sps8k);
    struct Case {
        const char* name;
        Bytes frame;
        bool refused;
    } cases[] = {
        {"8K behind a filler unit", startCodeUnits({filler, sps8k, kPps, slice}), true},
        {"8K behind a bare filler byte", concat({0, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0xFF}, startCodeUnits({sps8k, slice})),
         true},
        {"8K behind a delimiter, three-byte codes",
         concat(startCodeUnits({delimiter}), startCodeUnits({sps8k, kPps, slice}, true)), true},
        {"8K behind a start code in a length-prefixed unit", lengthPrefixed({hidingSei, kPps, slice}), true},
        {"8K in a frame the decoder may take either way",
         concat({0, 0, 0, 1, 0x06, 0, 0, 0, 3, 0x05, 0x80, 0x80}, startCodeUnits({sps8k, slice}, true)), true},
        {"full HD behind a delimiter", startCodeUnits({delimiter, handMadeSps(120, 68, 0, 4), kPps, slice}), false},
        {"8K behind an emulation prevention byte", lengthPrefixed({escapedSei, kPps, slice}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Stream stream = flvStream(record(handMadeSps(40, 30), kPps), avcBody(1, c.frame));
        expectRefusalInPieces(stream.bytes, {1, 7, 4096, stream.bytes.size()}, c.refused, c.refused ? 7680 : 0,
                              c.refused ? 4320 : 0, [&](size_t at, size_t piece) {
                                  EXPECT_GT(at, stream.headerEnd);
                                  EXPECT_LT(at - std::min(piece, at), stream.frameEnd);
                              });
    }
}

// An FLV stream built tag by tag, noting where the tag under test lies.
struct TaggedStream {
    Bytes bytes = {'F', 'L', 'V', 1, 5, 0, 0, 0, 9, 0, 0, 0, 0};
    size_t from = 0, to = 0;  // the tag under test, its trailing size included

    TaggedStream& tag(uint8_t type, const Bytes& body) {
        appendTag(bytes, type, body);
        return *this;
    }
    TaggedStream& tested(uint8_t type, const Bytes& body) {
        from = bytes.size();
        appendTag(bytes, type, body);
        to = bytes.size();
        return *this;
    }
};

// The watch lets through only what it reads: video of a codec whose size it does not read, H.264
// packets of other types (the decoder decodes their data as a frame), an end of sequence that
// carries data, frames before any sequence header or ones the decoder would take for a new record,
// and the tags and headers whose sizes would have the demuxer read tags where the watch read none
// are refused in the tag that holds them, each with its reason. Sound, an empty end of sequence,
// a command frame and a tag of its first byte alone, which the demuxer passes over, pass.
TEST(FlvSizeWatchTest, WhatTheWatchDoesNotReadIsRefusedWithItsReason) {
    using Reason = VSizeRefusal::Reason;
    const Bytes header = avcBody(0, record(handMadeSps(40, 30), kPps));
    const Bytes frame8k = lengthPrefixed({handMadeSps(480, 270), kPps, Bytes(3000, 0x65)});
    Bytes mismatched = TaggedStream().tag(9, header).tested(8, {0xAF, 1, 0x21, 0}).tag(8, {0xAF, 1, 0x21, 0}).bytes;
    const TaggedStream mismatchedAt = TaggedStream().tag(9, header).tested(8, {0xAF, 1, 0x21, 0});
    mismatched[mismatchedAt.to - 1] = 7;
    Bytes shortHeader = TaggedStream().tag(9, header).bytes;
    shortHeader[8] = 5;
    struct Case {
        const char* name;
        TaggedStream stream;
        Reason reason;
        int detail;
    } cases[] = {
        {"packet type 3", TaggedStream().tag(9, header).tested(9, avcBody(3, frame8k)), Reason::AvcPacketType, 3},
        {"packet type 255", TaggedStream().tag(9, header).tested(9, avcBody(255, frame8k)), Reason::AvcPacketType, 255},
        {"end of sequence with data", TaggedStream().tag(9, header).tested(9, avcBody(2, frame8k)),
         Reason::EndOfSequenceWithData, 0},
        {"frame before the sequence header", TaggedStream().tested(9, avcBody(1, frame8k)).tag(9, header),
         Reason::FrameBeforeHeader, 0},
        {"MPEG-4 video", TaggedStream().tested(9, {0x19, 0, 0, 0, 0, 0, 0, 1, 0xB0}), Reason::VideoCodec, 9},
        {"H.263 video", TaggedStream().tested(9, {0x18, 0, 0, 0x81, 0x02}), Reason::VideoCodec, 8},
        {"an H.264 tag of three bytes", TaggedStream().tag(9, header).tested(9, {0x17, 1, 0}), Reason::ShortAvcTag, 0},
        {"a frame that is a record",
         TaggedStream().tag(9, header).tested(9, avcBody(1, record(handMadeSps(480, 270), kPps))),
         Reason::RecordInFrame, 0},
        {"unit lengths past the frame",
         TaggedStream().tag(9, header).tested(9, avcBody(1, {0, 0, 0, 2, 0x65, 0x88, 0, 0, 0x10, 0, 0x65})),
         Reason::UnitLengthsBeyondFrame, 0},
        {"two-byte lengths after four-byte ones",
         TaggedStream().tag(9, header).tested(9, avcBody(0, record(handMadeSps(40, 30), kPps, 2))),
         Reason::LengthSizeChanged, 0},
        {"sound alone", TaggedStream().tag(8, {0xAF, 0, 0x12, 0x10}).tag(8, {0xAF, 1, 0x21, 0}), Reason::None, 0},
        {"an empty end of sequence", TaggedStream().tag(9, header).tag(9, avcBody(2, {})), Reason::None, 0},
        {"a command frame of another codec", TaggedStream().tag(9, {0x59, 0, 1, 2}), Reason::None, 0},
        {"an H.264 tag of its first byte", TaggedStream().tag(9, header).tag(9, {0x17}), Reason::None, 0},
    };
    std::vector<Case> all(std::begin(cases), std::end(cases));
    TaggedStream mismatch = mismatchedAt;
    mismatch.bytes = mismatched;
    all.push_back({"a tag whose size at its end is not its own", mismatch, Reason::TagSizeMismatch, 0});
    TaggedStream shortened;
    shortened.bytes = shortHeader;
    shortened.to = 13;
    all.push_back({"a file header of five bytes", shortened, Reason::ShortFileHeader, 0});
    // Skipped to where it says only while the stream goes on there: one that ends before has the
    // demuxer read its tags from the ninth byte.
    TaggedStream lengthened = shortened;
    lengthened.bytes[5] = 0xFE;
    lengthened.bytes[8] = 9;
    all.push_back({"a file header of 4,261,412,873 bytes", lengthened, Reason::LongFileHeader, 0});
    for (const Case& c : all) {
        SCOPED_TRACE(c.name);
        for (const size_t piece : {size_t(1), size_t(7), c.stream.bytes.size()}) {
            SCOPED_TRACE("pieces of " + std::to_string(piece));
            VFlvSizeWatch watch;
            const size_t at = refusedAt(watch, c.stream.bytes, piece);
            EXPECT_EQ(watch.refusal().reason, c.reason);
            EXPECT_EQ(watch.refusal().detail, c.detail);
            if (c.reason == Reason::None) continue;
            EXPECT_GT(at, c.stream.from);
            EXPECT_LT(at - std::min(piece, at), c.stream.to);
            EXPECT_FALSE(watch.refusal().text().empty());
        }
    }
}

}  // namespace
