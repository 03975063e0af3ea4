// The publish queue between the encoders and the send thread: stamps, caps and headers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VAVQueue.h"

namespace {

// Checks how the publish queue stamps, caps and orders packets, by offering small packets and
// comparing what comes out by type, bytes and timestamp. The queue is a process-wide singleton, so
// it is destroyed before and after each test; otherwise stored headers, steps and stamps would
// leak into the next one. Everything runs on the test's own thread: packets go in through offer or
// a header setter, and takeAll drains them.
class PublishQueueTest : public testing::Test {
protected:
    void SetUp() override { VAVQueue::destroyInstance(); }
    void TearDown() override { VAVQueue::destroyInstance(); }

    // Asks for the instance at each call, so no reference outlives a destroyInstance in the middle
    // of a test.
    static VAVQueue& queue() { return *VAVQueue::instance(); }

    static void offer(VAVPacket::Type type, const char* bytes = "x") {
        queue().enqueue(std::make_unique<VAVPacket>(type, MString(bytes)));
    }

    struct Taken {
        VAVPacket::Type type;
        std::string bytes;
        int64_t timestamp;
        // Compares all three fields, so one EXPECT_EQ on a vector checks content, order and stamps
        // together.
        bool operator==(const Taken&) const = default;
    };
    static std::vector<Taken> takeAll() {
        std::vector<Taken> taken;
        for (const auto& p : queue().takeAll()) taken.push_back({p->type, p->data.bytes(), p->timestamp});
        return taken;
    }
};

TEST_F(PublishQueueTest, StampsAudioAndVideoAsOneAdvancingSequence) {
    queue().setAudioStep(23);
    queue().setVideoStep(66);
    const VAVPacket::Type order[] = {VAVPacket::Audio, VAVPacket::Video, VAVPacket::Audio,
                                     VAVPacket::Audio, VAVPacket::Audio, VAVPacket::Video};
    for (VAVPacket::Type type : order) offer(type);
    std::vector<int64_t> stamps;
    for (const Taken& t : takeAll()) stamps.push_back(t.timestamp);
    // Each stamp is a multiple of its own step, and none falls below the one before: the second
    // audio packet gets 69 (3 x 23), past 23 and 46, and the second video packet gets 132 (2 x
    // 66), as 66 would lie behind 115.
    EXPECT_EQ(stamps, (std::vector<int64_t>{0, 0, 69, 92, 115, 132}));
    EXPECT_TRUE(takeAll().empty()) << "taking leaves the queue empty";
}

TEST_F(PublishQueueTest, CapsTheVideoBacklogButNeverDropsAudio) {
    // Audio fills half of these places, so the video dropped below shows that the limit counts
    // waiting packets of both types.
    for (size_t i = 0; i < VAVQueue::kVideoBacklogLimit; ++i) offer(i % 2 ? VAVPacket::Audio : VAVPacket::Video);
    offer(VAVPacket::Video, "31st");   // accepted whatever its type
    offer(VAVPacket::Video, "32nd");   // dropped, unstamped
    offer(VAVPacket::Audio, "audio");  // accepted
    offer(VAVPacket::Video, "33rd");   // dropped
    std::vector<Taken> taken = takeAll();
    ASSERT_EQ(taken.size(), 32u);
    EXPECT_EQ(taken[30].bytes, "31st");
    EXPECT_EQ(taken[31].bytes, "audio");
    // The dropped packets did not move the clock: the stamps are those of the accepted ones alone.
    offer(VAVPacket::Video, "next");
    taken.push_back(takeAll().at(0));
    // A fresh clock replays the accepted packets in order; a dropped packet that had taken a stamp
    // would shift "next" away from it.
    VAVTimestampClock reference;
    for (const Taken& t : taken) {
        int64_t expected = t.type == VAVPacket::Audio ? reference.nextAudioTimestamp() : reference.nextVideoTimestamp();
        EXPECT_EQ(t.timestamp, expected) << t.bytes;
    }
}

TEST_F(PublishQueueTest, EveryConnectionStartsWithTheStoredHeadersAtZero) {
    queue().reSendSequenceHeader();
    EXPECT_TRUE(takeAll().empty()) << "no headers stored, nothing queued";

    queue().setAudioSequenceHeader(MString("AH"));
    queue().setVideoSequenceHeader(MString("VH"));
    offer(VAVPacket::Video, "frame");
    offer(VAVPacket::Audio, "sound");
    std::vector<Taken> first = takeAll();
    ASSERT_EQ(first.size(), 4u);
    EXPECT_EQ((first[0]), (Taken{VAVPacket::Audio, "AH", 0}));
    EXPECT_EQ((first[1]), (Taken{VAVPacket::Video, "VH", 0}));

    offer(VAVPacket::Video, "backlog");
    queue().reSendSequenceHeader();
    // Video leads here although the audio header was stored first.
    EXPECT_EQ(takeAll(), (std::vector<Taken>{{VAVPacket::Video, "VH", 0}, {VAVPacket::Audio, "AH", 0}}))
        << "the backlog goes, the headers lead";
    offer(VAVPacket::Audio);
    offer(VAVPacket::Video);
    std::vector<Taken> restarted = takeAll();
    // Both types start at 0 again, so reSendSequenceHeader also restarts the clock.
    EXPECT_EQ(restarted[0].timestamp, 0);
    EXPECT_EQ(restarted[1].timestamp, 0);
}

TEST_F(PublishQueueTest, TheFirstVideoHeaderOfAConnectionStands) {
    struct Case {
        const char* name;
        bool resendBetween;
        const char* second;
        std::vector<Taken> queuedAfterSecond;
    };
    const std::vector<Case> cases = {
        {"a different header within the connection is ignored", false, "V2", {}},
        {"the same header again is ignored", false, "V1", {}},
        {"the same header after a new connection is not queued twice", true, "V1", {{VAVPacket::Video, "V1", 0}}},
        {"a different header after a new connection replaces the stored one",
         true,
         "V2",
         {{VAVPacket::Video, "V1", 0}, {VAVPacket::Video, "V2", 0}}},
    };
    for (const Case& c : cases) {
        // SetUp runs once per test, not per case, so the stored header is cleared here.
        VAVQueue::destroyInstance();
        queue().setVideoSequenceHeader(MString("V1"));
        EXPECT_EQ(takeAll(), (std::vector<Taken>{{VAVPacket::Video, "V1", 0}})) << c.name;
        if (c.resendBetween) queue().reSendSequenceHeader();
        queue().setVideoSequenceHeader(MString(c.second));
        EXPECT_EQ(takeAll(), c.queuedAfterSecond) << c.name;
    }
}

}  // namespace
