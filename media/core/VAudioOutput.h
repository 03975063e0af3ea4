#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

class RtAudio;
class VAudioControlThread;
class VSilentOutput;

// One sound-output stream on the default output device, fed from the audio queue: every
// buffer the device asks for is the oldest queued packet at the playback volume, or silence.
// While no device opens (no sound server, or one that refuses), a silent stand-in takes the
// packets in the device's place, so the pictures still play, and asks for the device again now
// and then. All RtAudio errors stop here.
class VAudioOutput {
public:
    // The device buffers the stream may hold: the latency asked of the sound server, its sink's
    // share included. Its default target of about two seconds would hold the sound that long.
    // Every buffer the stream may hold is heard that much later; the device's wait for a late
    // packet (VAudioControlThread::kDeviceWaitQuarters) lets these buffers take the stream's
    // unevenness rather than a queue on top of them. Two hold 46 ms and cost what ffmpeg's playing
    // costs with the same request; three held 23 ms more of every packet (the audio clock leaves
    // them out, and moves on smoothly between the device's requests). Three cut the sound output's
    // own cost, and the sound server's, to 0.6-0.8 of two's, but the whole player's to about 0.9,
    // and kept the sound 24-45 ms behind ffmpeg's playing where two keep it 5-22 ms behind.
    static constexpr unsigned kDeviceBuffers = 2;

    explicit VAudioOutput(VAudioControlThread* queue);
    ~VAudioOutput();
    VAudioOutput(const VAudioOutput&) = delete;
    VAudioOutput& operator=(const VAudioOutput&) = delete;

    // What the sound server holds ahead of a packet as it is taken, in ms: the latency the sound
    // library reports (`reportedFrames`), or else the latency asked of the server for the stream.
    static int32_t heldAheadMs(long reportedFrames, unsigned bufferFrames, int sampleRate);
    // Devices with output channels; 0 when no sound server can be reached.
    static int countOutputDevices();
    // Set when the sound library reports a device failure while a stream plays.
    static bool deviceFailed() { return s_deviceFailed.load(); }
    static void clearDeviceFailed() { s_deviceFailed.store(false); }
    static void markDeviceFailed() { s_deviceFailed.store(true); }

    // The device's stream, or else the stand-in; false only when neither can start.
    bool open(int channels, int sampleRate, int bufferFrames);
    // Stops the stream if it is open, and the stand-in; safe from any thread, any number of times.
    void stop();

private:
    bool openDevice();  // under m_streamMutex
    bool reopenDevice();
    // Logs the device's going and coming back, once per change for the process.
    static void noteDevice(bool present);
    static int outputCallback(void* output, void* input, unsigned frames, double streamTime, unsigned status,
                              void* userData);
    void fill(uint8_t* output, unsigned frames);
    int32_t latencyMs(unsigned bufferFrames, int sampleRate);

    static std::atomic<bool> s_deviceFailed;

    VAudioControlThread* const m_queue;
    std::unique_ptr<RtAudio> m_audio;
    std::mutex m_streamMutex;  // serialises open and stop
    int m_channels = 0;
    int m_sampleRate = 0;
    int m_bufferFrames = 0;
    bool m_stopped = false;     // under m_streamMutex: a stand-in opens no device after a stop
    std::mutex m_standInMutex;  // guards m_standIn; never taken under m_streamMutex
    std::unique_ptr<VSilentOutput> m_standIn;
};
