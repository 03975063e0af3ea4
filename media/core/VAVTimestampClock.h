#pragma once

#include <cstdint>

#include "VLock.h"

// Stamps outgoing audio and video packets so that, after the first stamp of each kind, the
// two kinds together form one strictly increasing sequence advancing by whole steps.
class VAVTimestampClock {
public:
    int64_t nextVideoTimestamp();
    int64_t nextAudioTimestamp();
    void setVideoStep(int32_t ms);
    void setAudioStep(int32_t ms);
    int64_t videoTimestamp();
    int64_t audioTimestamp();
    // Back to zero; the steps stay.
    void reset();

private:
    static int64_t advance(int64_t& own, int32_t step, int64_t other);

    VLock m_lock;
    int32_t m_videoStep = 50;
    int32_t m_audioStep = 23;
    int64_t m_videoTimestamp = 0;
    int64_t m_audioTimestamp = 0;
};
