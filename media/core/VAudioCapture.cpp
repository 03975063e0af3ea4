/*
 * Sound travels from the device callback through m_pcm to the encoder thread and on into VAVQueue.
 * startCapture() prepares the encoder, queues its sequence header, opens the stream and starts the
 * thread last, so the header precedes the sound it describes. m_lock guards the sample buffer,
 * while m_streamLock guards ownership of the stream.
 */
#include "VAudioCapture.h"

#include "VAVQueue.h"
#include "VAudioEncoder.h"
#include "VDeviceLists.h"
#include "VLog.h"
#include "VSoundApi.h"

namespace {
constexpr unsigned kBufferFrames = 2048;
}  // namespace

VAudioCapture::VAudioCapture() = default;

VAudioCapture::~VAudioCapture() {
    stopCapture();
    if (m_audioEncoder) m_audioEncoder->fini();
}

// The index counts only devices that have inputs: if devices 1 and 3 of four do, index 1 gives
// device 3. An index beyond the inputs found is used as the device number itself.
unsigned VAudioCapture::deviceForIndex(RtAudio& audio, int micIndex) {
    if (micIndex == -1) return audio.getDefaultInputDevice();
    int counted = 0;
    unsigned count = audio.getDeviceCount();
    for (unsigned i = 0; i < count; ++i) {
        if (audio.getDeviceInfo(i).inputChannels == 0) continue;
        if (counted++ == micIndex) return i;
    }
    return unsigned(micIndex);
}

int VAudioCapture::startCapture(int bitRate, int sampleRate, int channels, int micIndex) {
    for (const auto& [number, name] : BuildMicrophoneList())
        VLOG_TRACE("VAudioCapture::startCapture", "---> %d %s", number, name.data());
    m_bitRate = bitRate;
    m_sampleRate = sampleRate;
    m_channels = channels;
    auto encoder = std::make_unique<VAudioEncoder_AAC>();
    if (!encoder->init(sampleRate, channels, bitRate)) return -1;
    VAVQueue::instance()->setAudioSequenceHeader(encoder->sequenceHeader());
    m_audioEncoder = std::move(encoder);
    try {
        auto audio = std::make_unique<RtAudio>(kSoundApi);
        RtAudio::StreamParameters parameters;
        parameters.deviceId = deviceForIndex(*audio, micIndex);
        parameters.nChannels = unsigned(channels);
        parameters.firstChannel = 0;
        unsigned frames = kBufferFrames;
        audio->openStream(nullptr, &parameters, RTAUDIO_SINT16, unsigned(sampleRate), &frames, &VAudioCapture::onSound,
                          this);
        audio->startStream();
        VLocker guard(m_streamLock);
        m_rtAudio = std::move(audio);
    } catch (const RtAudioError& error) {
        error.printMessage();
        return -1;
    }
    // Set before the thread starts, so its first packets are already stamped with the encoder's
    // frame duration.
    VAVQueue::instance()->setAudioStep(m_audioEncoder->frameDuration());
    return start() ? 0 : -1;
}

void VAudioCapture::stopCapture() {
    std::unique_ptr<RtAudio> audio;
    {
        VLocker guard(m_streamLock);
        // Moving the pointer out under the lock lets just one of several callers close the stream,
        // and the closing itself runs without the lock.
        audio = std::move(m_rtAudio);
    }
    if (!audio) return;
    try {
        if (audio->isStreamOpen()) audio->closeStream();
    } catch (const RtAudioError& error) {
        error.printMessage();
    }
}

int VAudioCapture::onSound(void*, void* input, unsigned frames, double, unsigned, void* userData) {
    auto* self = static_cast<VAudioCapture*>(userData);
    if (!input) return 0;
    {
        VLocker guard(self->m_lock);
        // Two bytes per sample: 2048 stereo frames add 8192 bytes.
        self->m_pcm.append(static_cast<const char*>(input), size_t(frames) * 2 * size_t(self->m_channels));
    }
    self->wake();
    return 0;
}

int VAudioCapture::run() {
    while (!isStopRequested()) {
        int frameBytes = m_audioEncoder->inputBytes();
        // Read before the buffer is checked, so that a wake arriving between the check and the
        // wait makes the count differ from seen.
        uint64_t seen = wakeCount();
        bool whole;
        {
            VLocker guard(m_lock);
            whole = m_pcm.size() >= size_t(frameBytes);
        }
        if (!whole) {
            waitForWake(seen);  // the sound callback wakes the thread with every buffer, a stop too
            continue;
        }
        if (!encodeBuffered(frameBytes)) {
            stopCapture();
            return 0;
        }
    }
    stopCapture();
    VLOG_TRACE("VAudioCapture::run", "VAudioCaptureThread exit normally.");
    return 0;
}

// Every whole frame buffered so far; the sound callback waits meanwhile.
bool VAudioCapture::encodeBuffered(int frameBytes) {
    VLocker guard(m_lock);
    size_t used = 0;
    bool ok = true;
    // With 4096-byte frames, 10000 buffered bytes give two frames, and 1808 bytes stay for the
    // next call.
    while (ok && m_pcm.size() - used >= size_t(frameBytes)) {
        MString output;
        ok = m_audioEncoder->encode(MString(m_pcm.data() + used, size_t(frameBytes)), &output);
        used += size_t(frameBytes);
        // An FLV tag body for AAC opens with two header bytes, so an output no longer than that
        // holds no sound.
        if (ok && output.length() > 2)
            VAVQueue::instance()->enqueue(std::make_unique<VAVPacket>(VAVPacket::Audio, std::move(output)));
    }
    // Erasing once at the end saves moving the remaining samples after every frame. A frame that
    // failed to encode is removed too.
    m_pcm.erase(0, used);
    return ok;
}
