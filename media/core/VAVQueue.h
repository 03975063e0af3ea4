#pragma once

#include <list>
#include <memory>

#include "MString.h"
#include "VAVPacket.h"
#include "VAVTimestampClock.h"
#include "VLock.h"

class VThread;

using VAVPacketList = std::list<std::unique_ptr<VAVPacket>>;

// The one queue between the publishing producers (encoder, microphone) and the send thread.
// It stamps packets, caps the video backlog and keeps the sequence headers that start every
// connection. Its lock is always taken before the clock's.
class VAVQueue : public VAVTimestampClock {
public:
    // More queued packets than this and video is dropped as it arrives.
    static constexpr size_t kVideoBacklogLimit = 30;

    static VAVQueue* instance();
    static void destroyInstance();

    void enqueue(std::unique_ptr<VAVPacket> packet);
    // The thread woken whenever a packet is queued (the send thread), or none.
    void setConsumer(VThread* consumer);
    VAVPacketList takeAll();
    // Starts a connection: the backlog goes, the clocks restart and the stored headers lead.
    void reSendSequenceHeader();
    void setAudioSequenceHeader(const MString& bytes);
    void setVideoSequenceHeader(const MString& bytes);

private:
    VAVQueue();
    void appendHeader(VAVPacket::Type type, const MString& bytes, int64_t timestamp);

    VLock m_queueLock;
    VAVPacketList m_packets;
    MString m_audioHeader;
    MString m_videoHeader;
    bool m_audioHeaderSent = false;
    bool m_videoHeaderSent = false;
    VThread* m_consumer = nullptr;  // woken under the lock, so it cannot go while being woken
};
