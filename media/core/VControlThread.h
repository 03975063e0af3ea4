#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>

#include "Packet.h"
#include "VAudioControlThread.h"
#include "VImage.h"
#include "VLock.h"
#include "VRgbConverter.h"
#include "VThread.h"

// Holds decoded video frames and releases each to the frame callback once the audio clock
// has reached its presentation time, so picture and sound stay together. A frame becomes an
// RGB24 image only when it is released: frames dropped on the way are never converted, and
// the conversion writes straight into the image the callee gets.
class VControlThread : public VThread {
public:
    static constexpr size_t kMaxFrames = 31;
    // A frame is behind the live picture once the frame after it has been due this long; it is
    // then dropped, unless it is a key frame.
    static constexpr int32_t kBehindMs = 100;

    VControlThread();
    ~VControlThread() override;

    // Also waits for a delivery in progress, so after a change no frame reaches the old callback.
    void setFrameCallback(VFrameCallback callback, void* userData);
    // The size the callback's owner shows frames at; set before the thread starts.
    void setFrameRequest(std::shared_ptr<const VFrameRequest> request) { m_converter.setRequest(std::move(request)); }
    VAudioControlThread* audioControl() { return m_audioControl.get(); }
    // Queues the frame; when kMaxFrames already wait the oldest that is not a key frame goes,
    // never the newest.
    void addVideoPacket(std::unique_ptr<Packet> packet);
    size_t queuedFrames();
    // Frames let go without being shown: the oldest of a full queue, and frames behind.
    uint64_t droppedFrames() const { return m_droppedFrames.load(); }
    // Tells the callback's owner, with an image without pixels (VImage::report), that the stream
    // cannot be shown or has no pictures; like a frame, never after the callback has been changed.
    void reportStream(VImage::Report kind);
    // Drops every held frame and the audio, sets the audio clock to 0 and allows a new start,
    // whose first frame is shown without waiting for the clock.
    void reset();

protected:
    int run() override;

private:
    bool waitForClock(int32_t pts);
    bool isBehind(const std::deque<std::unique_ptr<Packet>>& batch);
    void release(const Packet& packet);

    std::deque<std::unique_ptr<Packet>> m_queue;
    VLock m_lock;          // guards the queue
    VLock m_deliveryLock;  // held while a frame is delivered; guards the callback
    VFrameCallback m_frameCallback = nullptr;
    void* m_userData = nullptr;
    VRgbConverter m_converter;  // used on the pacing thread only
    std::unique_ptr<VAudioControlThread> m_audioControl;
    std::atomic<uint64_t> m_droppedFrames{0};
    std::atomic<bool> m_shownAny{false};  // since the last reset
};
