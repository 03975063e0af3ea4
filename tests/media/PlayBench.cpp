// Plays a fixed stream published to nginx-rtmp and prints, next to the ffmpeg command decoding
// the same stream in the same run: CPU per frame, the audio/video gap at each frame's release,
// the time to the first frame and the peak memory. It measures; it asserts nothing.
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <regex>
#include <sstream>
#include <vector>

#include "MediaRig.h"
#include "VControlThread.h"
#include "VVideoPlayer.h"

namespace {

constexpr int kClipSeconds = 10;

double selfCpu()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return cpuSeconds(usage);
}

struct Release {
    std::chrono::steady_clock::time_point at;
    int32_t gapMs;  // audio clock minus the frame's time when it was released
    int32_t pts;
};

struct Recorder {
    VControlThread* control = nullptr;
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Release> releases;

    static void onFrame(VImage* image, void* user)
    {
        auto* self = static_cast<Recorder*>(user);
        int32_t pts = image->pts;
        int32_t gap = self->control->audioControl()->audioClock() - pts;
        delete image;
        std::lock_guard<std::mutex> guard(self->mutex);
        self->releases.push_back({std::chrono::steady_clock::now(), gap, pts});
        self->changed.notify_all();
    }
};

// The last frame count in an output of the ffmpeg command's progress lines, or 0.
int framesReported(const std::filesystem::path& output)
{
    std::ifstream in(output);
    std::stringstream text;
    text << in.rdbuf();
    std::string all = text.str();
    static const std::regex frameCount("frame= *([0-9]+)");
    int frames = 0;
    for (auto it = std::sregex_iterator(all.begin(), all.end(), frameCount); it != std::sregex_iterator(); ++it)
        frames = std::stoi((*it)[1].str());
    return frames;
}

int percentile(std::vector<int32_t> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(p * double(values.size())))];
}

}  // namespace

int main()
{
    ScratchDir dir;
    SoundServer sound;
    RtmpServer rtmp;
    if (!sound.start() || !rtmp.start()) {
        std::fprintf(stderr, "servers did not start\n");
        return 1;
    }
    // The clip the product typically plays: 640x480 at 25 fps with stereo AAC.
    std::string clip = (dir.path() / "clip.flv").string();
    if (runForCpu({"ffmpeg", "-nostdin", "-loglevel", "error", "-f", "lavfi", "-i", "testsrc=size=640x480:rate=25",
                  "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100", "-t", std::to_string(kClipSeconds),
                  "-c:v", "libx264", "-preset", "veryfast", "-g", "25", "-pix_fmt", "yuv420p", "-c:a", "aac", "-ac",
                  "2", "-b:a", "96k", clip},
                 dir.path() / "make.out") < 0) {
        std::fprintf(stderr, "clip could not be made\n");
        return 1;
    }
    double baseline = runForCpu({"ffmpeg", "-nostdin", "-loglevel", "error", "-threads", "1", "-i", clip, "-f", "null",
                                "-"},
                               dir.path() / "null.out");
    double baselineRgb = runForCpu({"ffmpeg", "-nostdin", "-loglevel", "error", "-threads", "1", "-i", clip,
                                   "-sws_flags", "bicubic", "-pix_fmt", "rgb24", "-c:a", "pcm_s16le", "-f", "null",
                                   "-"},
                                  dir.path() / "null-rgb.out");
    int clipFrames = kClipSeconds * 25;

    std::string url = rtmp.url("bench");
    ChildProcess publish;
    publish.start({"ffmpeg", "-nostdin", "-loglevel", "error", "-re", "-i", clip, "-c", "copy", "-f", "flv", url}, {},
                  dir.path() / "publish.out");

    Recorder recorder;
    VControlThread control;
    VVideoPlayer player;
    recorder.control = &control;
    control.setFrameCallback(&Recorder::onFrame, &recorder);
    player.setControlThread(&control);
    player.setUrl(url.c_str());
    double cpuBefore = selfCpu();
    auto started = std::chrono::steady_clock::now();
    control.start();
    player.start();
    {
        std::unique_lock<std::mutex> guard(recorder.mutex);
        recorder.changed.wait_for(guard, std::chrono::seconds(10), [&] { return !recorder.releases.empty(); });
    }
    // The same live stream read by the ffmpeg command with the player's conversions, at the same
    // time: network reads and waits as the player has them. It ends when the stream falls silent.
    ChildProcess liveReader;
    liveReader.start({"ffmpeg", "-nostdin", "-loglevel", "error", "-stats", "-threads", "1", "-rw_timeout", "2000000",
                      "-i", url, "-sws_flags", "bicubic", "-pix_fmt", "rgb24", "-c:a", "pcm_s16le", "-f", "null", "-"},
                     {}, dir.path() / "live-rgb.out");
    int status = 0;
    rusage ignored{};
    publish.waitWithUsage(&status, &ignored);  // the clip has been sent
    rusage liveUsage{};
    liveReader.waitWithUsage(&status, &liveUsage);  // ends with a read time-out, not an end of file
    double liveCpu = cpuSeconds(liveUsage);
    int liveFrames = framesReported(dir.path() / "live-rgb.out");
    {
        // The frames still held behind the audio come out as the queued audio plays: wait while
        // they keep coming.
        std::unique_lock<std::mutex> guard(recorder.mutex);
        size_t seen;
        do {
            seen = recorder.releases.size();
        } while (seen < size_t(clipFrames) &&
                 recorder.changed.wait_for(guard, std::chrono::seconds(2),
                                           [&] { return recorder.releases.size() != seen; }));
    }
    player.stop();
    player.closeAudioOutput();
    control.stop();
    player.waitForExit();
    control.stop();
    control.waitForExit();
    double cpu = selfCpu() - cpuBefore;

    std::vector<int32_t> gaps;
    for (const Release& r : recorder.releases)
        gaps.push_back(r.gapMs);
    size_t frames = recorder.releases.size();
    double firstFrameMs = frames ? std::chrono::duration<double, std::milli>(recorder.releases.front().at - started).count() : -1;
    rusage self{};
    getrusage(RUSAGE_SELF, &self);

    double perFrame = frames ? cpu / double(frames) * 1000 : 0;
    // Frames the player dropped show as holes in the released times (40 ms apart in the clip).
    int missing = 0;
    for (size_t i = 1; i < frames; ++i)
        missing += std::max(0, (recorder.releases[i].pts - recorder.releases[i - 1].pts) / 40 - 1);
    std::printf("frames played               %zu of %d  (from %d ms of the clip; %d dropped on the way)\n", frames,
                clipFrames, frames ? recorder.releases.front().pts : 0, missing);
    std::printf("CPU per frame, player       %.3f ms\n", perFrame);
    std::printf("CPU per frame, ffmpeg null  %.3f ms  (ratio %.2f, goal <= 1.10)\n", baseline / clipFrames * 1000,
                baseline > 0 ? perFrame / (baseline / clipFrames * 1000) : 0);
    std::printf("CPU per frame, ffmpeg rgb24 %.3f ms  (ratio %.2f)\n", baselineRgb / clipFrames * 1000,
                baselineRgb > 0 ? perFrame / (baselineRgb / clipFrames * 1000) : 0);
    double livePerFrame = liveFrames > 0 ? liveCpu / liveFrames * 1000 : 0;
    std::printf("CPU per frame, ffmpeg rgb24 reading the same RTMP stream  %.3f ms over %d frames  (ratio %.2f)\n",
                livePerFrame, liveFrames, livePerFrame > 0 ? perFrame / livePerFrame : 0);
    std::printf("  (the first two read the clip from a file; the player and the third read it live, the player\n"
                "   also plays the audio and paces the frames on a thread of its own)\n");
    std::printf("A/V gap at release          p50 %d ms, p95 %d ms, max %d ms  (goal p95 <= 40)\n",
                percentile(gaps, 0.5), percentile(gaps, 0.95), percentile(gaps, 1.0));
    std::printf("time to first frame         %.0f ms\n", firstFrameMs);
    std::printf("peak resident memory        %ld KiB\n", self.ru_maxrss);
    return 0;
}
