#include "VAudioControlThread.h"

#include "VLog.h"
#include "common/LogWriter.h"

VAudioControlThread::~VAudioControlThread()
{
    clear();
}

void VAudioControlThread::addAudioPacket(std::unique_ptr<Packet> packet)
{
    VLocker guard(m_lock);
    if (m_queue.size() >= kMaxPackets) {
        m_queue.pop_front();
        WriteLogLine(L"VAudioControlThread audio queue full, oldest packet dropped, size:%d", int(m_queue.size()));
    }
    m_queue.push_back(std::move(packet));
}

MString VAudioControlThread::takeAudioPacket()
{
    std::unique_ptr<Packet> packet;
    {
        VLocker guard(m_lock);
        if (m_queue.empty())
            return MString();
        packet = std::move(m_queue.front());
        m_queue.pop_front();
        m_audioClock.store(packet->pts);
    }
    // The listener stores its time before it reads the clock, and the clock is stored before
    // the time is read here: one side or the other sees the other's value.
    if (m_clockListener && packet->pts >= m_awaitedClock.load())
        m_clockListener->wake();
    return std::move(packet->data);
}

size_t VAudioControlThread::queuedPackets()
{
    VLocker guard(m_lock);
    return m_queue.size();
}

void VAudioControlThread::reset()
{
    m_audioClock.store(0);
    clear();
    VLOG_TRACE("VAudioControlThread::reset", "VAudioControlThread reset OK");
}

void VAudioControlThread::clear()
{
    VLocker guard(m_lock);
    m_queue.clear();
}
