#pragma once
// The media library itself as the media binding's library: the exported class, whose frame
// callback hands every frame to the root panel.

#include "core/media/MediaLibrary.h"

#include "Vidlink.h"

class RoomTableView;
class VideoDisplayDlg;

class VidlinkLibrary : public Vidlink, public MediaLibrary {
public:
    explicit VidlinkLibrary(RoomTableView& panel) : m_panel(panel) {}
    ~VidlinkLibrary() override;

    // A media-library thread: the panel copies the frame under its render lock.
    int OnVideoFrame(const char* rgb24, int width, int height, int status) override;

    int GetCAMList(int index, char* name) override { return Vidlink::GetCAMList(index, name); }
    int GetMICList(int index, char* name) override { return Vidlink::GetMICList(index, name); }
    int VSendStart(const char* url, const char* cameraName, int micIndex, int quality, int frameRate) override {
        return Vidlink::VSendStart(url, cameraName, micIndex, quality, frameRate);
    }
    int VSendStop() override { return Vidlink::VSendStop(); }
    int VRecvStart(const char* url) override { return Vidlink::VRecvStart(url); }
    int VRecvStop() override { return Vidlink::VRecvStop(); }
    int SetVolume(int volume) override { return Vidlink::SetVolume(volume); }

    // Frames come at the display's size from the library's thread, which scales them while it
    // converts them, and follow the display when it moves. The display must outlive this object,
    // which stops listening to it when it goes.
    void ShowOn(VideoDisplayDlg& display);

private:
    RoomTableView& m_panel;
    VideoDisplayDlg* m_display = nullptr;  // the one ShowOn named
};
