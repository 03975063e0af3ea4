#pragma once

#include <RtAudio.h>

// The library plays and records through PulseAudio; asking for it by name keeps RtAudio from
// trying a JACK server first.
constexpr RtAudio::Api kSoundApi = RtAudio::LINUX_PULSE;
