#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>

#include "Packet.h"
#include "VLock.h"
#include "VThread.h"

// The queue of decoded audio waiting for the sound output, with the audio clock: the
// presentation time of the packet most recently taken for output. Never started as a thread.
class VAudioControlThread : public VThread {
public:
    static constexpr size_t kMaxPackets = 151;

    ~VAudioControlThread() override;

    // The thread woken when the clock reaches the time it waits for (the pacing thread).
    void setClockListener(VThread* listener) { m_clockListener = listener; }
    // The listener's next time: the clock moving short of it does not wake the listener.
    void awaitClock(int32_t pts) { m_awaitedClock.store(pts); }
    void addAudioPacket(std::unique_ptr<Packet> packet);
    // The oldest packet's samples, advancing the clock to its time; empty when none wait.
    MString takeAudioPacket();
    int32_t audioClock() const { return m_audioClock.load(); }
    size_t queuedPackets();
    void reset();
    void clear();

private:
    std::deque<std::unique_ptr<Packet>> m_queue;
    VLock m_lock;
    std::atomic<int32_t> m_audioClock{0};
    std::atomic<int32_t> m_awaitedClock{INT32_MIN};
    VThread* m_clockListener = nullptr;
};
