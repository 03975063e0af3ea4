#pragma once
// The WM_COPYDATA records that the hall and the room client exchange. Fixed layouts with
// fixed-width fields; a record is taken only at its exact size, every text field is cut at its
// terminator or its width, and the certificate length is held to its field.

#include <cstddef>
#include <cstdint>
#include <string>

// Kinds, carried in wParam.
inline constexpr uint32_t kHallKindInitInfoReq = 2;
inline constexpr uint32_t kHallKindGuestInitInfoReq = 3;
inline constexpr uint32_t kHallKindCoinBalance = 263;
inline constexpr uint32_t kHallKindInitInfoAck = 0x8000002;
inline constexpr uint32_t kHallKindGuestInitInfoAck = 0x8000003;
inline constexpr uint32_t kHallKindBroadcastNotice = 0x201;
inline constexpr uint32_t kHallKindEnd = 0x202;
inline constexpr uint32_t kHallKindShowWindow = 0x203;

inline constexpr size_t kHallStartupBlockSize = 4952;
inline constexpr size_t kGuestStartupBlockSize = 2636;
inline constexpr size_t kBroadcastNoticeSize = 1028;
inline constexpr size_t kShowWindowRecordSize = 4;
inline constexpr size_t kCoinBalanceRecordSize = 8;
inline constexpr size_t kMaxCertificateBytes = 256;

// Texts are narrow, in the hall's ANSI code page unless noted.
struct HallStartupInfo {
    std::string account;
    std::string certificate;  // bytes
    std::string roomAddress;
    int32_t roomPort = 0;
    int32_t roomType = 0;
    std::string passwordDigest;  // 32 upper-case hex digits
};

struct GuestStartupInfo {
    std::string account;
    std::string nicknameUtf8;
    std::string roomAddress;
    int32_t roomPort = 0;
    int32_t roomType = 0;
};

struct BroadcastNoticeInfo {
    int32_t seconds = 0;
    std::string text;
};

// Each returns false, leaving *out alone, when the record is missing or not of its exact size.
bool DecodeHallStartupBlock(const void* data, size_t size, HallStartupInfo* out);
bool DecodeGuestStartupBlock(const void* data, size_t size, GuestStartupInfo* out);
bool DecodeBroadcastNotice(const void* data, size_t size, BroadcastNoticeInfo* out);
bool DecodeShowWindowRecord(const void* data, size_t size, int32_t* show);
bool DecodeCoinBalanceRecord(const void* data, size_t size, int64_t* coins);

// The sending side. Texts longer than their field are cut so that the terminator fits.
std::string EncodeHallStartupBlock(const HallStartupInfo& info);
std::string EncodeGuestStartupBlock(const GuestStartupInfo& info);
std::string EncodeBroadcastNotice(const BroadcastNoticeInfo& info);
std::string EncodeShowWindowRecord(int32_t show);
std::string EncodeCoinBalanceRecord(int64_t coins);
