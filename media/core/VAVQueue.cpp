/*
 * Producers' packets are stamped and appended under m_queueLock, then the consumer thread is woken
 * to fetch them. Stamping and appending under the same lock keeps the list in stamp order.
 * Sequence headers take the clock's current value without advancing it, and their stored copies
 * lead the list again after a restart.
 */
#include "VAVQueue.h"

#include <mutex>

#include "VLog.h"
#include "VThread.h"

namespace {
std::mutex g_instanceMutex;
VAVQueue* g_instance = nullptr;
}  // namespace

VAVQueue::VAVQueue() {
    setAudioStep(23);
    setVideoStep(50);
}

VAVQueue* VAVQueue::instance() {
    std::lock_guard<std::mutex> guard(g_instanceMutex);
    if (!g_instance) g_instance = new VAVQueue();
    return g_instance;
}

// Pointers obtained from instance() dangle after this; the next instance() call builds a queue
// with no headers and no consumer.
void VAVQueue::destroyInstance() {
    std::lock_guard<std::mutex> guard(g_instanceMutex);
    delete g_instance;
    g_instance = nullptr;
}

void VAVQueue::enqueue(std::unique_ptr<VAVPacket> packet) {
    if (!packet) return;
    VLocker guard(m_queueLock);
    // The count includes audio, and video is refused from 31 waiting packets on. The test comes
    // before stamping, so a dropped packet uses up no timestamp.
    if (packet->type == VAVPacket::Video && m_packets.size() > kVideoBacklogLimit) {
        VLOG_TRACE("VAVQueue::enqueue", "VAVQueue has too many pkts, queue size %d", int(m_packets.size()));
        return;
    }
    packet->timestamp = packet->type == VAVPacket::Audio ? nextAudioTimestamp() : nextVideoTimestamp();
    m_packets.push_back(std::move(packet));
    if (m_consumer) m_consumer->wake();
}

void VAVQueue::setConsumer(VThread* consumer) {
    VLocker guard(m_queueLock);
    m_consumer = consumer;
}

VAVPacketList VAVQueue::takeAll() {
    VLocker guard(m_queueLock);
    VAVPacketList batch;
    batch.swap(m_packets);
    return batch;
}

void VAVQueue::reSendSequenceHeader() {
    VLocker guard(m_queueLock);
    m_audioHeaderSent = false;
    m_videoHeaderSent = false;
    // The clocks go back first, so that both headers below are stamped 0.
    reset();
    m_packets.clear();
    if (!m_videoHeader.isEmpty()) appendHeader(VAVPacket::Video, m_videoHeader, videoTimestamp());
    if (!m_audioHeader.isEmpty()) appendHeader(VAVPacket::Audio, m_audioHeader, audioTimestamp());
    VLOG_TRACE("VAVQueue::reSendSequenceHeader", "reSendSequenceHeader audio size = %d", int(m_audioHeader.length()));
}

void VAVQueue::setAudioSequenceHeader(const MString& bytes) {
    VLocker guard(m_queueLock);
    m_audioHeader = bytes;
    appendHeader(VAVPacket::Audio, bytes, audioTimestamp());
    m_audioHeaderSent = true;
}

void VAVQueue::setVideoSequenceHeader(const MString& bytes) {
    VLocker guard(m_queueLock);
    if (bytes == m_videoHeader || m_videoHeaderSent)  // the first header of a connection stands
        return;
    m_videoHeader = bytes;
    appendHeader(VAVPacket::Video, bytes, videoTimestamp());
    m_videoHeaderSent = true;
}

void VAVQueue::appendHeader(VAVPacket::Type type, const MString& bytes, int64_t timestamp) {
    auto packet = std::make_unique<VAVPacket>(type, bytes);
    packet->timestamp = timestamp;
    m_packets.push_back(std::move(packet));
    if (m_consumer) m_consumer->wake();
}
