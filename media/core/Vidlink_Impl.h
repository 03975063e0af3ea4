#pragma once

#include <atomic>
#include <cstdint>

#include "VImage.h"

class Vidlink;
class VControlThread;
class VVideoPlayer;

// The work behind one Vidlink: the threads of the current playback, and the frame delivery to
// the owner.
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

    int NotifyFrame(const char* data, int width, int height, int status);

    // The process-wide media status word.
    static uint32_t status();
    static void addStatus(uint32_t flags);
    static void clearStatus();

private:
    void handOverPlayback();

    Vidlink* const m_owner;
    int32_t m_playing = 0;
    VVideoPlayer* m_player = nullptr;
    VControlThread* m_controlThread = nullptr;
};

// Hands the image to the implementation's owner with the status word, then deletes it.
void DeliverImage(VImage* image, void* impl);
