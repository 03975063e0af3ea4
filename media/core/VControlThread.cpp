#include "VControlThread.h"

#include <algorithm>

#include "VLog.h"

VControlThread::VControlThread() : m_audioControl(std::make_unique<VAudioControlThread>()) {
    m_audioControl->setClockListener(this);
}

VControlThread::~VControlThread() {
    stop();
    waitForExit();
}

void VControlThread::setFrameCallback(VFrameCallback callback, void* userData) {
    VLocker guard(m_deliveryLock);
    m_frameCallback = callback;
    m_userData = userData;
}

void VControlThread::addVideoPacket(std::unique_ptr<Packet> packet) {
    bool wasEmpty;
    {
        VLocker guard(m_lock);
        if (m_queue.size() >= kMaxFrames) {
            auto oldest = std::find_if(m_queue.begin(), m_queue.end(), [](const auto& p) { return !p->keyFrame; });
            m_queue.erase(oldest == m_queue.end() ? m_queue.begin() : oldest);
            ++m_droppedFrames;
        }
        wasEmpty = m_queue.empty();
        m_queue.push_back(std::move(packet));
    }
    // Only a pacing thread that found the queue empty waits for frames; frames added behind
    // others are taken together with them.
    if (wasEmpty) wake();
}

size_t VControlThread::queuedFrames() {
    VLocker guard(m_lock);
    return m_queue.size();
}

void VControlThread::reset() {
    m_audioControl->reset();
    {
        VLocker guard(m_lock);
        m_queue.clear();
    }
    m_shownAny.store(false);
    clearStop();
    VLOG_TRACE("VControlThread::reset", "control thread reset OK.");
}

int VControlThread::run() {
    while (!isStopRequested()) {
        uint64_t seen = wakeCount();
        std::deque<std::unique_ptr<Packet>> batch;
        {
            VLocker guard(m_lock);
            batch.swap(m_queue);
        }
        if (batch.empty()) {
            waitForWake(seen);
            continue;
        }
        // Each frame is let go of once released, so its picture goes back to the decoder while
        // the rest of the batch waits and the queue fills again behind it. A frame behind the
        // live picture is not shown: showing it would only delay the frames after it.
        // The first picture of an attempt goes at once: a sound device just opened may take a
        // good part of a second before it asks for more than its first buffers, and the clock
        // stands still meanwhile. The sound from before it goes, so the clock starts with it.
        if (!m_shownAny.exchange(true)) {
            m_audioControl->startWithPicture(batch.front()->pts);
            release(*batch.front());
            batch.pop_front();
        }
        while (!batch.empty() && waitForClock(batch.front()->pts)) {
            if (isBehind(batch))
                ++m_droppedFrames;
            else
                release(*batch.front());
            batch.pop_front();
        }
    }
    VLOG_TRACE("VControlThread::run", "VControlThread exit normally.");
    return 0;
}

// Waits until the audio clock reaches pts; false on a stop request. The clock moves with the
// wall clock while the sound plays, so the wait lasts until the time it reaches pts; a clock that
// stands still moves again only with a packet taken, which wakes this thread.
bool VControlThread::waitForClock(int32_t pts) {
    m_audioControl->awaitClock(pts);
    for (;;) {
        uint64_t seen = wakeCount();
        bool standsStill = false;
        int32_t clock = m_audioControl->audioClock(&standsStill);
        if (clock >= pts) return !isStopRequested();
        if (standsStill ? waitForWake(seen) : waitForWake(seen, pts - clock)) return false;
    }
}

// The batch's first frame is due; it is behind when the next one has been due for a while.
bool VControlThread::isBehind(const std::deque<std::unique_ptr<Packet>>& batch) {
    return batch.size() > 1 && !batch.front()->keyFrame && m_audioControl->audioClock() - batch[1]->pts >= kBehindMs;
}

void VControlThread::release(const Packet& packet) {
    VLocker guard(m_deliveryLock);
    if (!m_frameCallback || !packet.picture) return;
    std::unique_ptr<VImage> image = m_converter.convert(*packet.picture);
    if (!image) return;
    image->pts = packet.pts;
    m_frameCallback(image.release(), m_userData);  // the callee owns the image
}

void VControlThread::reportStream(VImage::Report kind) {
    VLocker guard(m_deliveryLock);
    if (!m_frameCallback) return;
    auto report = std::make_unique<VImage>();
    report->report = kind;
    m_frameCallback(report.release(), m_userData);
}
