#include "VVideoPlayer.h"

#include <mutex>
#include <new>

#include "VAudioOutput.h"
#include "VControlThread.h"
#include "VLog.h"
#include "VPlaySession.h"
#include "common/LogWriter.h"

extern "C" {
#include <libavformat/avformat.h>
}

VVideoPlayer::VVideoPlayer()
{
    static std::once_flag networkReady;
    std::call_once(networkReady, [] { avformat_network_init(); });
}

VVideoPlayer::~VVideoPlayer()
{
    stop();
    waitForExit();
}

int VVideoPlayer::run()
{
    if (VPlaySession::refuseAddress(m_url.bytes())) {
        // An address that is not live fails the same way every time: it is not tried again.
        VLOG_ERROR("VVideoPlayer::run", "VVideoPlayer service exist error.");
        reportError("internal error");
        while (!waitForWake(wakeCount())) {
        }
    }
    while (!isStopRequested()) {
        attempt();
        waitForStop(kRetryPauseMs);
    }
    VLOG_TRACE("VVideoPlayer::run", "VVideoPlayerThread exit normally.");
    return 0;
}

void VVideoPlayer::attempt()
{
    if (VAudioOutput::countOutputDevices() == 0) {
        WriteLogLine(L"no audio output device");
        reportError("no output device");
        return;
    }
    if (!m_controlThread)
        return;
    VAudioOutput::clearDeviceFailed();
    {
        std::lock_guard<std::mutex> guard(m_outputMutex);
        m_output = std::make_unique<VAudioOutput>(m_controlThread->audioControl());
    }
    restartControlThread();
    int result;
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
    std::lock_guard<std::mutex> guard(m_outputMutex);
    m_output.reset();
}

// A new attempt starts with no held frames, no queued audio and the audio clock at 0.
void VVideoPlayer::restartControlThread()
{
    m_controlThread->stop();
    m_controlThread->waitForExit();
    m_controlThread->reset();
    if (!isStopRequested())
        m_controlThread->start();
}

int VVideoPlayer::service()
{
    if (!m_controlThread)
        return -1;
    VPlaySession session(*this, *m_controlThread, m_url);
    if (!session.open())
        return -1;
    session.play();
    return 0;
}

bool VVideoPlayer::openAudioOutput(int channels, int sampleRate, int bufferFrames)
{
    std::lock_guard<std::mutex> guard(m_outputMutex);
    return m_output && m_output->open(channels, sampleRate, bufferFrames);
}

void VVideoPlayer::closeAudioOutput()
{
    std::lock_guard<std::mutex> guard(m_outputMutex);
    if (m_output)
        m_output->stop();
}
