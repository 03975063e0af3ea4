#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>

#include "Packet.h"
#include "VAudioClock.h"
#include "VLock.h"
#include "VThread.h"

// The queue of decoded audio waiting for the sound output, with the audio clock: the
// presentation time of what the listener hears now, that is of the packets taken for output
// less what the sound device still holds before them, moving on with the wall clock while the
// device plays (VAudioClock). Never started as a thread.
class VAudioControlThread : public VThread {
public:
    static constexpr size_t kMaxPackets = 151;
    // A live stream is heard live: once the queued audio spans more than this, the oldest goes
    // until kKeptBacklogMs remain, and the pictures follow the clock's jump.
    static constexpr int32_t kMaxBacklogMs = 300;
    static constexpr int32_t kKeptBacklogMs = 20;
    // A queue that spans more than kSteadyBacklogMs at every take for kSteadyWindowTakes takes
    // (about a second) is dropped the same way: every packet that stays queued is heard that
    // much later, so no more than two may stay. When every packet of kSlackWindows such windows in
    // a row came leadForADrop or more ahead of the device's request, the stream is a packet further
    // ahead of the device than its unevenness needs: one packet goes, and the packets after it
    // still come within the device's wait.
    static constexpr int32_t kSteadyBacklogMs = 40;
    static constexpr int kSteadyWindowTakes = 40;
    static constexpr int kSlackWindows = 5;
    static constexpr int32_t kOnTimeMs = 6;
    // How long the device waits for a packet not yet come, in quarters of a packet. It asks when
    // it holds all it may (two packets), so it plays on meanwhile, and what it still holds after
    // the wait is the margin against a late packet: half a packet. Sound comes with the pictures it
    // is interleaved with, unevenly; the wait lets the device's own buffer take that unevenness,
    // where a shorter one kept packets waiting in the queue on top of a full device.
    static constexpr int kDeviceWaitQuarters = 6;
    // The least lead of every packet for a drop: a packet that came that far ahead comes a
    // packet's length later after the drop, still kOnTimeMs inside the device's wait.
    static constexpr std::chrono::microseconds leadForADrop(int32_t bufferMs) {
        return std::chrono::microseconds(kOnTimeMs * 1000 - bufferMs * 1000 * (kDeviceWaitQuarters - 4) / 4);
    }

    // The pace of the clock, in quarters of the wall clock's, while it slows down to a device's that
    // took over behind the pictures: frames come a third further apart until the two meet.
    static constexpr int kEasedQuarters = 3;

    using Time = VAudioClock::Time;

    ~VAudioControlThread() override;

    // The thread woken when a packet taken moves the clock to the time it waits for, or moves a
    // clock that stood still (the pacing thread).
    void setClockListener(VThread* listener) { m_clockListener = listener; }
    // The listener's next time: a packet taken short of it does not wake the listener.
    void awaitClock(int32_t pts) { m_awaitedClock.store(pts); }
    void addAudioPacket(std::unique_ptr<Packet> packet, Time arrived = std::chrono::steady_clock::now());
    // What the sound device holds between taking a packet and playing it, and a packet's length. Set
    // before the device's first request: a device fills what it holds (latency / buffer requests at
    // once) before it plays. A device that takes over from another starts as the first one does
    // (startWithPicture), from the time heard.
    void setOutputDevice(int32_t latencyMs, int32_t bufferMs);
    // The oldest packet's samples, advancing the clock to its time; empty when none wait. `asked`
    // is when the device asked for it: what the device holds lies ahead of the packet from then on,
    // however long the packet kept it waiting.
    MString takeAudioPacket(Time asked = std::chrono::steady_clock::now());
    // Waits at most `wait` for a packet to take; false when none came.
    bool awaitAudioPacket(std::chrono::microseconds wait);
    // A stream without sound: from now on the clock is `pts` moving on with the wall clock, until
    // the next reset; called again, it moves on from the new time.
    void runClockFrom(int32_t pts);
    // The first picture of an attempt, of that time, is on screen: the sound queued from before it
    // (what the first look at the stream read while the server held the video back for its key
    // frame) goes, and so does any such sound still to come. Kept, it would start the clock that far
    // behind the picture, which would then stand until the clock came up to it.
    // Until the device plays, the clock moves on from the picture's time with the wall clock: a device
    // still opening (slower on a busy machine) takes nothing, and one just opened takes what it holds
    // at once and may then wait for the sound server to start its stream (an idle sink does so up to
    // two seconds later); the pictures wait for neither. Each packet the device takes meanwhile is
    // the one heard in step with the pictures if it plays at once, the older ones going. The first
    // packet it takes beyond what it holds shows it plays: from then on the clock is the device's,
    // which starts about where the pictures are (the sound it took was theirs), rather than where it
    // stalled, which the pictures would stand for and then skip to. Where the device's is behind them
    // (by what it holds at most, a stream bringing its sound a little later than its pictures), the
    // clock slows down to it rather than step back.
    void startWithPicture(int32_t pts);
    // The time heard now; `standsStill` tells whether it moves only with the next packet taken.
    int32_t audioClock(bool* standsStill = nullptr);
    size_t queuedPackets();
    void reset();
    void clear();

private:
    struct Queued {
        std::unique_ptr<Packet> packet;
        Time arrived;
    };

    bool queue(std::unique_ptr<Packet> packet, Time arrived);  // true when the queue was empty
    void catchUp();
    void trimSteadyBacklog(std::chrono::microseconds lead);
    int32_t queuedSpan() const;
    bool devicePlays() const;
    int32_t bridgedClock(Time now) const;
    void easeIntoDevice(Time at);
    int32_t easedClock(Time now) const;
    void dropBehindPictures(Time asked);
    void movePicturesUp(Time now);
    void dropOldest();

    std::deque<Queued> m_queue;
    VLock m_lock;
    std::condition_variable_any m_arrived;  // a packet was queued
    VAudioClock m_clock;                    // under the lock
    std::atomic<int32_t> m_awaitedClock{INT32_MIN};
    int m_takesInWindow = 0;                                                   // under the lock
    int32_t m_shortestSpan = INT32_MAX;                                        // under the lock
    int32_t m_bufferMs = 0;                                                    // under the lock
    std::chrono::microseconds m_leastLead = std::chrono::microseconds::max();  // under the lock
    int m_slackWindows = 0;        // under the lock: windows in a row every packet was in hand in time
    bool m_dropNext = false;       // under the lock: the next packet to come goes
    bool m_beforePicture = false;  // under the lock: packets older than m_firstPicture go as they come
    int32_t m_firstPicture = 0;
    bool m_bridging = false;  // under the lock: the clock follows the wall clock until the device plays
    int32_t m_wallFrom = 0;   // under the lock: the wall clock's time starts here (bridging, no sound)
    Time m_wallSince{};
    int m_requestsHeld = 0;  // under the lock: the device's requests before it plays (what it holds)
    int m_requests = 0;      // under the lock: its requests since the reset, up to one beyond those
    bool m_easing = false;   // under the lock: the clock slows down to the device's from m_easedFrom
    int32_t m_easedFrom = 0;
    Time m_easedSince{};
    bool m_runsFree = false;  // under the lock: a stream without sound, the clock is the wall clock's
    VThread* m_clockListener = nullptr;
};
