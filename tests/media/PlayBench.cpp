// Plays a live stream published to nginx-rtmp and prints, next to the ffmpeg command reading the
// same live stream at the same time: CPU over the same span, the time to the first frame, the
// delay from the sender's clock to the frame callback along the run, the frames dropped and how
// far picture and sound are apart where the sound is played. It measures; it asserts nothing.
//
//   media_play_bench [seconds] [--busy N] [--joins N] [--network-delay MS]
//
// 20 seconds by default; 600 gives the ten-minute delay curve, 154 the sync over 150 s. `--busy N`
// keeps N cores busy beside the run (programs of their own that spin, each pinned to a core), as a
// machine that does other work would be. Every reader meets a network delay each way (25 ms by
// default): its bytes pass a loopback relay that holds them back that long.
//
// Live joins come first (5 by default): a viewer's player joins the stream at a random moment of its
// key-frame interval, as does an ffmpeg reader passing every frame through, and each plays until
// the first seconds after its first picture are over; the sound server's sink is idle at every join,
// as a viewer's is. Each join's first picture after its key frame, the longest pause and the frames
// skipped in those seconds are printed, and their min, median and max.
//
// The sender's clock is in the picture: the publisher counts its frames in two grey digits and
// sends in real time, so frame N left it N x 40 ms after it started. The stream is encoded into a
// file before the run and sent from it at its own times: an encoder working live takes over half a
// core and falls behind real time on a busy machine, which the readers would show as delay. The
// same reading is taken from an ffmpeg reader of the same stream, so the two delays compare
// directly; that reader passes every frame on as it is decoded (`-fps_mode passthrough`), where
// ffmpeg's default would hold frames back to keep a constant rate. The sound carries a beep at the
// time of every 25th frame, its pitch telling which second it belongs to; the sound server's
// monitor tells when each beep was played, and the shown frame of that second when it was shown.
// ffmpeg plays the same sound to a second null sink of the same server, whose monitor tells when
// ffmpeg played each beep: the two sound delays compare beep by beep. Both ask the sound server for
// the same buffer (the player's device buffers; on ffmpeg's default of two seconds its stream would
// hold that much sound before the monitor gets it). What each stream holds, as the server reports
// it, is printed beside.
//
// The first picture: the player and that ffmpeg reader each read the stream through their relay,
// which notes when the first key frame has passed into the reader's socket; the time from then to
// the first picture is each one's own.
//
// CPU: the player against `ffmpeg -f null` (the goal), ffmpeg converting to RGB24 as the
// player's frame callback requires, and ffmpeg doing the player's whole job (RGB24 pictures and
// the sound played on the same sound server), all reading the stream together, each measured over
// the same span of the same run, the first half after the warm-up; the sync and the sound's delay
// over the whole run after the warm-up (a run of 154 s gives 150 s of it). The monitors' recordings
// kept for that are in the peak memory printed.
#include <pthread.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "KeyFrameRelay.h"
#include "MediaRig.h"
#include "StopPlaying.h"
#include "VAudioOutput.h"
#include "VControlThread.h"
#include "VVideoPlayer.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kFps = 25;
constexpr int kFrameMs = 1000 / kFps;
constexpr int kKeyFrameMs = 1000;  // the publisher's key frame every 25 frames
constexpr int kWidth = 640, kHeight = 480;
constexpr int kProbeSide = 32;  // the ffmpeg reader's pictures, enough for the digits
constexpr int kWarmUpSeconds = 4;
constexpr int kSettleSeconds = 2;                     // the start-up, after the first frame
constexpr int kSampleRate = 44100, kAacFrame = 1024;  // the publisher's sound

double msBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

double selfCpu() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return cpuSeconds(usage);
}

// The CPU seconds one thread of this process has used so far.
double threadCpu(std::thread& thread) {
    clockid_t clock;
    timespec used{};
    if (pthread_getcpuclockid(thread.native_handle(), &clock) != 0 || clock_gettime(clock, &used) != 0) return 0;
    return double(used.tv_sec) + double(used.tv_nsec) / 1e9;
}

double loadAverage() {
    double load[1] = {0};
    return getloadavg(load, 1) == 1 ? load[0] : -1;
}

// The publisher's frame number from an RGB24 picture: the high digit in the top quarter, the low
// one below. Numbers repeat after 256 frames (about 10 s): the first is the latest frame of its
// number the sender has made by `sent` (a reader is less than 10 s behind it); frames come in order,
// so the count goes on.
class FrameNumbers {
public:
    int64_t read(const uint8_t* rgb, int width, int height, int64_t sent) {
        int number = frameNumberOf(rgb, width, height);
        m_last =
            m_last < 0 ? sent - ((sent - number) % 256 + 256) % 256 : m_last + ((number - m_last % 256) + 256) % 256;
        return m_last;
    }

private:
    int64_t m_last = -1;
};

struct Shown {
    Clock::time_point at;
    int64_t frame;
    double delayMs;      // from the moment the sender made it
    uint64_t letGo;      // the frames the player had let go of unshown by then
    size_t queuedSound;  // the packets of sound the player held for its device then
};

// The shown frames of one reader, with the delay of each.
struct Timeline {
    Clock::time_point senderStart;
    VControlThread* pacing = nullptr;  // the player's, whose frames let go and queued sound are kept
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Shown> shown;
    FrameNumbers numbers;

    void add(const uint8_t* rgb, int width, int height) {
        Clock::time_point now = Clock::now();
        std::lock_guard<std::mutex> guard(mutex);
        int64_t frame = numbers.read(rgb, width, height, int64_t(msBetween(senderStart, now)) / kFrameMs);
        shown.push_back({now, frame, msBetween(senderStart, now) - double(frame * kFrameMs),
                         pacing ? pacing->droppedFrames() : 0, pacing ? pacing->audioControl()->queuedPackets() : 0});
        changed.notify_all();
    }
    // The median delay of the frames shown in the two seconds before `at`; -1 with none.
    double delayAt(Clock::time_point at) {
        std::lock_guard<std::mutex> guard(mutex);
        std::vector<double> delays;
        for (const Shown& s : shown)
            if (s.at <= at && s.at > at - std::chrono::seconds(2)) delays.push_back(s.delayMs);
        if (delays.empty()) return -1;
        std::nth_element(delays.begin(), delays.begin() + long(delays.size() / 2), delays.end());
        return delays[delays.size() / 2];
    }
    size_t count() {
        std::lock_guard<std::mutex> guard(mutex);
        return shown.size();
    }
};

void onFrame(VImage* image, void* user) {
    static_cast<Timeline*>(user)->add(image->data.data(), image->width, image->height);
    delete image;
}

// Reads the ffmpeg reader's small RGB24 pictures as they come.
void readPictures(ChildProcess& reader, Timeline& timeline) {
    std::vector<uint8_t> picture(size_t(kProbeSide) * kProbeSide * 3);
    while (reader.readOutput(picture.data(), picture.size())) timeline.add(picture.data(), kProbeSide, kProbeSide);
}

// The played sound as the monitor records it, from `keep` on. Each sample's moment comes from the
// sample count: the recorder reads at the monitor's pace, so the earliest that any chunk was read,
// less the samples before its end, is when the first sample came; a read held up by a busy machine
// only comes later and does not move it.
struct Heard {
    std::vector<int16_t> left;
    size_t before = 0;  // samples recorded before the first of `left`
    Clock::time_point firstSample = Clock::time_point::max();

    Clock::time_point momentOf(size_t sample) const { return firstSample + span(before + sample); }
    static Clock::duration span(size_t samples) {
        return std::chrono::microseconds(int64_t(double(samples) * 1e6 / MonitorRecorder::kRate));
    }
};

struct RecordingSwitches {
    std::atomic<bool> keep{false};
    std::atomic<bool> stop{false};
    // How many recorders have had their first samples: a sink's monitor sends them once the sink
    // runs in small steps.
    std::mutex mutex;
    std::condition_variable changed;
    int running = 0;

    void markRunning() {
        std::lock_guard<std::mutex> lock(mutex);
        ++running;
        changed.notify_all();
    }
    bool awaitRunning(int count, std::chrono::seconds within) {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, within, [&] { return running >= count; });
    }
};

void recordMonitor(MonitorRecorder& monitor, Heard& heard, RecordingSwitches& switches) {
    size_t recorded = 0;
    while (!switches.stop.load()) {
        std::vector<int16_t> samples = monitor.record(10);
        if (samples.empty()) return;
        if (recorded == 0) switches.markRunning();
        Clock::time_point read = Clock::now();
        size_t count = samples.size() / MonitorRecorder::kChannels;
        recorded += count;
        heard.firstSample = std::min(heard.firstSample, read - Heard::span(recorded));
        if (!switches.keep.load()) continue;
        if (heard.left.empty()) heard.before = recorded - count;
        for (size_t i = 0; i < samples.size(); i += MonitorRecorder::kChannels) heard.left.push_back(samples[i]);
    }
}

struct Beep {
    Clock::time_point at;  // its start at the monitor
    int64_t second;        // of the sender's clock it was made in
};

// Goertzel's power of one pitch over a window of samples.
double powerAt(const int16_t* samples, size_t count, double pitch) {
    const double coefficient = 2 * std::cos(2 * M_PI * pitch / MonitorRecorder::kRate);
    double s1 = 0, s2 = 0;
    for (size_t i = 0; i < count; ++i) {
        double s0 = samples[i] + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return s1 * s1 + s2 * s2 - coefficient * s1 * s2;
}

// The second a beep of that pitch step was made in: the latest second of its step not after it
// was heard. Beeps come less than kBeepPitches seconds late, so there is no other.
int64_t secondOf(Clock::time_point heardAt, int step, Clock::time_point senderStart) {
    auto heardSecond = int64_t(std::floor(msBetween(senderStart, heardAt) / 1000));
    return heardSecond -
           ((heardSecond - step) % Publisher::kBeepPitches + Publisher::kBeepPitches) % Publisher::kBeepPitches;
}

// The beeps heard: runs of 5 ms windows where one of the beep pitches has more power than the
// tone could give it, each told by the pitch strongest over its run.
std::vector<Beep> beepsHeard(const Heard& heard, Clock::time_point senderStart) {
    constexpr size_t kWindow = MonitorRecorder::kRate / 200;
    constexpr double kThreshold = 3e10;  // a whole window of beep gives 1e11 on the monitor
    std::vector<Beep> beeps;
    std::vector<double> runPower(Publisher::kBeepPitches, 0.0);
    bool inRun = false;
    Clock::time_point runStart;
    std::vector<double> power(runPower.size());
    for (size_t start = 0; start + kWindow <= heard.left.size(); start += kWindow) {
        for (size_t step = 0; step < power.size(); ++step)
            power[step] = powerAt(&heard.left[start], kWindow, Publisher::beepPitch(int64_t(step)));
        if (*std::max_element(power.begin(), power.end()) > kThreshold) {
            if (!inRun) {
                inRun = true;
                runStart = heard.momentOf(start);
                std::fill(runPower.begin(), runPower.end(), 0.0);
            }
            for (size_t step = 0; step < power.size(); ++step) runPower[step] += power[step];
        } else if (inRun) {
            int step = int(std::max_element(runPower.begin(), runPower.end()) - runPower.begin());
            int64_t second = secondOf(runStart, step, senderStart);
            // A dip in a beep's power splits its run: the beep began with the first part.
            if (beeps.empty() || beeps.back().second != second) beeps.push_back({runStart, second});
            inRun = false;
        }
    }
    return beeps;
}

// Shown minus heard for each beep and the frame of its second.
std::vector<double> syncErrors(const std::vector<Beep>& beeps, const std::vector<Shown>& shown) {
    std::vector<double> errors;
    for (const Beep& beep : beeps) {
        auto frame =
            std::find_if(shown.begin(), shown.end(), [&](const Shown& s) { return s.frame == beep.second * kFps; });
        if (frame != shown.end()) errors.push_back(msBetween(beep.at, frame->at));
    }
    return errors;
}

// Each beep's delay from the sender's clock to the monitor, by its second.
std::map<int64_t, double> soundDelays(const std::vector<Beep>& beeps, Clock::time_point senderStart) {
    std::map<int64_t, double> delays;
    for (const Beep& beep : beeps) delays[beep.second] = msBetween(senderStart, beep.at) - double(beep.second * 1000);
    return delays;
}

// The sound each playing stream holds now, as the sound server reports it, by program name: in
// its own buffer, and in the sink after it.
struct Held {
    double bufferMs = -1;
    double sinkMs = -1;
};

std::map<std::string, Held> heldSound(const std::filesystem::path& dir) {
    std::filesystem::path out = dir / "inputs.out";
    std::filesystem::remove(out);
    std::map<std::string, Held> held;
    if (runToEnd({"pactl", "list", "sink-inputs"}, out) != 0) return held;
    std::istringstream text(readFile(out));
    Held stream;
    for (std::string line; std::getline(text, line);) {
        double usec = 0;
        if (std::sscanf(line.c_str(), " Buffer Latency: %lf usec", &usec) == 1) stream.bufferMs = usec / 1000;
        if (std::sscanf(line.c_str(), " Sink Latency: %lf usec", &usec) == 1) stream.sinkMs = usec / 1000;
        size_t name = line.find("application.name = \"");
        if (name != std::string::npos && stream.bufferMs >= 0) {
            std::string program = line.substr(name + 20);
            held[program.substr(0, program.find('"'))] = stream;
            stream = Held();
        }
    }
    return held;
}

// Frames missing between those shown, in the first seconds after the first [0] and afterwards [1],
// with the frames the pacing let go of among the later ones.
struct MissingFrames {
    int64_t count[2] = {0, 0};
    size_t seen[2] = {0, 0};  // shown and missing
    uint64_t letGo = 0;
};

MissingFrames missingFrames(const std::vector<Shown>& shown) {
    MissingFrames missing;
    for (size_t i = 1; i < shown.size(); ++i) {
        bool settled = shown[i].at > shown.front().at + std::chrono::seconds(kSettleSeconds);
        int64_t gap = std::max<int64_t>(0, shown[i].frame - shown[i - 1].frame - 1);
        missing.count[settled] += gap;
        missing.seen[settled] += size_t(gap) + 1;
        if (settled) missing.letGo += shown[i].letGo - shown[i - 1].letGo;
    }
    return missing;
}

// The start as a viewer sees it: the longest a picture stayed on screen in the first seconds after
// the first picture, and the most frames missing between two pictures shown one after the other.
struct StartUp {
    double longestFreezeMs = 0;
    int64_t largestSkip = 0;
    int64_t skipped = 0;  // all the frames missing between them
};

StartUp startUp(const std::vector<Shown>& shown) {
    StartUp start;
    for (size_t i = 1; i < shown.size() && shown[i - 1].at < shown.front().at + std::chrono::seconds(kSettleSeconds);
         ++i) {
        const int64_t missing = std::max<int64_t>(0, shown[i].frame - shown[i - 1].frame - 1);
        start.longestFreezeMs = std::max(start.longestFreezeMs, msBetween(shown[i - 1].at, shown[i].at));
        start.largestSkip = std::max(start.largestSkip, missing);
        start.skipped += missing;
    }
    return start;
}

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(p * double(values.size())))];
}

// ffmpeg opening the stream as the player does: FLV named, the same probing limits, no frame rate
// probe, the same RTMP buffer, so that its first picture is not held up by a longer look.
std::vector<std::string> ffmpegReading(const std::string& url, const std::vector<std::string>& output,
                                       const std::vector<std::string>& input = {}) {
    std::vector<std::string> argv = {
        "ffmpeg",       "-nostdin", "-loglevel",  "error",   "-threads",         "1",       "-rw_timeout",   "3000000",
        "-f",           "flv",      "-probesize", "5000000", "-analyzeduration", "3000000", "-fpsprobesize", "0",
        "-rtmp_buffer", "100",      "-rtmp_live", "live"};
    argv.insert(argv.end(), input.begin(), input.end());
    argv.insert(argv.end(), {"-i", url});
    argv.insert(argv.end(), output.begin(), output.end());
    return argv;
}

// The player as the room client runs it, its pictures going to a timeline.
struct Playing {
    VControlThread control;
    VVideoPlayer player;

    Playing(Timeline& timeline, const std::string& url) {
        timeline.pacing = &control;
        control.setFrameCallback(&onFrame, &timeline);
        player.setControlThread(&control);
        player.setUrl(url.c_str());
    }
    void start() {
        control.start();
        player.start();
    }
    void stop() { stopPlaying(player, control); }
};

// How the ffmpeg reader of the shown frames reads the stream: every frame passed on as decoded.
std::vector<std::string> pictureReading(const std::string& url) {
    return ffmpegReading(url, {"-map", "0:v", "-fps_mode", "passthrough", "-vf", "scale=32:32:flags=neighbor",
                               "-pix_fmt", "rgb24", "-f", "rawvideo", "-flush_packets", "1", "pipe:1"});
}

// Waits until the pictures of the first seconds after the first have been shown, or the deadline.
bool waitForStartUp(Timeline& timeline, Clock::time_point deadline) {
    std::unique_lock<std::mutex> guard(timeline.mutex);
    return timeline.changed.wait_until(guard, deadline, [&] {
        return !timeline.shown.empty() &&
               timeline.shown.back().at > timeline.shown.front().at + std::chrono::seconds(kSettleSeconds);
    });
}

// One viewer's join of the live stream, the player's and ffmpeg's: when the first picture came after
// the first key frame reached the reader's socket, and the start as StartUp tells it; a negative time
// when no picture came.
struct Join {
    double firstPictureMs[2] = {-1, -1};  // player, ffmpeg
    StartUp start[2];
};

double firstPictureAfter(const KeyFrameRelay& relay, Timeline& timeline) {
    std::optional<Clock::time_point> keyFrame = relay.firstKeyFrame();
    std::lock_guard<std::mutex> guard(timeline.mutex);
    return keyFrame && !timeline.shown.empty() ? msBetween(*keyFrame, timeline.shown.front().at) : -1;
}

// The player and the ffmpeg reader of the shown frames join together, each through a relay that holds
// the bytes back as a network would, and play until the first seconds after their first picture are
// over. The sound server's sink has been idle since the join before: as a viewer's would be, it is
// not kept running by a recorder (one that idles runs in steps of up to two seconds, and takes a
// stream's sound only once its step is over).
Join joinOnce(const std::string& url, uint16_t serverPort, std::chrono::milliseconds networkDelay,
              Clock::time_point senderStart) {
    KeyFrameRelay playerRelay(serverPort, networkDelay), readerRelay(serverPort, networkDelay);
    Timeline player, reader;
    player.senderStart = reader.senderStart = senderStart;
    Playing playing(player, playerRelay.url(url));
    ChildProcess pictureReader;
    pictureReader.start(pictureReading(readerRelay.url(url)), {}, {});
    std::thread pictures(readPictures, std::ref(pictureReader), std::ref(reader));
    playing.start();
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(10);
    waitForStartUp(player, deadline);
    waitForStartUp(reader, deadline);
    playing.stop();
    pictureReader.signal(9);
    pictures.join();
    pictureReader.kill(9);
    Join join;
    join.firstPictureMs[0] = firstPictureAfter(playerRelay, player);
    join.firstPictureMs[1] = firstPictureAfter(readerRelay, reader);
    join.start[0] = startUp(player.shown);
    join.start[1] = startUp(reader.shown);
    return join;
}

// `count` joins, each at a random moment of the key-frame interval; each one's line and the min,
// median and max over them.
void measureJoins(int count, const std::string& url, uint16_t serverPort, std::chrono::milliseconds networkDelay,
                  Clock::time_point senderStart) {
    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<int> moment(0, kKeyFrameMs - 1);
    std::vector<Join> joins;
    std::printf(
        "live joins                  %d, each at a random moment of the %d ms key-frame interval, %lld ms of\n"
        "                            network delay each way, the sink idle before each; first %d s after the\n"
        "                            first picture (goals: first picture <= 500 ms, longest pause <= 150 ms,\n"
        "                            no frame skipped)\n",
        count, kKeyFrameMs, static_cast<long long>(networkDelay.count()), kSettleSeconds);
    for (int i = 0; i < count; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(moment(random)));
        joins.push_back(joinOnce(url, serverPort, networkDelay, senderStart));
        const Join& join = joins.back();
        std::printf(
            "  join %d                    first picture player %.0f ms, ffmpeg %.0f ms; longest pause player\n"
            "                            %.0f ms, ffmpeg %.0f ms; frames skipped player %lld, ffmpeg %lld\n",
            i + 1, join.firstPictureMs[0], join.firstPictureMs[1], join.start[0].longestFreezeMs,
            join.start[1].longestFreezeMs, static_cast<long long>(join.start[0].skipped),
            static_cast<long long>(join.start[1].skipped));
        std::fflush(stdout);
    }
    auto spread = [&](auto value) {
        std::vector<double> values;
        for (const Join& join : joins) values.push_back(double(value(join)));
        std::sort(values.begin(), values.end());
        char text[64];
        std::snprintf(text, sizeof text, "%.0f/%.0f/%.0f", values.front(), values[values.size() / 2], values.back());
        return std::string(text);
    };
    std::printf(
        "  min/median/max            first picture player %s ms, ffmpeg %s ms; longest pause player\n"
        "                            %s ms, ffmpeg %s ms; frames skipped player %s, ffmpeg %s\n",
        spread([](const Join& j) { return j.firstPictureMs[0]; }).c_str(),
        spread([](const Join& j) { return j.firstPictureMs[1]; }).c_str(),
        spread([](const Join& j) { return j.start[0].longestFreezeMs; }).c_str(),
        spread([](const Join& j) { return j.start[1].longestFreezeMs; }).c_str(),
        spread([](const Join& j) { return j.start[0].skipped; }).c_str(),
        spread([](const Join& j) { return j.start[1].skipped; }).c_str());
}

}  // namespace

int main(int argc, char** argv) {
    int seconds = 20, busy = 0, joins = 5;
    std::chrono::milliseconds networkDelay(25);
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--busy" && i + 1 < argc)
            busy = std::max(0, std::atoi(argv[++i]));
        else if (option == "--joins" && i + 1 < argc)
            joins = std::max(0, std::atoi(argv[++i]));
        else if (option == "--network-delay" && i + 1 < argc)
            networkDelay = std::chrono::milliseconds(std::max(0, std::atoi(argv[++i])));
        else
            seconds = std::max(kWarmUpSeconds + 4, std::atoi(argv[i]));
    }
    TempFolder dir;
    SoundServer sound;
    RtmpServer rtmp;
    if (!sound.start() || !addNullSink("ffmpegsink") || !rtmp.start()) {
        std::fprintf(stderr, "servers did not start\n");
        return 1;
    }
    std::string url = rtmp.url("bench");
    Timeline player, reader;
    Publisher publisher;
    publisher.setBeeps(true);
    // Each join lasts its random moment, the first picture and the seconds after it, and the stops.
    const int streamSeconds = seconds + 15 + joins * (kSettleSeconds + 4);
    if (!publisher.prepare(kWidth, kHeight, streamSeconds)) {
        std::fprintf(stderr, "the stream could not be encoded\n");
        return 1;
    }
    player.senderStart = reader.senderStart = Clock::now();
    publisher.start(url, kWidth, kHeight, streamSeconds);
    if (probeStream(url, dir.Path()).empty()) {
        std::fprintf(stderr, "the stream never came up\n");
        return 1;
    }

    auto spinners = std::make_unique<BusyCores>(busy, "/dev/null");
    if (joins > 0) measureJoins(joins, url, rtmp.port(), networkDelay, player.senderStart);

    // The sinks' monitors are recorded from before anyone plays on: an idle null sink runs in steps
    // of up to two seconds, and one that holds such a step when a stream comes stalls the stream that
    // long. A recorder keeps each sink running in small steps once the step it met is over (both
    // playing streams ask for steps that small in any case).
    MonitorRecorder monitor, ffmpegMonitor;
    Heard heard, ffmpegHeard;
    RecordingSwitches recordingSwitches;
    if (!monitor.start() || !ffmpegMonitor.start("ffmpegsink")) {
        std::fprintf(stderr, "the sinks can not be recorded\n");
        return 1;
    }
    std::thread recording(recordMonitor, std::ref(monitor), std::ref(heard), std::ref(recordingSwitches));
    std::thread ffmpegRecording(recordMonitor, std::ref(ffmpegMonitor), std::ref(ffmpegHeard),
                                std::ref(recordingSwitches));
    const auto stopRecording = [&] {
        recordingSwitches.stop.store(true);
        monitor.stop();
        ffmpegMonitor.stop();
        recording.join();
        ffmpegRecording.join();
    };
    if (!recordingSwitches.awaitRunning(2, std::chrono::seconds(10))) {
        std::fprintf(stderr, "the sinks' monitors sent nothing\n");
        stopRecording();
        return 1;
    }
    const long soundRequestMs = std::lround(double(VAudioOutput::kDeviceBuffers) * kAacFrame * 1000 / kSampleRate);

    // Everyone joins the stream together. ffmpeg never drops sound it is behind, where the player
    // drops what it is behind: it keeps nothing of what its first look at the stream read (started
    // before the stream came up, it kept one to two seconds of it for good). Its sound output asks
    // the server for what the player's does: a total latency of the player's device buffers, the
    // sink's share included (the player's sound library asks for it that way, ffmpeg's output
    // through the sound library's setting).
    // The readers whose times are compared with the player's (its pictures' delay, its sound's) meet
    // the same network delay as the player.
    KeyFrameRelay playerRelay(rtmp.port(), networkDelay), readerRelay(rtmp.port(), networkDelay),
        playingRelay(rtmp.port(), networkDelay);
    ChildProcess playingReader;
    playingReader.start(ffmpegReading(playingRelay.url(url),
                                      {"-filter_threads", "1", "-map", "0:v", "-pix_fmt", "rgb24", "-f", "null", "-",
                                       "-map", "0:a", "-f", "pulse", "-device", "ffmpegsink", "-buffer_duration",
                                       std::to_string(soundRequestMs), "ffmpeg"},
                                      {"-fflags", "nobuffer"}),
                        {{"PULSE_LATENCY_MSEC", std::to_string(soundRequestMs)}}, dir.Path() / "playing.out");
    ChildProcess nullReader, rgbReader, pictureReader;
    nullReader.start(ffmpegReading(url, {"-filter_threads", "1", "-f", "null", "-"}), {}, dir.Path() / "null.out");
    rgbReader.start(ffmpegReading(url, {"-filter_threads", "1", "-pix_fmt", "rgb24", "-f", "null", "-"}), {},
                    dir.Path() / "rgb.out");
    pictureReader.start(pictureReading(readerRelay.url(url)), {}, {});
    std::thread pictures(readPictures, std::ref(pictureReader), std::ref(reader));

    Playing playing(player, playerRelay.url(url));
    Clock::time_point started = Clock::now();
    playing.start();

    // The delay is read at fixed moments of the whole run, whatever else goes on meanwhile.
    std::vector<std::pair<int, Clock::time_point>> checkpoints;
    for (int at : {10, 30, 60, 300, 600})
        if (at < seconds) checkpoints.push_back({at, started + std::chrono::seconds(at)});
    checkpoints.push_back({seconds, started + std::chrono::seconds(seconds)});
    std::vector<std::pair<double, double>> delays;
    auto runUntil = [&](Clock::time_point when) {  // the run's length is the measurement
        for (size_t next = delays.size(); next < checkpoints.size() && checkpoints[next].second <= when; ++next) {
            std::this_thread::sleep_until(checkpoints[next].second);
            delays.push_back({player.delayAt(checkpoints[next].second), reader.delayAt(checkpoints[next].second)});
        }
        std::this_thread::sleep_until(when);
    };

    // After every reader has settled: the CPU over the first half, the sync over the whole, from
    // what the monitors recorded.
    Clock::time_point spanStart = started + std::chrono::seconds(kWarmUpSeconds);
    Clock::time_point spanEnd = spanStart + (checkpoints.back().second - spanStart) / 2;
    runUntil(spanStart);
    recordingSwitches.keep.store(true);
    // The benchmark's reader of ffmpeg's pictures and the relays run in this process too: their CPU
    // is not the player's.
    auto benchCpu = [&] {
        return threadCpu(pictures) + threadCpu(playerRelay.thread()) + threadCpu(readerRelay.thread()) +
               threadCpu(playingRelay.thread()) + threadCpu(recording) + threadCpu(ffmpegRecording);
    };
    double load0 = loadAverage();
    double playerCpu0 = selfCpu() - benchCpu(), nullCpu0 = nullReader.cpuSoFar(), rgbCpu0 = rgbReader.cpuSoFar(),
           playingCpu0 = playingReader.cpuSoFar();
    size_t shown0 = player.count();
    uint64_t dropped0 = playing.control.droppedFrames();
    runUntil(spanEnd);
    double playerCpu = selfCpu() - benchCpu() - playerCpu0;
    double nullCpu = nullReader.cpuSoFar() - nullCpu0;
    double rgbCpu = rgbReader.cpuSoFar() - rgbCpu0;
    double playingCpu = playingReader.cpuSoFar() - playingCpu0;
    double load1 = loadAverage();
    size_t shownInSpan = player.count() - shown0;
    uint64_t droppedInSpan = playing.control.droppedFrames() - dropped0;

    runUntil(checkpoints.back().second);
    std::map<std::string, Held> held = heldSound(dir.Path());

    spinners.reset();
    playing.stop();
    playingReader.kill(9);
    stopRecording();
    publisher.stop();
    // Its reader sees the output end; the pipe is closed only once nobody reads it.
    pictureReader.signal(9);
    pictures.join();
    pictureReader.kill(9);

    double spanSeconds = msBetween(spanStart, spanEnd) / 1000;
    double syncSeconds = msBetween(spanStart, checkpoints.back().second) / 1000;
    double decoded = double(shownInSpan + droppedInSpan);
    double perFrame = decoded > 0 ? playerCpu / decoded * 1000 : 0;
    double streamFrames = spanSeconds * kFps;  // what every reader decoded over the span
    std::printf(
        "span measured               %.1f s of a %d s run (%.0f frames of the stream); load average\n"
        "                            %.1f at its start, %.1f at its end; %d cores kept busy beside\n",
        spanSeconds, seconds, streamFrames, load0, load1, busy);
    std::printf("CPU per frame, player       %.3f ms (%zu frames shown, %llu dropped)\n", perFrame, shownInSpan,
                static_cast<unsigned long long>(droppedInSpan));
    std::printf("CPU per frame, ffmpeg -f null           %.3f ms  (player's ratio %.2f, goal <= 1.10)\n",
                nullCpu / streamFrames * 1000, nullCpu > 0 ? playerCpu / nullCpu : 0);
    std::printf("CPU per frame, ffmpeg to RGB24, -f null %.3f ms  (player's ratio %.2f)\n",
                rgbCpu / streamFrames * 1000, rgbCpu > 0 ? playerCpu / rgbCpu : 0);
    std::printf("CPU per frame, ffmpeg to RGB24 and playing the sound %.3f ms  (player's ratio %.2f: the same work)\n",
                playingCpu / streamFrames * 1000, playingCpu > 0 ? playerCpu / playingCpu : 0);
    std::printf("  (CPU seconds over the same span: player %.2f, ffmpeg -f null %.2f, to RGB24 %.2f, playing %.2f)\n",
                playerCpu, nullCpu, rgbCpu, playingCpu);
    std::lock_guard<std::mutex> guard(player.mutex);
    std::lock_guard<std::mutex> readerGuard(reader.mutex);
    std::optional<Clock::time_point> playerKey = playerRelay.firstKeyFrame(), readerKey = readerRelay.firstKeyFrame();
    if (!player.shown.empty() && !reader.shown.empty() && playerKey && readerKey) {
        double playerFirst = msBetween(*playerKey, player.shown.front().at);
        double readerFirst = msBetween(*readerKey, reader.shown.front().at);
        std::printf(
            "first picture after the first key frame reached the reader's socket: player %.0f ms, ffmpeg\n"
            "                            %.0f ms  (player's ratio %.2f; goal <= 500 ms)\n"
            "                            (%.0f ms from the player's start; key frames every %d ms)\n",
            playerFirst, readerFirst, readerFirst > 0 ? playerFirst / readerFirst : 0,
            msBetween(started, player.shown.front().at), 1000);
    } else {
        std::printf("first picture after the first key frame: not measured (%s)\n",
                    !playerKey || !readerKey ? "no key frame passed a relay" : "no picture shown");
    }
    for (size_t i = 0; i < checkpoints.size(); ++i)
        std::printf(
            "delay at %4d s              player %.0f ms, ffmpeg passing frames through %.0f ms  (difference\n"
            "                            %.0f ms, goal <= 50 from 30 s on, flat)\n",
            checkpoints[i].first, delays[i].first, delays[i].second, delays[i].first - delays[i].second);
    // Frames missing between those shown: at the start, while the player drops what the first
    // look at the stream held back, and afterwards. A frame missing afterwards was either let go
    // of by the player's pacing (behind the sound, or a full queue) or never left its decoder (lost
    // on the way or not decoded); ffmpeg's reader of the same server shows what the way lost.
    MissingFrames missing = missingFrames(player.shown), readerMissing = missingFrames(reader.shown);
    StartUp playerStart = startUp(player.shown), readerStart = startUp(reader.shown);
    std::printf(
        "first %d s after the first picture: longest freeze player %.0f ms, ffmpeg passing frames\n"
        "                            through %.0f ms (goal <= 150); most frames skipped at once player\n"
        "                            %lld, ffmpeg %lld (goal 0)\n",
        kSettleSeconds, playerStart.longestFreezeMs, readerStart.longestFreezeMs,
        static_cast<long long>(playerStart.largestSkip), static_cast<long long>(readerStart.largestSkip));
    std::printf(
        "frames dropped              %lld of %zu in the first %d s after the first frame; afterwards\n"
        "                            %lld of %zu (%.2f %%; goal <= 1 %%): %llu let go of by the pacing, the\n"
        "                            rest never decoded; ffmpeg's reader missed %lld of %zu afterwards\n",
        static_cast<long long>(missing.count[0]), missing.seen[0], kSettleSeconds,
        static_cast<long long>(missing.count[1]), missing.seen[1],
        missing.seen[1] ? 100.0 * double(missing.count[1]) / double(missing.seen[1]) : 0,
        static_cast<unsigned long long>(missing.letGo), static_cast<long long>(readerMissing.count[1]),
        readerMissing.seen[1]);
    std::vector<Beep> playerBeeps = beepsHeard(heard, player.senderStart);
    std::vector<double> errors = syncErrors(playerBeeps, player.shown);
    std::vector<double> absolute;
    for (double e : errors) absolute.push_back(std::abs(e));
    std::printf(
        "picture minus sound         p50 %.0f ms, p95 |error| %.0f ms over %zu beeps of %.0f s  (goal\n"
        "                            p95 <= 40; a null sink's monitor gets each step of sound as the sink renders\n"
        "                            it, up to one step, ~17 ms, before a device would play it)\n",
        percentile(errors, 0.5), percentile(absolute, 0.95), errors.size(), syncSeconds);
    std::map<int64_t, double> playerSound = soundDelays(playerBeeps, player.senderStart);
    std::map<int64_t, double> ffmpegSound =
        soundDelays(beepsHeard(ffmpegHeard, player.senderStart), player.senderStart);
    std::vector<double> playerHeard, ffmpegHeardDelays, soundDifferences;
    for (const auto& [frame, delay] : playerSound) {
        auto other = ffmpegSound.find(frame);
        if (other == ffmpegSound.end()) continue;
        playerHeard.push_back(delay);
        ffmpegHeardDelays.push_back(other->second);
        soundDifferences.push_back(delay - other->second);
    }
    std::printf(
        "sound at the monitor        player %.0f ms, ffmpeg playing the same stream %.0f ms (medians from\n"
        "                            the sender's clock over %zu beeps; difference p50 %.0f ms, max %.0f ms,\n"
        "                            goal <= 30)\n",
        percentile(playerHeard, 0.5), percentile(ffmpegHeardDelays, 0.5), soundDifferences.size(),
        percentile(soundDifferences, 0.5), percentile(soundDifferences, 1.0));
    auto heldBy = [&](const std::string& prefix) {
        auto found = held.lower_bound(prefix);
        return found != held.end() && found->first.rfind(prefix, 0) == 0 ? found->second : Held();
    };
    Held playerHeld = heldBy("RtAudio"), ffmpegHeld = heldBy("Lavf");
    std::printf(
        "sound held by the server    player %.0f ms (and %.0f ms in its sink), ffmpeg %.0f ms (and %.0f ms)\n"
        "                            at the end; both asked for %ld ms\n",
        playerHeld.bufferMs, playerHeld.sinkMs, ffmpegHeld.bufferMs, ffmpegHeld.sinkMs, soundRequestMs);
    double queued = 0;
    size_t queuedCount = 0;
    for (const Shown& s : player.shown)
        if (s.at > spanEnd) queued += double(s.queuedSound), ++queuedCount;
    queued /= double(std::max<size_t>(queuedCount, 1));
    std::printf("sound queued in the player  %.2f packets (%.0f ms) on average, ahead of what its device holds\n",
                queued, queued * kAacFrame * 1000 / kSampleRate);
    rusage self{};
    getrusage(RUSAGE_SELF, &self);
    std::printf("peak resident memory        %ld KiB\n", self.ru_maxrss);
    return 0;
}
