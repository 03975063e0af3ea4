#include "Vidlink_Impl.h"

#include <algorithm>
#include <memory>

#include "MString.h"
#include "VControlThread.h"
#include "VPlayManager.h"
#include "VPlaybackVolume.h"
#include "VVideoPlayer.h"
#include "Vidlink.h"
#include "common/LogWriter.h"

namespace {
std::atomic<uint32_t> g_status{0};
}

Vidlink_Impl::Vidlink_Impl(Vidlink* owner) : m_owner(owner)
{
    static std::atomic<bool> logNamed{false};
    if (!logNamed.exchange(true))
        OpenLogFile("Vidlink.log");
}

Vidlink_Impl::~Vidlink_Impl()
{
    if (m_player || m_controlThread)
        handOverPlayback();
}

// Detaching the frame callback first means no frame of this playback reaches the owner once
// the caller has it back, although its threads end later on the play manager's unit.
void Vidlink_Impl::handOverPlayback()
{
    if (m_controlThread)
        m_controlThread->setFrameCallback(nullptr, nullptr);
    VPlayManager::instance()->stopPlayback(m_player, m_controlThread);
    m_player = nullptr;
    m_controlThread = nullptr;
}

// Device lists and publishing come with the capture side; until then there are no devices and
// a publication fails the way a missing camera and microphone fail.
int Vidlink_Impl::GetCAMList(int, char*)
{
    return 0;
}

int Vidlink_Impl::GetMICList(int, char*)
{
    return 0;
}

int Vidlink_Impl::VSendStart(const char* url, const char*, int, int, int)
{
    clearStatus();
    WriteLogLine(L"Vidlink_Impl::VSendStart Addr:%S publishing not available", url ? url : "");
    addStatus(VIDLINK_CAMERA_OPEN_FAILED | VIDLINK_MICROPHONE_FAILED);
    return 1;
}

int Vidlink_Impl::VSendStop()
{
    return 1;
}

int Vidlink_Impl::VRecvStart(const char* url)
{
    if (m_playing == 1)
        VRecvStop();
    WriteLogLine(L"Vidlink_Impl::VRecvStart Addr:%S", url ? url : "");
    m_player = new VVideoPlayer();
    m_controlThread = new VControlThread();
    m_player->setUrl(MString(url));
    m_player->setControlThread(m_controlThread);
    m_controlThread->setFrameCallback(&DeliverImage, this);
    m_controlThread->start();
    m_player->start();
    WriteLogLine(L"Vidlink_Impl::VRecvStart Success");
    m_playing = 1;
    return 1;
}

int Vidlink_Impl::VRecvStop()
{
    WriteLogLine(L"Vidlink_Impl::VRecvStop");
    handOverPlayback();
    WriteLogLine(L"Vidlink_Impl::VRecvStop Success.");
    m_playing = 0;
    return 1;
}

int Vidlink_Impl::SetVolume(int volume)
{
    setPlaybackVolume(std::clamp(volume, 0, 100) / 100.0);
    return 1;
}

int Vidlink_Impl::NotifyFrame(const char* data, int width, int height, int status)
{
    return m_owner->OnVideoFrame(data, width, height, status);
}

uint32_t Vidlink_Impl::status()
{
    return g_status.load();
}

void Vidlink_Impl::addStatus(uint32_t flags)
{
    g_status.fetch_or(flags);
}

void Vidlink_Impl::clearStatus()
{
    g_status.store(0);
}

void DeliverImage(VImage* image, void* impl)
{
    std::unique_ptr<VImage> owned(image);
    if (!owned || !impl)
        return;
    static_cast<Vidlink_Impl*>(impl)->NotifyFrame(reinterpret_cast<const char*>(owned->data.data()), owned->width,
                                                  owned->height, int(Vidlink_Impl::status()));
}
