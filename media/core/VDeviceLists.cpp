#include "VDeviceLists.h"

#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "VSoundApi.h"

namespace {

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

bool QueryVideoNodeCaps(const std::string& devicePath, VVideoNodeCaps* caps) {
    // Opening without blocking: asking a node what it is neither waits for nor starts its stream.
    const int node = open(devicePath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (node < 0) return false;
    v4l2_capability answer{};
    int result;
    do {
        result = ioctl(node, VIDIOC_QUERYCAP, &answer);
    } while (result < 0 && errno == EINTR);
    close(node);
    if (result < 0) return false;
    caps->capabilities = answer.capabilities;
    caps->deviceCaps = answer.device_caps;
    return true;
}

bool CapturesVideo(const VVideoNodeCaps& caps) {
    // The device's capabilities cover all its nodes; the node's own, when given, are what it does.
    const uint32_t own = (caps.capabilities & V4L2_CAP_DEVICE_CAPS) ? caps.deviceCaps : caps.capabilities;
    // The camera input reads single-planar capture nodes; a converter between memory buffers
    // captures only what it is given.
    return (own & V4L2_CAP_VIDEO_CAPTURE) && !(own & (V4L2_CAP_VIDEO_M2M | V4L2_CAP_VIDEO_M2M_MPLANE));
}

std::vector<VCameraInfo> BuildCameraList(const VVideoNodeSource& source) {
    std::vector<std::filesystem::path> nodes;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(source.classFolder, error)) {
        if (entry.path().filename().string().rfind("video", 0) == 0) nodes.push_back(entry.path());
    }
    std::sort(nodes.begin(), nodes.end(), byNodeNumber);
    std::vector<VCameraInfo> cameras;
    for (const auto& node : nodes) {
        const std::string device = (std::filesystem::path(source.deviceFolder) / node.filename()).string();
        VVideoNodeCaps caps;
        if (std::filesystem::exists(device, error) && source.query && source.query(device, &caps) &&
            CapturesVideo(caps))
            cameras.push_back({MString(device), readDeviceName(node / "name")});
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
