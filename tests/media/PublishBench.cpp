// Publishes the stand-in camera to nginx-rtmp for a fixed time and prints, next to the ffmpeg
// command encoding the same input with the same settings in the same run: CPU per frame and
// peak memory. It measures; it asserts nothing.
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include "MediaRig.h"
#include "Vidlink.h"

namespace {

constexpr int kSeconds = 10;
constexpr int kFrameRate = 15;  // frame rate level 0
constexpr const char* kInput = "testsrc=size=640x480:rate=15";

double selfCpu()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return cpuSeconds(usage);
}

class CountingClient : public Vidlink {
public:
    int OnVideoFrame(const char*, int, int, int) override
    {
        ++frames;
        return 0;
    }
    std::atomic<int> frames{0};
};

}  // namespace

int main()
{
    ScratchDir dir;
    RtmpServer rtmp;
    if (!rtmp.start()) {
        std::fprintf(stderr, "server did not start\n");
        return 1;
    }
    // The same picture path: scaled to 480x360 with bicubic filtering, converted to YUV 4:2:0 by
    // point sampling, x264 at quality 0 and frame rate level 0, one thread, to the same server.
    long ffmpegMemory = 0;
    double baseline =
        runForCpu({"ffmpeg", "-nostdin", "-loglevel", "error", "-re", "-f", "lavfi", "-i", kInput, "-t",
                   std::to_string(kSeconds), "-vf", "scale=480:360:flags=bicubic,format=rgb24,scale=flags=neighbor,format=yuv420p",
                   "-c:v", "libx264", "-preset", "veryfast", "-tune", "zerolatency", "-profile:v", "main", "-level",
                   "2.1", "-b:v", "240k", "-qmin", "33", "-qmax", "33", "-g", "5", "-bf", "0", "-threads", "1",
                   "-maxrate", "10k", "-minrate", "10k", "-f", "flv", rtmp.url("ffmpeg")},
                  dir.path() / "ffmpeg.out", &ffmpegMemory);
    int baselineFrames = kSeconds * kFrameRate;

    CountingClient client;
    double cpuBefore = selfCpu();
    client.VSendStart(rtmp.url("bench").c_str(), (std::string("lavfi:") + kInput).c_str(), 99, 0, 0);
    std::this_thread::sleep_for(std::chrono::seconds(kSeconds));  // a fixed publishing time is the measurement
    client.VSendStop();
    double cpu = selfCpu() - cpuBefore;
    int frames = client.frames.load();
    rusage self{};
    getrusage(RUSAGE_SELF, &self);

    double perFrame = frames ? cpu / frames * 1000 : 0;
    double baselinePerFrame = baseline > 0 ? baseline / baselineFrames * 1000 : 0;
    std::printf("frames published            %d in %d s\n", frames, kSeconds);
    std::printf("CPU per frame, publisher    %.3f ms\n", perFrame);
    std::printf("CPU per frame, ffmpeg       %.3f ms  (ratio %.2f, goal <= 1.10)\n", baselinePerFrame,
                baselinePerFrame > 0 ? perFrame / baselinePerFrame : 0);
    std::printf("peak resident memory        %ld KiB (ffmpeg %ld KiB)\n", self.ru_maxrss, ffmpegMemory);
    return 0;
}
