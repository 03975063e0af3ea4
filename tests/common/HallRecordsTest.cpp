/*
 * Pins the byte layout of the fixed-size hall records. Records are built by hand at literal
 * offsets and decoded, and the two startup blocks are encoded again and compared byte for byte, so
 * an encoder and decoder that share a wrong layout are still caught. Both startup blocks carry the
 * same room block, at byte 2440 for a member and byte 256 for a guest. Further tests cover wrong
 * sizes, texts longer than their fields, certificate lengths out of range and the small records.
 */
#include "common/HallRecords.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Writes in the host's byte order and without need of alignment. The record must already reach
// offset + 4, since nothing here grows or checks it.
void PutInt32(std::string* record, size_t offset, int32_t value) { std::memcpy(record->data() + offset, &value, 4); }

TEST(HallRecordsTest, MemberBlockFieldsAtTheirOffsets) {
    // The zero fill ends the texts below and also stands in the gaps between fields, which the
    // byte comparison at the end relies on.
    std::string record(kHallStartupBlockSize, '\0');
    std::memcpy(record.data(), "alice", 5);
    // The certificate holds a zero byte, so it can only come back whole if it is taken by the
    // length stored at 384 and not up to a terminator.
    std::memcpy(record.data() + 128, "CERT\0BYTES", 10);
    PutInt32(&record, 384, 10);
    std::memcpy(record.data() + 2440, "127.0.0.1", 9);
    PutInt32(&record, 2472, 20701);
    PutInt32(&record, 2476, 4);
    std::memcpy(record.data() + 4824, "0123456789ABCDEF0123456789ABCDEF", 32);

    HallStartupInfo info;
    ASSERT_TRUE(DecodeHallStartupBlock(record.data(), record.size(), &info));
    EXPECT_EQ("alice", info.account);
    EXPECT_EQ(std::string("CERT\0BYTES", 10), info.certificate);
    EXPECT_EQ("127.0.0.1", info.roomAddress);
    EXPECT_EQ(20701, info.roomPort);
    EXPECT_EQ(4, info.roomType);
    EXPECT_EQ("0123456789ABCDEF0123456789ABCDEF", info.passwordDigest);
    EXPECT_EQ(record, EncodeHallStartupBlock(info));
}

TEST(HallRecordsTest, GuestBlockAndNoticeFieldsAtTheirOffsets) {
    std::string guest(kGuestStartupBlockSize, '\0');
    std::memcpy(guest.data(), "guest001", 8);
    std::memcpy(guest.data() + 128, "\xE6\xB8\xB8\xE5\xAE\xA2", 6);
    std::memcpy(guest.data() + 256, "10.0.0.2", 8);
    // Port and type lie 32 and 36 bytes into the room block: 256 + 32 = 288 here, 2440 + 32 = 2472
    // in the member block.
    PutInt32(&guest, 288, 20702);
    PutInt32(&guest, 292, 7);
    GuestStartupInfo info;
    ASSERT_TRUE(DecodeGuestStartupBlock(guest.data(), guest.size(), &info));
    EXPECT_EQ("guest001", info.account);
    EXPECT_EQ("\xE6\xB8\xB8\xE5\xAE\xA2", info.nicknameUtf8);
    EXPECT_EQ("10.0.0.2", info.roomAddress);
    EXPECT_EQ(20702, info.roomPort);
    EXPECT_EQ(7, info.roomType);
    EXPECT_EQ(guest, EncodeGuestStartupBlock(info));

    std::string notice(kBroadcastNoticeSize, '\0');
    PutInt32(&notice, 0, 30);
    std::memcpy(notice.data() + 4, "hello", 5);
    BroadcastNoticeInfo text;
    ASSERT_TRUE(DecodeBroadcastNotice(notice.data(), notice.size(), &text));
    EXPECT_EQ(30, text.seconds);
    EXPECT_EQ("hello", text.text);
}

TEST(HallRecordsTest, RecordsOfAnyOtherSizeAreRefused) {
    // One byte longer than the member block, so each size claimed for this buffer below lies
    // within real memory even if a decoder were to read it.
    const std::string big(kHallStartupBlockSize + 1, 'x');
    HallStartupInfo member;
    GuestStartupInfo guest;
    BroadcastNoticeInfo notice;
    int32_t show = 0;
    int64_t coins = 0;
    EXPECT_FALSE(DecodeHallStartupBlock(big.data(), kHallStartupBlockSize - 1, &member));
    EXPECT_FALSE(DecodeHallStartupBlock(big.data(), big.size(), &member));
    EXPECT_FALSE(DecodeHallStartupBlock(nullptr, kHallStartupBlockSize, &member));
    EXPECT_FALSE(DecodeGuestStartupBlock(big.data(), kHallStartupBlockSize, &guest));
    EXPECT_FALSE(DecodeBroadcastNotice(big.data(), 0, &notice));
    EXPECT_FALSE(DecodeShowWindowRecord(big.data(), 8, &show));
    EXPECT_FALSE(DecodeCoinBalanceRecord(big.data(), 4, &coins));
}

TEST(HallRecordsTest, UnterminatedTextsStopAtTheirFieldAndTheCertificateLengthIsHeldToItsField) {
    // With no zero byte in the record, a text can end only at the width of its field: 128, 32 and
    // 128 bytes for the three compared here.
    std::string record(kHallStartupBlockSize, 'Z');
    PutInt32(&record, 384, 100000);
    HallStartupInfo info;
    ASSERT_TRUE(DecodeHallStartupBlock(record.data(), record.size(), &info));
    EXPECT_EQ(std::string(128, 'Z'), info.account);
    EXPECT_EQ(kMaxCertificateBytes, info.certificate.size());
    EXPECT_EQ(std::string(32, 'Z'), info.roomAddress);
    EXPECT_EQ(std::string(128, 'Z'), info.passwordDigest);

    // A negative length counts as no certificate. Taken as unsigned it would be a huge number and
    // would come out as a full field instead.
    PutInt32(&record, 384, -5);
    ASSERT_TRUE(DecodeHallStartupBlock(record.data(), record.size(), &info));
    EXPECT_TRUE(info.certificate.empty());
}

int32_t GetInt32(const std::string& record, size_t offset) {
    int32_t value = 0;
    std::memcpy(&value, record.data() + offset, 4);
    return value;
}

TEST(HallRecordsTest, TheFirstFamilyFillsItsPartOfTheRoomBlockInBothStartupBlocks) {
    HallFamilyInfo family{7, "family", 9, "manager", "2024-01-01", "http://p/x.png", "intro", "rectime"};
    // The same family goes through both encoders, and the offsets below count from the room block.
    // The 7 therefore sits at 2440 + 68 = 2508 in one record and at 256 + 68 = 324 in the other.
    const struct {
        std::string record;
        size_t roomBlock;
    } cases[] = {
        {EncodeHallStartupBlock(HallStartupInfo{"A", "", "1.2.3.4", 20701, -1, "D", family}), 2440},
        {EncodeGuestStartupBlock(GuestStartupInfo{"G", "N", "1.2.3.4", 20701, -1, family}), 256},
    };
    for (const auto& c : cases) {
        const size_t base = c.roomBlock;
        EXPECT_EQ(-1, GetInt32(c.record, base + 36));
        EXPECT_EQ(7, GetInt32(c.record, base + 68));
        // The string comparison reads up to the first zero byte, so it also shows that the text is
        // terminated. The distance to the next offset is the room a text has: 72 to 328 gives this
        // one 256 bytes.
        EXPECT_STREQ("family", c.record.c_str() + base + 72);
        EXPECT_EQ(9, GetInt32(c.record, base + 328));
        EXPECT_STREQ("manager", c.record.c_str() + base + 332);
        EXPECT_STREQ("2024-01-01", c.record.c_str() + base + 588);
        EXPECT_STREQ("http://p/x.png", c.record.c_str() + base + 844);
        EXPECT_STREQ("intro", c.record.c_str() + base + 1868);
        EXPECT_STREQ("rectime", c.record.c_str() + base + 2124);
    }
}

TEST(HallRecordsTest, OverLongTextsAreCutOnACharacterBoundaryWithTheirTerminator) {
    // 42 three-byte characters: 126 bytes fit 127, the next one would split.
    std::string chinese;
    for (int i = 0; i < 50; ++i) {
        chinese += "\xE6\xB8\xB8";
    }
    // Each text is longer than its field: 300 and 150 bytes for 128, 40 bytes for 32. One byte is
    // kept for the terminator, hence the 127 and 31 below.
    GuestStartupInfo guest{std::string(300, 'a'), chinese, std::string(40, '9'), 1, 2, std::nullopt};
    const std::string record = EncodeGuestStartupBlock(guest);
    EXPECT_EQ(std::string(127, 'a'), std::string(record.c_str()));
    EXPECT_EQ(chinese.substr(0, 126), std::string(record.c_str() + 128));
    // Byte 126 would hold the first byte of the 43rd character if the cut ignored character
    // boundaries.
    EXPECT_EQ(0, record[128 + 126]);
    EXPECT_EQ(std::string(31, '9'), std::string(record.c_str() + 256));

    HallStartupInfo member;
    // The certificate has its own length field and needs no terminator, so it may fill its 256
    // bytes to the end.
    member.certificate = std::string(300, 'c');
    const std::string block = EncodeHallStartupBlock(member);
    EXPECT_EQ(256, GetInt32(block, 384));
    EXPECT_EQ(std::string(256, 'c'), block.substr(128, 256));
}

TEST(HallRecordsTest, SmallRecordsRoundTrip) {
    EXPECT_EQ(std::string(16, '\0'), EncodeEndRecord());
    int32_t show = 0;
    const std::string hide = EncodeShowWindowRecord(0);
    ASSERT_TRUE(DecodeShowWindowRecord(hide.data(), hide.size(), &show));
    EXPECT_EQ(0, show);
    for (const int64_t value : {int64_t{0}, int64_t{888888888}, int64_t{-1}, INT64_MAX, INT64_MIN}) {
        const std::string record = EncodeCoinBalanceRecord(value);
        int64_t coins = 0;
        ASSERT_TRUE(DecodeCoinBalanceRecord(record.data(), record.size(), &coins));
        EXPECT_EQ(value, coins);
        int64_t little = 0;
        // Reads the raw eight bytes past the decoder, so that an encoder and decoder with the same
        // wrong format would not pass.
        std::memcpy(&little, record.data(), 8);
        EXPECT_EQ(value, little);
    }
}

}  // namespace
