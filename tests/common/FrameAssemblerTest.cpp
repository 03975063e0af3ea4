/*
 * Checks how a message frame is laid out in bytes and how a received stream is cut back into
 * frames. Streams made by BuildFrame enter the assembler either through Append, in chosen pieces
 * by way of Feed, or through its own buffer, filled at WritePointer and then reported with Commit.
 * A callback copies out each completed frame for comparison. InHeader and WriteRoom then show the
 * state left behind: between frames, part way through a body, or stopped at a refused length until
 * Reset.
 */
#include "common/FrameAssembler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// An owned copy of one delivered frame. The callback is given a pointer and a size, so the body is
// copied to outlive the call, and the defaulted equality lets whole vectors be compared at once.
struct Got {
    uint32_t id;
    uint32_t sequence;
    std::string body;
    bool operator==(const Got&) const = default;
};

// Feeds the stream in pieces of the given sizes (the rest in one piece) and collects the frames.
bool Feed(FrameAssembler& frames, const std::string& stream, const std::vector<size_t>& pieces, std::vector<Got>* got) {
    size_t at = 0;
    auto collect = [&](const FrameHeader& header, const unsigned char* body, size_t size) {
        got->push_back(Got{header.id, header.sequence, std::string(reinterpret_cast<const char*>(body), size)});
    };
    for (size_t piece : pieces) {
        // Clamped to what is left, so the sizes may add up to more than the stream. When they
        // cover it exactly, as in the byte-by-byte case, the last Append gets zero bytes and must
        // still succeed.
        const size_t count = std::min(piece, stream.size() - at);
        if (!frames.Append(reinterpret_cast<const unsigned char*>(stream.data() + at), count, collect)) {
            return false;
        }
        at += count;
    }
    return frames.Append(reinterpret_cast<const unsigned char*>(stream.data() + at), stream.size() - at, collect);
}

TEST(MessageFrame, HeaderIsThreeLittleEndianWords) {
    const std::string frame = BuildFrame(0x080E0001, "body", 0x01020304);
    // The length 16 is passed because the literal holds zero bytes. It is split before "body"
    // since \x01 would otherwise take the b as another hex digit.
    EXPECT_EQ(frame, std::string("\x01\x00\x0E\x08\x04\x00\x00\x00\x04\x03\x02\x01"
                                 "body",
                                 16));
    const FrameHeader header = DecodeFrameHeader(reinterpret_cast<const unsigned char*>(frame.data()));
    EXPECT_EQ(header.id, 0x080E0001u);
    EXPECT_EQ(header.length, 4u);
    EXPECT_EQ(header.sequence, 0x01020304u);
}

TEST(FrameAssembler, ReassemblesAnySplitOfHeadersAndBodies) {
    // Frames of 22, 12, 312 and 12 bytes. Two bodies are empty, one of them last, so a frame can
    // be complete as soon as its header is.
    const std::string stream = BuildFrame(0x0E0001, "first body", 0) + BuildFrame(0x010E0002, "", 1) +
                               BuildFrame(0x080E0003, std::string(300, 'z'), 2) + BuildFrame(7, "", 3);
    const std::vector<Got> expected = {
        {0x0E0001, 0, "first body"}, {0x010E0002, 1, ""}, {0x080E0003, 2, std::string(300, 'z')}, {7, 3, ""}};

    struct Case {
        const char* name;
        std::vector<size_t> pieces;
    };
    // In the last case the cuts fall at 15, inside the first body, and at 35, one byte into the
    // third header.
    std::vector<Case> cases = {
        {"whole stream", {}},
        {"byte by byte", std::vector<size_t>(stream.size(), 1)},
        {"header split 5+7", {5, 7}},
        {"header then body in three", {12, 3, 4, 3}},
        {"across frame boundaries", {15, 20, 2, 100, 7}},
    };
    // Cuts 1 to 11 are the inner positions of the 12-byte header.
    for (size_t cut = 1; cut < 12; ++cut) {
        cases.push_back({"header cut", {cut}});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameAssembler frames;
        std::vector<Got> got;
        ASSERT_TRUE(Feed(frames, stream, c.pieces, &got));
        EXPECT_EQ(got, expected);
        EXPECT_TRUE(frames.InHeader());
    }
}

TEST(FrameAssembler, BodyLengthLimit) {
    // The room connection's bound by default, or the one a receiver names.
    constexpr uint32_t kSmallBound = 65536;
    struct Case {
        uint32_t bound;
        uint32_t length;
        bool accepted;
    };
    // 0x80000000 and 0xFFFFFFFF would be negative as signed 32-bit numbers and slip under a signed
    // comparison with the bound.
    const Case cases[] = {
        {kMaxFrameBody, kMaxFrameBody, true}, {kMaxFrameBody, kMaxFrameBody + 1, false},
        {kMaxFrameBody, 0x80000000u, false},  {kMaxFrameBody, 0xFFFFFFFFu, false},
        {kSmallBound, kSmallBound, true},     {kSmallBound, kSmallBound + 1, false},
    };
    EXPECT_EQ(FrameAssembler().MaxBody(), kMaxFrameBody);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bound << " " << c.length);
        unsigned char header[kFrameHeaderSize];
        EncodeFrameHeader(FrameHeader{0x42, c.length, 0}, header);
        std::string stream(reinterpret_cast<const char*>(header), kFrameHeaderSize);
        // A refused case sends the header alone, so the refusal has to come from the length field
        // before a body arrives.
        if (c.accepted) {
            stream += std::string(c.length, 'b');
        }
        FrameAssembler frames(c.bound);
        std::vector<Got> got;
        EXPECT_EQ(Feed(frames, stream, {}, &got), c.accepted);
        EXPECT_EQ(got.size(), c.accepted ? 1u : 0u);
        if (c.accepted) {
            EXPECT_EQ(got[0].body.size(), c.length);
        } else {
            // Nothing more is taken from a stream that cannot be followed, until Reset.
            EXPECT_EQ(frames.WriteRoom(), 0u);
            frames.Reset();
            const std::string next = BuildFrame(9, "ok", 0);
            EXPECT_TRUE(Feed(frames, next, {}, &got));
            ASSERT_EQ(got.size(), 1u);
            EXPECT_EQ(got[0].body, "ok");
        }
    }
}

// One receive takes whatever fits, and every frame it completes comes out of that one commit; the
// frame left incomplete moves to the start so that its rest always fits.
TEST(FrameAssembler, OneReceiveCutsEveryCompleteFrame) {
    FrameAssembler frames(64);
    EXPECT_EQ(frames.WriteRoom(), kFrameHeaderSize + 64);
    const std::string stream =
        BuildFrame(1, "abcde", 0) + BuildFrame(2, "", 1) + BuildFrame(3, std::string(64, 'q'), 2);
    std::vector<Got> got;
    auto collect = [&](const FrameHeader& header, const unsigned char* body, size_t size) {
        got.push_back(Got{header.id, header.sequence, std::string(reinterpret_cast<const char*>(body), size)});
    };
    // 17 is 12 + 5, the second frame is a bare header, and 20 is the third header with 8 of its 64
    // body bytes.
    const size_t first = 17 + 12 + 20;  // two frames and part of the third
    std::memcpy(frames.WritePointer(), stream.data(), first);
    ASSERT_TRUE(frames.Commit(first, collect));
    EXPECT_EQ(got, (std::vector<Got>{{1, 0, "abcde"}, {2, 1, ""}}));
    EXPECT_FALSE(frames.InHeader());
    // 76 - 20 leaves 56, exactly the 64 - 8 body bytes still to come. The copy below writes that
    // many, so the test must stop here if the room is smaller.
    ASSERT_EQ(frames.WriteRoom(), kFrameHeaderSize + 64 - 20);
    std::memcpy(frames.WritePointer(), stream.data() + first, stream.size() - first);
    ASSERT_TRUE(frames.Commit(stream.size() - first, collect));
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[2], (Got{3, 2, std::string(64, 'q')}));
    EXPECT_TRUE(frames.InHeader());
    EXPECT_EQ(frames.WriteRoom(), kFrameHeaderSize + 64);
}

}  // namespace
