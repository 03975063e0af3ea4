#include "VVideoPlayer.h"

#include <mutex>
#include <new>

#include "VAudioOutput.h"
#include "VControlThread.h"
#include "VLog.h"
#include "VPlaySession.h"
#include "common/GrowingPause.h"

extern "C" {
#include <libavformat/avformat.h>
}

VVideoPlayer::VVideoPlayer() {
    static std::once_flag networkReady;
    std::call_once(networkReady, [] { avformat_network_init(); });
}

VVideoPlayer::~VVideoPlayer() {
    stop();
    waitForExit();
}

int VVideoPlayer::run() {
    if (VPlaySession::refuseAddress(m_url.bytes())) {
        // An address that is not live fails the same way every time: it is not tried again.
        VLOG_ERROR("VVideoPlayer::run", "VVideoPlayer service exist error.");
        reportError("internal error");
        while (!waitForWake(wakeCount())) {
        }
    }
    // A server that never answers is asked again at a growing pause, not every second for ever;
    // a stream that cannot be shown at a longer one.
    int failures = 0, refusals = 0;
    while (!isStopRequested()) {
        const Outcome outcome = attempt();
        failures = outcome == Outcome::Failed ? failures + 1 : 0;
        refusals = outcome == Outcome::Refused ? refusals + 1 : outcome == Outcome::Played ? 0 : refusals;
        waitForStop(int((outcome == Outcome::Refused ? refusedPause(refusals) : retryPause(failures)).count()));
    }
    VLOG_TRACE("VVideoPlayer::run", "VVideoPlayerThread exit normally.");
    return 0;
}

std::chrono::milliseconds VVideoPlayer::retryPause(int failures) {
    return failures == 0 ? std::chrono::milliseconds(kRetryPauseMs)
                         : GrowingPause(failures, std::chrono::milliseconds(kRetryPauseMs),
                                        std::chrono::milliseconds(kLongestRetryPauseMs));
}

std::chrono::milliseconds VVideoPlayer::refusedPause(int refusals) {
    return GrowingPause(refusals, std::chrono::milliseconds(kRefusedPauseMs),
                        std::chrono::milliseconds(kLongestRefusedPauseMs));
}

VVideoPlayer::Outcome VVideoPlayer::attempt() {
    if (!m_controlThread) return Outcome::Failed;
    VAudioOutput::clearDeviceFailed();
    {
        std::lock_guard<std::mutex> guard(m_outputMutex);
        m_output = std::make_unique<VAudioOutput>(m_controlThread->audioControl());
    }
    restartControlThread();
    int result;
    m_refused = false;
    try {
        result = service();
    } catch (const std::bad_alloc&) {  // out of memory for a picture or a buffer: try again later
        VLOG_ERROR("VVideoPlayer::run", "out of memory");
        result = -1;
    }
    if (result != 0) {
        VLOG_ERROR("VVideoPlayer::run", "VVideoPlayer service exist error.");
        reportError("internal error");
    } else {
        VLOG_TRACE("VVideoPlayer::run", "VVideoPlayer service exist normally.");
    }
    closeAudioOutput();
    {
        std::lock_guard<std::mutex> guard(m_outputMutex);
        m_output.reset();
    }
    if (result == 0) return Outcome::Played;
    if (!m_refused) return Outcome::Failed;
    m_controlThread->reportStream(VImage::Report::Refused);
    return Outcome::Refused;
}

// A new attempt starts with no held frames, no queued audio and the audio clock at 0.
void VVideoPlayer::restartControlThread() {
    m_controlThread->stop();
    m_controlThread->waitForExit();
    m_controlThread->reset();
    if (!isStopRequested()) m_controlThread->start();
}

int VVideoPlayer::service() {
    if (!m_controlThread) return -1;
    VPlaySession session(*this, *m_controlThread, m_url);
    const bool played = session.open() && session.play();
    m_refused = session.refused();
    return played ? 0 : -1;
}

bool VVideoPlayer::openAudioOutput(int channels, int sampleRate, int bufferFrames) {
    std::lock_guard<std::mutex> guard(m_outputMutex);
    return m_output && m_output->open(channels, sampleRate, bufferFrames);
}

void VVideoPlayer::closeAudioOutput() {
    std::lock_guard<std::mutex> guard(m_outputMutex);
    if (m_output) m_output->stop();
}
