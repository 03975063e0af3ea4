#include "VAudioOutput.h"

#include <RtAudio.h>

#include <chrono>
#include <cstring>

#include "VAudioControlThread.h"
#include "VLog.h"
#include "VPlaybackVolume.h"
#include "VSilentOutput.h"
#include "VSoundApi.h"
#include "common/LogWriter.h"

std::atomic<bool> VAudioOutput::s_deviceFailed{false};

namespace {

void onSoundError(RtAudioError::Type type, const std::string& message) {
    VLOG_WARN("VAudioOutput::onSoundError", "sound output: %s", message.c_str());
    if (type != RtAudioError::WARNING && type != RtAudioError::DEBUG_WARNING) VAudioOutput::markDeviceFailed();
}

}  // namespace

VAudioOutput::VAudioOutput(VAudioControlThread* queue) : m_queue(queue) {}

VAudioOutput::~VAudioOutput() {
    stop();
    m_standIn.reset();
    std::lock_guard<std::mutex> guard(m_streamMutex);
    try {
        m_audio.reset();
    } catch (const std::exception&) {
        // closing a broken stream is not worth reporting
    }
}

int VAudioOutput::countOutputDevices() {
    try {
        RtAudio audio(kSoundApi);
        int count = 0;
        unsigned devices = audio.getDeviceCount();
        for (unsigned i = 0; i < devices; ++i) {
            if (audio.getDeviceInfo(i).outputChannels > 0) ++count;
        }
        return count;
    } catch (const RtAudioError& error) {
        error.printMessage();
    } catch (const std::exception&) {
    }
    return 0;
}

bool VAudioOutput::open(int channels, int sampleRate, int bufferFrames) {
    {
        std::lock_guard<std::mutex> guard(m_streamMutex);
        m_channels = channels;
        m_sampleRate = sampleRate;
        m_bufferFrames = bufferFrames;
        if (m_stopped) return false;
        if (openDevice()) {
            noteDevice(true);
            return true;
        }
    }
    noteDevice(false);
    // The stand-in's packets are heard the moment they are taken.
    m_queue->setOutputDevice(0, int32_t(long(bufferFrames) * 1000 / sampleRate));
    std::lock_guard<std::mutex> guard(m_standInMutex);
    m_standIn = std::make_unique<VSilentOutput>(m_queue, [this] { return reopenDevice(); });
    m_standIn->start(bufferFrames, sampleRate);
    return true;
}

// On the stand-in's thread: true when the device took over, or the output was stopped meanwhile.
bool VAudioOutput::reopenDevice() {
    std::lock_guard<std::mutex> guard(m_streamMutex);
    if (m_stopped) return true;
    if (!openDevice()) return false;
    noteDevice(true);
    return true;
}

void VAudioOutput::noteDevice(bool present) {
    static std::atomic<int> s_present{-1};  // not known yet
    const int was = s_present.exchange(present ? 1 : 0);
    if (was == int(present)) return;
    if (!present)
        WriteLogLine(L"no audio output device");
    else if (was == 0)
        WriteLogLine(L"audio output device open again");
}

// Each enumeration leaves memory behind in the sound library, so the devices are counted once
// for each open, and the stand-in asks at growing pauses.
bool VAudioOutput::openDevice() {
    if (countOutputDevices() == 0) return false;
    const int channels = m_channels, sampleRate = m_sampleRate, bufferFrames = m_bufferFrames;
    try {
        m_audio = std::make_unique<RtAudio>(kSoundApi);
        RtAudio::StreamParameters parameters;
        parameters.deviceId = m_audio->getDefaultOutputDevice();
        parameters.nChannels = unsigned(channels);
        parameters.firstChannel = 0;
        RtAudio::StreamOptions options;
        options.numberOfBuffers = kDeviceBuffers;
        unsigned frames = unsigned(bufferFrames);
        m_audio->openStream(&parameters, nullptr, RTAUDIO_SINT16, unsigned(sampleRate), &frames,
                            &VAudioOutput::outputCallback, this, &options, &onSoundError);
        // The queue knows the device before its first request, which comes once the stream starts.
        m_queue->setOutputDevice(latencyMs(frames, sampleRate), int32_t(long(frames) * 1000 / sampleRate));
        m_audio->startStream();
        return true;
    } catch (const RtAudioError& error) {
        error.printMessage();
    } catch (const std::exception&) {
    }
    return false;
}

void VAudioOutput::stop() {
    {
        // First the stand-in, which may be waiting for the stream lock to open the device.
        std::lock_guard<std::mutex> guard(m_standInMutex);
        if (m_standIn) m_standIn->stop();
    }
    std::lock_guard<std::mutex> guard(m_streamMutex);
    m_stopped = true;
    try {
        if (m_audio && m_audio->isStreamOpen() && m_audio->isStreamRunning()) m_audio->stopStream();
    } catch (const RtAudioError& error) {
        error.printMessage();
    } catch (const std::exception&) {
    }
}

int32_t VAudioOutput::latencyMs(unsigned bufferFrames, int sampleRate) {
    return heldAheadMs(m_audio->getStreamLatency(), bufferFrames, sampleRate);
}

// The sound library asks for the next packet the moment the last one has gone into the stream,
// which the server then lets hold all it was asked for: the server's whole latency, its sink's
// share included, lies ahead of the packet taken, not one buffer less.
int32_t VAudioOutput::heldAheadMs(long reportedFrames, unsigned bufferFrames, int sampleRate) {
    long frames = reportedFrames > 0 ? reportedFrames : long(kDeviceBuffers) * long(bufferFrames);
    return int32_t(frames * 1000 / sampleRate);
}

int VAudioOutput::outputCallback(void* output, void*, unsigned frames, double, unsigned, void* userData) {
    static_cast<VAudioOutput*>(userData)->fill(static_cast<uint8_t*>(output), frames);
    return 0;
}

// A packet plays only when it is exactly one device buffer; anything else is silence, but it
// still moves the audio clock. A device that asks before the next packet has come waits for it a
// while: silence handed over early would sit in the device ahead of that packet, and of every
// later one, as delay. The device holds at most all it may when it asks, so the packet is heard
// no later than that after the request, however long it kept the device waiting (the audio clock
// keeps the earliest such reading).
void VAudioOutput::fill(uint8_t* output, unsigned frames) {
    const auto asked = std::chrono::steady_clock::now();
    m_queue->awaitAudioPacket(std::chrono::microseconds(long(frames) * 1'000'000 *
                                                        VAudioControlThread::kDeviceWaitQuarters / 4 / m_sampleRate));
    MString samples = m_queue->takeAudioPacket(asked);
    size_t bufferBytes = size_t(frames) * 2 * size_t(m_channels);
    if (samples.length() == bufferBytes) {
        std::memcpy(output, samples.data(), bufferBytes);
        applyVolume(output, bufferBytes, 1, playbackVolume());
    } else {
        std::memset(output, 0, bufferBytes);
    }
}
