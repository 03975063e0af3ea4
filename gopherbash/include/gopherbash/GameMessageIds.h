#pragma once
// Message ids of the whack-a-mole game server (service 0): requests, their replies (request id
// plus 0x08000000) and the server's notifications.

#include <cstdint>

namespace gopherbash {

inline constexpr uint32_t kAuthReq = 0x00000001;
inline constexpr uint32_t kAuthAck = 0x08000001;
inline constexpr uint32_t kHitReq = 0x00000002;
inline constexpr uint32_t kHitAck = 0x08000002;
inline constexpr uint32_t kStatusNtf = 0x01001001;
inline constexpr uint32_t kGameOverNtf = 0x01001002;
inline constexpr uint32_t kRandListNtf = 0x01001003;
inline constexpr uint32_t kHitNtf = 0x01001004;

}  // namespace gopherbash
