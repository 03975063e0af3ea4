#include "VDeviceLists.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "VSoundApi.h"

namespace {

constexpr const char* kVideoDevices = "/sys/class/video4linux";
// A development setting: "lavfi:<filter graph>" joins the camera list as a generated picture, so
// that a machine without a camera (the development platform's demo) can go live. Never set for
// an installed product.
constexpr const char* kStandInSetting = "KQ_STAND_IN_CAMERA";
constexpr const char* kStandInPrefix = "lavfi:";
// Device names come from the kernel; longer than this is not a name.
constexpr size_t kNameLimit = 255;

MString readDeviceName(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string name;
    std::getline(in, name);
    if (name.size() > kNameLimit) name.resize(kNameLimit);
    return MString(std::move(name));
}

// video0, video2, video10: by the number, not by the text.
bool byNodeNumber(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::string x = a.filename().string();
    std::string y = b.filename().string();
    return x.size() != y.size() ? x.size() < y.size() : x < y;
}

}  // namespace

std::vector<VCameraInfo> BuildCameraList() {
    std::vector<std::filesystem::path> nodes;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(kVideoDevices, error)) {
        if (entry.path().filename().string().rfind("video", 0) == 0) nodes.push_back(entry.path());
    }
    std::sort(nodes.begin(), nodes.end(), byNodeNumber);
    std::vector<VCameraInfo> cameras;
    for (const auto& node : nodes) {
        std::filesystem::path device = std::filesystem::path("/dev") / node.filename();
        if (std::filesystem::exists(device, error))
            cameras.push_back({MString(device.string()), readDeviceName(node / "name")});
    }
    if (const char* standIn = std::getenv(kStandInSetting);
        standIn != nullptr && std::string(standIn).rfind(kStandInPrefix, 0) == 0 &&
        std::strlen(standIn) > std::strlen(kStandInPrefix) && std::strlen(standIn) <= kNameLimit) {
        cameras.push_back({MString(standIn), MString(standIn)});
    }
    return cameras;
}

std::map<int, MString> BuildMicrophoneList() {
    std::map<int, MString> microphones;
    try {
        RtAudio audio(kSoundApi);
        unsigned count = audio.getDeviceCount();
        for (unsigned i = 0; i < count; ++i) {
            RtAudio::DeviceInfo info = audio.getDeviceInfo(i);
            if (info.inputChannels != 0) microphones[int(i)] = MString(info.name);
        }
    } catch (const RtAudioError& error) {
        error.printMessage();
    }
    return microphones;
}
