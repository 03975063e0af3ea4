#include <gtest/gtest.h>

#include <cstring>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "VControlThread.h"
#include "VPixelPool.h"
#include "VRgbConverter.h"

namespace {

TEST(PixelPoolTest, KeepsAtMostItsBoundOfTheLastSizeAndNoOther) {
    constexpr size_t kSmall = 4096;
    constexpr size_t kLarge = 3 * 4096;
    VPixelPool pool;
    std::vector<uint8_t*> taken;
    for (size_t i = 0; i < VPixelPool::kMaxKept + 2; ++i) taken.push_back(pool.take(kSmall));
    for (uint8_t* buffer : taken) pool.give(buffer, kSmall);
    EXPECT_EQ(pool.keptBuffers(), VPixelPool::kMaxKept) << "the rest went back to the allocator";
    uint8_t* again = pool.take(kSmall);
    EXPECT_TRUE(std::set<uint8_t*>(taken.begin(), taken.end()).count(again)) << "a kept buffer is handed out";

    // Asking for another size lets go of the kept ones; a buffer of the old size handed back
    // afterwards is not kept either, so the new size never gets it.
    uint8_t* large = pool.take(kLarge);
    EXPECT_EQ(pool.keptBuffers(), 0u);
    pool.give(again, kSmall);
    EXPECT_EQ(pool.keptBuffers(), 0u);
    std::memset(large, 0xA5, kLarge);  // the whole size is there (the sanitizer builds check)
    pool.give(large, kLarge);
    EXPECT_EQ(pool.keptBuffers(), 1u);
    EXPECT_EQ(pool.take(kLarge), large);
    pool.give(large, kLarge);
}

// A decoded picture of one colour: every byte of each plane set.
AVFrameGuard picture(int width, int height, uint8_t y, uint8_t u, uint8_t v) {
    AVFrameGuard frame(allocPicture(AV_PIX_FMT_YUV420P, width, height));
    if (!frame) return frame;
    std::memset(frame->data[0], y, size_t(frame->linesize[0]) * size_t(height));
    std::memset(frame->data[1], u, size_t(frame->linesize[1]) * size_t((height + 1) / 2));
    std::memset(frame->data[2], v, size_t(frame->linesize[2]) * size_t((height + 1) / 2));
    return frame;
}

// Every pixel is the first one's colour: no byte was left from an earlier image.
void expectOneColour(const VImage& image) {
    ASSERT_EQ(image.data.size(), size_t(image.width) * size_t(image.height) * 3);
    for (size_t at = 3; at < image.data.size(); ++at) ASSERT_EQ(image.data[at], image.data[at % 3]) << "byte " << at;
}

std::unique_ptr<VImage> convertOne(VRgbConverter& converter, int width, int height, uint8_t y, uint8_t u, uint8_t v) {
    AVFrameGuard decoded = picture(width, height, y, u, v);
    return decoded ? converter.convert(*decoded) : nullptr;
}

// The callee deletes its images on a thread of its own.
void deleteElsewhere(std::unique_ptr<VImage> image) {
    std::thread([owned = std::move(image)]() mutable { owned.reset(); }).join();
}

TEST(PixelPoolTest, ConverterReusesWhatTheCalleeFreedOnlyForTheSameSize) {
    // Widths that are whole vector groups and one that goes through padded rows.
    for (int width : {480, 366}) {
        SCOPED_TRACE(width);
        VRgbConverter converter;
        std::unique_ptr<VImage> red = convertOne(converter, width, 6, 81, 90, 240);
        ASSERT_TRUE(red);
        std::shared_ptr<VPixelPool> pool = red->data.get_allocator().pool();
        ASSERT_TRUE(pool);
        const uint8_t* redPixels = red->data.data();
        uint8_t redFirst = red->data[0];
        deleteElsewhere(std::move(red));
        EXPECT_EQ(pool->keptBuffers(), 1u);

        // Another player's pictures of another size leave this one's buffers alone.
        VRgbConverter other;
        std::unique_ptr<VImage> elsewhere = convertOne(other, 64, 4, 81, 90, 240);
        ASSERT_TRUE(elsewhere);
        EXPECT_EQ(pool->keptBuffers(), 1u);

        std::unique_ptr<VImage> blue = convertOne(converter, width, 6, 41, 240, 110);
        ASSERT_TRUE(blue);
        EXPECT_EQ(blue->data.data(), redPixels) << "the freed buffer is the next frame's";
        EXPECT_NE(blue->data[0], redFirst);
        expectOneColour(*blue);

        // A size change while the old-size image is still out: that one is not kept when it comes back.
        std::unique_ptr<VImage> taller = convertOne(converter, width, 8, 41, 240, 110);
        ASSERT_TRUE(taller);
        expectOneColour(*taller);
        deleteElsewhere(std::move(blue));
        EXPECT_EQ(pool->keptBuffers(), 0u);
        deleteElsewhere(std::move(taller));
        EXPECT_EQ(pool->keptBuffers(), 1u);
    }
}

// The pacing thread takes every waiting frame at once; each must give its picture back to the
// decoder as soon as it is released, not when the last of them is, or the decoder's pictures
// double while one batch is released and the next queues up behind it.
class FrameReleaseTest : public testing::Test {
protected:
    void SetUp() override { m_control.setFrameCallback(&FrameReleaseTest::onFrame, this); }
    void TearDown() override {
        m_control.stop();
        m_control.waitForExit();
        for (AVBufferRef*& ref : m_pictures) av_buffer_unref(&ref);
    }

    void addFrame(int32_t pts) {
        auto packet = std::make_unique<Packet>();
        packet->pts = pts;
        packet->picture = picture(16, 2, 126, 128, 128);
        ASSERT_TRUE(packet->picture);
        m_pictures.push_back(av_buffer_ref(packet->picture->buf[0]));
        m_control.addVideoPacket(std::move(packet));
    }

    void playAudioAt(int32_t pts) {
        auto packet = std::make_unique<Packet>();
        packet->pts = pts;
        packet->data = MString(std::string(4, '\0'));
        m_control.audioControl()->addAudioPacket(std::move(packet));
        m_control.audioControl()->takeAudioPacket();
    }

    // Notes, for each earlier frame, who besides the test still holds its picture.
    static void onFrame(VImage* image, void* user) {
        std::unique_ptr<VImage> owned(image);
        auto* self = static_cast<FrameReleaseTest*>(user);
        std::lock_guard<std::mutex> guard(self->m_mutex);
        std::vector<int> others;
        for (size_t i = 0; i < self->m_seen.size(); ++i)
            others.push_back(av_buffer_get_ref_count(self->m_pictures[i]) - 1);
        self->m_seen.push_back(others);
        self->m_changed.notify_all();
    }

    VControlThread m_control;
    std::vector<AVBufferRef*> m_pictures;  // the test's own reference to each frame's picture
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::vector<int>> m_seen;  // per released frame: the earlier frames' other holders
};

TEST_F(FrameReleaseTest, AReleasedFrameGivesItsPictureBackBeforeTheNextIsReleased) {
    for (int32_t pts : {100, 140, 180}) addFrame(pts);
    ASSERT_TRUE(m_control.start());  // all three wait in one batch; the first goes at once
    playAudioAt(150);
    std::unique_lock<std::mutex> guard(m_mutex);
    m_changed.wait(guard, [&] { return m_seen.size() == 2; });
    guard.unlock();
    playAudioAt(200);
    guard.lock();
    m_changed.wait(guard, [&] { return m_seen.size() == 3; });
    EXPECT_EQ(m_seen[1], std::vector<int>({0}));
    EXPECT_EQ(m_seen[2], std::vector<int>({0, 0}));
}

}  // namespace
