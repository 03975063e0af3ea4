#include "core/media/MediaBinding.h"

#include "core/session/ClientState.h"
#include "core/media/MediaLibrary.h"
#include "core/session/TextValues.h"

#include "common/LogWriter.h"

#include <cstring>

namespace {

constexpr size_t kNameBytes = 260;

// A name the library wrote, cut at its buffer whatever it did with the terminator.
std::wstring NameOf(const char (&buffer)[kNameBytes]) {
    return WideFromUtf8(std::string(buffer, strnlen(buffer, kNameBytes)));
}

}  // namespace

int MediaBinding::GetCameraList() {
    WriteLogLine(L"[&&获取摄像头列表]");
    state_.cameras.clear();
    int last = 0;
    for (int index = 0; index < kMaxDevices; ++index) {
        char name[kNameBytes] = {};
        if (!library_.GetCAMList(index, name)) {
            break;
        }
        state_.cameras[index] = NameOf(name);
        last = index;
        WriteLogLine(L"--CameID:%d Name:%s", index, state_.cameras[index].c_str());
    }
    if (state_.cameraId > last) {
        state_.cameraId = 0;
    }
    WriteLogLine(L"[&&获取摄像头列表]成功");
    return 1;
}

int MediaBinding::GetAudioInputList() {
    WriteLogLine(L"[&&获取音频输入列表]");
    state_.microphones.clear();
    state_.microphones[0] = L"自动选择";
    WriteLogLine(L"--InputID:%d Name:%s", 0, state_.microphones[0].c_str());
    for (int index = 0; index < kMaxDevices; ++index) {
        char name[kNameBytes] = {};
        if (!library_.GetMICList(index, name)) {
            break;
        }
        state_.microphones[index + 1] = NameOf(name);
        WriteLogLine(L"--InputID:%d Name:%s", index + 1, state_.microphones[index + 1].c_str());
    }
    if (state_.audioInputId > state_.microphones.rbegin()->first) {
        state_.audioInputId = 0;
    }
    WriteLogLine(L"[&&获取音频输入列表]成功");
    return 1;
}

int MediaBinding::StartVideoShare() {
    const auto camera = state_.cameras.find(state_.cameraId);
    if (camera == state_.cameras.end()) {
        WriteLogLine(L"[&&启动视频分享]失败");
        return 0;
    }
    const int microphone = state_.audioInputId - 1;
    if (!library_.VSendStart(state_.streamAddress.c_str(), Utf8FromWide(camera->second).c_str(), microphone,
                             state_.videoQuality, state_.frameRate)) {
        WriteLogLine(L"[&&启动视频分享]失败");
        return 0;
    }
    WriteLogLine(L"[&&启动视频分享]成功");
    WriteLogLine(L"--RTMPAddr:%S Camera:%s MICId:%d Quality:%d FrameRate:%d", state_.streamAddress.c_str(),
                 camera->second.c_str(), microphone, state_.videoQuality, state_.frameRate);
    return 1;
}

int MediaBinding::StopVideoShare() {
    WriteLogLine(L"[&&关闭视频分享]");
    library_.VSendStop();
    WriteLogLine(L"[&&关闭视频分享]成功");
    return 1;
}

int MediaBinding::StartVideoRecv() {
    WriteLogLine(L"[@@启动视频接收]");
    library_.SetVolume(state_.volume);
    if (!library_.VRecvStart(state_.streamAddress.c_str())) {
        WriteLogLine(L"[@@启动视频接收]失败");
        return 0;
    }
    WriteLogLine(L"[@@启动视频接收]成功");
    WriteLogLine(L"--RTMPAddr:%S", state_.streamAddress.c_str());
    return 1;
}

int MediaBinding::StopVideoRecv() {
    WriteLogLine(L"[@@关闭视频接收]");
    library_.VRecvStop();
    WriteLogLine(L"[@@关闭视频接收]成功");
    return 1;
}

int MediaBinding::SetPlaybackVolume(int volume) {
    library_.SetVolume(volume);
    return 1;
}
