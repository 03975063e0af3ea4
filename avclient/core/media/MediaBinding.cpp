/*
 * Fills the device lists in the client state from the media library and starts or stops sending
 * and receiving with the choices kept there. The camera list has to be read before sharing starts,
 * because the chosen camera is looked up in it by id and passed to the library by name. Failure is
 * reported by the two start calls alone; the others return 1.
 */
#include "core/media/MediaBinding.h"

#include "core/state/ClientState.h"
#include "core/media/MediaLibrary.h"
#include "core/state/TextValues.h"

#include "common/LogWriter.h"

#include <cstring>

namespace {

// NameOf accepts only arrays of exactly this length, so the constant has to match the buffer size
// the library writes to.
constexpr size_t kNameBytes = 260;

// A name the library wrote, cut at its buffer whatever it did with the terminator.
std::wstring NameOf(const char (&buffer)[kNameBytes]) {
    return WideFromUtf8(std::string(buffer, strnlen(buffer, kNameBytes)));
}

}  // namespace

int MediaBinding::GetCameraList() {
    WriteLogLine(L"[&&获取摄像头列表]");
    m_state.cameras.clear();
    int last = 0;
    for (int index = 0; index < kMaxDevices; ++index) {
        char name[kNameBytes] = {};
        if (!m_library.GetCAMList(index, name)) {
            break;
        }
        m_state.cameras[index] = NameOf(name);
        last = index;
        WriteLogLine(L"--CameID:%d Name:%s", index, m_state.cameras[index].c_str());
    }
    // An id beyond the list falls back to the first camera: with three cameras last is 2, so 2 is
    // kept and 3 becomes 0. With no camera the id may be 0 while the map is empty, which
    // StartVideoShare catches.
    if (m_state.cameraId > last) {
        m_state.cameraId = 0;
    }
    WriteLogLine(L"[&&获取摄像头列表]成功");
    return 1;
}

int MediaBinding::GetAudioInputList() {
    WriteLogLine(L"[&&获取音频输入列表]");
    m_state.microphones.clear();
    // Key 0 is the automatic choice, so the library's device n is stored under n + 1. This entry
    // also keeps the map from being empty, which the rbegin() below relies on.
    m_state.microphones[0] = L"自动选择";
    WriteLogLine(L"--InputID:%d Name:%s", 0, m_state.microphones[0].c_str());
    for (int index = 0; index < kMaxDevices; ++index) {
        char name[kNameBytes] = {};
        if (!m_library.GetMICList(index, name)) {
            break;
        }
        m_state.microphones[index + 1] = NameOf(name);
        WriteLogLine(L"--InputID:%d Name:%s", index + 1, m_state.microphones[index + 1].c_str());
    }
    if (m_state.audioInputId > m_state.microphones.rbegin()->first) {
        m_state.audioInputId = 0;
    }
    WriteLogLine(L"[&&获取音频输入列表]成功");
    return 1;
}

int MediaBinding::StartVideoShare() {
    const auto camera = m_state.cameras.find(m_state.cameraId);
    if (camera == m_state.cameras.end()) {
        WriteLogLine(L"[&&启动视频分享]失败");
        return 0;
    }
    // Undoes the shift made in GetAudioInputList: a choice of 3 becomes library index 2, and the
    // automatic choice 0 becomes -1.
    const int microphone = m_state.audioInputId - 1;
    if (!m_library.VSendStart(m_state.streamAddress.c_str(), Utf8FromWide(camera->second).c_str(), microphone,
                              m_state.videoQuality, m_state.frameRate)) {
        WriteLogLine(L"[&&启动视频分享]失败");
        return 0;
    }
    WriteLogLine(L"[&&启动视频分享]成功");
    WriteLogLine(L"--RTMPAddr:%S Camera:%s MICId:%d Quality:%d FrameRate:%d", m_state.streamAddress.c_str(),
                 camera->second.c_str(), microphone, m_state.videoQuality, m_state.frameRate);
    return 1;
}

int MediaBinding::StopVideoShare() {
    WriteLogLine(L"[&&关闭视频分享]");
    m_library.VSendStop();
    WriteLogLine(L"[&&关闭视频分享]成功");
    return 1;
}

int MediaBinding::StartVideoRecv() {
    WriteLogLine(L"[@@启动视频接收]");
    // Set ahead of VRecvStart so that the stored level is already in place when playback begins.
    m_library.SetVolume(m_state.volume);
    if (!m_library.VRecvStart(m_state.streamAddress.c_str())) {
        WriteLogLine(L"[@@启动视频接收]失败");
        return 0;
    }
    WriteLogLine(L"[@@启动视频接收]成功");
    WriteLogLine(L"--RTMPAddr:%S", m_state.streamAddress.c_str());
    return 1;
}

int MediaBinding::StopVideoRecv() {
    WriteLogLine(L"[@@关闭视频接收]");
    m_library.VRecvStop();
    WriteLogLine(L"[@@关闭视频接收]成功");
    return 1;
}

int MediaBinding::SetPlaybackVolume(int volume) {
    // Leaves m_state.volume alone, so the next StartVideoRecv applies the stored level again
    // unless the caller updates that too.
    m_library.SetVolume(volume);
    return 1;
}
