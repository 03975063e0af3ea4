/*
 * Keeps one running timestamp for audio and one for video under a shared lock, moving each past
 * the other as stamps are handed out.
 */
#include "VAVTimestampClock.h"

// With steps 23 and 50, audio and video both start at 0, leaving 23 and 50 stored. The next audio
// stamp skips 46, which is not above 50, and becomes 69; video then gets 100.
int64_t VAVTimestampClock::advance(int64_t& own, int32_t step, int64_t other) {
    if (own == 0) {
        own += step;
        return 0;
    }
    if (step <= 0)  // a step that cannot pass the other kind leaves the stamp alone
        return own;
    do {
        own += step;
    } while (own <= other);
    return own;
}

int64_t VAVTimestampClock::nextVideoTimestamp() {
    VLocker guard(m_lock);
    return advance(m_videoTimestamp, m_videoStep, m_audioTimestamp);
}

int64_t VAVTimestampClock::nextAudioTimestamp() {
    VLocker guard(m_lock);
    return advance(m_audioTimestamp, m_audioStep, m_videoTimestamp);
}

void VAVTimestampClock::setVideoStep(int32_t ms) {
    VLocker guard(m_lock);
    m_videoStep = ms;
}

void VAVTimestampClock::setAudioStep(int32_t ms) {
    VLocker guard(m_lock);
    m_audioStep = ms;
}

int64_t VAVTimestampClock::videoTimestamp() {
    VLocker guard(m_lock);
    return m_videoTimestamp;
}

int64_t VAVTimestampClock::audioTimestamp() {
    VLocker guard(m_lock);
    return m_audioTimestamp;
}

void VAVTimestampClock::reset() {
    VLocker guard(m_lock);
    m_videoTimestamp = 0;
    m_audioTimestamp = 0;
}
