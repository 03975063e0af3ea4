#pragma once
// The WM_COPYDATA records that the hall and the room client exchange. Fixed layouts with
// fixed-width fields; a record is taken only at its exact size, every text field is cut at its
// terminator or its width, and the certificate length is held to its field.

#include <cstddef>
#include <cstdint>
#include <optional>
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
inline constexpr size_t kEndRecordSize = 16;
inline constexpr size_t kShowWindowRecordSize = 4;
inline constexpr size_t kCoinBalanceRecordSize = 8;
inline constexpr size_t kMaxCertificateBytes = 256;

// The first family of the hall's list, which the room block carries for the outside games; the
// room client does not read it.
struct HallFamilyInfo {
    int32_t roomId = 0;
    std::string name;
    int32_t brokerId = 0;
    std::string manager;
    std::string createTime;
    std::string picture;
    std::string intro;
    std::string recommendTime;
};

// Texts are narrow, in the hall's ANSI code page unless noted. `family` is only written: with
// none, its part of the room block stays zero.
struct HallStartupInfo {
    std::string account;
    std::string certificate;  // bytes
    std::string roomAddress;
    int32_t roomPort = 0;
    int32_t roomType = 0;
    std::string passwordDigest;  // 32 upper-case hex digits
    std::optional<HallFamilyInfo> family;
};

struct GuestStartupInfo {
    std::string account;
    std::string nicknameUtf8;
    std::string roomAddress;
    int32_t roomPort = 0;
    int32_t roomType = 0;
    std::optional<HallFamilyInfo> family;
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

// The sending side. Texts longer than their field are cut on a character boundary (UTF-8, the
// ANSI code page here) so that the terminator fits; the certificate is cut to its field.
std::string EncodeHallStartupBlock(const HallStartupInfo& info);
std::string EncodeGuestStartupBlock(const GuestStartupInfo& info);
std::string EncodeBroadcastNotice(const BroadcastNoticeInfo& info);
std::string EncodeShowWindowRecord(int32_t show);
std::string EncodeEndRecord();
std::string EncodeCoinBalanceRecord(int64_t coins);
