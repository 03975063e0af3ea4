// Publishes the stand-in camera and the sound server's microphone to nginx-rtmp for a fixed time
// and prints, next to the ffmpeg command doing the same in the same run: CPU per published frame
// and peak memory, once on a quiet machine and once with four cores kept busy beside them. It
// measures; it asserts nothing.
//
// Both sides do the same work over the same span, side by side: started together, the same
// generated pictures through the same scaling, conversion and x264 settings, the same microphone
// of the same sound server through FFmpeg's AAC encoder, to the same server for the same time.
// Busy: four busy loops, each pinned to a core, beside both. The frames are counted where they
// arrive, in the server's recording of each stream. ffmpeg's CPU is taken without what its
// process start alone costs, as the library's side leaves out the loading of its program.
#include <sys/resource.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include "MediaRig.h"
#include "Vidlink.h"

namespace {

constexpr int kSeconds = 30;  // long enough that a second of noise moves the ratio little
constexpr const char* kInput = "testsrc=size=640x480:rate=15";  // frame rate level 0

double selfCpu() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return cpuSeconds(usage);
}

class CountingClient : public Vidlink {
public:
    int OnVideoFrame(const char*, int, int, int) override { return 0; }
};

struct Side {
    double cpu = 0;
    int frames = 0;
    double perFrameMs() const { return frames > 0 ? cpu / frames * 1000 : 0; }
};

// The ffmpeg command with the library's settings: scaled to 480x360 with bicubic filtering,
// converted to YUV 4:2:0 by point sampling, x264 at quality 0, one thread; AAC at 96 kbit/s.
std::vector<std::string> ffmpegPublishing(const std::string& url) {
    return {"ffmpeg",
            "-nostdin",
            "-loglevel",
            "error",
            "-re",
            "-f",
            "lavfi",
            "-i",
            kInput,
            "-f",
            "pulse",
            "-i",
            "default",
            "-t",
            std::to_string(kSeconds),
            "-vf",
            "scale=480:360:flags=bicubic,format=rgb24,scale=flags=neighbor,format=yuv420p",
            "-c:v",
            "libx264",
            "-preset",
            "veryfast",
            "-tune",
            "zerolatency",
            "-profile:v",
            "main",
            "-level",
            "2.1",
            "-b:v",
            "240k",
            "-qmin",
            "33",
            "-qmax",
            "33",
            "-g",
            "5",
            "-bf",
            "0",
            "-threads",
            "1",
            "-maxrate",
            "10k",
            "-minrate",
            "10k",
            "-c:a",
            "aac",
            "-b:a",
            "96k",
            "-ar",
            "44100",
            "-ac",
            "2",
            "-f",
            "flv",
            url};
}

struct Run {
    Side library, ffmpeg;
    long ffmpegMemory = 0;
};

// Both sides at once, started together, each publishing for kSeconds to a stream of its own. The
// library's side is all this process does meanwhile.
Run publishSideBySide(RtmpServer& rtmp, const std::string& tag, const TempFolder& dir, const Cost& startCost) {
    const std::string ffmpegStream = "ffmpeg-" + tag, libraryStream = "library-" + tag;
    Run run;
    CountingClient client;
    ChildProcess ffmpeg;
    if (!ffmpeg.start(ffmpegPublishing(rtmp.recordedUrl(ffmpegStream)), {}, dir.Path() / (ffmpegStream + ".out")))
        return run;
    double before = selfCpu();
    client.VSendStart(rtmp.recordedUrl(libraryStream).c_str(), (std::string("lavfi:") + kInput).c_str(), -1, 0, 0);
    std::this_thread::sleep_for(std::chrono::seconds(kSeconds));  // a fixed publishing time is the measurement
    client.VSendStop();
    run.library.cpu = selfCpu() - before;
    int status = 0;
    rusage usage{};
    if (ffmpeg.waitWithUsage(&status, &usage) && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        run.ffmpeg.cpu = cpuSeconds(usage) - startCost.cpu;
        run.ffmpegMemory = usage.ru_maxrss;
    }
    run.library.frames = countVideoFrames(rtmp.recording(libraryStream), dir.Path());
    run.ffmpeg.frames = countVideoFrames(rtmp.recording(ffmpegStream), dir.Path());
    return run;
}

void print(const char* machine, const Side& library, const Side& ffmpeg) {
    std::printf("%s:\n", machine);
    std::printf("  CPU per frame, publisher    %.3f ms over %d frames received by the server\n", library.perFrameMs(),
                library.frames);
    std::printf("  CPU per frame, ffmpeg       %.3f ms over %d frames  (publisher's ratio %.2f, goal <= 1.10)\n",
                ffmpeg.perFrameMs(), ffmpeg.frames,
                ffmpeg.perFrameMs() > 0 ? library.perFrameMs() / ffmpeg.perFrameMs() : 0);
}

}  // namespace

int main() {
    TempFolder dir;
    SoundServer sound;
    RtmpServer rtmp;
    if (!sound.start() || !rtmp.start()) {
        std::fprintf(stderr, "servers did not start\n");
        return 1;
    }
    Cost startCost = ffmpegStartCost(dir.Path());

    Run quiet = publishSideBySide(rtmp, "quiet", dir, startCost);
    rusage self{};
    getrusage(RUSAGE_SELF, &self);
    Run busy;
    {
        BusyCores load(4, dir.Path() / "load.out");
        busy = publishSideBySide(rtmp, "busy", dir, startCost);
    }

    print("quiet machine", quiet.library, quiet.ffmpeg);
    print("busy machine (four busy loops, each pinned to a core)", busy.library, busy.ffmpeg);
    std::printf("  (both sides run at once for %d s; ffmpeg's lines leave out %.0f ms of its own start and exit)\n",
                kSeconds, startCost.cpu * 1000);
    std::printf("peak resident memory        %ld KiB (ffmpeg %ld KiB)\n", self.ru_maxrss, quiet.ffmpegMemory);
    return 0;
}
