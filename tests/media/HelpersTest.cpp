#include <gtest/gtest.h>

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

}  // namespace
