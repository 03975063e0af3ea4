#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TempFolder.h"

// A program started by a test, ended (by its own pid) when the object goes.
class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Output goes to `outputFile`, or into a pipe read with readOutput() when it is empty.
    bool start(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
               const std::filesystem::path& outputFile);
    bool alive();
    // Waits for the program to end; its exit status and the CPU it used.
    bool waitWithUsage(int* status, struct rusage* usage);
    void kill(int signal);
    // Sends the signal and nothing more: a thread blocked in readOutput() then sees the output
    // end, while the pipe stays open until the program is reaped.
    void signal(int signal);
    // Reads exactly `bytes` from the program's output pipe; false when it ends first.
    bool readOutput(void* buffer, size_t bytes);
    pid_t pid() const { return m_pid; }
    // The CPU seconds the running program has used so far; -1 when it is gone.
    double cpuSoFar() const;

private:
    pid_t m_pid = -1;
    int m_outputPipe = -1;
};

// nginx with the RTMP module on a free loopback port (or the one given), in a folder of its own.
class RtmpServer {
public:
    RtmpServer() = default;
    explicit RtmpServer(uint16_t port) : m_port(port) {}
    bool start();
    // Ends the server the hard way, as a crash or a pulled cable would.
    void kill();
    std::string url(const std::string& stream) const;
    // An address whose stream the server records; the recording, complete once the publisher
    // has gone.
    std::string recordedUrl(const std::string& stream) const;
    std::filesystem::path recording(const std::string& stream) const { return m_dir.Path() / (stream + ".flv"); }
    uint16_t port() const { return m_port; }

private:
    bool startOnPort(uint16_t port);

    TempFolder m_dir;
    uint16_t m_port = 0;
    std::unique_ptr<ChildProcess> m_process;
};

// A PulseAudio server with a null sink and a sine source, in a private runtime folder; this
// process's sound clients talk to it from start() on.
class SoundServer {
public:
    bool start();

private:
    TempFolder m_dir;
    ChildProcess m_process;
};

// Loops that spin on cores 0 to count - 1, one pinned to each (more loops than cores start over
// at core 0), as a machine that does more than the work measured; ended with the object. Their
// output goes to `out`.
class BusyCores {
public:
    BusyCores(int count, const std::filesystem::path& out);

private:
    std::vector<std::unique_ptr<ChildProcess>> m_loops;
};

// The ffmpeg command publishing countingPictures() of the given size, so frame numbers repeat
// only after 256 frames. With it (unless left out) a 440 Hz tone in stereo.
class Publisher {
public:
    // A 40 ms beep in place of the tone at the start of every second, at the time of every 25th
    // frame: what is heard can be matched with what is shown. Its pitch steps each second through
    // kBeepPitches pitches, so a beep heard up to that many seconds late is still told from the
    // ones beside it.
    void setBeeps(bool beeps) { m_beeps = beeps; }
    static constexpr int kBeepPitches = 8;
    static constexpr double kBeepSeconds = 0.04;
    // The pitch of the beep of second `second`, in Hz: a whole number of cycles in 1/110 s each, so
    // that a listener's 1/200 s windows at 44.1 kHz (220 samples) tell the pitches apart.
    static double beepPitch(int64_t second) { return double(kLowestBeepStep + second % kBeepPitches) * kBeepStepHz; }
    // A still grey picture at this many frames a second in place of the counting pictures: cheap
    // to make at any size. 0 (the default) gives the counting pictures.
    void setStill(int framesPerSecond) { m_stillRate = framesPerSecond; }
    // The sound's channels (2 unless set); the tone is in their centre.
    void setChannels(int channels) { m_channels = channels; }
    // A prepared file is sent over and over, for as long as the publisher runs.
    void setLooped(bool looped) { m_looped = looped; }
    // Sound alone, as an anchor without a camera publishes: start() leaves the pictures out.
    void setSoundOnly(bool soundOnly) { m_soundOnly = soundOnly; }
    // start() sends this FLV file, made by the caller, in place of what prepare() makes.
    void setPrepared(const std::filesystem::path& file) { m_prepared = file; }
    // A key frame every `keyFrameInterval` frames (25 frames a second).
    bool start(const std::string& url, int width, int height, int seconds, bool withAudio = true,
               int keyFrameInterval = 25);
    // Encodes the stream start() would send into a file beforehand, as fast as it can; start()
    // then sends that file in real time without encoding. A live encoder takes a large share of a
    // core and falls behind real time on a busy machine, which then shows as the readers' delay
    // and unevenness; the file, of the size and length prepared, is sent at its own times whatever
    // the load.
    bool prepare(int width, int height, int seconds, bool withAudio = true, int keyFrameInterval = 25);
    void stop() { m_process.kill(9); }

private:
    std::vector<std::string> encoding(int width, int height, int seconds, bool withAudio, int keyFrameInterval,
                                      bool live) const;

    TempFolder m_dir;
    ChildProcess m_process;
    std::filesystem::path m_prepared;  // the file start() sends, once prepare() made it
    static constexpr int kLowestBeepStep = 3;
    static constexpr double kBeepStepHz = 44100.0 / 110;
    static std::string beepingTone();

    bool m_beeps = false;
    int m_stillRate = 0;
    int m_channels = 2;
    bool m_looped = false;
    bool m_soundOnly = false;
};

// A TCP listener on loopback that takes connections and says nothing of its own accord.
class SilentServer {
public:
    SilentServer();
    ~SilentServer();
    uint16_t port() const { return m_port; }
    // Blocks until a client has connected.
    bool acceptOne();
    // True when a client has connected and not yet been taken.
    bool hasCaller() const;
    // The connection acceptOne() took, or -1.
    int caller() const { return m_accepted; }
    // Drops that connection with a reset: the client's next write fails.
    void resetCaller();

private:
    int m_listener = -1;
    int m_accepted = -1;
    uint16_t m_port = 0;
};

// Records what the null sink (or another sink of the sound server) plays, through its monitor.
class MonitorRecorder {
public:
    static constexpr int kRate = 44100;
    static constexpr int kChannels = 2;

    bool start(const std::string& sink = "nullsink");
    // The next `ms` milliseconds of samples, interleaved.
    std::vector<int16_t> record(int ms);
    // Ends the recording; a record() in progress returns empty. The recorder is reaped when it
    // goes, after its reader: the pipe is not closed under a read.
    void stop() { m_process.signal(9); }

private:
    ChildProcess m_process;
};

// What ffprobe says of the stream's streams once it is there, or empty: nginx refuses a reader
// until the publisher's connection is up, so refusals are tried again for a while. A stream
// published without sound is there once its video is.
std::string probeStream(const std::string& url, const std::filesystem::path& dir, bool withAudio = true);
// Adds a null sink like the default one under another name, for a second player to be heard apart.
bool addNullSink(const std::string& name);
// Suspends or resumes the sound server's null sink: a suspended sink takes no more sound.
bool suspendSink(bool suspended);

// What a process costs: CPU seconds and first touches of memory pages (minor page faults).
struct Cost {
    double cpu = 0;
    long pageFaults = 0;
};
Cost costOf(const struct rusage& usage);
// What an ffmpeg run costs that starts, loads its libraries and exits without touching a
// stream (the median of a few): what a program already running has paid before it starts work.
Cost ffmpegStartCost(const std::filesystem::path& dir);
// The number of video frames in a media file, as ffprobe counts its packets; -1 when unreadable.
int countVideoFrames(const std::filesystem::path& file, const std::filesystem::path& dir);

// User and system CPU seconds of a usage record.
double cpuSeconds(const struct rusage& usage);
// Runs a program to its end; its CPU seconds (and peak memory), or -1 when it failed.
double runForCpu(const std::vector<std::string>& argv, const std::filesystem::path& outputFile,
                 long* maxResidentKiB = nullptr);
// Runs a program to its end with its output (both streams) in the file; its exit code, or -1.
int runToEnd(const std::vector<std::string>& argv, const std::filesystem::path& outputFile);
std::string readFile(const std::filesystem::path& path);

// A lavfi graph of grey pictures that count their frames in two luma digits: below the top
// quarter the frame number's low digit (16 steps, then again), in the top quarter its high digit.
std::string countingPictures(int width, int height);
// The frame number (0..255) that such a picture, in RGB24, shows.
int frameNumberOf(const uint8_t* rgb, int width, int height);
int peakOf(const std::vector<int16_t>& samples);
// The UTF-16LE log file's text with its ASCII characters only.
std::string readLogAscii(const std::filesystem::path& file);
