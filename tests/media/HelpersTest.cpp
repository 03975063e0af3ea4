#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "HandMadeAvc.h"
#include "VMediaHelpers.h"

extern "C" {
#include <libavutil/channel_layout.h>
}

namespace {

TEST(MediaHelpersTest, AllocPictureGivesAlignedBuffers) {
    AVFrameGuard picture(allocPicture(AV_PIX_FMT_RGB24, 64, 48));
    ASSERT_TRUE(picture);
    EXPECT_NE(picture->data[0], nullptr);
    EXPECT_GE(picture->linesize[0], 64 * 3);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(picture->data[0]) % 32, 0u);

    EXPECT_EQ(allocPicture(AV_PIX_FMT_RGB24, -1, 48), nullptr);
}

TEST(MediaHelpersTest, AllocAudioFrameAllocatesBuffersOnlyForSamples) {
    struct Case {
        int samples;
        bool buffers;
    };
    for (const Case& c : {Case{0, false}, Case{1024, true}}) {
        AVFrameGuard frame(allocAudioFrame(AV_SAMPLE_FMT_S16, AV_CH_LAYOUT_STEREO, 44100, c.samples));
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->data[0] != nullptr, c.buffers) << c.samples;
        EXPECT_EQ(frame->ch_layout.nb_channels, 2);
        EXPECT_EQ(frame->sample_rate, 44100);
        if (c.buffers) {
            EXPECT_GE(frame->linesize[0], c.samples * 2 * 2);
        }
    }
}

TEST(MediaHelpersTest, FindStreamIndexFindsTheFirstStreamOfAType) {
    struct Case {
        std::vector<AVMediaType> streams;
        int video;
        int audio;
    };
    const Case cases[] = {
        {{AVMEDIA_TYPE_AUDIO}, -1, 0},
        {{AVMEDIA_TYPE_VIDEO, AVMEDIA_TYPE_AUDIO}, 0, 1},
        {{AVMEDIA_TYPE_DATA, AVMEDIA_TYPE_AUDIO, AVMEDIA_TYPE_VIDEO, AVMEDIA_TYPE_VIDEO}, 2, 1},
        {{}, -1, -1},
    };
    for (const Case& c : cases) {
        AVFormatContext* context = avformat_alloc_context();
        ASSERT_NE(context, nullptr);
        for (AVMediaType type : c.streams) avformat_new_stream(context, nullptr)->codecpar->codec_type = type;
        EXPECT_EQ(findStreamIndex(AVMEDIA_TYPE_VIDEO, context), c.video);
        EXPECT_EQ(findStreamIndex(AVMEDIA_TYPE_AUDIO, context), c.audio);
        avformat_free_context(context);
    }
}

TEST(MediaHelpersTest, OpenDecoderReportsMissingDecoders) {
    struct Case {
        AVCodecID id;
        bool opens;
    };
    for (const Case& c : {Case{AV_CODEC_ID_H264, true}, Case{AV_CODEC_ID_AAC, true}, Case{AV_CODEC_ID_NONE, false}}) {
        AVCodecGuard context(avcodec_alloc_context3(nullptr));
        context->codec_id = c.id;
        EXPECT_EQ(openDecoder(context.get()) != nullptr, c.opens) << c.id;
    }
}

TEST(MediaHelpersTest, OpenStreamDecoderTakesTheStreamParameters) {
    AVFormatContext* context = avformat_alloc_context();
    AVStream* stream = avformat_new_stream(context, nullptr);
    stream->codecpar->codec_type = AVMEDIA_TYPE_VIDEO;
    stream->codecpar->codec_id = AV_CODEC_ID_H264;
    stream->codecpar->width = 320;
    stream->codecpar->height = 240;
    AVCodecGuard decoder(openStreamDecoder(stream));
    ASSERT_TRUE(decoder);
    EXPECT_EQ(decoder->width, 320);
    EXPECT_EQ(decoder->height, 240);
    stream->codecpar->codec_id = AV_CODEC_ID_NONE;
    EXPECT_EQ(openStreamDecoder(stream), nullptr);
    avformat_free_context(context);
}

// One IDR picture behind start codes: the parameter set, a picture parameter set (CAVLC, no
// deblocking fields) and an I slice whose header (first macroblock 0, type I, frame number 0, IDR
// id 0, no marking, QP delta 0) has the decoder allocate the picture; the decoder conceals the
// data behind it.
AVPacketGuard idrPicture(const std::vector<uint8_t>& sps) {
    std::vector<uint8_t> slice = {0x65, 0x88, 0x84};
    slice.resize(300, 0x55);
    std::vector<uint8_t> bytes;
    for (const std::vector<uint8_t>& unit : {sps, std::vector<uint8_t>{0x68, 0xCE, 0x38, 0x80}, slice}) {
        bytes.insert(bytes.end(), {0, 0, 0, 1});
        bytes.insert(bytes.end(), unit.begin(), unit.end());
    }
    AVPacketGuard packet(av_packet_alloc());
    if (!packet || av_new_packet(packet.get(), int(bytes.size())) < 0) return nullptr;
    std::memcpy(packet->data, bytes.data(), bytes.size());
    packet->flags |= AV_PKT_FLAG_KEY;
    return packet;
}

// A decoder held to the bound allocates no picture beyond it as coded, however little of it the
// cropping shows, whatever let the stream come this far: a picture cropped from 8192 x 8192 to
// 640 x 360 never comes, and is noted refused at its coded size; one cropped from 1280 x 720 to
// the same comes at the size it shows.
TEST(MediaHelpersTest, ABoundedDecoderAllocatesNoPictureBeyondTheBound) {
    struct Case {
        std::vector<uint8_t> sps;
        bool refused;
        int width, height;  // refused: the coded size; else the picture's
    } cases[] = {
        {handMadeSps(512, 512, 3776, 3916), true, 8192, 8192},
        {handMadeSps(80, 45, 320, 180), false, 640, 360},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        AVFormatContext* context = avformat_alloc_context();
        AVStream* stream = avformat_new_stream(context, nullptr);
        stream->codecpar->codec_type = AVMEDIA_TYPE_VIDEO;
        stream->codecpar->codec_id = AV_CODEC_ID_H264;
        VSizeRefusal refusal;
        AVCodecGuard decoder(openStreamDecoder(stream, &refusal));
        avformat_free_context(context);
        ASSERT_TRUE(decoder);
        AVPacketGuard picture = idrPicture(c.sps);
        ASSERT_TRUE(picture);
        avcodec_send_packet(decoder.get(), picture.get());
        avcodec_send_packet(decoder.get(), nullptr);
        AVFrameGuard frame(av_frame_alloc());
        std::vector<std::pair<int, int>> pictures;
        while (avcodec_receive_frame(decoder.get(), frame.get()) >= 0)
            pictures.emplace_back(frame->width, frame->height);
        if (c.refused) {
            EXPECT_TRUE(pictures.empty());
            EXPECT_EQ(refusal.reason, VSizeRefusal::Reason::PictureTooLarge);
            EXPECT_EQ(refusal.width, c.width);
            EXPECT_EQ(refusal.height, c.height);
        } else {
            EXPECT_EQ(pictures, (std::vector<std::pair<int, int>>{{c.width, c.height}}));
            EXPECT_FALSE(refusal);
        }
    }
}

}  // namespace
