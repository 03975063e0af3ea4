/*
 * Converts start-up blocks, a system notice and small number records between structs and byte
 * strings of fixed size. Field positions are the constants at the top, and encoders and decoders
 * share them, so a changed offset moves both directions together. The encoders start from a
 * zero-filled string and overwrite ranges in place, so gaps and unused tails stay zero. The
 * decoders pass pointer and size through RecordOfSize first and leave the output untouched when it
 * refuses. The functions share no mutable state and may be called in any order.
 */
#include "common/HallRecords.h"

#include <algorithm>
#include <cstring>

namespace {

struct TextField {
    size_t offset;
    size_t width;
};

// The room block inside both start-up blocks, relative to its start.
constexpr TextField kRoomAddress{0, 32};
// Port and type take 4 bytes each, so the type ends at 40; bytes 40 to 67 of a room block are not
// written here.
constexpr size_t kRoomPort = 32;
constexpr size_t kRoomType = 36;
constexpr size_t kFamilyRoomId = 68;
constexpr TextField kFamilyName{72, 256};
constexpr size_t kFamilyBrokerId = 328;
constexpr TextField kFamilyManager{332, 256};
constexpr TextField kFamilyCreateTime{588, 256};
constexpr TextField kFamilyPicture{844, 1024};
constexpr TextField kFamilyIntro{1868, 256};
// The last field ends at 2124 + 256 = 2380, which is the space a room block needs from its base.
constexpr TextField kFamilyRecommendTime{2124, 256};

// Member start-up block.
constexpr TextField kHallAccount{0, 128};
// Raw bytes with their count at 384, not a terminated text. 384 - 128 leaves room for 256 bytes,
// and kMaxCertificateBytes must not exceed that.
constexpr size_t kHallCertificate = 128;
constexpr size_t kHallCertificateLength = 384;
// The room block's fields reach 2440 + 2380 = 4820 from here, just short of the password digest at
// 4824.
constexpr size_t kHallRoomBlock = 2440;
constexpr TextField kHallRoomAddress{kHallRoomBlock + kRoomAddress.offset, kRoomAddress.width};
constexpr size_t kHallRoomPort = kHallRoomBlock + kRoomPort;
constexpr size_t kHallRoomType = kHallRoomBlock + kRoomType;
constexpr TextField kHallPasswordDigest{4824, 128};

// Guest start-up block.
constexpr TextField kGuestAccount{0, 128};
constexpr TextField kGuestNickname{128, 128};
constexpr size_t kGuestRoomBlock = 256;
constexpr TextField kGuestRoomAddress{kGuestRoomBlock + kRoomAddress.offset, kRoomAddress.width};
constexpr size_t kGuestRoomPort = kGuestRoomBlock + kRoomPort;
constexpr size_t kGuestRoomType = kGuestRoomBlock + kRoomType;

// System notice.
constexpr size_t kNoticeSeconds = 0;
constexpr TextField kNoticeText{4, 1024};

// The text ends at the first zero byte, or at the full width when there is none, so a field
// without a terminator is not read past its end.
std::string ReadText(const unsigned char* record, TextField field) {
    const char* begin = reinterpret_cast<const char*>(record + field.offset);
    const char* end = static_cast<const char*>(std::memchr(begin, 0, field.width));
    return std::string(begin, end ? end : begin + field.width);
}

// Takes the lowest byte first, whatever the byte order or alignment of the host. For the bytes 2C
// 01 00 00 the loop runs from index 3 down to 0 and value goes 0, 0, 1, 0x12C, which is 300.
int32_t ReadInt32(const unsigned char* record, size_t offset) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        value = (value << 8) | record[offset + i];
    }
    return static_cast<int32_t>(value);
}

// The longest start of `text` that fits `room` bytes without splitting a UTF-8 sequence.
size_t CutOnCharacter(const std::string& text, size_t room) {
    if (text.size() <= room) {
        return text.size();
    }
    size_t count = room;
    // text[count] is the first byte left out. While it is a continuation byte (10xxxxxx) the cut
    // lies inside a character and moves back. With "ab" followed by E4 BD A0 and a room of 4, it
    // steps from A0 over BD to E4 and returns 2.
    while (count > 0 && (static_cast<unsigned char>(text[count]) & 0xC0) == 0x80) {
        --count;
    }
    return count;
}

// One byte of the width is held back for the terminator, which is not written but is the zero
// already in the record, so the record must be freshly zeroed. Replacing count bytes by count
// bytes keeps the record's length, and with it the later offsets.
void WriteText(std::string* record, TextField field, const std::string& text) {
    const size_t count = CutOnCharacter(text, field.width - 1);
    record->replace(field.offset, count, text, 0, count);
}

void WriteInt32(std::string* record, size_t offset, int32_t value) {
    // Negative values keep their bit pattern: -2 becomes 0xFFFFFFFE and is stored as FE FF FF FF,
    // which ReadInt32 turns back into -2.
    const uint32_t bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) {
        (*record)[offset + i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
    }
}

// Turns a place within the room block into one within the whole record: base 2440 with kFamilyName
// gives offset 2512 and the same width.
TextField At(size_t base, TextField field) { return TextField{base + field.offset, field.width}; }

void WriteRoomBlock(std::string* record, size_t base, const std::string& address, int32_t port, int32_t type,
                    const std::optional<HallFamilyInfo>& family) {
    WriteText(record, At(base, kRoomAddress), address);
    WriteInt32(record, base + kRoomPort, port);
    WriteInt32(record, base + kRoomType, type);
    // Without family details their bytes stay zero, which reads as ids of 0 and empty texts.
    if (!family) {
        return;
    }
    WriteInt32(record, base + kFamilyRoomId, family->roomId);
    WriteText(record, At(base, kFamilyName), family->name);
    WriteInt32(record, base + kFamilyBrokerId, family->brokerId);
    WriteText(record, At(base, kFamilyManager), family->manager);
    WriteText(record, At(base, kFamilyCreateTime), family->createTime);
    WriteText(record, At(base, kFamilyPicture), family->picture);
    WriteText(record, At(base, kFamilyIntro), family->intro);
    WriteText(record, At(base, kFamilyRecommendTime), family->recommendTime);
}

// The size must match exactly, so a longer record is refused just like a shorter one. This single
// check is what lets the readers use fixed offsets without testing bounds again.
const unsigned char* RecordOfSize(const void* data, size_t size, size_t expected) {
    return data != nullptr && size == expected ? static_cast<const unsigned char*>(data) : nullptr;
}

}  // namespace

// Takes address, port and type from the room block but not the family details, so out->family
// keeps what it held before.
bool DecodeHallStartupBlock(const void* data, size_t size, HallStartupInfo* out) {
    const unsigned char* record = RecordOfSize(data, size, kHallStartupBlockSize);
    if (record == nullptr) {
        return false;
    }
    const int32_t length = ReadInt32(record, kHallCertificateLength);
    // The count comes from the record itself and is bounded before it is used: -1 gives 0, and a
    // count above kMaxCertificateBytes gives that maximum.
    const size_t certificateBytes = std::clamp<int64_t>(length, 0, kMaxCertificateBytes);
    out->account = ReadText(record, kHallAccount);
    out->certificate.assign(reinterpret_cast<const char*>(record + kHallCertificate), certificateBytes);
    out->roomAddress = ReadText(record, kHallRoomAddress);
    out->roomPort = ReadInt32(record, kHallRoomPort);
    out->roomType = ReadInt32(record, kHallRoomType);
    out->passwordDigest = ReadText(record, kHallPasswordDigest);
    return true;
}

bool DecodeGuestStartupBlock(const void* data, size_t size, GuestStartupInfo* out) {
    const unsigned char* record = RecordOfSize(data, size, kGuestStartupBlockSize);
    if (record == nullptr) {
        return false;
    }
    out->account = ReadText(record, kGuestAccount);
    out->nicknameUtf8 = ReadText(record, kGuestNickname);
    out->roomAddress = ReadText(record, kGuestRoomAddress);
    out->roomPort = ReadInt32(record, kGuestRoomPort);
    out->roomType = ReadInt32(record, kGuestRoomType);
    return true;
}

bool DecodeBroadcastNotice(const void* data, size_t size, BroadcastNoticeInfo* out) {
    const unsigned char* record = RecordOfSize(data, size, kBroadcastNoticeSize);
    if (record == nullptr) {
        return false;
    }
    out->seconds = ReadInt32(record, kNoticeSeconds);
    out->text = ReadText(record, kNoticeText);
    return true;
}

bool DecodeShowWindowRecord(const void* data, size_t size, int32_t* show) {
    const unsigned char* record = RecordOfSize(data, size, kShowWindowRecordSize);
    if (record == nullptr) {
        return false;
    }
    *show = ReadInt32(record, 0);
    return true;
}

bool DecodeCoinBalanceRecord(const void* data, size_t size, int64_t* coins) {
    const unsigned char* record = RecordOfSize(data, size, kCoinBalanceRecordSize);
    if (record == nullptr) {
        return false;
    }
    // Both halves go through uint32_t before widening. A low half of FF FF FF FF reads as -1, and
    // widening that directly would set the upper 32 bits and drown the high half.
    const uint64_t low = static_cast<uint32_t>(ReadInt32(record, 0));
    const uint64_t high = static_cast<uint32_t>(ReadInt32(record, 4));
    *coins = static_cast<int64_t>((high << 32) | low);
    return true;
}

std::string EncodeHallStartupBlock(const HallStartupInfo& info) {
    std::string record(kHallStartupBlockSize, '\0');
    const size_t certificateBytes = std::min(info.certificate.size(), kMaxCertificateBytes);
    WriteText(&record, kHallAccount, info.account);
    // The certificate may hold zero bytes, so it gets no terminator. The count stored next is the
    // clipped one and matches what was copied.
    record.replace(kHallCertificate, certificateBytes, info.certificate, 0, certificateBytes);
    WriteInt32(&record, kHallCertificateLength, static_cast<int32_t>(certificateBytes));
    WriteRoomBlock(&record, kHallRoomBlock, info.roomAddress, info.roomPort, info.roomType, info.family);
    WriteText(&record, kHallPasswordDigest, info.passwordDigest);
    return record;
}

std::string EncodeGuestStartupBlock(const GuestStartupInfo& info) {
    std::string record(kGuestStartupBlockSize, '\0');
    WriteText(&record, kGuestAccount, info.account);
    WriteText(&record, kGuestNickname, info.nicknameUtf8);
    WriteRoomBlock(&record, kGuestRoomBlock, info.roomAddress, info.roomPort, info.roomType, info.family);
    return record;
}

std::string EncodeBroadcastNotice(const BroadcastNoticeInfo& info) {
    std::string record(kBroadcastNoticeSize, '\0');
    WriteInt32(&record, kNoticeSeconds, info.seconds);
    WriteText(&record, kNoticeText, info.text);
    return record;
}

std::string EncodeShowWindowRecord(int32_t show) {
    std::string record(kShowWindowRecordSize, '\0');
    WriteInt32(&record, 0, show);
    return record;
}

std::string EncodeEndRecord() { return std::string(kEndRecordSize, '\0'); }

std::string EncodeCoinBalanceRecord(int64_t coins) {
    std::string record(kCoinBalanceRecordSize, '\0');
    const uint64_t bits = static_cast<uint64_t>(coins);
    // The low half goes first: 5000000000 is 1 * 4294967296 + 705032704, so 705032704 lands at
    // offset 0 and 1 at offset 4.
    WriteInt32(&record, 0, static_cast<int32_t>(bits & 0xFFFFFFFFu));
    WriteInt32(&record, 4, static_cast<int32_t>(bits >> 32));
    return record;
}
