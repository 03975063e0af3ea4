#pragma once

#include <chrono>
#include <memory>
#include <mutex>

#include "MString.h"
#include "VThread.h"

class VAudioOutput;
class VControlThread;

// Plays one RTMP stream: decodes its video to RGB24 frames for the pacing thread and its audio
// to 16-bit samples for the sound output, and starts a new attempt after every end or failure
// until it is stopped.
class VVideoPlayer : public VThread {
public:
    // Bounds on a blocked network call: a silent or vanished server ends the attempt.
    static constexpr int kOpenTimeoutMs = 5000;
    static constexpr int kReadTimeoutMs = 3000;
    // Pause after an attempt that played; after failed ones it grows up to the longest.
    static constexpr int kRetryPauseMs = 1000;
    static constexpr int kLongestRetryPauseMs = 30000;
    // The pause after `failures` failed attempts in a row (0: the last one played).
    static std::chrono::milliseconds retryPause(int failures);
    // A stream that cannot be shown stays so until its publisher starts it anew, which the room
    // answers with a new playback: it is asked for again only at a long and growing pause.
    static constexpr int kRefusedPauseMs = 30000;
    static constexpr int kLongestRefusedPauseMs = 300000;
    // The pause after `refusals` refused attempts in a row (from 1).
    static std::chrono::milliseconds refusedPause(int refusals);

    VVideoPlayer();
    ~VVideoPlayer() override;

    void setUrl(const MString& url) { m_url = url; }
    void setControlThread(VControlThread* controlThread) { m_controlThread = controlThread; }
    VControlThread* controlThread() const { return m_controlThread; }

    // One play attempt: 0 when it ended normally, -1 when it could not be set up.
    int service();
    bool openAudioOutput(int channels, int sampleRate, int bufferFrames);
    // Stops the sound output; also called by the stopper while an attempt may run.
    void closeAudioOutput();

protected:
    int run() override;

private:
    enum class Outcome { Played, Failed, Refused };
    Outcome attempt();
    void restartControlThread();

    MString m_url;
    VControlThread* m_controlThread = nullptr;  // not owned
    bool m_refused = false;                     // the last service() found the stream not showable
    std::mutex m_outputMutex;                   // guards m_output against the stopper
    std::unique_ptr<VAudioOutput> m_output;
};
