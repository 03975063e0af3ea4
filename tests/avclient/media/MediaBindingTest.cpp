/*
 * Checks how MediaBinding turns the choices in ClientState into calls on a MediaLibrary, and what
 * it writes back. Listing devices fills the state's maps and corrects a choice that no longer
 * fits; starting to publish or play reads the choices, the stream address and the volume from the
 * state. The fake library writes its start, stop and volume calls down as text, so one comparison
 * checks both their arguments and their order.
 */
#include "core/state/ClientState.h"
#include "core/media/MediaBinding.h"
#include "core/media/MediaLibrary.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A media library with the given devices that notes every call.
class FakeLibrary : public MediaLibrary {
public:
    std::vector<std::string> cameras;
    std::vector<std::string> microphones;
    // What VSendStart and VRecvStart return; a test sets 0 to play a failing stream. The call is
    // noted either way.
    int sendResult = 1;
    int recvResult = 1;
    std::vector<std::string> calls;

    // The two listing calls are not noted in `calls`, so a test can list devices and still expect
    // it to be empty.
    int GetCAMList(int index, char* name) override { return Name(cameras, index, name); }
    int GetMICList(int index, char* name) override { return Name(microphones, index, name); }
    int VSendStart(const char* url, const char* camera, int mic, int quality, int frameRate) override {
        calls.push_back("VSendStart " + std::string(url) + " " + camera + " " + std::to_string(mic) + " " +
                        std::to_string(quality) + " " + std::to_string(frameRate));
        return sendResult;
    }
    int VSendStop() override { return Note("VSendStop"); }
    int VRecvStart(const char* url) override {
        calls.push_back("VRecvStart " + std::string(url));
        return recvResult;
    }
    int VRecvStop() override { return Note("VRecvStop"); }
    int SetVolume(int volume) override { return Note("SetVolume " + std::to_string(volume)); }

private:
    int Note(std::string call) {
        calls.push_back(std::move(call));
        return 1;
    }
    // Answers like a device list read by index from 0: 1 with the name copied, 0 past the end. The
    // terminator is copied too, and the caller's buffer must have room for it.
    static int Name(const std::vector<std::string>& names, int index, char* name) {
        if (index < 0 || static_cast<size_t>(index) >= names.size()) {
            return 0;
        }
        std::memcpy(name, names[index].c_str(), names[index].size() + 1);
        return 1;
    }
};

class MediaBindingTest : public testing::Test {
protected:
    ClientState m_state;
    FakeLibrary m_library;
    // Declared last because it is built from the two members above, which must exist first.
    MediaBinding m_binding{m_state, m_library};
};

TEST_F(MediaBindingTest, NoCameraEmptiesTheListResetsTheChoiceAndPublishingFails) {
    m_state.cameraId = 2;
    EXPECT_EQ(1, m_binding.GetCameraList());
    EXPECT_TRUE(m_state.cameras.empty());
    EXPECT_EQ(0, m_state.cameraId);
    // The fake would answer 1, so this 0 comes from the binding itself, which gives up before it
    // reaches the library.
    EXPECT_EQ(0, m_binding.StartVideoShare());
    EXPECT_TRUE(m_library.calls.empty());
}

TEST_F(MediaBindingTest, MicrophonesFollowTheAutomaticChoiceAndOutOfRangeChoicesReset) {
    m_library.microphones = {"Mic A", "麦克风"};
    struct Case {
        int chosen;
        int kept;
    };
    // With two microphones the valid choices are 0 to 2, where 0 is the automatic one; 3 is the
    // first beyond them and falls back to 0.
    for (const Case c : {Case{2, 2}, Case{3, 0}, Case{0, 0}}) {
        m_state.audioInputId = c.chosen;
        m_binding.GetAudioInputList();
        EXPECT_EQ(c.kept, m_state.audioInputId) << c.chosen;
    }
    // Key 0 is taken by the automatic entry, so the library's microphone i stands at i + 1.
    EXPECT_EQ((std::map<int32_t, std::wstring>{{0, L"自动选择"}, {1, L"Mic A"}, {2, L"麦克风"}}), m_state.microphones);
}

TEST_F(MediaBindingTest, PublishingPassesTheChoicesAndTheAutomaticMicrophoneAsMinusOne) {
    m_library.cameras = {"Cam 0", "摄像头"};
    m_binding.GetCameraList();
    // Cameras have no automatic entry, so 1 is the second name in the list, while a microphone's
    // choice is passed on less one: 0 becomes -1 and 2 becomes 1.
    m_state.cameraId = 1;
    m_state.audioInputId = 0;
    m_state.videoQuality = 2;
    m_state.frameRate = 3;
    m_state.streamAddress = "rtmp://127.0.0.1/live/t1";
    EXPECT_EQ(1, m_binding.StartVideoShare());
    m_library.sendResult = 0;
    // No microphone has been listed in this test, so the choice is passed on without being checked
    // against the list.
    m_state.audioInputId = 2;
    EXPECT_EQ(0, m_binding.StartVideoShare());
    EXPECT_EQ((std::vector<std::string>{"VSendStart rtmp://127.0.0.1/live/t1 摄像头 -1 2 3",
                                        "VSendStart rtmp://127.0.0.1/live/t1 摄像头 1 2 3"}),
              m_library.calls);
}

TEST_F(MediaBindingTest, PlayingSetsTheVolumeFirstEvenWhenTheStreamFails) {
    m_state.volume = 80;
    m_state.streamAddress = "rtmp://x/y";
    m_library.recvResult = 0;
    EXPECT_EQ(0, m_binding.StartVideoRecv());
    EXPECT_EQ(1, m_binding.StopVideoRecv());
    EXPECT_EQ(1, m_binding.StopVideoShare());
    EXPECT_EQ(1, m_binding.SetPlaybackVolume(40));
    EXPECT_EQ(
        (std::vector<std::string>{"SetVolume 80", "VRecvStart rtmp://x/y", "VRecvStop", "VSendStop", "SetVolume 40"}),
        m_library.calls);
}

}  // namespace
