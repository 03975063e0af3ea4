#include "VAudioControlThread.h"

#include <algorithm>

#include "VLog.h"
#include "common/LogWriter.h"

VAudioControlThread::~VAudioControlThread() { clear(); }

void VAudioControlThread::addAudioPacket(std::unique_ptr<Packet> packet) {
    VLocker guard(m_lock);
    if (m_queue.size() >= kMaxPackets) {
        m_queue.pop_front();
        WriteLogLine(L"VAudioControlThread audio queue full, oldest packet dropped, size:%d", int(m_queue.size()));
    }
    m_queue.push_back(std::move(packet));
    catchUp();
    m_arrived.notify_all();
}

bool VAudioControlThread::awaitAudioPacket(std::chrono::milliseconds wait) {
    std::unique_lock<VLock> guard(m_lock);
    return m_arrived.wait_for(guard, wait, [this] { return !m_queue.empty(); });
}

// Called under the lock with a packet just added. A stall of the sound device or a burst from
// the network would otherwise stay in the queue as a delay for good.
void VAudioControlThread::catchUp() {
    if (queuedSpan() > kMaxBacklogMs) dropOldest();
}

// Called under the lock as the device takes a packet. A backlog below the bound that never
// drains (what was left after a stall, since sound arrives as fast as it is played) is a delay
// all the same: when a whole window of takes never saw the queue short, it goes too. A queue
// that never ran empty at a take for kSlackWindows windows in a row holds a packet more than the
// stream's unevenness needs (without it, it would still have had a packet at every request): the
// oldest goes. Counting several windows keeps a stream that comes unevenly (a busy machine)
// from losing a packet, and then a late one, every other second.
void VAudioControlThread::trimSteadyBacklog() {
    m_shortestSpan = std::min(m_shortestSpan, m_queue.empty() ? -1 : queuedSpan());
    if (++m_takesInWindow < kSteadyWindowTakes) return;
    m_slackWindows = m_shortestSpan >= 0 ? m_slackWindows + 1 : 0;
    if (m_shortestSpan > kSteadyBacklogMs) {
        dropOldest();
        m_slackWindows = 0;
    } else if (m_slackWindows >= kSlackWindows) {
        m_queue.pop_front();
        m_slackWindows = 0;
        VLOG_TRACE("VAudioControlThread::trimSteadyBacklog", "audio a packet behind the stream, one dropped");
    }
    m_takesInWindow = 0;
    m_shortestSpan = INT32_MAX;
}

int32_t VAudioControlThread::queuedSpan() const {
    return m_queue.empty() ? 0 : m_queue.back()->pts - m_queue.front()->pts;
}

void VAudioControlThread::dropOldest() {
    int32_t newest = m_queue.back()->pts;
    int dropped = 0;
    while (m_queue.size() > 1 && newest - m_queue.front()->pts > kKeptBacklogMs) {
        m_queue.pop_front();
        ++dropped;
    }
    VLOG_TRACE("VAudioControlThread::dropOldest", "audio behind the stream, %d packets dropped", dropped);
}

void VAudioControlThread::setOutputDevice(int32_t latencyMs, int32_t bufferMs) {
    VLocker guard(m_lock);
    m_clock.setDevice(latencyMs, bufferMs);
}

MString VAudioControlThread::takeAudioPacket() {
    std::unique_ptr<Packet> packet;
    bool wakeListener;
    {
        VLocker guard(m_lock);
        if (m_queue.empty()) return MString();
        packet = std::move(m_queue.front());
        m_queue.pop_front();
        VAudioClock::Time now = std::chrono::steady_clock::now();
        bool stoodStill = m_clock.standsStill(now);
        m_clock.taken(packet->pts, now);
        // The listener stores its time before it reads the clock, and the clock moves under the
        // lock before the time is read here: one side or the other sees the other's value.
        wakeListener = stoodStill || m_clock.at(now) >= m_awaitedClock.load();
        trimSteadyBacklog();
    }
    if (m_clockListener && wakeListener) m_clockListener->wake();
    return std::move(packet->data);
}

int32_t VAudioControlThread::audioClock(bool* standsStill) {
    VLocker guard(m_lock);
    VAudioClock::Time now = std::chrono::steady_clock::now();
    if (standsStill) *standsStill = m_clock.standsStill(now);
    return m_clock.at(now);
}

size_t VAudioControlThread::queuedPackets() {
    VLocker guard(m_lock);
    return m_queue.size();
}

void VAudioControlThread::reset() {
    {
        VLocker guard(m_lock);
        m_clock.reset();
    }
    clear();
    VLOG_TRACE("VAudioControlThread::reset", "VAudioControlThread reset OK");
}

void VAudioControlThread::clear() {
    VLocker guard(m_lock);
    m_queue.clear();
    m_takesInWindow = 0;
    m_shortestSpan = INT32_MAX;
    m_slackWindows = 0;
}
