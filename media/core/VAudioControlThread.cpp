#include "VAudioControlThread.h"

#include <algorithm>

#include "VLog.h"
#include "common/LogWriter.h"

VAudioControlThread::~VAudioControlThread() { clear(); }

// Only a device request that found the queue empty waits for a packet, and it is woken once the
// lock is free: woken under it, it would wake only to wait for the lock at once.
void VAudioControlThread::addAudioPacket(std::unique_ptr<Packet> packet, Time arrived) {
    if (queue(std::move(packet), arrived)) m_arrived.notify_all();
}

bool VAudioControlThread::queue(std::unique_ptr<Packet> packet, Time arrived) {
    VLocker guard(m_lock);
    if (m_dropNext) {
        m_dropNext = false;
        VLOG_TRACE("VAudioControlThread::addAudioPacket", "audio a packet behind the stream, one dropped");
        return false;
    }
    if (m_beforePicture) {
        // Only sound that came with the pictures before it, not a stream whose times went astray.
        const int32_t before = m_firstPicture - packet->pts;
        if (before > 0 && before <= kMaxBacklogMs) return false;
        m_beforePicture = false;
    }
    if (m_queue.size() >= kMaxPackets) {
        m_queue.pop_front();
        WriteLogLine(L"VAudioControlThread audio queue full, oldest packet dropped, size:%d", int(m_queue.size()));
    }
    const bool wasEmpty = m_queue.empty();
    m_queue.push_back({std::move(packet), arrived});
    catchUp();
    return wasEmpty;
}

bool VAudioControlThread::awaitAudioPacket(std::chrono::microseconds wait) {
    std::unique_lock<VLock> guard(m_lock);
    return m_arrived.wait_for(guard, wait, [this] { return !m_queue.empty(); });
}

// Called under the lock with a packet just added. A stall of the sound device or a burst from
// the network would otherwise stay in the queue as a delay for good. Until the device plays, the
// pictures set the clock: first only the sound behind them goes, and where the rest still spans
// too much, the pictures are behind the stream and move up with the cut. Left behind, they would
// keep the delay until the device played and then jump to its sound.
void VAudioControlThread::catchUp() {
    if (queuedSpan() <= kMaxBacklogMs) return;
    if (!m_bridging) {
        dropOldest();
        return;
    }
    const Time now = std::chrono::steady_clock::now();
    dropBehindPictures(now);
    if (queuedSpan() <= kMaxBacklogMs) return;
    dropOldest();
    movePicturesUp(now);
}

// Under the lock, while the pictures set the clock: they go on from where the oldest sound kept
// would be heard if the device took it now.
void VAudioControlThread::movePicturesUp(Time now) {
    const int32_t heard = m_queue.front().packet->pts - m_clock.latencyMs();
    const int32_t behind = heard - bridgedClock(now);
    if (behind <= 0) return;
    m_wallFrom = heard;
    m_wallSince = now;
    VLOG_TRACE("VAudioControlThread::movePicturesUp", "pictures behind the sound, moved up %d ms", behind);
}

// Called under the lock as the device takes a packet that was in hand `lead` before it asked
// (less than nothing when the device waited for it). A backlog below the bound that never drains
// (what was left after a stall, since sound arrives as fast as it is played) is a delay all the
// same: when a whole window of takes never saw the queue short, it goes too. When every packet of
// kSlackWindows windows in a row came leadForADrop or more ahead of its request, each would still
// come within the device's wait a packet later: one packet goes. Counting several windows
// keeps a stream that comes unevenly (a busy machine) from losing a packet, and then a late one,
// every other second.
void VAudioControlThread::trimSteadyBacklog(std::chrono::microseconds lead) {
    m_shortestSpan = std::min(m_shortestSpan, m_queue.empty() ? -1 : queuedSpan());
    m_leastLead = std::min(m_leastLead, lead);
    if (++m_takesInWindow < kSteadyWindowTakes) return;
    m_slackWindows = m_leastLead >= leadForADrop(m_bufferMs) ? m_slackWindows + 1 : 0;
    if (m_shortestSpan > kSteadyBacklogMs) {
        dropOldest();
        m_slackWindows = 0;
    } else if (m_slackWindows >= kSlackWindows) {
        if (m_queue.empty()) {
            m_dropNext = true;
        } else {
            m_queue.pop_front();
            VLOG_TRACE("VAudioControlThread::trimSteadyBacklog", "audio a packet behind the stream, one dropped");
        }
        m_slackWindows = 0;
    }
    m_takesInWindow = 0;
    m_shortestSpan = INT32_MAX;
    m_leastLead = std::chrono::microseconds::max();
}

void VAudioControlThread::startWithPicture(int32_t pts) {
    VLocker guard(m_lock);
    int dropped = 0;
    while (!m_queue.empty() && m_queue.front().packet->pts < pts) {
        m_queue.pop_front();
        ++dropped;
    }
    m_firstPicture = pts;
    m_beforePicture = m_queue.empty();
    m_bridging = !devicePlays();
    m_wallFrom = pts;
    m_wallSince = std::chrono::steady_clock::now();
    VLOG_TRACE("VAudioControlThread::startWithPicture", "audio before the first picture, %d packets dropped", dropped);
}

// Under the lock: the device has taken a packet beyond what it holds, so what it holds plays.
bool VAudioControlThread::devicePlays() const { return m_clock.started() && m_requests > m_requestsHeld; }

int32_t VAudioControlThread::bridgedClock(Time now) const {
    return int32_t(uint32_t(m_wallFrom) +
                   uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(now - m_wallSince).count()));
}

// Under the lock, as the device's clock takes over from the pictures' at `at`: where it is behind
// them, the clock slows down to it rather than step back.
void VAudioControlThread::easeIntoDevice(Time at) {
    m_easedFrom = bridgedClock(at);
    m_easedSince = at;
    m_easing = m_clock.at(at) < m_easedFrom;
}

int32_t VAudioControlThread::easedClock(Time now) const {
    const auto since = std::chrono::duration_cast<std::chrono::milliseconds>(now - m_easedSince).count();
    return int32_t(uint32_t(m_easedFrom) + uint32_t(since * kEasedQuarters / 4));
}

// Under the lock, as the device takes a packet while the pictures go on with the wall clock: a
// packet is heard what the device holds after the request, so the packets older than the pictures
// by then go; the newest stays, a little behind at worst.
void VAudioControlThread::dropBehindPictures(Time asked) {
    const int32_t due = bridgedClock(asked) + m_clock.latencyMs();
    while (m_queue.size() > 1 && m_queue.front().packet->pts < due) m_queue.pop_front();
}

int32_t VAudioControlThread::queuedSpan() const {
    return m_queue.empty() ? 0 : m_queue.back().packet->pts - m_queue.front().packet->pts;
}

void VAudioControlThread::dropOldest() {
    int32_t newest = m_queue.back().packet->pts;
    int dropped = 0;
    while (m_queue.size() > 1 && newest - m_queue.front().packet->pts > kKeptBacklogMs) {
        m_queue.pop_front();
        ++dropped;
    }
    VLOG_TRACE("VAudioControlThread::dropOldest", "audio behind the stream, %d packets dropped", dropped);
}

void VAudioControlThread::setOutputDevice(int32_t latencyMs, int32_t bufferMs) {
    VLocker guard(m_lock);
    // A device that takes over from another (from the stand-in, once a sound server is there) fills
    // and waits as the first one did: the pictures go on from the time heard until it plays.
    if (m_clock.started() && !m_bridging && !m_runsFree) {
        const Time now = std::chrono::steady_clock::now();
        // From the time the pictures last went by: the eased clock while it is still ahead.
        const int32_t heard = m_clock.at(now);
        m_wallFrom = m_easing && heard < easedClock(now) ? easedClock(now) : heard;
        m_wallSince = now;
        m_easing = false;
        m_bridging = true;
    }
    m_clock.setDevice(latencyMs, bufferMs);
    m_bufferMs = bufferMs;
    m_requestsHeld = bufferMs > 0 ? latencyMs / bufferMs : 0;
    m_requests = 0;
}

MString VAudioControlThread::takeAudioPacket(Time asked) {
    std::unique_ptr<Packet> packet;
    bool wakeListener;
    {
        VLocker guard(m_lock);
        // Silence handed over fills the device as a packet does.
        if (m_requests <= m_requestsHeld) ++m_requests;
        const bool plays = m_requests > m_requestsHeld;
        if (m_queue.empty()) {
            m_slackWindows = 0;  // silence played: the stream is no packet ahead
            return MString();
        }
        if (m_bridging) dropBehindPictures(asked);
        packet = std::move(m_queue.front().packet);
        const auto lead = std::chrono::duration_cast<std::chrono::microseconds>(asked - m_queue.front().arrived);
        m_queue.pop_front();
        VAudioClock::Time now = std::chrono::steady_clock::now();
        bool stoodStill = m_clock.standsStill(now);
        const VAudioClock::Time takenAt = std::min(asked, now);
        const bool handOver = m_bridging && plays;
        if (handOver) {
            m_bridging = false;
            m_clock.restart();
        }
        m_clock.taken(packet->pts, takenAt);
        if (handOver) easeIntoDevice(takenAt);
        // The listener stores its time before it reads the clock, and the clock moves under the
        // lock before the time is read here: one side or the other sees the other's value.
        wakeListener = stoodStill || m_clock.at(now) >= m_awaitedClock.load();
        trimSteadyBacklog(lead);
    }
    if (m_clockListener && wakeListener) m_clockListener->wake();
    return std::move(packet->data);
}

void VAudioControlThread::runClockFrom(int32_t pts) {
    {
        VLocker guard(m_lock);
        m_runsFree = true;
        m_wallFrom = pts;
        m_wallSince = std::chrono::steady_clock::now();
    }
    if (m_clockListener) m_clockListener->wake();
}

int32_t VAudioControlThread::audioClock(bool* standsStill) {
    VLocker guard(m_lock);
    VAudioClock::Time now = std::chrono::steady_clock::now();
    if (m_runsFree || m_bridging) {
        if (standsStill) *standsStill = false;
        return bridgedClock(now);
    }
    const bool stands = m_clock.standsStill(now);
    const int32_t heard = m_clock.at(now);
    if (standsStill) *standsStill = stands;
    if (m_easing && !stands) {
        const int32_t eased = easedClock(now);
        if (heard < eased) return eased;
        m_easing = false;
    }
    return heard;
}

size_t VAudioControlThread::queuedPackets() {
    VLocker guard(m_lock);
    return m_queue.size();
}

void VAudioControlThread::reset() {
    {
        VLocker guard(m_lock);
        m_clock.reset();
        m_bufferMs = 0;
        m_requestsHeld = 0;
        m_requests = 0;
        m_runsFree = false;
    }
    clear();
    VLOG_TRACE("VAudioControlThread::reset", "VAudioControlThread reset OK");
}

void VAudioControlThread::clear() {
    VLocker guard(m_lock);
    m_queue.clear();
    m_takesInWindow = 0;
    m_shortestSpan = INT32_MAX;
    m_leastLead = std::chrono::microseconds::max();
    m_slackWindows = 0;
    m_dropNext = false;
    m_beforePicture = false;
    m_bridging = false;
    m_easing = false;
}
