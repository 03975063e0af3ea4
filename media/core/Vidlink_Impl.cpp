#include "Vidlink_Impl.h"

#include <signal.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "MString.h"
#include "VAVQueue.h"
#include "VAudioCapture.h"
#include "VCameraCaptureThread.h"
#include "VControlThread.h"
#include "VDeviceLists.h"
#include "VEncoderThread.h"
#include "VRtmpSendThread.h"
#include "VPlayManager.h"
#include "VPlaybackVolume.h"
#include "VVideoPlayer.h"
#include "Vidlink.h"
#include "common/LogWriter.h"

namespace {

std::atomic<uint32_t> g_status{0};

// Copies a device name into the caller's fixed buffer, cut short (never inside a UTF-8
// character) when it would not fit.
void copyName(const MString& name, char* buffer) {
    size_t length = std::min(name.length(), Vidlink_Impl::kNameBufferSize - 1);
    while (length > 0 && length < name.length() && (uint8_t(name.data()[length]) & 0xC0) == 0x80) --length;
    std::memcpy(buffer, name.data(), length);
    buffer[length] = '\0';
}

// A write to a peer that has gone raises SIGPIPE, which would end the whole program; the
// failed write is handled as an error instead. A handler the program set stays.
void ignoreBrokenPipes() {
    struct sigaction current {};
    if (sigaction(SIGPIPE, nullptr, &current) == 0 && !(current.sa_flags & SA_SIGINFO) && current.sa_handler == SIG_DFL)
        signal(SIGPIPE, SIG_IGN);
}

// Stops a worker and waits for it; the field is cleared.
template <typename Worker>
void endWorker(Worker*& worker) {
    if (!worker) return;
    worker->stop();
    worker->waitForExit();
    delete worker;
    worker = nullptr;
}

}  // namespace

Vidlink_Impl::Vidlink_Impl(Vidlink* owner) : m_owner(owner) {
    static std::atomic<bool> logNamed{false};
    if (!logNamed.exchange(true)) OpenLogFile("Vidlink.log");
}

Vidlink_Impl::~Vidlink_Impl() {
    if (m_encoderThread || m_cameraThread || m_sendThread || m_audioCapture) VSendStop();
    if (m_player || m_controlThread) handOverPlayback();
}

// Detaching the frame callback first means no frame of this playback reaches the owner once
// the caller has it back, although its threads end later on the play manager's unit.
void Vidlink_Impl::handOverPlayback() {
    if (m_controlThread) m_controlThread->setFrameCallback(nullptr, nullptr);
    VPlayManager::instance()->stopPlayback(m_player, m_controlThread);
    m_player = nullptr;
    m_controlThread = nullptr;
}

int Vidlink_Impl::GetCAMList(int index, char* name) {
    std::vector<VCameraInfo> cameras = BuildCameraList();
    if (!name || index < 0 || size_t(index) >= cameras.size()) return 0;
    copyName(cameras[size_t(index)].name, name);
    return 1;
}

int Vidlink_Impl::GetMICList(int index, char* name) {
    std::map<int, MString> microphones = BuildMicrophoneList();
    int counted = 0;
    const MString* chosen = nullptr;
    for (const auto& [number, micName] : microphones) {
        WriteLogLine(L"MicId:%d Name:%S", number, micName.data());
        if (counted++ == index) chosen = &micName;
    }
    if (!name || !chosen) return 0;
    copyName(*chosen, name);
    return 1;
}

// A running publication is replaced. Each worker is opened once: a first set replaced at once
// by a second only opened the camera, the microphone and the connection twice.
int Vidlink_Impl::VSendStart(const char* url, const char* cameraName, int micIndex, int quality, int frameRateLevel) {
    clearStatus();
    ignoreBrokenPipes();
    VSendStop();
    startPublishing(url, cameraName, micIndex, quality, frameRateLevel);
    return 1;
}

void Vidlink_Impl::startPublishing(const char* url, const char* cameraName, int micIndex, int quality,
                                   int frameRateLevel) {
    m_encoderThread = new VEncoderThread();
    m_encoderThread->setQuality(quality);
    m_encoderThread->setFrameRateLevel(frameRateLevel);
    m_encoderThread->start();

    m_cameraThread = new VCameraCaptureThread();
    m_cameraThread->setErrorCallback(&ReportCameraError, this);
    m_cameraThread->setFrameCallback(&DeliverImage, this);
    m_cameraThread->setDevice(cameraName);
    m_cameraThread->setFrameInterval(1000 / VEncoderThread::frameRate(frameRateLevel) - 1);
    m_cameraThread->setEncoderThread(m_encoderThread);
    m_cameraThread->start();

    m_sendThread = new VRtmpSendThread();
    m_sendThread->setUrl(MString(url ? url : ""));
    m_sendThread->start();

    m_audioCapture = new VAudioCapture();
    if (m_audioCapture->startCapture(96000, 44100, 2, micIndex) == -1) addStatus(VIDLINK_MICROPHONE_FAILED);
}

int Vidlink_Impl::VSendStop() {
    endWorker(m_cameraThread);
    endWorker(m_encoderThread);
    endWorker(m_sendThread);
    if (m_audioCapture) m_audioCapture->stopCapture();
    endWorker(m_audioCapture);
    VAVQueue::destroyInstance();
    return 1;
}

int Vidlink_Impl::VRecvStart(const char* url) {
    if (m_playing == 1) VRecvStop();
    WriteLogLine(L"Vidlink_Impl::VRecvStart Addr:%S", url ? url : "");
    m_player = new VVideoPlayer();
    m_controlThread = new VControlThread();
    m_player->setUrl(MString(url));
    m_player->setControlThread(m_controlThread);
    m_controlThread->setFrameCallback(&DeliverImage, this);
    m_controlThread->setFrameRequest(m_frameRequest);
    m_controlThread->start();
    m_player->start();
    WriteLogLine(L"Vidlink_Impl::VRecvStart Success");
    m_playing = 1;
    return 1;
}

int Vidlink_Impl::VRecvStop() {
    WriteLogLine(L"Vidlink_Impl::VRecvStop");
    handOverPlayback();
    WriteLogLine(L"Vidlink_Impl::VRecvStop Success.");
    m_playing = 0;
    return 1;
}

int Vidlink_Impl::SetVolume(int volume) {
    setPlaybackVolume(std::clamp(volume, 0, 100) / 100.0);
    return 1;
}

int Vidlink_Impl::SetVideoSize(int width, int height) {
    m_frameRequest->set(width, height);
    return 1;
}

int Vidlink_Impl::NotifyFrame(const char* data, int width, int height, int status) {
    return m_owner->OnVideoFrame(data, width, height, status);
}

uint32_t Vidlink_Impl::status() { return g_status.load(); }

void Vidlink_Impl::addStatus(uint32_t flags) { g_status.fetch_or(flags); }

void Vidlink_Impl::clearStatus() { g_status.store(0); }

void ReportCameraError(const MString& text, void*) {
    Vidlink_Impl::addStatus(text == MString("camera init error.") ? VIDLINK_CAMERA_OPEN_FAILED : VIDLINK_CAMERA_ERROR);
}

void DeliverImage(VImage* image, void* impl) {
    std::unique_ptr<VImage> owned(image);
    if (!owned || !impl) return;
    auto* owner = static_cast<Vidlink_Impl*>(impl);
    if (owned->report != VImage::Report::None) {
        const uint32_t said =
            owned->report == VImage::Report::Refused ? VIDLINK_STREAM_REFUSED : VIDLINK_STREAM_NO_PICTURE;
        owner->NotifyFrame(nullptr, 0, 0, int(Vidlink_Impl::status() | said));
        return;
    }
    const uint32_t status = Vidlink_Impl::status() | (owned->bgra ? VIDLINK_FRAME_BGRA : 0);
    owner->NotifyFrame(reinterpret_cast<const char*>(owned->data.data()), owned->width, owned->height, int(status));
}
