#pragma once

#include <memory>

#include "MString.h"
#include "VLock.h"
#include "VThread.h"

class RtAudio;
class VAudioEncoderAbstract;

// Records the microphone as 16-bit PCM and, on its own thread, encodes it frame by frame into
// the publish queue.
class VAudioCapture : public VThread {
public:
    VAudioCapture();
    ~VAudioCapture() override;

    // Sets up the encoder, queues the sequence header, opens and starts the recording and the
    // thread. micIndex counts the recording devices from 0; -1 is the default input.
    int startCapture(int bitRate, int sampleRate, int channels, int micIndex);
    // Closes the recording; nothing when there is none.
    void stopCapture();

    // The sound device number a microphone index stands for.
    static unsigned deviceForIndex(RtAudio& audio, int micIndex);

protected:
    int run() override;

private:
    static int onSound(void* output, void* input, unsigned frames, double streamTime, unsigned status, void* userData);
    bool encodeBuffered(int frameBytes);

    std::unique_ptr<RtAudio> m_rtAudio;
    std::unique_ptr<VAudioEncoderAbstract> m_audioEncoder;
    VLock m_lock;  // guards m_pcm
    std::string m_pcm;
    VLock m_streamLock;  // guards m_rtAudio between the caller and the thread
    int m_sampleRate = 44100;
    int m_channels = 2;
    int m_bitRate = 96000;
};
