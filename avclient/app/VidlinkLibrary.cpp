#include "app/VidlinkLibrary.h"

#include "core/view/RoomTableView.h"

int VidlinkLibrary::OnVideoFrame(const char* rgb24, int width, int height, int status) {
    m_panel.UpdateVideoFrame(rgb24, width, height, status);
    return 1;
}
