#pragma once

#include <deque>
#include <memory>
#include <vector>

#include "Packet.h"
#include "VAudioControlThread.h"
#include "VImage.h"
#include "VLock.h"
#include "VThread.h"

// Holds decoded video frames and releases each to the frame callback once the audio clock
// has reached its presentation time, so picture and sound stay together.
class VControlThread : public VThread {
public:
    static constexpr size_t kMaxFrames = 31;
    // New frames and a moving audio clock wake the thread; these bound a wait all the same.
    static constexpr int kIdleWaitMs = 20;
    static constexpr int kClockWaitMs = 10;

    VControlThread();
    ~VControlThread() override;

    // Also waits for a delivery in progress, so after a change no frame reaches the old callback.
    void setFrameCallback(VFrameCallback callback, void* userData);
    VAudioControlThread* audioControl() { return m_audioControl.get(); }
    // Queues the frame, or drops it when kMaxFrames already wait.
    void addVideoPacket(std::unique_ptr<Packet> packet);
    // A picture for the player to convert the next frame into: one whose frame has been
    // delivered or dropped, or a new one. Reused pictures keep the heap from growing and
    // shrinking by a whole frame at every frame.
    std::unique_ptr<VImage> takeSpareImage();
    size_t queuedFrames();
    // Drops every held frame and the audio, sets the audio clock to 0 and allows a new start.
    void reset();

protected:
    int run() override;

private:
    bool waitForClock(int32_t pts);
    void release(Packet& packet);
    void keepSpareImage(std::unique_ptr<VImage> image);  // m_lock held

    std::deque<std::unique_ptr<Packet>> m_queue;
    std::vector<std::unique_ptr<VImage>> m_spareImages;
    VLock m_lock;          // guards the queue and the spare pictures
    VLock m_deliveryLock;  // held while a frame is delivered; guards the callback
    VFrameCallback m_frameCallback = nullptr;
    void* m_userData = nullptr;
    std::unique_ptr<VAudioControlThread> m_audioControl;
};
