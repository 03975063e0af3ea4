/*
 * Runs one connection attempt after another until a stop, draining the publish queue into each
 * that succeeds. Every attempt has its own connection and muxer, so remembered parameter sets end
 * with it. The connection lives on this thread's stack and is shared with the stopping thread only
 * through m_connection, set and cleared by attach().
 */
#include "VRtmpSendThread.h"

#include "VAVQueue.h"
#include "VLog.h"
#include "VRtmpConnection.h"
#include "VRtmpMuxer.h"

int VRtmpSendThread::run() {
    VAVQueue::instance()->setConsumer(this);
    while (!isStopRequested()) {
        VAVQueue::instance()->reSendSequenceHeader();
        VRtmpConnection connection(m_url);
        VRtmpMuxer muxer(&connection);
        if (attach(&connection) && connection.connect() == 1) {
            int result = service(muxer);
            connection.close();
            VLOG_ERROR("VRtmpSendThread::run", "RTMP Muxer service end, ret=%d", result);
        } else {
            VLOG_ERROR("VRtmpSendThread::run", "RTMP Muxer Start failed.");
            connection.close();
            // Pauses 3000 ms after a failed connect, less if a stop comes; a failed send
            // reconnects without this pause.
            waitForStop(kRetrySeconds * 1000);
        }
        // Must come before the connection goes out of scope, or interruptWork() could reach a
        // destroyed object.
        attach(nullptr);
    }
    VAVQueue::instance()->setConsumer(nullptr);
    VLOG_TRACE("VRtmpSendThread::run", "VRtmpSendThread exit normally.");
    return 0;
}

// False when a stop came first: the attempt is not started at all.
bool VRtmpSendThread::attach(VRtmpConnection* connection) {
    // stop() sets its flag before interruptWork() takes this mutex, so either the interrupt finds
    // the new pointer or the flag is seen here.
    std::lock_guard<std::mutex> guard(m_connectionMutex);
    m_connection = connection;
    return !isStopRequested();
}

void VRtmpSendThread::interruptWork() {
    std::lock_guard<std::mutex> guard(m_connectionMutex);
    if (m_connection) m_connection->interrupt();
}

int VRtmpSendThread::service(VRtmpMuxer& muxer) {
    while (!isStopRequested()) {
        // Read before the queue is emptied: a packet that arrives after takeAll() changes the
        // count, and the wait returns at once.
        uint64_t seen = wakeCount();
        VAVPacketList batch = VAVQueue::instance()->takeAll();
        if (batch.empty()) {
            waitForWake(seen);  // the queue wakes this thread for every packet, and so does a stop
            continue;
        }
        for (const auto& packet : batch) {
            if (packet->type == VAVPacket::Video && muxer.sendVideo(packet->data, packet->timestamp) != 1) {
                VLOG_ERROR("VRtmpSendThread::service", "send video error.");
                return -1;
            }
            if (packet->type == VAVPacket::Audio && muxer.sendAudio(packet->data, packet->timestamp) != 1) {
                VLOG_ERROR("VRtmpSendThread::service", "send audio error.");
                return -2;
            }
            if (isStopRequested()) break;
        }
    }
    return 0;
}
