// Plays a fixed stream published to nginx-rtmp and prints, next to the ffmpeg command reading
// the same live stream at the same time: CPU per frame, the audio/video gap at each frame's
// release, the time to the first frame and the peak memory. It measures; it asserts nothing.
//
// The goal compares the player with ffmpeg doing the player's whole job: decoding, RGB24
// pictures, 16-bit samples played through the same sound server. ffmpeg merely decoding, with
// its null muxer taking the pictures as decoded and no sound played, is printed next to it.
// Both sides are counted alike: the ffmpeg readers join the stream together with the player,
// each side's CPU is divided by the frames its own decoder put out, ffmpeg's CPU is taken
// without what its process start and exit alone cost (the player runs in a process that has
// already started), and the player's CPU is taken from its start to its last frame; what it
// spends after that, waiting for the ended stream and stopping, is printed on its own.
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
constexpr int kClipFps = 25;
constexpr int kFrameMs = 1000 / kClipFps;
constexpr int kStartCostRuns = 5;

// What a process costs: CPU seconds and first touches of memory pages (minor page faults, which
// on a virtual machine can cost as much as the decoding itself).
struct Cost {
    double cpu = 0;
    long pageFaults = 0;
};

Cost costOf(const rusage& usage)
{
    return {cpuSeconds(usage), usage.ru_minflt};
}

// What this process has cost so far.
Cost processCost()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return costOf(usage);
}

Cost costSince(const Cost& before)
{
    Cost now = processCost();
    return {now.cpu - before.cpu, now.pageFaults - before.pageFaults};
}

struct Release {
    std::chrono::steady_clock::time_point at;
    int32_t gapMs;  // audio clock minus the frame's time when it was released
    int32_t pts;
    double processCpu;  // this process's CPU seconds at the release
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
        self->releases.push_back({std::chrono::steady_clock::now(), gap, pts, processCost().cpu});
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

// What an ffmpeg run costs that starts, loads its libraries and exits without touching a
// stream: the run of median CPU among a few.
Cost ffmpegStartCost(const std::filesystem::path& dir)
{
    std::vector<Cost> runs;
    for (int i = 0; i < kStartCostRuns; ++i) {
        ChildProcess version;
        int status = 0;
        rusage usage{};
        if (version.start({"ffmpeg", "-nostdin", "-loglevel", "error", "-version"}, {}, dir / "version.out") &&
            version.waitWithUsage(&status, &usage))
            runs.push_back(costOf(usage));
    }
    if (runs.empty())
        return {};
    std::sort(runs.begin(), runs.end(), [](const Cost& a, const Cost& b) { return a.cpu < b.cpu; });
    return runs[runs.size() / 2];
}

// The ffmpeg command decoding a stream with one decoder thread, as the player decodes, and
// printing its frame count; `output` adds output options before the null muxer.
std::vector<std::string> ffmpegDecoding(const std::vector<std::string>& input, const std::vector<std::string>& output)
{
    std::vector<std::string> argv = {"ffmpeg", "-nostdin", "-loglevel", "error", "-stats", "-threads", "1"};
    argv.insert(argv.end(), input.begin(), input.end());
    argv.insert(argv.end(), output.begin(), output.end());
    argv.insert(argv.end(), {"-f", "null", "-"});
    return argv;
}

// An ffmpeg reader of the live stream, started before the measured span.
struct LiveReader {
    ChildProcess process;
    std::filesystem::path output;
    Cost cost;
    int frames = 0;

    void start(const std::string& url, const std::vector<std::string>& outputOptions, const std::filesystem::path& file)
    {
        output = file;
        // It ends when the stream falls silent.
        process.start(ffmpegDecoding({"-rw_timeout", "2000000", "-i", url}, outputOptions), {}, output);
    }
    void wait()
    {
        int status = 0;
        rusage usage{};
        process.waitWithUsage(&status, &usage);
        cost = costOf(usage);
    }
    // After the player's span: the count is read from ffmpeg's output.
    void count(const Cost& startCost)
    {
        cost.cpu -= startCost.cpu;
        cost.pageFaults -= startCost.pageFaults;
        frames = framesReported(output);
    }
    double perFrameMs() const { return frames > 0 ? cost.cpu / frames * 1000 : 0; }
    long faultsPerFrame() const { return frames > 0 ? cost.pageFaults / frames : 0; }
};

void printBaseline(const char* what, double perFrameMs, int frames, double playerPerFrameMs, const char* note)
{
    std::printf("CPU per frame, %-26s %.3f ms over %d frames  (player's ratio %.2f%s)\n", what, perFrameMs, frames,
                perFrameMs > 0 ? playerPerFrameMs / perFrameMs : 0, note);
}

void printLiveBaseline(const char* what, const LiveReader& reader, double playerPerFrameMs, const char* note)
{
    printBaseline(what, reader.perFrameMs(), reader.frames, playerPerFrameMs, note);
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
    if (runForCpu({"ffmpeg", "-nostdin", "-loglevel", "error", "-f", "lavfi", "-i",
                   "testsrc=size=640x480:rate=" + std::to_string(kClipFps), "-f", "lavfi", "-i",
                   "sine=frequency=440:sample_rate=44100", "-t", std::to_string(kClipSeconds), "-c:v", "libx264",
                   "-preset", "veryfast", "-g", "25", "-pix_fmt", "yuv420p", "-c:a", "aac", "-ac", "2", "-b:a", "96k",
                   clip},
                  dir.path() / "make.out") < 0) {
        std::fprintf(stderr, "clip could not be made\n");
        return 1;
    }
    Cost startCost = ffmpegStartCost(dir.path());
    double fileCpu = runForCpu(ffmpegDecoding({"-i", clip}, {}), dir.path() / "null-file.out") - startCost.cpu;
    int fileFrames = framesReported(dir.path() / "null-file.out");

    std::string url = rtmp.url("bench");
    ChildProcess publish;
    publish.start({"ffmpeg", "-nostdin", "-loglevel", "error", "-re", "-i", clip, "-c", "copy", "-f", "flv", url}, {},
                  dir.path() / "publish.out");
    // FFmpeg on the same live stream at the same time: doing what the player does (RGB24
    // pictures, with the player's filter, and the audio played in buffers of the player's
    // size), and merely decoding (its null muxer takes the pictures as decoded and 16-bit samples).
    LiveReader sameJob;
    sameJob.start(url,
                  {"-map", "0:a", "-f", "pulse", "-buffer_duration", "70", "-minreq", "4096", "bench", "-map", "0:v",
                   "-sws_flags", "bicubic", "-pix_fmt", "rgb24"},
                  dir.path() / "live-job.out");
    LiveReader plain;
    plain.start(url, {}, dir.path() / "live-null.out");

    Recorder recorder;
    VControlThread control;
    VVideoPlayer player;
    recorder.control = &control;
    control.setFrameCallback(&Recorder::onFrame, &recorder);
    player.setControlThread(&control);
    player.setUrl(url.c_str());
    Cost before = processCost();
    auto started = std::chrono::steady_clock::now();
    control.start();
    player.start();
    int status = 0;
    rusage ignored{};
    publish.waitWithUsage(&status, &ignored);  // the clip has been sent
    sameJob.wait();
    plain.wait();
    {
        // The frames still held behind the audio come out as the queued audio plays: wait while
        // they keep coming.
        std::unique_lock<std::mutex> guard(recorder.mutex);
        size_t seen;
        do {
            seen = recorder.releases.size();
        } while (seen < size_t(kClipSeconds * kClipFps) &&
                 recorder.changed.wait_for(guard, std::chrono::seconds(2),
                                           [&] { return recorder.releases.size() != seen; }));
    }
    player.stop();
    player.closeAudioOutput();
    control.stop();
    player.waitForExit();
    control.stop();
    control.waitForExit();
    Cost spent = costSince(before);
    sameJob.count(startCost);
    plain.count(startCost);

    std::vector<int32_t> gaps;
    for (const Release& r : recorder.releases)
        gaps.push_back(r.gapMs);
    size_t released = recorder.releases.size();
    double cpu = released ? recorder.releases.back().processCpu - before.cpu : spent.cpu;
    double firstFrameMs =
        released ? std::chrono::duration<double, std::milli>(recorder.releases.front().at - started).count() : -1;
    rusage self{};
    getrusage(RUSAGE_SELF, &self);

    // Frames the pacing thread dropped show as holes in the released times; the player decoded
    // them all the same, as ffmpeg decodes and counts every frame.
    int dropped = 0;
    for (size_t i = 1; i < released; ++i)
        dropped += std::max(0, (recorder.releases[i].pts - recorder.releases[i - 1].pts) / kFrameMs - 1);
    size_t decoded = released + size_t(dropped);
    double perFrame = decoded ? cpu / double(decoded) * 1000 : 0;
    std::printf("frames played               %zu of %d  (from %d ms of the clip; %d dropped on the way)\n", released,
                kClipSeconds * kClipFps, released ? recorder.releases.front().pts : 0, dropped);
    std::printf("CPU per frame, player       %.3f ms over %zu frames decoded  (and after the last frame, waiting\n"
                "                            for the ended stream and stopping, %.0f ms in all)\n",
                perFrame, decoded, (spent.cpu - cpu) * 1000);
    printLiveBaseline("ffmpeg, the same job, live", sameJob, perFrame, ", goal <= 1.10");
    printLiveBaseline("ffmpeg -f null, live", plain, perFrame, "");
    printBaseline("ffmpeg -f null, file", fileFrames > 0 ? fileCpu / fileFrames * 1000 : 0, fileFrames, perFrame, "");
    std::printf("  (the ffmpeg lines leave out %.0f ms of ffmpeg's own start and exit; the live ones read the stream\n"
                "   with the player, the file one reads the clip with no network; the player also paces the frames\n"
                "   on a thread of its own)\n",
                startCost.cpu * 1000);
    std::printf("page faults per frame       player %ld, ffmpeg the same job %ld, ffmpeg -f null %ld  (the player holds\n"
                "                            decoded frames until the audio clock reaches them)\n",
                decoded ? spent.pageFaults / long(decoded) : 0, sameJob.faultsPerFrame(), plain.faultsPerFrame());
    std::printf("A/V gap at release          p50 %d ms, p95 %d ms, max %d ms  (goal p95 <= 40)\n",
                percentile(gaps, 0.5), percentile(gaps, 0.95), percentile(gaps, 1.0));
    std::printf("time to first frame         %.0f ms\n", firstFrameMs);
    std::printf("peak resident memory        %ld KiB\n", self.ru_maxrss);
    return 0;
}
