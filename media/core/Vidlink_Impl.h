#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "VFrameRequest.h"
#include "VImage.h"

class MString;
class Vidlink;
class VAudioCapture;
class VCameraCaptureThread;
class VControlThread;
class VEncoderThread;
class VRtmpSendThread;
class VVideoPlayer;

// The work behind one Vidlink: the threads of the current publication and playback, and the
// frame delivery to the owner.
class Vidlink_Impl {
public:
    explicit Vidlink_Impl(Vidlink* owner);
    virtual ~Vidlink_Impl();
    Vidlink_Impl(const Vidlink_Impl&) = delete;
    Vidlink_Impl& operator=(const Vidlink_Impl&) = delete;

    int GetCAMList(int index, char* name);
    int GetMICList(int index, char* name);
    int VSendStart(const char* url, const char* cameraName, int micIndex, int quality, int frameRateLevel);
    int VSendStop();
    int VRecvStart(const char* url);
    int VRecvStop();
    int SetVolume(int volume);
    int SetVideoSize(int width, int height);

    int NotifyFrame(const char* data, int width, int height, int status);

    // Device names are copied into the caller's buffer of this many bytes, zero included.
    static constexpr size_t kNameBufferSize = 260;

    // The process-wide media status word.
    static uint32_t status();
    static void addStatus(uint32_t flags);
    static void clearStatus();

private:
    void handOverPlayback();
    void startPublishing(const char* url, const char* cameraName, int micIndex, int quality, int frameRateLevel);

    Vidlink* const m_owner;
    int32_t m_playing = 0;
    VEncoderThread* m_encoderThread = nullptr;
    VCameraCaptureThread* m_cameraThread = nullptr;
    VRtmpSendThread* m_sendThread = nullptr;
    VAudioCapture* m_audioCapture = nullptr;
    VVideoPlayer* m_player = nullptr;
    VControlThread* m_controlThread = nullptr;
    // Shared with each playback's pacing thread, which may outlive this object.
    std::shared_ptr<VFrameRequest> m_frameRequest = std::make_shared<VFrameRequest>();
};

// The camera thread's error report: "camera init error." adds 0x001, any other text 0x002.
void ReportCameraError(const MString& text, void* impl);

// Hands the image to the implementation's owner with the status word, then deletes it.
void DeliverImage(VImage* image, void* impl);
