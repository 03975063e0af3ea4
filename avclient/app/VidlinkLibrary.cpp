/*
 * Links the media library to the room window: frames go to the root panel, and the size of the
 * display goes back to the library.
 */
#include "app/VidlinkLibrary.h"

#include "core/view/RoomTableView.h"
#include "ui/VideoDisplayDlg.h"

// The display takes the library's flags as its own.
static_assert(VIDLINK_FRAME_BGRA == VideoDisplayDlg::kBgraFrame);
static_assert(VIDLINK_STREAM_REFUSED == VideoDisplayDlg::kRefusedStream);
static_assert(VIDLINK_STREAM_NO_PICTURE == VideoDisplayDlg::kNoPictureStream);

// The listener captures this object, so the display must drop it before the object goes.
VidlinkLibrary::~VidlinkLibrary() {
    if (m_display) m_display->SetSizeListener(nullptr);
    Vidlink::VRecvStop();
}

int VidlinkLibrary::OnVideoFrame(const char* rgb24, int width, int height, int status) {
    m_panel.UpdateVideoFrame(rgb24, width, height, status);
    return 1;
}

void VidlinkLibrary::ShowOn(VideoDisplayDlg& display) {
    m_display = &display;
    display.SetSizeListener([this](int width, int height) { Vidlink::SetVideoSize(width, height); });
}
