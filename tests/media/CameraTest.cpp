// The camera side of publishing: the camera list and the capture thread, with FFmpeg's
// generated test picture standing in for a camera.
#include <gtest/gtest.h>
#include <linux/videodev2.h>

#include <chrono>
#include <cstdlib>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "MString.h"
#include "TempFolder.h"
#include "VCameraCaptureThread.h"
#include "VDeviceLists.h"
#include "VTickSource.h"
#include "Vidlink_Impl.h"

namespace {

constexpr auto kPatience = std::chrono::seconds(20);
constexpr const char* kStandInCamera = "lavfi:testsrc=size=640x480:rate=25";

// What a capture thread hands out: preview frames and error reports.
struct CaptureRecord {
    struct Seen {
        int width, height, size;
        bool hasPicture;
        int64_t atMs;
    };

    static void onFrame(VImage* image, void* self) {
        std::unique_ptr<VImage> owned(image);
        auto* record = static_cast<CaptureRecord*>(self);
        bool picture = false;
        for (uint8_t b : owned->data) picture = picture || b != 0;
        std::lock_guard<std::mutex> guard(record->mutex);
        record->frames.push_back({owned->width, owned->height, owned->size, picture, record->clock.elapsedMs()});
        record->changed.notify_all();
    }
    static void onError(const MString& text, void* self) {
        auto* record = static_cast<CaptureRecord*>(self);
        std::lock_guard<std::mutex> guard(record->mutex);
        record->errors.push_back(text.bytes());
    }
    bool waitForFrames(size_t count) {
        std::unique_lock<std::mutex> guard(mutex);
        return changed.wait_for(guard, kPatience, [&] { return frames.size() >= count; });
    }

    VElapsedTimer clock;
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Seen> frames;
    std::vector<std::string> errors;
};

size_t videoNodes() {
    size_t count = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev", error))
        count += entry.path().filename().string().rfind("video", 0) == 0;
    return count;
}

TEST(CameraListTest, ListsTheVideoDevicesOnly) {
    EXPECT_LE(BuildCameraList().size(), videoNodes());
    Vidlink_Impl impl(nullptr);
    char name[Vidlink_Impl::kNameBufferSize];
    std::memset(name, 'k', sizeof name);
    for (int index : {-1, int(videoNodes()), int(videoNodes()) + 1})
        EXPECT_EQ(impl.GetCAMList(index, name), 0) << index;
    EXPECT_EQ(name[0], 'k') << "the buffer is left alone";
}

// Video nodes as the kernel shows them, in a folder of the test's own: a "videoN/name" file per
// node in the class folder, a device file per node, and what VIDIOC_QUERYCAP answers for each.
class FakeVideoNodes {
public:
    void add(const std::string& node, const std::string& name, std::optional<VVideoNodeCaps> caps) {
        std::filesystem::create_directories(m_dir.Path() / "class" / node);
        std::ofstream(m_dir.Path() / "class" / node / "name") << name << "\n";
        std::filesystem::create_directories(m_dir.Path() / "dev");
        std::ofstream(m_dir.Path() / "dev" / node);
        if (caps) m_caps[(m_dir.Path() / "dev" / node).string()] = *caps;
    }
    VVideoNodeSource source() const {
        return {(m_dir.Path() / "class").string(), (m_dir.Path() / "dev").string(),
                [this](const std::string& path, VVideoNodeCaps* caps) {
                    auto found = m_caps.find(path);
                    if (found == m_caps.end()) return false;
                    *caps = found->second;
                    return true;
                }};
    }

private:
    TempFolder m_dir;
    std::map<std::string, VVideoNodeCaps> m_caps;
};

// Only nodes that capture pictures are cameras. A webcam's metadata node bears the camera's name
// (listed, the camera was offered twice); a codec's converter node, an output node or a node that
// does not answer would be offered under a name of their own and fail when chosen. Drivers that
// give no capabilities per node are taken by the device's.
TEST(CameraListTest, OnlyNodesThatCaptureVideoAreListed) {
    constexpr uint32_t kPerNode = V4L2_CAP_DEVICE_CAPS;
    constexpr uint32_t kWebcam = V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_META_CAPTURE | V4L2_CAP_STREAMING | kPerNode;
    struct Case {
        std::string node, name;
        std::optional<VVideoNodeCaps> caps;
        bool listed;
    } cases[] = {
        {"video0", "Integrated Camera", VVideoNodeCaps{kWebcam, V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING}, true},
        {"video1", "Integrated Camera", VVideoNodeCaps{kWebcam, V4L2_CAP_META_CAPTURE | V4L2_CAP_STREAMING}, false},
        {"video2", "Old Capture Card", VVideoNodeCaps{V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_READWRITE, 0}, true},
        {"video3", "codec-decoder",
         VVideoNodeCaps{V4L2_CAP_VIDEO_M2M_MPLANE | kPerNode, V4L2_CAP_VIDEO_M2M_MPLANE | V4L2_CAP_STREAMING}, false},
        {"video4", "codec-scaler", VVideoNodeCaps{V4L2_CAP_VIDEO_M2M | kPerNode, V4L2_CAP_VIDEO_M2M}, false},
        {"video5", "Loop Output", VVideoNodeCaps{V4L2_CAP_VIDEO_OUTPUT | kPerNode, V4L2_CAP_VIDEO_OUTPUT}, false},
        {"video6", "Old Converter", VVideoNodeCaps{V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_VIDEO_M2M, 0}, false},
        {"video7", "Gone Camera", std::nullopt, false},
        {"video10", "USB Camera", VVideoNodeCaps{kWebcam, V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING}, true},
        {"video11", "USB Camera", VVideoNodeCaps{kWebcam, V4L2_CAP_META_CAPTURE | V4L2_CAP_STREAMING}, false},
    };
    FakeVideoNodes nodes;
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        nodes.add(c.node, c.name, c.caps);
        if (c.listed) expected.push_back(c.node + " " + c.name);
    }
    std::vector<std::string> listed;
    for (const VCameraInfo& camera : BuildCameraList(nodes.source()))
        listed.push_back(std::filesystem::path(camera.devicePath.bytes()).filename().string() + " " +
                         camera.name.bytes());
    EXPECT_EQ(listed, expected);
}

// The development setting puts the generated picture last in the list, by the name it opens with;
// anything but a generated picture's name is ignored.
TEST(CameraListTest, TheStandInSettingAddsTheGeneratedPictureLast) {
    struct Case {
        const char* setting;
        bool listed;
    };
    for (const Case& c :
         {Case{kStandInCamera, true}, Case{"lavfi:", false}, Case{"/dev/video0", false}, Case{"", false}}) {
        ASSERT_EQ(setenv("KQ_STAND_IN_CAMERA", c.setting, 1), 0);
        const std::vector<VCameraInfo> cameras = BuildCameraList();
        EXPECT_EQ(cameras.size(), videoNodes() + (c.listed ? 1 : 0)) << c.setting;
        Vidlink_Impl impl(nullptr);
        char name[Vidlink_Impl::kNameBufferSize] = {};
        EXPECT_EQ(impl.GetCAMList(int(videoNodes()), name), c.listed ? 1 : 0) << c.setting;
        if (c.listed) {
            EXPECT_STREQ(name, kStandInCamera);
        }
    }
    unsetenv("KQ_STAND_IN_CAMERA");
}

TEST(CameraCaptureTest, StandInCameraDeliversPreviewFramesAtTheFrameInterval) {
    CaptureRecord record;
    record.clock.start();
    VCameraCaptureThread camera;
    camera.setFrameCallback(&CaptureRecord::onFrame, &record);
    camera.setErrorCallback(&CaptureRecord::onError, &record);
    camera.setDevice(kStandInCamera);
    const int interval = 1000 / 15 - 1;  // frame rate level 0
    camera.setFrameInterval(interval);
    ASSERT_TRUE(camera.start());
    ASSERT_TRUE(record.waitForFrames(6));
    camera.stop();
    camera.waitForExit();

    std::lock_guard<std::mutex> guard(record.mutex);
    EXPECT_TRUE(record.errors.empty());
    for (const CaptureRecord::Seen& f : record.frames) {
        EXPECT_EQ(f.width, 480);
        EXPECT_EQ(f.height, 360);
        EXPECT_EQ(f.size, 518400);
        EXPECT_TRUE(f.hasPicture);
    }
    // The generator would give frames as fast as they are read: the thread holds them to its
    // interval. A busy machine only makes the gaps longer, so this bound holds under load.
    const auto& frames = record.frames;
    int64_t span = frames.back().atMs - frames.front().atMs;
    EXPECT_GE(span, int64_t(frames.size() - 2) * interval);
}

TEST(CameraCaptureTest, MissingCameraReportsOnceAndDeliversNothing) {
    struct Case {
        const char* what;
        std::string name;
    };
    const std::vector<Case> cases = {
        {"a camera that is not attached", "No Such Camera"},
        {"a name longer than any camera's", "lavfi:testsrc" + std::string(2000, ' ')},
        {"no name at all", ""},
    };
    for (const Case& c : cases) {
        CaptureRecord record;
        VCameraCaptureThread camera;
        camera.setFrameCallback(&CaptureRecord::onFrame, &record);
        camera.setErrorCallback(&CaptureRecord::onError, &record);
        camera.setDevice(c.name.c_str());
        ASSERT_TRUE(camera.start());
        camera.waitForExit();  // ends by itself
        EXPECT_EQ(record.errors, std::vector<std::string>{"camera init error."}) << c.what;
        EXPECT_TRUE(record.frames.empty()) << c.what;
    }
}

TEST(CameraCaptureTest, ErrorTextsSetTheirStatusFlags) {
    struct Case {
        const char* text;
        uint32_t status;
    };
    for (const Case& c : std::vector<Case>{{"camera init error.", 0x001}, {"camera lost.", 0x002}}) {
        Vidlink_Impl::clearStatus();
        ReportCameraError(MString(c.text), nullptr);
        ReportCameraError(MString(c.text), nullptr);
        EXPECT_EQ(Vidlink_Impl::status(), c.status) << c.text;
    }
    Vidlink_Impl::clearStatus();
}

}  // namespace
