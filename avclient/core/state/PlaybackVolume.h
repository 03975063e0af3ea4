#pragma once
// The playback volume's range and the value a user hears before choosing one. The worker's
// ClientState holds the volume; the room window's volume control shows what the worker hands it.

#include <cstdint>

inline constexpr int32_t kMaxVolume = 100;
inline constexpr int32_t kDefaultVolume = 80;
