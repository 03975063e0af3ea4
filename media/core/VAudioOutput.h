#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

class RtAudio;
class VAudioControlThread;

// One sound-output stream on the default output device, fed from the audio queue: every
// buffer the device asks for is the oldest queued packet at the playback volume, or silence.
// All RtAudio errors stop here.
class VAudioOutput {
public:
    explicit VAudioOutput(VAudioControlThread* queue);
    ~VAudioOutput();
    VAudioOutput(const VAudioOutput&) = delete;
    VAudioOutput& operator=(const VAudioOutput&) = delete;

    // Devices with output channels; 0 when no sound server can be reached.
    static int countOutputDevices();
    // Set when the sound library reports a device failure while a stream plays.
    static bool deviceFailed() { return s_deviceFailed.load(); }
    static void clearDeviceFailed() { s_deviceFailed.store(false); }
    static void markDeviceFailed() { s_deviceFailed.store(true); }

    bool open(int channels, int sampleRate, int bufferFrames);
    // Stops the stream if it is open; safe from any thread, any number of times.
    void stop();

private:
    static int outputCallback(void* output, void* input, unsigned frames, double streamTime,
                              unsigned status, void* userData);
    void fill(uint8_t* output, unsigned frames);
    int32_t latencyMs(unsigned bufferFrames, int sampleRate);

    static std::atomic<bool> s_deviceFailed;

    VAudioControlThread* const m_queue;
    std::unique_ptr<RtAudio> m_audio;
    std::mutex m_streamMutex;  // serialises open and stop
    int m_channels = 0;
    int m_bufferFrames = 0;
};
